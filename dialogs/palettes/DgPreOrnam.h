#pragma once

// The ornament palette: trill, turn, lower and upper mordent and arpeggio,
// each with its radio buttons and one picture button, under the chord-type
// group. A button ends the palette with its ornament as the radio buttons
// and chord type make it; Enter alone ends it only once it holds a sign the
// dictionary defines.

#include "dialogs/kit/DgDialog.h"
#include "dialogs/kit/SignEntry.h"

#include <array>

class QButtonGroup;
class QPushButton;

namespace ornament {

// The five ornaments, in the palette's order.
enum Group { kTrill, kTurn, kLowerMordent, kUpperMordent, kArpeggio, kGroupCount };

// The radio choices that make an ornament's sign: the turn's direction and
// place, and the accidental (or the arpeggio's direction) of each group.
struct Choices {
    int turnDirection = 0;   // 0 upper, 2 lower
    int turnPlace = 0;       // 0 between notes, 1 on the note
    std::array<int, kGroupCount> column{};
};
// The chord-type step of the ornaments: 0 general, 8 type 1, 16 type 2.
SymbolCode code(Group group, const Choices& choices, int chordType);

} // namespace ornament

class DgPreOrnam : public DgDialog {
    Q_OBJECT
public:
    explicit DgPreOrnam(SignEntry& caret, QWidget* parent = nullptr);

    SymbolCode chosenCode() const { return m_code; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void choose(ornament::Group group);
    ornament::Choices choices() const;

    QButtonGroup* m_chordTypes;
    QButtonGroup* m_turnDirection;
    QButtonGroup* m_turnPlace;
    std::array<QButtonGroup*, ornament::kGroupCount> m_columns{};
    SymbolCode m_code = kNoSymbolCode;
};
