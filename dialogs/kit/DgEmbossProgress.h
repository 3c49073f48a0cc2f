#pragma once

// The window shown while a job goes to the embosser: the pages sent of the
// pages to send, a bar, and Cancel, which stops the job after the page that
// is going out. The job asks it after each page; each ask lets the window
// paint and hear the user.

#include "dialogs/kit/CommandDialogs.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class DgEmbossProgress : public QDialog, public EmbossProgress {
    Q_OBJECT
public:
    explicit DgEmbossProgress(QWidget* parent = nullptr);

    // Shows the window for a job of that many pages, none sent yet.
    void begin(int pages);
    bool pagesSent(int sent) override;
    void end();

    bool cancelled() const { return m_cancelled; }
    QLabel* pagesLabel() const { return m_pages; }
    QProgressBar* bar() const { return m_bar; }
    QPushButton* cancelButton() const { return m_cancel; }

    // Escape and the window's close button cancel like the button.
    void reject() override;

private:
    void showSent(int sent);

    QLabel* m_pages;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    int m_total = 0;
    bool m_cancelled = false;
};
