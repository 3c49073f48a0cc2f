#pragma once

// The process-wide state of the conversion room: the memory that the message
// about unsupported repeat signs was shown, and its string table.

#include <string>
#include <vector>

namespace convert_state {

inline constexpr int kRepeatNotConverted = 2777;
// The notice of the part-measures a conversion leaves out, as they are not
// translated: the list (%1) of places (part %1, measure %2), the separator
// between two places, and the count of places not named (%1).
inline constexpr int kUntranslatedAsRests = 64101;
inline constexpr int kUntranslatedPlace = 64102;
inline constexpr int kUntranslatedSeparator = 64103;
inline constexpr int kUntranslatedMore = 64104;

// Shows the message about repeat signs that the song cannot hold, the first
// time in a program run only.
void reportUnsupportedRepeat();
bool unsupportedRepeatReported();

// The repeat message's memory cleared; then the rooms below.
void reset();
std::vector<std::string> leftovers();
// Registers the string tables of this room and the rooms below it.
void registerStrings();

} // namespace convert_state
