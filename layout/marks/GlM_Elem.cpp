/*
 * Implements the drawable marks of a score: lines, strings and curves, chained into a list in
 * which each element owns the next. Every mark keeps its own coordinates and can be drawn there
 * with draw or shifted with drawAt; lines and curves can also be stretched between two anchors
 * with drawBetween. All output goes through GlLayout, which supplies the pens, fonts and drawing
 * calls. Slur shapes are computed from the current staff space, so they have to be set again after
 * a zoom change.
 */
#include "layout/marks/GlM_Elem.h"

#include "layout/draw/LayoutMetrics.h"
#include "layout/page/GlLayout.h"

#include <cstdio>
#include <cstdlib>

namespace {

// These match the kinds in GlPenSet's pen table and have to change together with it.
constexpr int kStaffPen = 5;
constexpr int kThickPen = 6;
constexpr int kDottedPen = 9;
constexpr int kDashedPen = 10;

std::string pointText(const gdi::Point& p)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "(%d,%d)", p.x, p.y);
    return buffer;
}

} // namespace

GlM_Elem::~GlM_Elem()
{
    // Unlinked one by one, so a long list never recurses deeply.
    std::unique_ptr<GlM_Elem> rest = std::move(m_next);
    // The assignment takes the successor out before deleting the old element, whose own destructor
    // then finds m_next empty.
    while (rest)
        rest = std::move(rest->m_next);
}

// ---- lines ----

GlM_Line::GlM_Line(int x1, int y1, int x2, int y2, int style) : m_p1{x1, y1}, m_p2{x2, y2}, m_style(style)
{
}

void GlM_Line::setPoints(int x1, int y1, int x2, int y2)
{
    m_p1 = {x1, y1};
    m_p2 = {x2, y2};
}

void GlM_Line::moveY(int dy)
{
    m_p1.y += dy;
    m_p2.y += dy;
}

void GlM_Line::moveX(int dx)
{
    m_p1.x += dx;
    m_p2.x += dx;
}

// Index 0 is the first end, any other value the second. The reference lets the caller move the end
// directly.
gdi::Point& GlM_Line::point(int i)
{
    return i == 0 ? m_p1 : m_p2;
}

void GlM_Line::stroke(GlLayout& layout, gdi::Point a, gdi::Point b, bool ownCoordinates) const
{
    switch (m_style) {
    case kPlain:
        layout.drawLineClamped(a.x, a.y, b.x, b.y);
        break;
    case kDotted:
    case kThick:
    case kDashed:
        // Drawn at its own coordinates a dashed line is not drawn at all.
        if (ownCoordinates && m_style == kDashed)
            break;
        layout.selectPen(m_style == kDotted ? kDottedPen : m_style == kThick ? kThickPen : kDashedPen);
        layout.drawLineClamped(a.x, a.y, b.x, b.y);
        // Plain lines select no pen of their own, so the staff pen is put back for whatever is
        // drawn next.
        layout.selectPen(kStaffPen);
        break;
    case kBar:
    case kThickBar:
        layout.drawBox(a.x, a.y, b.x, b.y, m_style == kThickBar);
        break;
    default:
        break;
    }
}

// Each end follows its own anchor: a line (0,0)-(10,0) with offsets (100,50) and (200,60) is drawn
// from (100,50) to (210,60).
void GlM_Line::drawBetween(GlLayout& layout, int ax, int ay, int bx, int by)
{
    stroke(layout, {m_p1.x + ax, m_p1.y + ay}, {m_p2.x + bx, m_p2.y + by}, false);
}

void GlM_Line::drawAt(GlLayout& layout, int dx, int dy)
{
    stroke(layout, {m_p1.x + dx, m_p1.y + dy}, {m_p2.x + dx, m_p2.y + dy}, false);
}

void GlM_Line::draw(GlLayout& layout)
{
    stroke(layout, m_p1, m_p2, true);
}

std::string GlM_Line::dump() const
{
    return "GlM_Line " + pointText(m_p1) + "-" + pointText(m_p2) + " style=" + std::to_string(m_style);
}

// ---- strings ----

GlM_String::GlM_String(std::string_view text, int fontKind) : GlM_Elem(true), m_text(text), m_fontKind(fontKind)
{
}

// A null pointer becomes an empty text, which both draw methods skip.
GlM_String::GlM_String(const char* text) : GlM_Elem(true), m_text(text ? text : "")
{
}

GlM_String::GlM_String(char character, int fontKind) : GlM_Elem(true), m_text(1, character), m_fontKind(fontKind)
{
}

GlM_String::GlM_String(char character, int width, int height)
    : GlM_Elem(true), m_text(1, character), m_fontKind(kMusicTextFontKind), m_width(width), m_height(height)
{
}

void GlM_String::drawAt(GlLayout& layout, int dx, int dy)
{
    if (m_text.empty())
        return;
    layout.selectFont(m_fontKind);
    layout.drawTextBox(m_pos.x + dx, m_pos.y + dy, m_text, isFramed() != 0);
}

