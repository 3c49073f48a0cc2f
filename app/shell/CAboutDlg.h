#pragma once

// The about box: the program's name and version, the makers, the outside
// libraries it uses and a button that shows the project's members.

#include <QDialog>

class QListWidget;
class QPushButton;

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kVersion = "4.96";

    explicit CAboutDlg(QWidget* parent = nullptr);

    QListWidget* versionList() const { return m_list; }
    QPushButton* membersButton() const { return m_members; }

private:
    QListWidget* m_list;
    QPushButton* m_members;
};
