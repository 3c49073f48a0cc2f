#pragma once

// The picture of a palette button, drawn from the symbol dictionary while the
// program runs: what staff notation shows of the sign (glyphs of the music
// face or a text) over its braille cells, or the cells alone. Without a
// loaded dictionary or an entry the picture is empty and the button shows
// its caption.

#include "model/dictionary/SymbolCode.h"
#include "platform/gdi/DrawContext.h"

#include <QIcon>

#include <string_view>

namespace sign_picture {

inline constexpr gdi::Color kInk = gdi::rgb(0, 0, 0);
inline constexpr gdi::Color kGreyedInk = gdi::rgb(150, 150, 150);

// Draws the first four cells of a braille text centred in the area, a blank
// cell as its six dots in light grey.
void drawCells(gdi::DrawContext& dc, const gdi::Rect& area, std::string_view braille);

// True when the dictionary has an entry with braille for the code.
bool hasPicture(SymbolCode code);
QIcon icon(SymbolCode code);

} // namespace sign_picture
