#pragma once

// The process-wide state of the MIDI views' computing half: the settings of
// the MIDI windows (line colours, font, ports and their load and save marks),
// the value-kind table and the class-wide cursor state of the scales, and the
// key flags shared by the views.

#include <string>
#include <vector>

namespace midicore_state {

// Back to how the program starts; then the song store's reset.
void reset();
std::vector<std::string> leftovers();

} // namespace midicore_state
