#pragma once

// The program's music faces ("Dotwen Music", "QV Music", "OrnMusic" and the
// staff view's music face) are not shipped as fonts of their own: each glyph
// code of their layout (one byte, as the dictionary's staff texts spell them)
// is drawn with a glyph of an engraving font, placed by that glyph's own
// metrics in staff spaces. This is the one table from glyph codes to the
// engraving font's glyphs; the canvas that draws them reads the glyphs'
// outlines and metrics from the font itself.
//
// A music face of height h draws with a staff space of |h| / 10: the staff
// notation's music fonts are ten staff spaces high.

#include "platform/gdi/DrawContext.h"

#include <span>
#include <string_view>

namespace gdi {

// How a glyph code takes its place in a string of codes drawn at an anchor.
enum class GlyphRole {
    Sign,        // the glyph's advance is laid out in the text, its origin on the baseline
    Attached,    // a glyph that takes no room: its origin is placed by its offsets alone
    Head,        // a note head: a stem code after it stands a stem on it
    StemUp,      // a half or quarter note's "flag": no glyph (the staff draws stems as lines)
    StemDown,
    FlagUp,      // a flag, its origin at the end of a stem half a head width left of the anchor
    FlagDown,
    Filler,      // draws nothing and takes no room
    BraceTop,    // a half of a brace one face height tall, its right edge at the anchor,
    BraceBottom, // drawn from the engraving font's brace face
};

// The faces a row holds for. Most codes draw alike in every music face; the
// ornament face, which draws the rests, has a whole rest and a flag of its
// own where the other faces have the upper half of a brace and a plain flag.
enum class GlyphFaces { All, Ornaments };

// One row of the table. Offsets are in staff spaces, y growing downward,
// and move the glyph's origin from where the text layout puts it.
struct MusicGlyph {
    unsigned char code;
    GlyphRole role;
    char32_t glyph;        // code point in the engraving font (0: none)
    std::string_view name; // the glyph's name in the engraving font
    double dx;
    double dy;
    // A row for one face comes before the row of the same code for all.
    GlyphFaces faces = GlyphFaces::All;
};

// The row for a code in a face; null for a code that the music faces draw
// as a letter of text (the words of jump marks).
const MusicGlyph* musicGlyph(unsigned char code, FontFace face);

// Every row, for the tests that check the table against the font.
std::span<const MusicGlyph> musicGlyphTable();

// Half the width of a note head in staff spaces, where stems stand.
inline constexpr double kHalfHeadWidth = 0.6;
// A stem drawn by a note code inside a text (a tempo mark's note).
inline constexpr double kTextStemLength = 3.5;
inline constexpr double kStemThickness = 0.13;

} // namespace gdi
