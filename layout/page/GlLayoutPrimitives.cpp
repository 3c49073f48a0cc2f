// The drawing primitives of the layout root: every point is a document point,
// mapped to the drawing context through the view (the scroll origin added); a
// point that the view cannot map is not drawn.

#include "layout/LayoutRoomServices.h"
#include "layout/draw/LayoutMetrics.h"
#include "layout/draw/ViewColors.h"
#include "layout/page/GlLayout.h"

#include "model/dictionary/BrailleCell.h"

#include <algorithm>
#include <array>

namespace {

// A y of exactly this value marks a line end that has no place yet. drawLineClamped tests for it
// before clamping, because max(-999, 0) would turn it into a real line at 0.
constexpr int kUnsetY = -999;

// The six dots of a cell index (dots 1-3 in bits 3-5, dots 4-6 in bits 0-2)
// as bit 0 = dot 1 ... bit 5 = dot 6.
std::uint8_t dotsOfCell(int cell)
{
    // The two groups of three bits change places. Cell 10 (binary 001 010) gives 1 from its upper
    // group and 2 << 3 = 16 from its lower one, so 17, which is dots 1 and 5.
    return static_cast<std::uint8_t>(((cell >> 3) & 7) | ((cell & 7) << 3));
}

} // namespace

// Changes the point in place. Without a view the point is left as it is and counts as mapped, so
// drawing still works on a layout that has none.
bool GlLayout::convert(gdi::Point& point, bool withOrigin) const
{
    return !m_view || m_view->docToLogical(point, withOrigin);
}

void GlLayout::setTextColor(int colorIndex)
{
    if (m_dc)
        m_dc->setTextColor(view_colors::color(colorIndex));
}

void GlLayout::setTransparent()
{
    if (m_dc)
        m_dc->setBkMode(gdi::BkMode::Transparent);
}

void GlLayout::restoreDc()
{
    m_fonts.restore(m_dc);
    m_pens.restore(m_dc);
}

// With no context the size is zero, so a caller that tests for a fit finds that any text fits a
// width of zero or more.
gdi::Size GlLayout::measureText(std::string_view text) const
{
    return m_dc ? m_dc->textExtent(text) : gdi::Size{};
}

void GlLayout::drawHLine(int y, int x1, int x2)
{
    if (y < 0)
        return;
    strokeLine({x1, y}, {x2, y});
}

void GlLayout::drawVLine(int x, int y1, int y2)
{
    strokeLine({x, y1}, {x, y2});
}

void GlLayout::drawLine(int x1, int y1, int x2, int y2)
{
    if (y1 < 0 || y2 < 0)
        return;
    strokeLine({x2, y2}, {x1, y1});
}

// Unlike drawLine, which drops a line with a negative y, this one pulls the end to 0: (0, -5) to
// (100, 10) is drawn from (0, 0) to (100, 10).
void GlLayout::drawLineClamped(int x1, int y1, int x2, int y2)
{
    if (y1 == kUnsetY || y2 == kUnsetY)
        return;
    strokeLine({x2, std::max(y2, 0)}, {x1, std::max(y1, 0)});
}

// Both points are taken by value, so the mapping done here does not reach the caller's
// coordinates.
void GlLayout::strokeLine(gdi::Point from, gdi::Point to)
{
    if (m_dc && convert(from) && convert(to))
        m_dc->drawLine(from, to);
}

// Lends the pen's color to the brush while paint runs, then selects the previous brush again. It
// uses m_dc unchecked, so callers must have tested it first.
void GlLayout::fillWithPenColor(const std::function<void()>& paint)
{
    const gdi::Brush previous = m_dc->selectBrush(gdi::Brush{m_dc->currentPen().color, false});
    paint();
    m_dc->selectBrush(previous);
}

// The band is a polygon whose ends stay vertical even when it slopes, as b is added to y alone.
// With a staff space of 12, b is 3 for a level band and 4 for a sloping one, giving heights of 6
// and 8.
void GlLayout::drawBand(int x1, int y1, int x2, int y2)
{
    if (!m_dc)
        return;
    const int staff = metrics().staffSpace;
    const int b = y1 == y2 ? staff / 4 : staff / 3;
    std::array<gdi::Point, 4> corners{{{x1, y1 - b}, {x2, y2 - b}, {x2, y2 + b}, {x1, y1 + b}}};
    // All four corners are mapped before anything is painted, so a band is drawn whole or not at
    // all.
    for (gdi::Point& corner : corners)
        if (!convert(corner))
            return;
    fillWithPenColor([&] { m_dc->drawPolygon(corners); });
}

