#pragma once

// The chord palette beside the score: the chord sign as an interval (interval
// method) or as the lower note's name (lower-note methods), with an optional
// accidental, octave sign and finger sign; input enters them at the caret in
// one step and the palette stays open.

#include "dialogs/palettes/DgModelessPalette.h"
#include "model/score/ConstantTables.h"

#include <optional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;

namespace chord_palette {

struct Choice {
    int chordWritingMethod = 0;
    int chord = -1;          // interval 1-7 (2nd to octave) or note 0-6 (C to B); -1 none
    int accidental = 0;      // list positions, 0 none
    int octave = 0;
    int finger = 0;
    bool start = false;
};

struct Outcome {
    std::vector<SymbolCode> codes;
    std::optional<TextPair> refusal;
};
Outcome codes(const Choice& choice);

} // namespace chord_palette

class DgNoteCho : public DgModelessPalette {
    Q_OBJECT
public:
    DgNoteCho(CaretSource caret, std::function<void()> focusOwner, QWidget* parent = nullptr);

    QButtonGroup* intervals() const { return m_intervals; }
    QButtonGroup* notes() const { return m_notes; }
    QComboBox* accidentals() const { return m_accidental; }
    QComboBox* octaves() const { return m_octave; }
    QComboBox* fingers() const { return m_finger; }
    QCheckBox* startBox() const { return m_start; }

private:
    void onInput();

    int m_method = 0;
    QButtonGroup* m_intervals;
    QButtonGroup* m_notes;
    QComboBox* m_accidental;
    QComboBox* m_octave;
    QComboBox* m_finger;
    QCheckBox* m_start;
};
