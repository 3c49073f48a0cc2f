/*
 * Stores each drawing or state call as a DrawCall with a copy of the state in force, for later
 * reading through calls(), callsOf() and the counts; measuring text leaves no entry. State setters
 * change their member before they record, so their entry holds the new value. Drawing calls record
 * first and then fill their points, rectangle, text or dots into the entry they get back.
 */
#include "platform/gdi/RecordingDrawContext.h"

#include <algorithm>

namespace gdi {

DrawCall& RecordingDrawContext::record(DrawCall::Kind kind)
{
    // The values follow the field order of DrawCall, and the empty ones are for the caller to
    // fill. The returned reference holds only until the next record(), since push_back may move
    // the entries.
    DrawCall call{kind, {}, {}, {}, 0, m_pen, m_brush, m_font, m_textColor, m_alignment, m_background};
    m_calls.push_back(std::move(call));
    return m_calls.back();
}

Pen RecordingDrawContext::selectPen(const Pen& pen)
{
    const Pen previous = m_pen;
    m_pen = pen;
    record(DrawCall::Kind::SelectPen);
    return previous;
}

Brush RecordingDrawContext::selectBrush(const Brush& brush)
{
    const Brush previous = m_brush;
    m_brush = brush;
    record(DrawCall::Kind::SelectBrush);
    return previous;
}

Font RecordingDrawContext::selectFont(const Font& font)
{
    const Font previous = m_font;
    m_font = font;
    record(DrawCall::Kind::SelectFont);
    return previous;
}

int RecordingDrawContext::setTextAlign(int alignment)
{
    const int previous = m_alignment;
    m_alignment = alignment;
    record(DrawCall::Kind::TextAlign);
    return previous;
}

Color RecordingDrawContext::setTextColor(Color color)
{
    const Color previous = m_textColor;
    m_textColor = color;
    record(DrawCall::Kind::TextColor);
    return previous;
}

BkMode RecordingDrawContext::setBkMode(BkMode mode)
{
    const BkMode previous = m_background;
    m_background = mode;
    record(DrawCall::Kind::Background);
    return previous;
}

void RecordingDrawContext::drawLine(Point from, Point to)
{
    record(DrawCall::Kind::Line).points = {from, to};
}

void RecordingDrawContext::drawPolygon(std::span<const Point> points)
{
    record(DrawCall::Kind::Polygon).points.assign(points.begin(), points.end());
}

void RecordingDrawContext::drawRectangle(const Rect& rect)
{
    record(DrawCall::Kind::Rectangle).rect = rect;
}

void RecordingDrawContext::drawPath(const Path& path)
{
    DrawCall& call = record(DrawCall::Kind::Path);
    for (const Path::Element& element : path.elements()) {
        // Only the points a step uses are kept, not its kind: a move, a line, a curve and a close
        // leave 1 + 1 + 3 + 0 = 5 points.
        const int used = element.op == Path::Op::CubicTo ? 3 : element.op == Path::Op::Close ? 0 : 1;
        for (int i = 0; i < used; ++i)
            call.points.push_back(element.points[i]);
    }
}

void RecordingDrawContext::textOut(Point anchor, std::string_view text)
{
    DrawCall& call = record(DrawCall::Kind::Text);
    call.points = {anchor};
    call.text = std::string(text);
}

Size RecordingDrawContext::textExtent(std::string_view text) const
{
    int width = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // In a music face each byte is one code. In UTF-8 text the continuation bytes add nothing,
        // so at height 20 an ASCII letter and one three-byte character measure 10 + 20 = 30.
        if (byte < 0x80 || isMusicFace(m_font.face))
            width += m_font.height / 2;
        else if ((byte & 0xC0) == 0xC0)
            width += m_font.height;  // the lead byte of a wide character
    }
    return {width, m_font.height};
}

void RecordingDrawContext::drawTextInRect(const Rect& rect, std::string_view text)
{
    DrawCall& call = record(DrawCall::Kind::TextInRect);
    call.rect = rect;
    call.text = std::string(text);
}

void RecordingDrawContext::drawBrailleCell(Point anchor, std::uint8_t dots)
{
    DrawCall& call = record(DrawCall::Kind::BrailleCell);
    call.points = {anchor};
    call.dots = dots;
}

void RecordingDrawContext::invertRect(const Rect& rect)
{
    record(DrawCall::Kind::InvertRect).rect = rect;
}

// The entries are copied, so the result outlasts clear() and later recording.
std::vector<DrawCall> RecordingDrawContext::callsOf(DrawCall::Kind kind) const
{
    std::vector<DrawCall> found;
    std::copy_if(m_calls.begin(), m_calls.end(), std::back_inserter(found),
                 [kind](const DrawCall& call) { return call.kind == kind; });
    return found;
}

std::size_t RecordingDrawContext::count(DrawCall::Kind kind) const
{
    return static_cast<std::size_t>(
        std::count_if(m_calls.begin(), m_calls.end(), [kind](const DrawCall& call) { return call.kind == kind; }));
}

std::size_t RecordingDrawContext::drawingCount() const
{
    return static_cast<std::size_t>(std::count_if(m_calls.begin(), m_calls.end(), [](const DrawCall& call) {
        // Relies on the order of Kind: settings stand before Line and drawing kinds from Line on,
        // so a new kind must be added on its proper side.
        return call.kind >= DrawCall::Kind::Line;
    }));
}

} // namespace gdi
