#pragma once

// The picture of a palette button, drawn from the symbol dictionary while the
// program runs: what staff notation shows of the sign (glyphs of the music
// face or a text) over its braille cells, or the cells alone. Without a
// loaded dictionary or an entry the picture is empty and the button shows
// its caption.

#include "model/dictionary/SymbolCode.h"

#include <QIcon>

namespace sign_picture {

// True when the dictionary has an entry with braille for the code.
bool hasPicture(SymbolCode code);
QIcon icon(SymbolCode code);

} // namespace sign_picture
