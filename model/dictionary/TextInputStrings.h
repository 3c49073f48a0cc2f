#pragma once

// The string-table messages of typed text that gives no symbols.

#include <string>

namespace text_input_strings {

inline constexpr int kNoSymbolApplies = 2858;      // %1 the typed token
inline constexpr int kCannotInput = 2859;          // %1 the typed character
inline constexpr int kOctaveBeforeNote = 2860;     // %1 the note
inline constexpr int kChordNeedsIntervals = 2861;  // %1 the chord
inline constexpr int kChordNeedsNotes = 2862;      // %1 the chord, %2 the writing method

// The text of one of these ids in the user-interface language.
std::string load(int id);

} // namespace text_input_strings
