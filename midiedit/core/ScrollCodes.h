#pragma once

// The scroll-bar codes the MIDI views act on; the windows translate their
// toolkit's scroll actions into these (the keys are platform/keys/VirtualKeys.h).

namespace ScrollCode {
inline constexpr int LineLeft = 0;    // also line up
inline constexpr int LineRight = 1;   // also line down
inline constexpr int PageLeft = 2;
inline constexpr int PageRight = 3;
inline constexpr int ThumbPosition = 4;
inline constexpr int ThumbTrack = 5;
inline constexpr int Left = 6;        // also top
inline constexpr int Right = 7;       // also bottom
inline constexpr int EndScroll = 8;
}  // namespace ScrollCode
