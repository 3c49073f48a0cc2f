#pragma once

// The tempo slider of the play panel: positions 0 .. 200 stand for tempo
// factors 0.25 .. 4 (100 is the written tempo); a changed position is posted
// to the parent window as message 0x0BDE.

#include <QSlider>

class CTempoSlider : public QSlider {
    Q_OBJECT
public:
    static constexpr std::uint32_t kPositionMessage = 0x0BDE;  // wParam the position, lParam 0

    explicit CTempoSlider(QWidget* parent = nullptr);

    void initTempo();
    double tempoFactor() const;
    static double tempoFactorOf(int position);
    // Posts the position to the parent when it changed since the last report.
    void reportPosition();

    int lastPosition = 100;

protected:
    bool event(QEvent* event) override;
};
