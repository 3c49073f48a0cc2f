#pragma once

// A drawing context that draws nothing and records every call with the state
// it was made in (pen, brush, font, text colour, alignment), so tests can read
// back what was drawn. Text is measured as half the font height per character
// (the full height for a character outside ASCII), which is enough to check
// where measured texts go.

#include "platform/gdi/DrawContext.h"

#include <cstddef>
#include <vector>

namespace gdi {

struct DrawCall {
    enum class Kind {
        SelectPen, SelectBrush, SelectFont, TextAlign, TextColor, Background,
        Line, Polygon, Rectangle, Path, Text, TextInRect, BrailleCell, InvertRect
    };
    Kind kind;
    std::vector<Point> points;  // line: from, to; polygon: corners; text, cell: the anchor
    Rect rect{};
    std::string text;
    std::uint8_t dots = 0;
    Pen pen;
    Brush brush;
    Font font;
    Color textColor = 0;
    int alignment = 0;
    BkMode background = BkMode::Opaque;
};

class RecordingDrawContext final : public DrawContext {
public:
    explicit RecordingDrawContext(bool printing = false) : m_printing(printing) {}

    Pen selectPen(const Pen& pen) override;
    Brush selectBrush(const Brush& brush) override;
    Font selectFont(const Font& font) override;
    Pen currentPen() const override { return m_pen; }
    Font currentFont() const override { return m_font; }
    int setTextAlign(int alignment) override;
    Color setTextColor(Color color) override;
    BkMode setBkMode(BkMode mode) override;

    void drawLine(Point from, Point to) override;
    void drawPolygon(std::span<const Point> points) override;
    void drawRectangle(const Rect& rect) override;
    void drawPath(const Path& path) override;
    void textOut(Point anchor, std::string_view text) override;
    Size textExtent(std::string_view text) const override;
    void drawTextInRect(const Rect& rect, std::string_view text) override;
    void drawBrailleCell(Point anchor, std::uint8_t dots) override;
    void invertRect(const Rect& rect) override;
    bool isPrinting() const override { return m_printing; }

    const std::vector<DrawCall>& calls() const { return m_calls; }
    // The calls of one kind, in order.
    std::vector<DrawCall> callsOf(DrawCall::Kind kind) const;
    std::size_t count(DrawCall::Kind kind) const;
    // Calls that put something on the surface (not selections or settings).
    std::size_t drawingCount() const;
    void clear() { m_calls.clear(); }

private:
    DrawCall& record(DrawCall::Kind kind);

    bool m_printing;
    Pen m_pen{PenStyle::Solid, 0, rgb(0, 0, 0), false};
    Brush m_brush{};
    Font m_font{};
    Color m_textColor = rgb(0, 0, 0);
    int m_alignment = align::kLeftTop;
    BkMode m_background = BkMode::Opaque;
    std::vector<DrawCall> m_calls;
};

} // namespace gdi