void GlM_String::draw(GlLayout& layout)
{
    if (m_text.empty())
        return;
    layout.selectFont(m_fontKind);
    // The boxed music glyphs are framed by the size they measured last time.
    if (m_fontKind == kMusicFontKind && (m_text[0] == 'g' || m_text[0] == 'h'))
        layout.drawTextInBox(m_pos.x, m_pos.y, m_text, {m_width, m_height});
    else
        layout.drawTextBox(m_pos.x, m_pos.y, m_text, false);
    // Measured after drawing, while this text's font is still selected. The next draw uses the
    // result as the box size; drawAt does not update it.
    const gdi::Size size = layout.measureText(m_text);
    m_width = size.cx;
    m_height = size.cy;
}

std::string GlM_String::dump() const
{
    return "GlM_String " + pointText(m_pos) + " \"" + m_text + "\" font=" + std::to_string(m_fontKind);
}

// ---- curves ----

gdi::Point& GlM_Curve::point(int i)
{
    // The mask keeps the index within the four points by wrapping it: 4 gives point 0, and -1
    // gives point 3.
    return m_points[static_cast<std::size_t>(i & 3)];
}

void GlM_Curve::moveY(int dy)
{
    for (gdi::Point& p : m_points)
        p.y += dy;
}

void GlM_Curve::moveX(int dx)
{
    for (gdi::Point& p : m_points)
        p.x += dx;
}

// The first two points move with one anchor and the last two with the other, so each inner point
// keeps its place relative to its end.
void GlM_Curve::drawBetween(GlLayout& layout, int ax, int ay, int bx, int by)
{
    const gdi::Point a{ax, ay};
    const gdi::Point b{bx, by};
    auto moved = [](gdi::Point p, gdi::Point d) { return gdi::Point{p.x + d.x, p.y + d.y}; };
    layout.drawCurvePair(moved(m_points[0], a), moved(m_points[1], a), moved(m_points[2], b), moved(m_points[3], b));
}

void GlM_Curve::drawAt(GlLayout& layout, int dx, int dy)
{
    drawBetween(layout, dx, dy, dx, dy);
}

void GlM_Curve::draw(GlLayout& layout)
{
    layout.drawCurvePair(m_points[0], m_points[1], m_points[2], m_points[3]);
}

// Places the ends as given and the inner points a staff space inward and two staff spaces off,
// toward smaller y when side is set. With a staff space of 16, ends (100,200) and (300,200) and
// side set, the inner points are (116,168) and (284,168).
void GlM_Curve::setSlur(int x1, int y1, int x2, int y2, int topLimit, int bottomLimit, int side, int sameMeasure)
{
    const int s = metrics().staffSpace;
    gdi::Point& p1 = m_points[1];
    gdi::Point& p2 = m_points[2];
    m_points[0] = {x1, y1};
    m_points[3] = {x2, y2};
    int rise = side ? -2 * s : 2 * s;
    int inset = s;
    const bool isShort = x2 - x1 < 6 * s;
    // A slur under six staff spaces within one measure gets half the height and inset: at 16, a
    // width of 80 is below 96 and gives 16 and 8.
    if (isShort && sameMeasure) {
        rise /= 2;
        inset = s / 2;
    }
    p1 = {x1 + inset, y1 + rise};
    p2 = {x2 - inset, y2 + rise};
    // Ends far apart in height: the inner points lean toward the lower end.
    if (std::abs(y2 - y1) > 2 * s) {
        // Both inner points shift by half the inset toward the end with the smaller y, so their
        // distance stays the same.
        const int lean = y2 > y1 ? -(inset / 2) : inset / 2;
        p1.x += lean;
        p2.x += lean;
    }
    // A limit of 0 means there is none. Otherwise both inner points must end up at or beyond it,
    // and they move together so that their height difference stays that of the ends.
    if (side && topLimit != 0) {
        const int e = isShort ? topLimit : topLimit - 2 * s;
        if (e < p1.y) {
            p1.y = e;
            p2.y = e + (y2 - y1);
        }
        // The second point may still fall short: with inner heights 168 and 178 and e = 148, the
        // first step gives 148 and 158, this one 138 and 148.
        if (e < p2.y) {
            p1.y += e - p2.y;
            p2.y = e;
        }
    } else if (!side && bottomLimit != 0) {
        // Mirror case toward larger y: inner points at 232 with a bottom limit of 220 on a long
        // slur give f = 252, and both move down to 252.
        const int f = isShort ? bottomLimit : bottomLimit + 2 * s;
        if (p1.y < f) {
            p2.y += f - p1.y;
            p1.y = f;
        }
        if (p2.y < f) {
            p1.y += f - p2.y;
            p2.y = f;
        }
    }
}

std::string GlM_Curve::dump() const
{
    return "GlM_Curve " + pointText(m_points[0]) + pointText(m_points[1]) + pointText(m_points[2])
         + pointText(m_points[3]);
}