void GlLayout::drawBox(int x1, int y1, int x2, int y2, bool wide)
{
    if (!m_dc)
        return;
    const int staff = metrics().staffSpace;
    // Only the right edge moves. With a staff space of 20 it goes out by 12 when wide, by 6 when
    // both y are equal, and by 5 otherwise.
    x2 += wide ? 3 * staff / 5 : y1 == y2 ? staff / 3 : staff / 4;
    gdi::Point topLeft{x1, y1};
    gdi::Point bottomRight{x2, y2};
    if (!convert(topLeft) || !convert(bottomRight))
        return;
    fillWithPenColor([&] { m_dc->drawRectangle({topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}); });
}

void GlLayout::drawCurvePair(gdi::Point p0, gdi::Point p1, gdi::Point p2, gdi::Point p3)
{
    if (!m_dc || !convert(p0) || !convert(p1) || !convert(p2) || !convert(p3))
        return;
    const int staff = metrics().staffSpace;
    // The thickness is kept at 3 or more so that a small staff still shows a filled curve: a staff
    // space of 12 gives 12 / 6 = 2, raised to 3, while 30 gives 5 on screen and 6 in print.
    const int e = std::max(isPrinting() ? staff / 5 : staff / 6, 3);
    // The return curve lies beyond the first one, away from the notes: above
    // it when the curve rises from P0 to P1 (y grows downward here).
    const int d = p0.y > p1.y ? -e : e;
    gdi::Path path;
    path.moveTo(p0);
    path.cubicTo(p1, p2, p3);
    path.cubicTo({p2.x - e, p2.y + d}, {p1.x + e, p1.y + d}, p0);
    path.close();
    fillWithPenColor([&] { m_dc->drawPath(path); });
}

void GlLayout::drawChar(int x, int y, char character)
{
    gdi::Point at{x, y};
    if (!m_dc || y < 0 || !convert(at))
        return;
    if (m_dc->currentFont().face != gdi::FontFace::Braille) {
        m_dc->textOut(at, std::string_view(&character, 1));
        return;
    }
    // Braille cells are drawn as dots; the line and block changes have none.
    const int cell = brailleCharToCell(character);
    if (cell >= 0 && cell < kLineChangeCell)
        m_dc->drawBrailleCell(at, dotsOfCell(cell));
}

// The text goes to the current context first; only then does newDc, if given, take its place for
// all later drawing. A null newDc keeps the current one.
void GlLayout::drawText(int x, int y, std::string_view text, bool scroll, gdi::DrawContext* newDc)
{
    gdi::Point at{x, y};
    if (m_dc && convert(at, scroll))
        m_dc->textOut(at, text);
    if (newDc)
        m_dc = newDc;
}

void GlLayout::drawTextBox(int x, int y, std::string_view text, bool boxed)
{
    gdi::Point at{x, y};
    if (!m_dc || y < 0 || !convert(at))
        return;
    if (boxed) {
        const int b = metrics().staffSpace / 2;
        const gdi::Size size = m_dc->textExtent(text);
        m_dc->drawRectangle({at.x - b, at.y - b, at.x + size.cx + 2 * b, at.y + size.cy});
    }
    m_dc->textOut(at, text);
}

void GlLayout::drawTextInBox(int x, int y, std::string_view text, gdi::Size size)
{
    gdi::Point at{x, y};
    if (!m_dc || y < 0 || !convert(at))
        return;
    // The point is the centre of the box. Each half is rounded down, so a width of 41 gives 20 on
    // either side.
    const gdi::Rect box{at.x - size.cx / 2, at.y - size.cy / 2, at.x + size.cx / 2, at.y + size.cy / 2};
    m_dc->drawTextInRect(box, text);
    // The box is already in mapped coordinates, so these lines go straight to the context;
    // strokeLine would map them a second time. Left, top and right sides are drawn, and the bottom
    // stays open.
    m_dc->drawLine({box.left, box.bottom}, {box.left, box.top});
    m_dc->drawLine({box.left, box.top}, {box.right, box.top});
    m_dc->drawLine({box.right, box.top}, {box.right, box.bottom});
}
