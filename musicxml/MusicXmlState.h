#pragma once

// The process-wide state of the MusicXML room (its service slot) and its
// string table; reset puts it back to the start and then resets the rooms below.

#include <string>
#include <vector>

namespace musicxml_state {

void reset();
std::vector<std::string> leftovers();
void registerStrings();

} // namespace musicxml_state
