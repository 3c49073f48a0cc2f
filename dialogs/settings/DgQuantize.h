#pragma once

// The shortest note value to which MIDI is quantised when it is converted
// into braille music: a quarter note (480 ticks), an eighth note (240) or an
// eighth-note triplet (160).

#include "dialogs/kit/DgDialog.h"

#include <array>

class QComboBox;

class DgQuantize : public DgDialog {
    Q_OBJECT
public:
    static constexpr std::array<int, 3> kSteps = {480, 240, 160};

    explicit DgQuantize(QWidget* parent = nullptr);

    // In: the stored step; out: the chosen position and its step.
    int step = 0;
    int durationIndex = 0;

    static int positionOfStep(int ticks);

    QComboBox* durationBox() const { return m_duration; }

protected:
    void onInitDialog() override;

private:
    QComboBox* m_duration;
};
