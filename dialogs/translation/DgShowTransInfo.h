#pragma once

// The modeless, resizable translation window that hosts the
// translation-information window over its whole client area.

#include <QDialog>
#include <QPointer>

class DgShowTransInfo : public QDialog {
    Q_OBJECT
public:
    explicit DgShowTransInfo(QWidget* parent = nullptr);
    ~DgShowTransInfo() override;

    // The hosted window; it stays the caller's.
    void setContent(QWidget* window);
    QWidget* content() const { return m_content; }

    // Shown when hidden, hidden when shown.
    void toggle();
    void reject() override { hide(); }

private:
    QPointer<QWidget> m_content;
};
