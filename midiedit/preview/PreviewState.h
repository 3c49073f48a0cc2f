#pragma once

// The string table of the note preview and the mixer volumes; the room has
// no other process-wide state.

#include <string>
#include <vector>

namespace preview_state {

inline constexpr int kNotTranslated = 2840;
inline constexpr int kNotScoreLine = 2841;
inline constexpr int kNoMixerLine = 2843;
inline constexpr int kNoMixerControl = 2844;
inline constexpr int kNoMixerDetails = 2845;
inline constexpr int kCannotSetMidiVolume = 2846;
inline constexpr int kCannotSetMixerVolume = 2847;
inline constexpr int kCannotSetVoiceVolume = 2848;

// The rooms below.
void reset();
std::vector<std::string> leftovers();
// Registers the string table of this room and of the rooms below it.
void registerStrings();

} // namespace preview_state
