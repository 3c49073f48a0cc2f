#include "libs/dwscore/StaffPainter.h"

#include "platform/gdi/MusicGlyphs.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using FaceGlyph = StaffPainter::FaceGlyph;

// The staff view's glyph codes drawn with the staff notation's music face.
// The view anchors its glyphs at their left edge on the baseline as its own
// font has them; the offsets move each face glyph's anchor there: flags hang
// from the stem at the glyph's left edge and start at the stem's end, which
// the view puts 0.1 to 1.3 spaces above the point it gives a longer flag;
// the view's dot sits a sixth of a space above its baseline.
constexpr double kFlagToStem = gdi::kHalfHeadWidth;
constexpr double kBracketEnd = 0.75;
constexpr FaceGlyph kFaceGlyphs[] = {
    {StaffPainter::kAltoClef, 'B', 0, 0},
    {StaffPainter::kSharp, '#', 0, 0},
    {StaffPainter::kFlat, 'b', 0, 0},
    {StaffPainter::kNatural, 'n', 0, 0},
    {StaffPainter::kDoubleSharp, 0xDC, 0, 0},
    {45, '0', 0, 0},
    {46, '1', 0, 0},
    {47, '2', 0, 0},
    {48, '3', 0, 0},
    {49, '4', 0, 0},
    {50, '5', 0, 0},
    {51, '6', 0, 0},
    {52, '7', 0, 0},
    {53, '8', 0, 0},
    {54, '9', 0, 0},
    {StaffPainter::kWholeHead, 'w', 0, 0},
    {StaffPainter::kHalfHead, 'O', 0, 0},
    {StaffPainter::kBlackHead, 'o', 0, 0},
    {63, 'E', kFlagToStem, -0.1},
    {64, 'X', kFlagToStem, -0.5},
    {65, 'R', kFlagToStem, -0.7},
    {66, 'Z', kFlagToStem, -1.3},
    {StaffPainter::kBassClef, '?', 0, 0},
    {StaffPainter::kTrebleClef, '&', 0, 0},
    {StaffPainter::kBracketLower, 181, kBracketEnd, 0},
    {StaffPainter::kBracketUpper, 182, kBracketEnd, 0},
    {StaffPainter::kBraceUpper, 183, 0, 0},
    {StaffPainter::kBraceLower, 184, 0, 0},
    {StaffPainter::kDot, '.', 0, -1.0 / 6},
};

// Widths of the half and black heads by step(1) below 26.
constexpr std::array<int, 26> kHeadWidths = {0,  2,  4,  7,  9,  12, 15, 17, 20, 23, 25, 28, 31,
                                             33, 36, 39, 42, 44, 47, 50, 52, 55, 58, 60, 63, 66};

// The music face is ten of its staff spaces high.
constexpr double kFaceSpaces = 10.0;
constexpr int kTextMappingAlignment = gdi::align::kBaseline;

} // namespace

const FaceGlyph* StaffPainter::faceGlyph(int code)
{
    for (const FaceGlyph& glyph : kFaceGlyphs)
        if (glyph.code == code)
            return &glyph;
    return nullptr;
}

void StaffPainter::setResolutions(int screen, int device)
{
    m_screenResolution = screen > 0 ? screen : kDefaultScreenResolution;
    m_deviceResolution = device > 0 ? device : kDefaultDeviceResolution;
}

gdi::Font StaffPainter::font() const
{
    return gdi::Font{gdi::FontFace::DotwenMusic, space(kFaceSpaces), 400, false, 0};
}

void StaffPainter::begin(gdi::DrawContext& dc, int size)
{
    end();
    m_size = size;
    m_dc = &dc;
    Saved saved;
    saved.font = dc.selectFont(font());
    saved.background = dc.setBkMode(gdi::BkMode::Transparent);
    saved.alignment = dc.setTextAlign(kTextMappingAlignment);
    m_saved = saved;
}

void StaffPainter::end()
{
    if (!m_dc)
        return;
    if (m_saved) {
        m_dc->setTextAlign(m_saved->alignment);
        m_dc->setBkMode(m_saved->background);
        m_dc->selectFont(m_saved->font);
    }
    m_saved.reset();
    m_dc = nullptr;
}

int StaffPainter::step(double x) const
{
    return static_cast<int>(static_cast<double>(m_deviceResolution) * m_size * x / m_screenResolution);
}

int StaffPainter::space(double x) const
{
    return static_cast<int>(2.0 * m_deviceResolution * m_size * x / m_screenResolution);
}

int StaffPainter::halfStep() const
{
    return m_deviceResolution * m_size / m_screenResolution / 2;
}

int StaffPainter::fourSteps() const
{
    return m_deviceResolution * m_size * 4 / m_screenResolution;
}

gdi::Size StaffPainter::glyphExtent(int code) const
{
    const FaceGlyph* glyph = faceGlyph(code);
    if (!m_dc || !glyph)
        return {};
    const char face = static_cast<char>(glyph->faceCode);
    return m_dc->textExtent(std::string_view(&face, 1));
}

gdi::Size StaffPainter::drawGlyph(int x, int y, int code)
{
    const FaceGlyph* glyph = faceGlyph(code);
    if (!m_dc || !glyph)
        return {};
    const double faceSpace = font().height / kFaceSpaces;
    const char face = static_cast<char>(glyph->faceCode);
    m_dc->textOut({x + static_cast<int>(std::lround(glyph->dx * faceSpace)),
                   y + static_cast<int>(std::lround(glyph->dy * faceSpace))},
                  std::string_view(&face, 1));
    return glyphExtent(code);
}

void StaffPainter::drawBrace(int x, int top, int bottom)
{
    const FaceGlyph* upper = faceGlyph(kBraceUpper);
    const FaceGlyph* lower = faceGlyph(kBraceLower);
    if (!m_dc || bottom <= top)
        return;
    // Each half is as high as its face and centred on its anchor.
    const int half = (bottom - top) / 2;
    gdi::Font face = font();
    face.height = half;
    const gdi::Font previous = m_dc->selectFont(face);
    const char upperCode = static_cast<char>(upper->faceCode);
    const char lowerCode = static_cast<char>(lower->faceCode);
    m_dc->textOut({x, top + half / 2}, std::string_view(&upperCode, 1));
    m_dc->textOut({x, bottom - half / 2}, std::string_view(&lowerCode, 1));
    m_dc->selectFont(previous);
}

gdi::Size StaffPainter::drawText(int x, int y, std::string_view codes)
{
    gdi::Size total;
    for (const char c : codes) {
        const gdi::Size size = drawGlyph(x + total.cx, y, static_cast<unsigned char>(c));
        total.cx += size.cx;
        total.cy = std::max(total.cy, size.cy);
    }
    return total;
}

gdi::Size StaffPainter::textExtent(std::string_view codes) const
{
    gdi::Size total;
    for (const char c : codes) {
        const gdi::Size size = glyphExtent(static_cast<unsigned char>(c));
        total.cx += size.cx;
        total.cy = std::max(total.cy, size.cy);
    }
    return total;
}

int StaffPainter::headWidth(int headCode) const
{
    const int unit = step(1);
    if (unit >= static_cast<int>(kHeadWidths.size()))
        return space(1.32);
    if (headCode == kWholeHead)
        return space(1.64);
    if (headCode == kHalfHead || headCode == kBlackHead)
        return kHeadWidths[static_cast<std::size_t>(std::max(unit, 0))];
    return space(1.0);
}
