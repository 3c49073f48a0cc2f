#pragma once

// The spoken titles and notices of the MIDI tools.

namespace tool_texts {

inline constexpr int kChannelFilter = 3242;
inline constexpr int kTrackFilter = 3243;
inline constexpr int kEventFilter = 3244;
inline constexpr int kInsertEvent = 3245;
inline constexpr int kInsertSheet = 3246;
inline constexpr int kRegionPointer = 3247;
inline constexpr int kPlayPanel = 3249;
inline constexpr int kMetronome = 3250;
inline constexpr int kUndoDone = 3251;
inline constexpr int kBackDone = 3252;
inline constexpr int kNextDone = 3253;

// Registers the texts (once, at start).
void registerStrings();

}  // namespace tool_texts
