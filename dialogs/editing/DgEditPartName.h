#pragma once

// The names of one part at a time: the name and abbreviation of staff
// notation and MIDI (any text) and the braille name and abbreviation (text
// turned into braille signs). Set hands the four texts of the chosen part to
// the caller, which stores them; Close ends the dialog. Lyric and chord
// lines are not listed.

#include "dialogs/kit/DgDialog.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class Score;

// The texts Set gives for a part.
struct PartNameChange {
    int part = 0;
    std::string name;
    std::string abbreviation;
    std::string brailleName;
    std::string brailleAbbreviation;
};

class DgEditPartName : public DgDialog {
    Q_OBJECT
public:
    // The name styles: of a piano hand (0-2), of other parts (3 free, 4 pedal keyboard).
    enum Style { PianoStandard, PianoShort, PianoKeyboards, Free, Pedal, StyleCount };
    enum Field { Name, BrailleName, Abbreviation, BrailleAbbreviation, FieldCount };

    explicit DgEditPartName(QWidget* parent = nullptr);

    // The parts shown (every part but lyric and chord lines) and the caret's part.
    void loadParts(const Score& score, int caretPart);

    std::vector<int> shownParts;
    int editedPart = 0;
    std::function<void(const PartNameChange&)> set;

    QComboBox* partBox() const { return m_parts; }
    QButtonGroup* styleGroup() const { return m_style; }
    QPlainTextEdit* field(Field which) const { return m_fields[which]; }
    QCheckBox* chordBox() const { return m_chord; }

    // The name style of a part type as its braille abbreviation shows it.
    static int styleOf(int kind, int firstKind, int firstRow, int firstColumn);

private:
    void showPart(int position);
    void onSet();

    const Score* m_score = nullptr;
    QComboBox* m_parts;
    QCheckBox* m_chord;
    QButtonGroup* m_style;
    std::array<QPlainTextEdit*, FieldCount> m_fields{};
};
