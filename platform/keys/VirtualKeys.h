#pragma once

// The key codes of the program's keyboard handling: one number per key of the
// keyboard, whatever the modifiers, as the stored "InputDotsFreeKey" setting
// writes them (a letter or a digit is the code of its capital character).
// The score view and the MIDI views act on these codes; the toolkit's keys
// become them through keyCodeOf (platform/ui/QtKeyCodes.h).

namespace vk {
inline constexpr int Backspace = 0x08;
inline constexpr int Tab = 0x09;
inline constexpr int Return = 0x0D;
inline constexpr int Shift = 0x10;
inline constexpr int Control = 0x11;
inline constexpr int Alt = 0x12;
inline constexpr int Escape = 0x1B;
inline constexpr int Space = 0x20;
inline constexpr int PageUp = 0x21;
inline constexpr int PageDown = 0x22;
inline constexpr int End = 0x23;
inline constexpr int Home = 0x24;
inline constexpr int Left = 0x25;
inline constexpr int Up = 0x26;
inline constexpr int Right = 0x27;
inline constexpr int Down = 0x28;
inline constexpr int Insert = 0x2D;
inline constexpr int Delete = 0x2E;
inline constexpr int Apps = 0x5D; // the context-menu key
inline constexpr int F1 = 0x70;
inline constexpr int F2 = 0x71;
inline constexpr int F3 = 0x72;
inline constexpr int F4 = 0x73;
inline constexpr int F5 = 0x74;
inline constexpr int F9 = 0x78;
inline constexpr int F10 = 0x79;
inline constexpr int F24 = 0x87;
// The punctuation keys by their place on the US keyboard.
inline constexpr int OemSemicolon = 0xBA; // ; :
inline constexpr int OemPlus = 0xBB;      // = +
inline constexpr int OemComma = 0xBC;     // , <
inline constexpr int OemMinus = 0xBD;     // - _
inline constexpr int OemPeriod = 0xBE;    // . >
inline constexpr int OemSlash = 0xBF;     // / ?
inline constexpr int OemBackquote = 0xC0; // ` ~
inline constexpr int OemOpenBracket = 0xDB;  // [ {
inline constexpr int OemBackslash = 0xDC;    // \ |
inline constexpr int OemCloseBracket = 0xDD; // ] }
inline constexpr int OemQuote = 0xDE;        // ' "
} // namespace vk
