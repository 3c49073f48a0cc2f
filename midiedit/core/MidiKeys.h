#pragma once

// The virtual key codes and scroll-bar codes the MIDI views act on; the
// windows translate their toolkit's keys and scroll actions into these.

#include <cstdint>

namespace MidiKey {
inline constexpr int Shift = 0x10;
inline constexpr int Control = 0x11;
inline constexpr int Prior = 0x21;   // Page Up
inline constexpr int Next = 0x22;    // Page Down
inline constexpr int End = 0x23;
inline constexpr int Home = 0x24;
inline constexpr int Left = 0x25;
inline constexpr int Up = 0x26;
inline constexpr int Right = 0x27;
inline constexpr int Down = 0x28;
inline constexpr int F1 = 112;
inline constexpr int F2 = 113;
inline constexpr int F3 = 114;
inline constexpr int F4 = 115;
inline constexpr int F5 = 116;
inline constexpr int F9 = 120;
inline constexpr int F10 = 121;
inline constexpr int F24 = 135;
}  // namespace MidiKey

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
