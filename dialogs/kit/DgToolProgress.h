#pragma once

// The window shown while an external conversion tool runs: the run's title,
// a moving bar and a Cancel button that stops the tool. The converter asks
// it between looks at the tool; each ask lets the window paint and hear the
// user.

#include "musicxml/MusicXmlServices.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class DgToolProgress : public QDialog, public ToolProgress {
    Q_OBJECT
public:
    explicit DgToolProgress(QWidget* parent = nullptr);

    void begin(const std::string& title) override;
    bool keepWaiting() override;
    void end() override;

    bool cancelled() const { return m_cancelled; }
    QPushButton* cancelButton() const { return m_cancel; }
    QLabel* titleLabel() const { return m_title; }

    // Escape and the window's close button cancel like the button.
    void reject() override;

private:
    QLabel* m_title;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    bool m_cancelled = false;
};
