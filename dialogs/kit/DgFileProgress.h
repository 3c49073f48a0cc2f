#pragma once

// The progress window shown while files are read, saved or embossed and while
// long drawing runs: a bar in per mille of a count of units. Nothing can be
// cancelled from it.

#include "model/ModelServices.h"

#include <QDialog>

class QProgressBar;

class DgFileProgress : public QDialog, public FileProgress {
    Q_OBJECT
public:
    static constexpr int kRange = 1000;

    explicit DgFileProgress(QWidget* parent = nullptr);

    void setTotal(int units) override;
    void reset() override;
    void step() override;
    void rescale(int units) override;

    int total() const { return m_total; }
    int position() const { return m_position; }
    int shown() const { return m_shown; }
    QProgressBar* bar() const { return m_bar; }

    // The work goes on whatever the user presses.
    void reject() override {}

private:
    QProgressBar* m_bar;
    int m_total = 0;
    int m_position = 0;
    int m_step = 1;
    int m_shown = 0;
};
