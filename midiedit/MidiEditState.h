#pragma once

// The process-wide state of the MIDI windows room and its string table: the
// document's untitled-name counter and the titles of the MIDI windows; the
// views' settings and shared cursor state (midiedit/core) with them.

#include <string>
#include <vector>

namespace midiedit_state {

inline constexpr int kListWindow = 2870;
inline constexpr int kPianoRoll = 2871;
inline constexpr int kUntitled = 3214;
inline constexpr int kKeyboard = 3248;

// Back to how the program starts; then the rooms below.
void reset();
std::vector<std::string> leftovers();
// Registers the string tables of this room and the rooms below it.
void registerStrings();

} // namespace midiedit_state
