#pragma once

// The process-wide state of the dialogs room: the service slots it declares
// for the rooms above it (the new-score wizard, the view's dialogs) and its
// texts. reset puts them back to the start and then resets the rooms below.

#include <string>
#include <vector>

namespace dialogs_state {

void reset();
// What a caller still holds here or below (an installed service ...).
std::vector<std::string> leftovers();
// Registers the texts of this room and of the rooms below it.
void registerStrings();

} // namespace dialogs_state
