#pragma once

// The string-table texts of the model room, by name. They are registered
// once when the program starts (registerModelStrings, called by the program's
// start and by every test program), never on first use.

#include <string>

namespace model_strings {

// Dictionary loading.
inline constexpr int kCannotOpenExplanation = 2812;
inline constexpr int kCannotOpenDictionary = 2813;
inline constexpr int kDictionaryVersionInvalid = 3267;

// Typed text to symbol codes.
inline constexpr int kNoSymbolApplied = 2858;
inline constexpr int kCannotInputCharacter = 2859;
inline constexpr int kOctaveBeforeNote = 2860;
inline constexpr int kChordNeedsIntervals = 2861;
inline constexpr int kChordNeedsLowerNote = 2862;

// Staff printing.
inline constexpr int kStaffPrintRepeatsDiffer = 2835;
inline constexpr int kStaffPrintNoPart = 2836;

// Part labels; the clef labels run from kLabelCClef by clef number - 2, and
// the table holds only some of them.
inline constexpr int kLabelPart = 2887;
inline constexpr int kLabelPianoRight = 2888;
inline constexpr int kLabelPianoLeft = 2889;
inline constexpr int kLabelGClef = 2890;
inline constexpr int kLabelFClef = 2891;
inline constexpr int kLabelChord = 2892;
inline constexpr int kLabelLyric = 2893;
inline constexpr int kLabelCClef = 2904;
inline constexpr int kLabelPercussion = 2916;
inline constexpr int kLabelChordFromLower = 2925;
inline constexpr int kLabelChordFromUpper = 2926;
inline constexpr int kLabelFinger = 2927;
inline constexpr int kLabelStringSymbol = 2929;
inline constexpr int kLabelBlankLine = 3269;

// Embosser papers.
inline constexpr int kPaperSize = 2946;
inline constexpr int kPaperUnspecified = 2947;

// Score structure.
inline constexpr int kAssignmentCancelled = 3285;

// Texts of this program's own.
inline constexpr int kBrailleFileTooLarge = 62101;

} // namespace model_strings

// Registers every table above with the string table.
void registerModelStrings();
