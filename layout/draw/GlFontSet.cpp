/*
 * Builds the fonts of the score view from the current metrics and selects them into a device
 * context by kind. Two constant tables drive it: one describes each font, with its height given as
 * a rule, the other maps a kind to a font position and an alignment. create turns the rules into
 * real heights, select applies a kind, and restore ends a round of selections. The fonts keep the
 * heights computed at creation, so create has to run again after a zoom change.
 */
#include "layout/draw/GlFontSet.h"

#include "layout/draw/LayoutMetrics.h"

using gdi::FontFace;
namespace align = gdi::align;

namespace {

using Height = GlFontSet::Height;

// The fifteen fonts, in creation order; the first column is the position in
// the set. The Shift-JIS Gothic face is drawn with the system's Japanese Gothic.
constexpr std::array<GlFontSet::FontRow, GlFontSet::kFontCount> kFonts{{
    {0, "Dotwen Braille", FontFace::Braille, Height::BrailleFont, 1, 400, false},
    {1, "SYSTEM_FONT", FontFace::System, Height::SmallFont, 128, 400, false},
    {3, "ＭＳゴシック", FontFace::Gothic, Height::BrailleFont, 128, 400, false},
    {4, "ＭＳゴシック", FontFace::Gothic, Height::HalfStaffTimesThree, 128, 700, false},
    {5, "ＭＳゴシック", FontFace::Gothic, Height::TwoStaff, 128, 700, false},
    {11, "ＭＳゴシック", FontFace::Gothic, Height::BrailleTwoThirds, 128, 400, false},
    {2, "QV Music", FontFace::QvMusic, Height::TenStaff, 2, 400, false},
    {6, "QV Music", FontFace::QvMusic, Height::SixStaff, 2, 400, false},
    {12, "OrnMusic", FontFace::OrnMusic, Height::TenStaff, 2, 400, false},
    {13, "OrnMusic", FontFace::OrnMusic, Height::SixStaff, 2, 400, false},
    {7, "ＭＳゴシック", FontFace::Gothic, Height::ThreeStaff, 128, 400, true},
    {8, "ＭＳゴシック", FontFace::Gothic, Height::TwoStaff, 128, 700, true},
    {9, "SYSTEM_FONT", FontFace::System, Height::Fixed30, 128, 400, false},
    {10, "Dotwen Music", FontFace::DotwenMusic, Height::TenStaff, 2, 400, false},
    {14, "Dotwen Music", FontFace::DotwenMusic, Height::TwoStaff, 128, 700, true},
}};

// Font kind -> font position and text alignment.
constexpr std::array<GlFontSet::KindRow, GlFontSet::kKindCount> kKinds{{
    {9, align::kBaseline},                  // 0 system fixed
    {0, align::kCenter},                    // 1 braille
    {1, align::kLeftTop},                   // 2 system
    {3, align::kLeftTop},                   // 3 Gothic
    {2, align::kBaseline | align::kCenter}, // 4 music
    {6, align::kBaseline | align::kCenter}, // 5 music small
    {7, align::kBaseline},                  // 6 Gothic italic
    {5, align::kBaseline},                  // 7 Gothic bold large
    {8, align::kBaseline | align::kCenter}, // 8 Gothic bold italic
    {8, align::kBaseline | align::kCenter}, // 9 Gothic bold italic
    {1, align::kBaseline | align::kCenter}, // 10 system
    {4, align::kLeftTop},                   // 11 Gothic bold
    {7, align::kLeftTop},                   // 12 Gothic italic
    {7, align::kBaseline},                  // 13 Gothic italic
    {10, align::kBaseline | align::kRight}, // 14 staff music
    {11, align::kLeftTop},                  // 15 Gothic small
    {8, align::kBaseline},                  // 16 Gothic bold italic
    {5, align::kRight},                     // 17 Gothic bold large
    {8, align::kBaseline},                  // 18 Gothic bold italic
    {12, align::kBaseline | align::kCenter}, // 19 ornaments
    {13, align::kBaseline | align::kCenter}, // 20 ornaments small
    {14, align::kLeftTop},                  // 21 music text
}};

// Turns a height rule into document units with the metrics of this moment. At the defaults,
// TenStaff gives 10 x 16 = 160.
int heightOf(Height height)
{
    const LayoutMetrics& m = metrics();
    switch (height) {
    case Height::BrailleFont: return m.brailleFontHeight;
    case Height::SmallFont: return m.smallFontHeight;
    // Halving first loses nothing because the staff space is kept even: 18 gives 9 x 3 = 27.
    case Height::HalfStaffTimesThree: return (m.staffSpace / 2) * 3;
    case Height::TwoStaff: return 2 * m.staffSpace;
    // Multiplying before dividing keeps the precision: a height of 50 gives 100 / 3 = 33, where
    // dividing first would give 32.
    case Height::BrailleTwoThirds: return m.brailleFontHeight * 2 / 3;
    case Height::TenStaff: return 10 * m.staffSpace;
    case Height::SixStaff: return 6 * m.staffSpace;
    case Height::ThreeStaff: return 3 * m.staffSpace;
    case Height::Fixed30: return 30;
    }
    return 0;
}

} // namespace

// Rows stand in creation order, so a row's index is not its font position: the row at index 2
// describes font 3. Look fonts up by the position field.
const std::array<GlFontSet::FontRow, GlFontSet::kFontCount>& GlFontSet::fontTable()
{
    return kFonts;
}

// Here the index is the kind itself. Several kinds may share a font and differ only in alignment,
// as 6 and 12 do with font 7.
const std::array<GlFontSet::KindRow, GlFontSet::kKindCount>& GlFontSet::kindTable()
{
    return kKinds;
}

int GlFontSet::create()
{
    if (m_created == 1) {
        m_fonts = {};
        m_created = 0;
    }
    // Each font is stored under its position, not its row number, since the kind table refers to
    // positions.
    for (const FontRow& row : kFonts)
        m_fonts[static_cast<std::size_t>(row.position)] =
            gdi::Font{row.face, heightOf(row.height), row.weight, row.italic, row.charset};
    m_created = 1;
    return 1;
}

// Replaces the font that kind 14 uses. The change lasts until the next create, which puts the
// table's Dotwen Music font back at this position.
void GlFontSet::setMusicFontHeight(int height)
{
    m_fonts[kStaffMusicFont] = gdi::Font{FontFace::QvMusic, height, 400, false, 2};
}

int GlFontSet::select(gdi::DrawContext* dc, int kind)
{
    // Only the kind is compared, not the context. restore must therefore run before another
    // context is used, or the same kind would be skipped there.
    if (kind == m_currentKind)
        return 1;
    if (kind >= 0 && kind < kKindCount && dc) {
        const KindRow& row = kKinds[static_cast<std::size_t>(kind)];
        if (const auto& font = m_fonts[static_cast<std::size_t>(row.font)]) {
            const gdi::Font previous = dc->selectFont(*font);
            // Only the first font replaced belongs to the caller; later ones are fonts of this
            // set, and saving them would make restore put back the wrong one.
            if (!m_savedFont)
                m_savedFont = previous;
        }
        dc->setTextAlign(row.alignment);
    }
    m_currentKind = kind;
    return 1;
}

void GlFontSet::restore(gdi::DrawContext* dc)
{
    if (m_savedFont && dc)
        dc->selectFont(*m_savedFont);
    // kNoKind lies outside the kind table, so the next select of a valid kind does its full work
    // even if it was the last one used.
    m_currentKind = kNoKind;
    m_savedFont.reset();
}
