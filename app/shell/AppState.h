#pragma once

// The process-wide state of the application room: the installed dialogs of
// the score window, and the rooms below it.

#include <string>
#include <vector>

namespace app_state {

// Empties the application's service slots, then resets the rooms below.
void reset();
// What a caller still holds here or below.
std::vector<std::string> leftovers();
// Registers the string tables of this room and the rooms below it.
void registerStrings();

} // namespace app_state
