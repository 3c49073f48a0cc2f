#pragma once

// The metronome: starts and stops the sequencer's metronome and sets its
// tempo by the classic metronome markings, speaking every change.

#include "midiedit/tools/CMothDialog.h"

#include <array>
#include <cstdint>
#include <string>

class QCheckBox;
class QLabel;
class QSlider;

class CMetronomeDlg : public CMothDialog {
public:
    static constexpr int kTemplate = 717;
    static constexpr int kTool = 9;
    static constexpr int kPositions = 40;
    static constexpr int kStartPosition = 13;

    // The tempo of each slider position, from the top.
    static const std::array<int, kPositions>& tempoTable();
    // What is spoken at a position.
    static std::string spokenTempo(int position);

    CMetronomeDlg();

    // The slider moved to the position.
    void setPosition(int position);
    void setRunning(bool on);

    int position = kStartPosition;

protected:
    void onInitDialog(QDialog& window) override;
    void onDestroy() override;
    int titleTextId() const override;
    void onActiveChanged(bool active) override;

private:
    void showTempo();

    QCheckBox* m_on = nullptr;
    QLabel* m_tempo = nullptr;
    QSlider* m_slider = nullptr;
};
