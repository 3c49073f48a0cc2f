#include "platform/gdi/MusicGlyphs.h"

#include <array>
#include <iterator>

namespace gdi {
namespace {

using R = GlyphRole;

// A flag hangs from a stem that stands half a head width beside the point the
// staff marks give it (the stem end plus half a head width for an up stem,
// the head's centre for a down stem).
constexpr double kFlagX = -kHalfHeadWidth;

// Glyph code of the music faces -> glyph of the engraving font. The y offsets
// put each glyph's own reference point where the staff marks anchor it:
// heads, accidentals, dots and rests on their staff position, a G clef's G
// line one space below its anchor (the middle line) and an F clef's F line one
// space above it, time-signature digits centred on their anchor.
constexpr MusicGlyph kGlyphs[] = {
    // note heads; half and quarter notes have no flag glyph
    {'w', R::Head, U'\uE0E8', "noteheads.s0", 0, 0},
    {'O', R::Head, U'\uE0E9', "noteheads.s1", 0, 0},
    {'o', R::Head, U'\uE0EA', "noteheads.s2", 0, 0},
    {'h', R::StemUp, 0, "", 0, 0},
    {'q', R::StemUp, 0, "", 0, 0},
    {'H', R::StemDown, 0, "", 0, 0},
    {'Q', R::StemDown, 0, "", 0, 0},
    // flags, eighth to 128th (up, down)
    {'e', R::FlagUp, U'\uE0D2', "flags.u3", kFlagX, 0},
    {'E', R::FlagDown, U'\uE0DA', "flags.d3", kFlagX, 0},
    {'x', R::FlagUp, U'\uE0D3', "flags.u4", kFlagX, 0},
    {'X', R::FlagDown, U'\uE0DB', "flags.d4", kFlagX, 0},
    {'r', R::FlagUp, U'\uE0D4', "flags.u5", kFlagX, 0},
    {'R', R::FlagDown, U'\uE0DC', "flags.d5", kFlagX, 0},
    {'z', R::FlagUp, U'\uE0D5', "flags.u6", kFlagX, 0},
    {'Z', R::FlagDown, U'\uE0DD', "flags.d6", kFlagX, 0},
    {'y', R::FlagUp, U'\uE0D6', "flags.u7", kFlagX, 0},
    {'Y', R::FlagDown, U'\uE0DE', "flags.d7", kFlagX, 0},
    // The ornament face's down flag is drawn 1.6 head widths right of the
    // head and half a space low; its glyph hangs back by as much.
    {'Y', R::FlagDown, U'\uE0DE', "flags.d7", kFlagX - 1.6 * 2 * kHalfHeadWidth, -0.5, GlyphFaces::Ornaments},
    // rests, whole to 128th, drawn in the ornament face: each on the line
    // the staff marks give it
    {0xB7, R::Sign, U'\uE000', "rests.0", 0, 0, GlyphFaces::Ornaments},
    {0xEE, R::Sign, U'\uE001', "rests.1", 0, 0},
    {0xCE, R::Sign, U'\uE008', "rests.2", 0, 0},
    {0xE4, R::Sign, U'\uE00B', "rests.3", 0, 0},
    {0xC5, R::Sign, U'\uE00C', "rests.4", 0, 0},
    {0xA8, R::Sign, U'\uE00D', "rests.5", 0, 0},
    {0xF4, R::Sign, U'\uE00E', "rests.6", 0, 0},
    {0xE5, R::Sign, U'\uE00F', "rests.7", 0, 0},
    // dot (also the staccato) and accidentals
    {'.', R::Sign, U'\uE038', "dots.dot", 0, 0},
    {'#', R::Sign, U'\uE013', "accidentals.sharp", 0, 0},
    {'b', R::Sign, U'\uE021', "accidentals.flat", 0, 0},
    {'n', R::Sign, U'\uE01D', "accidentals.natural", 0, 0},
    {0xDC, R::Sign, U'\uE01C', "accidentals.doublesharp", 0, 0},
    {0xBA, R::Sign, U'\uE02A', "accidentals.flatflat", 0, 0},
    // clefs
    {'&', R::Sign, U'\uE085', "clefs.G", 0, 1},
    {'?', R::Sign, U'\uE083', "clefs.F", 0, -1},
    {'B', R::Sign, U'\uE07F', "clefs.C", 0, 0},
    {'/', R::Sign, U'\uE08B', "clefs.percussion", 0, 0},
    // time signatures: common and cut time, digits two spaces high (also
    // the octave of a clef); the filler of one-digit halves draws nothing
    {'c', R::Sign, U'\uE091', "timesig.C44", 0, 0},
    {'C', R::Sign, U'\uE092', "timesig.C22", 0, 0},
    {'0', R::Sign, U'0', "zero", 0, 1},
    {'1', R::Sign, U'1', "one", 0, 1},
    {'2', R::Sign, U'2', "two", 0, 1},
    {'3', R::Sign, U'3', "three", 0, 1},
    {'4', R::Sign, U'4', "four", 0, 1},
    {'5', R::Sign, U'5', "five", 0, 1},
    {'6', R::Sign, U'6', "six", 0, 1},
    {'7', R::Sign, U'7', "seven", 0, 1},
    {'8', R::Sign, U'8', "eight", 0, 1},
    {'9', R::Sign, U'9', "nine", 0, 1},
    {0xC8, R::Filler, 0, "", 0, 0},
    // articulations and ornaments
    {'U', R::Sign, U'\uE039', "scripts.ufermata", 0, 0},
    {'>', R::Sign, U'\uE048', "scripts.sforzato", 0, 0},
    {'^', R::Sign, U'\uE050', "scripts.umarcato", 0, 0},
    {'-', R::Sign, U'\uE04D', "scripts.tenuto", 0, 0},
    {0xAE, R::Sign, U'\uE04B', "scripts.ustaccatissimo", 0, 0},
    {'T', R::Sign, U'\uE059', "scripts.turn", 0, 0},
    {'S', R::Sign, U'\uE058', "scripts.reverseturn", 0, 0},
    {'m', R::Sign, U'\uE070', "scripts.prall", 0, 0},
    {'M', R::Sign, U'\uE071', "scripts.mordent", 0, 0},
    {0xD9, R::Sign, U'\uE05C', "scripts.trill", 0, 0},
    {'g', R::Sign, U'\uE06C', "scripts.arpeggio", 0, 0},
    // pedals, jumps, breath, bowing
    {0xA1, R::Sign, U'\uE099', "pedal.Ped", 0, 0},
    {'*', R::Sign, U'\uE093', "pedal.*", 0, 0},
    {'%', R::Sign, U'\uE062', "scripts.segno", 0, 0},
    {0xDE, R::Sign, U'\uE064', "scripts.coda", 0, 0},
    {',', R::Sign, U'\uE066', "scripts.rcomma", 0, 0},
    {'\'', R::Sign, U'\uE068', "scripts.rvarcomma", 0, 0},
    {0xB3, R::Sign, U'\uE057', "scripts.downbow", 0, 0},
    {'v', R::Sign, U'\uE056', "scripts.upbow", 0, 0},
    {'+', R::Sign, U'\uE055', "scripts.stopped", 0, 0},
};

// Bracket ends (the lower, the upper) and brace halves (the upper, the
// lower), drawn right-aligned at the system's left edge: a bracket end's origin is the outer edge of the bracket's bar, three
// quarters of a space left of its anchor.
constexpr MusicGlyph kSystemGlyphs[] = {
    {181, R::Attached, U'\uE09B', "brackettips.down", -0.75, 0},
    {182, R::Attached, U'\uE09A', "brackettips.up", -0.75, 0},
    {183, R::BraceTop, U'\uE0C8', "brace200", 0, 0},
    {184, R::BraceBottom, U'\uE0C8', "brace200", 0, 0},
};

constexpr std::size_t kRowCount = std::size(kGlyphs) + std::size(kSystemGlyphs);

constexpr std::array<MusicGlyph, kRowCount> joined()
{
    std::array<MusicGlyph, kRowCount> all{};
    std::size_t i = 0;
    for (const MusicGlyph& g : kGlyphs)
        all[i++] = g;
    for (const MusicGlyph& g : kSystemGlyphs)
        all[i++] = g;
    return all;
}

constexpr auto kTable = joined();

} // namespace

const MusicGlyph* musicGlyph(unsigned char code, FontFace face)
{
    const GlyphFaces own = face == FontFace::OrnMusic ? GlyphFaces::Ornaments : GlyphFaces::All;
    const MusicGlyph* found = nullptr;
    for (const MusicGlyph& row : kTable) {
        if (row.code != code)
            continue;
        if (row.faces == own)
            return &row;
        if (row.faces == GlyphFaces::All)
            found = &row;
    }
    return found;
}

std::span<const MusicGlyph> musicGlyphTable()
{
    return kTable;
}

} // namespace gdi
