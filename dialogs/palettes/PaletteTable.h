#pragma once

// The symbol palettes as data: one description per palette, with its
// template, caption, the way it enters its sign, its buttons and the sign
// each yields, its check boxes, its chord-type group and its list. The
// palette dialog (DgSymbolPalette) is built from a description and works out
// the codes through the functions below, which need no window.

#include "model/dictionary/SymbolCode.h"
#include "model/score/ConstantTables.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace palette_table {

// How the chosen sign leaves the palette.
enum class Entry {
    Returning,   // the palette ends and its caller enters the sign
    Direct,      // the palette enters it (one sign alone, more in one step)
    Sequence,    // the palette enters its signs in one step
    Column,      // the palette ends and answers the sign's column
};

// What a check box does to the sign of a button (or list entry) that uses it.
enum class CheckRole {
    AddsToRow,        // checked adds 1 to the row
    AppendsDot3,      // checked appends the dot-3 sign
    RightFingerRow,   // row 3 checked, row 2 not
    RowOfTwo,         // checked adds 2 to the row (a position sign's continuation)
    AddsToColumn,     // checked adds 1 to the column
};

struct Check {
    int id = 0;
    TextPair caption;
    CheckRole role = CheckRole::AddsToRow;
    bool startsChecked = false;
    int disables = 0;   // the control greyed while the box is checked
    bool stringGroup = false;   // usable only in a part with string signs
};

enum ButtonFlag : unsigned {
    kUsesCheck = 1,       // the first check box changes the sign
    kUsesChordType = 2,   // the chord-type offset adds to the row
    kNoSign = 4,          // shows its picture and enters nothing
    kStringGroup = 8,     // usable only in a part with string signs
    kOpenString = 16,     // reads "開放弦" in a part with string signs
    kPair = 32,           // enters a pair of signs one by one and puts the caret between them
};

struct Button {
    int id;
    TextPair caption;
    int kind;
    int row;
    int column;
    unsigned flags = 0;
    int pairColumn = 0;   // the column of a pair's closing sign (kPair)
};

struct Radio {
    int id;
    TextPair caption;
    int value;
};

// What a list palette has chosen when its OK button is pressed.
struct ListChoice {
    int position = -1;
    std::array<bool, 2> checked{};
    int chordOffset = 0;
    int radioValue = 0;
};

struct List {
    int id;
    TextPair label;
    std::vector<std::string> (*items)();
    TextPair noSelection;     // the message when OK finds nothing chosen
    std::vector<SymbolCode> (*codes)(const ListChoice&);
    TextPair radioTitle{};
    std::span<const Radio> radios{};
};

struct Description {
    std::string_view className;
    int templateId;
    TextPair caption;
    Entry entry;
    std::span<const Button> buttons{};
    std::array<Check, 2> checks{};
    std::array<int, 3> chordTypeIds{};   // all 0 when the palette has no chord-type group
    const List* list = nullptr;
    TextPair cancelCaption{"ｷｬﾝｾﾙ", "Cancel"};
};

// The chord-type group's captions: general, lower-note type 1 and 2.
extern const std::array<TextPair, 3> kChordTypeNames;
extern const TextPair kChordTypeTitle;
// The OK button of the list palettes.
extern const TextPair kInputCaption;

// Every palette of the table, in menu order.
std::span<const Description> descriptions();
const Description* find(int templateId);

// The radio buttons of the chord-type group by the score's chord writing
// method: which are enabled, and which one is checked.
struct ChordTypeState {
    std::array<bool, 3> enabled{};
    int checked = 0;
};
ChordTypeState chordTypeState(int chordWritingMethod);
// The row offset of the checked chord type (0, 2 or 4).
int chordTypeOffset(int checkedType);

// The codes a button enters with the palette's state.
std::vector<SymbolCode> buttonCodes(const Description& palette, const Button& button,
    const std::array<bool, 2>& checked, int chordOffset);

// The items of the abbreviation lists, from the loaded dictionary: kinds 3
// then 5, or kind 5 alone.
std::vector<std::string> abbreviationItems(std::span<const int> kinds);

} // namespace palette_table
