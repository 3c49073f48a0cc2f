#pragma once

// The program's music faces ("Dotwen Music", "QV Music", "OrnMusic") are
// not shipped as fonts: each glyph code of their layout (one byte, as the
// dictionary's staff texts spell them) is drawn as a Unicode musical symbol
// of a free font instead.

#include <string>
#include <string_view>

namespace gdi {

// The character drawn for one glyph code; 0 for a code that draws nothing
// (the filler of two-digit time signatures).
char32_t musicGlyphToUnicode(unsigned char code);

// The UTF-8 text drawn for a string of glyph codes; a stem code draws only
// on the note head just before it.
std::string musicGlyphsToUtf8(std::string_view codes);

} // namespace gdi
