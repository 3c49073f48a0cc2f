#include "platform/gdi/QtDrawContext.h"

#include "platform/gdi/MusicGlyphs.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <utility>
#include <vector>

namespace gdi {
namespace {

QColor toQColor(Color color)
{
    return QColor(redOf(color), greenOf(color), blueOf(color));
}

constexpr const char* kGothicFamily = "IPAGothic";
constexpr const char* kMusicFamily = "FreeSerif";

} // namespace

QtDrawContext::QtDrawContext(QPainter& painter, double pixelsPerUnit, bool printing)
    : m_painter(painter), m_scale(pixelsPerUnit), m_printing(printing)
{
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    applyPen();
    applyBrush();
}

double QtDrawContext::pixelsPerUnitOf(const QPaintDevice& device)
{
    return device.logicalDpiX() / 254.0;
}

void QtDrawContext::applyPen()
{
    if (m_pen.style == PenStyle::Null) {
        m_painter.setPen(Qt::NoPen);
        return;
    }
    QPen pen(toQColor(m_pen.color));
    pen.setWidthF(m_pen.width == 0 ? 0.0 : std::max(m_pen.width * m_scale, 1.0));
    pen.setCosmetic(m_pen.width == 0);
    pen.setStyle(m_pen.style == PenStyle::Dot ? Qt::DotLine : m_pen.style == PenStyle::Dash ? Qt::DashLine
                                                                                             : Qt::SolidLine);
    pen.setCapStyle(m_pen.geometric ? Qt::FlatCap : Qt::RoundCap);
    pen.setJoinStyle(m_pen.geometric ? Qt::BevelJoin : Qt::RoundJoin);
    m_painter.setPen(pen);
}

void QtDrawContext::applyBrush()
{
    m_painter.setBrush(m_brush.hollow ? QBrush(Qt::NoBrush) : QBrush(toQColor(m_brush.color)));
}

Pen QtDrawContext::selectPen(const Pen& pen)
{
    const Pen previous = m_pen;
    m_pen = pen;
    applyPen();
    return previous;
}

Brush QtDrawContext::selectBrush(const Brush& brush)
{
    const Brush previous = m_brush;
    m_brush = brush;
    applyBrush();
    return previous;
}

Font QtDrawContext::selectFont(const Font& font)
{
    const Font previous = m_font;
    m_font = font;
    return previous;
}

int QtDrawContext::setTextAlign(int alignment)
{
    return std::exchange(m_alignment, alignment);
}

Color QtDrawContext::setTextColor(Color color)
{
    return std::exchange(m_textColor, color);
}

BkMode QtDrawContext::setBkMode(BkMode mode)
{
    m_painter.setBackgroundMode(mode == BkMode::Transparent ? Qt::TransparentMode : Qt::OpaqueMode);
    return std::exchange(m_background, mode);
}

void QtDrawContext::drawLine(Point from, Point to)
{
    m_painter.drawLine(QPointF(from.x * m_scale, from.y * m_scale), QPointF(to.x * m_scale, to.y * m_scale));
}

void QtDrawContext::drawPolygon(std::span<const Point> points)
{
    QPolygonF polygon;
    for (const Point& p : points)
        polygon << QPointF(p.x * m_scale, p.y * m_scale);
    m_painter.drawPolygon(polygon);
}

void QtDrawContext::drawRectangle(const Rect& rect)
{
    m_painter.drawRect(QRectF(QPointF(rect.left * m_scale, rect.top * m_scale),
                              QPointF(rect.right * m_scale, rect.bottom * m_scale)));
}

void QtDrawContext::drawPath(const Path& path)
{
    QPainterPath qtPath;
    auto at = [this](Point p) { return QPointF(p.x * m_scale, p.y * m_scale); };
    for (const Path::Element& e : path.elements()) {
        switch (e.op) {
        case Path::Op::MoveTo: qtPath.moveTo(at(e.points[0])); break;
        case Path::Op::LineTo: qtPath.lineTo(at(e.points[0])); break;
        case Path::Op::CubicTo: qtPath.cubicTo(at(e.points[0]), at(e.points[1]), at(e.points[2])); break;
        case Path::Op::Close: qtPath.closeSubpath(); break;
        }
    }
    m_painter.drawPath(qtPath);
}

const QFont& QtDrawContext::qtFont() const
{
    if (m_madeFor != m_font || !m_qtFont) {
        QFont font(isMusicFace(m_font.face) ? kMusicFamily : kGothicFamily);
        font.setPixelSize(std::max(1, static_cast<int>(m_font.height * m_scale + 0.5)));
        font.setWeight(m_font.weight >= 700 ? QFont::Bold : QFont::Normal);
        font.setItalic(m_font.italic);
        m_qtFont = font;
        m_metrics.reset();
        m_madeFor = m_font;
    }
    return *m_qtFont;
}

const QFontMetricsF& QtDrawContext::fontMetrics() const
{
    const QFont& font = qtFont();
    if (!m_metrics)
        m_metrics.emplace(font, m_painter.device());
    return *m_metrics;
}

QString QtDrawContext::textOf(std::string_view text) const
{
    if (isMusicFace(m_font.face))
        return QString::fromStdString(musicGlyphsToUtf8(text));
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void QtDrawContext::textOut(Point anchor, std::string_view text)
{
    const QFont& font = qtFont();
    const QFontMetricsF& metrics = fontMetrics();
    const QString string = textOf(text);
    double x = anchor.x * m_scale;
    double y = anchor.y * m_scale;
    // Only a centred or right-aligned text needs its width, and measuring
    // shapes the whole text.
    const int horizontal = m_alignment & align::kHorizontalMask;
    if (horizontal == align::kCenter)
        x -= metrics.horizontalAdvance(string) / 2;
    else if (horizontal == align::kRight)
        x -= metrics.horizontalAdvance(string);
    const int vertical = m_alignment & align::kVerticalMask;
    if (vertical == 0)
        y += metrics.ascent();
    else if (vertical == align::kBottom)
        y -= metrics.descent();
    m_painter.save();
    m_painter.setFont(font);
    m_painter.setPen(toQColor(m_textColor));
    m_painter.drawText(QPointF(x, y), string);
    m_painter.restore();
}

Size QtDrawContext::textExtent(std::string_view text) const
{
    const QFontMetricsF& metrics = fontMetrics();
    const double width = metrics.horizontalAdvance(textOf(text));
    return {static_cast<int>(width / m_scale + 0.5), static_cast<int>(metrics.height() / m_scale + 0.5)};
}

void QtDrawContext::drawTextInRect(const Rect& rect, std::string_view text)
{
    m_painter.save();
    m_painter.setFont(qtFont());
    m_painter.setPen(toQColor(m_textColor));
    m_painter.drawText(QRectF(QPointF(rect.left * m_scale, rect.top * m_scale),
                              QPointF(rect.right * m_scale, rect.bottom * m_scale)),
                       Qt::AlignCenter | Qt::TextSingleLine, textOf(text));
    m_painter.restore();
}

void QtDrawContext::drawBrailleCell(Point anchor, std::uint8_t dots)
{
    // The cell is as high as the font and two thirds as wide; its dots sit in
    // two columns of three.
    const double height = m_font.height * m_scale;
    const double width = height * 2.0 / 3.0;
    double left = anchor.x * m_scale;
    const int horizontal = m_alignment & align::kHorizontalMask;
    if (horizontal == align::kCenter)
        left -= width / 2;
    else if (horizontal == align::kRight)
        left -= width;
    double top = anchor.y * m_scale;
    if ((m_alignment & align::kVerticalMask) != 0)
        top -= height;
    const double radius = std::max(height * 0.08, 0.75);
    m_painter.save();
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(toQColor(m_textColor));
    for (int dot = 0; dot < 6; ++dot) {
        if ((dots & (1 << dot)) == 0)
            continue;
        const double x = left + width * (dot < 3 ? 0.3 : 0.7);
        const double y = top + height * (0.22 + 0.28 * (dot % 3));
        m_painter.drawEllipse(QPointF(x, y), radius, radius);
    }
    m_painter.restore();
}

void QtDrawContext::invertRect(const Rect& rect)
{
    // White in difference mode turns every colour into its opposite.
    m_painter.save();
    m_painter.setCompositionMode(QPainter::CompositionMode_Difference);
    m_painter.fillRect(QRectF(QPointF(rect.left * m_scale, rect.top * m_scale),
                              QPointF(rect.right * m_scale, rect.bottom * m_scale)),
                       Qt::white);
    m_painter.restore();
}

} // namespace gdi
