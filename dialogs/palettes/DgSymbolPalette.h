#pragma once

// A symbol palette built from its description (palette_table): a row of
// picture buttons, or a list with an input button, with the palette's check
// boxes, chord-type group and radio group. A returning palette ends with the
// chosen sign for its caller to enter; a palette that enters its signs itself
// stays open when the engine refuses them, so that the user sees the refusal
// and can choose again or cancel.

#include "dialogs/kit/DgDialog.h"
#include "dialogs/kit/DialogKit.h"
#include "dialogs/palettes/PaletteTable.h"
#include "dialogs/kit/SignEntry.h"

#include <array>
#include <map>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPushButton;

class DgSymbolPalette : public DgDialog {
    Q_OBJECT
public:
    DgSymbolPalette(const palette_table::Description& palette, SignEntry& caret, QWidget* parent = nullptr);

    const palette_table::Description& description() const { return m_palette; }
    // The chosen sign of a returning palette, after it ended with OK.
    SymbolCode chosenCode() const { return m_code; }
    // The chosen column of a column palette, after it ended with OK.
    int chosenColumn() const { return m_column; }

    QPushButton* button(int id) const;
    QComboBox* list() const { return m_list; }

private:
    void addChecks(class QVBoxLayout* layout);
    void addChordTypes(QVBoxLayout* layout);
    void addList(QVBoxLayout* layout);
    void addButtons(QVBoxLayout* layout);
    void applyStringPart();
    void onCheckToggled(int index, bool checked);
    void onButton(const palette_table::Button& button);
    void onInput();
    std::array<bool, 2> checkStates() const;
    int chordOffset() const;
    void finish(const std::vector<SymbolCode>& codes, bool pair);

    const palette_table::Description& m_palette;
    SignEntry& m_caret;
    dialog_kit::Mnemonics m_mnemonics;
    std::array<QCheckBox*, 2> m_checks{};
    QButtonGroup* m_chordTypes = nullptr;
    QButtonGroup* m_radios = nullptr;
    QComboBox* m_list = nullptr;
    std::map<int, QPushButton*> m_buttons;
    SymbolCode m_code = kNoSymbolCode;
    int m_column = -1;
};
