#pragma once

// The drawing context on a QPainter: the score window, the print preview, a
// printer, a PDF file or an image. A logical unit (a tenth of a millimetre)
// becomes `pixelsPerUnit` device pixels; the painter's own transform (the
// scroll position of a window) applies on top. Japanese and system text is
// drawn with IPA Gothic, the music faces with the engraving font's glyphs
// through the music glyph table, and braille cells as dots.

#include "platform/gdi/DrawContext.h"
#include "platform/gdi/QtMusicFont.h"

#include <QFont>
#include <QFontMetricsF>

#include <optional>

class QPaintDevice;
class QPainter;
class QString;

namespace gdi {

class QtDrawContext final : public DrawContext {
public:
    QtDrawContext(QPainter& painter, double pixelsPerUnit, bool printing = false);

    // Device pixels per tenth of a millimetre at the device's logical resolution.
    static double pixelsPerUnitOf(const QPaintDevice& device);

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

private:
    void applyPen();
    void applyBrush();
    // The Qt font of the selected font and its metrics, made once per font:
    // a screen draws thousands of texts in a handful of fonts.
    const QFont& qtFont() const;
    const QFontMetricsF& fontMetrics() const;
    QString textOf(std::string_view text) const;
    // The staff space of the selected music face, in device pixels.
    double musicStaffSpace() const;
    QtMusicFont::Layout musicLayout(std::string_view codes) const;
    void drawMusic(QPointF origin, const QtMusicFont::Layout& layout);
    void musicOut(Point anchor, std::string_view codes);
    void drawMusicInRect(const Rect& rect, std::string_view codes);

    QPainter& m_painter;
    double m_scale;
    bool m_printing;
    Pen m_pen{PenStyle::Solid, 0, rgb(0, 0, 0), false};
    Brush m_brush{};
    Font m_font{};
    Color m_textColor = rgb(0, 0, 0);
    int m_alignment = align::kLeftTop;
    BkMode m_background = BkMode::Opaque;
    mutable std::optional<Font> m_madeFor;
    mutable std::optional<QFont> m_qtFont;
    mutable std::optional<QFontMetricsF> m_metrics;
};

} // namespace gdi
