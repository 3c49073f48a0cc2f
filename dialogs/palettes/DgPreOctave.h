#pragma once

// The octave palette beside the score: nine octave buttons and the octave
// shift mark that goes with them. A mark limits the octaves it can stand
// with; each button enters its octave sign with the mark and gives the focus
// back to the score.

#include "dialogs/palettes/DgModelessPalette.h"

#include <array>

class QButtonGroup;
class QPushButton;

namespace octave_palette {

constexpr int kOctaveCount = 9;
// The octave buttons usable with each mark (none, end, 8va, 15ma, 8vb, 15mb).
std::array<bool, kOctaveCount> enabledOctaves(int mark);

} // namespace octave_palette

class DgPreOctave : public DgModelessPalette {
    Q_OBJECT
public:
    DgPreOctave(CaretSource caret, std::function<void()> focusOwner, QWidget* parent = nullptr);

    QPushButton* octaveButton(int octave) const { return m_octaves[static_cast<std::size_t>(octave)]; }
    QButtonGroup* marks() const { return m_marks; }
    int chosenKind = 0;
    int chosenRow = 0;
    int chosenColumn = 0;

private:
    void onMark();
    void enter(int octave);

    std::array<QPushButton*, octave_palette::kOctaveCount> m_octaves{};
    QButtonGroup* m_marks;
};
