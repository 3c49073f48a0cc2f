#pragma once

// The toolbar pictures, drawn while the program runs instead of shipped as
// bitmaps: a button of the symbol bars shows the sign it enters, as what
// staff notation shows of the sign (glyphs of the music face, or a text)
// over its braille cells, both read from the symbol dictionary; a button that
// enters no sign (files, view, play) shows the first letter of its command's
// name.

#include "platform/gdi/DrawContext.h"

#include <QIcon>
#include <QString>

#include <string_view>

class DiWord;

namespace ToolbarIcons {

// The dictionary entry a toolbar button stands for; null for a command that
// enters no sign, or while the dictionary is not loaded.
const DiWord* signOf(int commandId);

// Draws the button's picture into the box (logical units): the staff glyphs
// or text of its sign above the sign's braille cells (a blank cell as six
// faint dots), or, without a sign, the first letter of `commandName`.
// `disabled` greys it.
void draw(gdi::DrawContext& dc, const gdi::Rect& box, int commandId, std::string_view commandName,
          bool disabled = false);

// The icon of a button, drawn anew at every size and state it is shown in, so
// that it follows the dictionary once that is loaded.
QIcon icon(int commandId, const QString& commandName);

} // namespace ToolbarIcons
