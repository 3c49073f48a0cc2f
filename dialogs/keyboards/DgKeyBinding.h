#pragma once

// The list of the keys of the score window, in five lists by topic. It only
// informs; nothing is bound from it.

#include <QDialog>

class QListWidget;

class DgKeyBinding : public QDialog {
    Q_OBJECT
public:
    explicit DgKeyBinding(QWidget* parent = nullptr);

    QListWidget* list(int id) const;
};
