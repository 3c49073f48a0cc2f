#pragma once

// A MIDI traffic bar of the play panel: how busy a port is, in percent,
// drawn with CProgBar. A screen reader reads it as a progress bar.

#include <QWidget>

class TrafficBar : public QWidget {
    Q_OBJECT
public:
    explicit TrafficBar(QWidget* parent = nullptr);

    void setPercent(int percent);
    int percent() const { return m_percent; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_percent = 0;
};
