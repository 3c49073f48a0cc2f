/*
 * Draws the scales through a QPainter, translating rectangles, colours and the logical font into
 * Qt's terms on the way. The canvas notes the painter's clip when it is made, and resetClip
 * returns to that state after excludeClip or intersectClip. The measurer computes text sizes in
 * the same way from the same font, so its results fit what the canvas draws.
 */
#include "midiedit/QtScaleCanvas.h"

#include "midiedit/core/CUsrFont.h"

#include <QPainter>
#include <QPen>
#include <QRegion>

#include <cstdlib>

namespace {
QRect toQRect(const gdi::Rect& r)
{
    // The source rectangles exclude their right and bottom edges, while a QRect built from two
    // points includes them: left 0, right 10 becomes 0 to 9, still 10 wide.
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}
QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
} // namespace

QtScaleCanvas::QtScaleCanvas(QPainter& painter)
    : m_painter(painter), m_baseClip(painter.clipRegion()), m_hadClip(painter.hasClipping())
{
    m_painter.setFont(viewFont());
}

QColor QtScaleCanvas::colorOf(gdi::Color color)
{
    return QColor(gdi::redOf(color), gdi::greenOf(color), gdi::blueOf(color));
}

QFont QtScaleCanvas::fontOf(const UsrLogFont& f)
{
    QFont font(QString::fromStdString(f.faceName));
    // The hint guides Qt to a substitute when the named face is missing; it does not override a
    // face that is there.
    if (f.fixedPitch() || (f.pitchAndFamily & 0xF0) == 0x30)
        font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(f.fixedPitch());
    // The height's sign is dropped, so -16 and 16 both give 16 pixels. A height of 0 becomes 1, as
    // Qt accepts no pixel size below that.
    font.setPixelSize(std::max(1, static_cast<int>(std::labs(f.height))));
    font.setWeight(f.weight >= 600 ? QFont::Bold : QFont::Normal);
    font.setItalic(f.italic != 0);
    font.setUnderline(f.underline != 0);
    font.setStrikeOut(f.strikeOut != 0);
    return font;
}

QFont QtScaleCanvas::viewFont()
{
    return fontOf(CUsrFont::font());
}

void QtScaleCanvas::drawLine(gdi::Point from, gdi::Point to, Line style, gdi::Color color)
{
    QPen pen(colorOf(color));
    // Width 0 is Qt's cosmetic pen: one pixel whatever the painter's scale.
    pen.setWidth(0);
    pen.setStyle(style == Line::Dotted ? Qt::DotLine : Qt::SolidLine);
    m_painter.setPen(pen);
    m_painter.drawLine(from.x, from.y, to.x, to.y);
}

void QtScaleCanvas::drawText(const gdi::Rect& rect, std::string_view text, TextAlign align, gdi::Color color)
{
    m_painter.setPen(colorOf(color));
    const int flags = Qt::AlignVCenter | Qt::TextSingleLine | (align == TextAlign::Right ? Qt::AlignRight : Qt::AlignHCenter);
    m_painter.drawText(toQRect(rect), flags, toQString(text));
}

void QtScaleCanvas::fillRect(const gdi::Rect& rect, gdi::Color color)
{
    m_painter.fillRect(toQRect(rect), colorOf(color));
}

gdi::Size QtScaleCanvas::textExtent(std::string_view text) const
{
    // Measured with the painter's present font, which the constructor sets to the views' font.
    const QFontMetrics metrics(m_painter.font());
    return {metrics.horizontalAdvance(toQString(text)), metrics.height()};
}

void QtScaleCanvas::excludeClip(const gdi::Rect& rect)
{
    // Without a clip there is no region to subtract from, so the painter's whole window serves as
    // the start.
    QRegion clip = m_painter.hasClipping() ? m_painter.clipRegion()
                                           : QRegion(m_painter.window());
    m_painter.setClipRegion(clip.subtracted(QRegion(toQRect(rect))));
}

void QtScaleCanvas::resetClip()
{
    if (m_hadClip)
        m_painter.setClipRegion(m_baseClip);
    else
        m_painter.setClipping(false);
}

ScaleCanvas::ClipKind QtScaleCanvas::clipBox(gdi::Rect& box) const
{
    if (!m_painter.hasClipping())
        return ClipKind::None;
    const QRegion clip = m_painter.clipRegion();
    const QRect bounds = clip.boundingRect();
    // Back to edges that exclude right and bottom, the reverse of toQRect. The box is left
    // untouched when there is no clip.
    box = {bounds.left(), bounds.top(), bounds.right() + 1, bounds.bottom() + 1};
    return clip.rectCount() > 1 ? ClipKind::Complex : ClipKind::Simple;
}

void QtScaleCanvas::intersectClip(const gdi::Rect& rect)
{
    // With clipping off there is nothing to intersect with, so the rectangle becomes the clip.
    m_painter.setClipRect(toQRect(rect), m_painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void QtScaleCanvas::drawRectangle(const gdi::Rect& rect, gdi::Color fill, gdi::Color outline)
{
    if (rect.right - rect.left < 1 || rect.bottom - rect.top < 1)
        return;
    const QColor fillColor = colorOf(fill);
    const QColor outlineColor = colorOf(outline);
    // Pen and brush are changed only when their colour does.
    if (m_painter.pen().color() != outlineColor || m_painter.pen().style() != Qt::SolidLine
        || m_painter.pen().width() != 0)
        m_painter.setPen(QPen(outlineColor, 0));
    if (m_painter.brush().color() != fillColor || m_painter.brush().style() != Qt::SolidPattern)
        m_painter.setBrush(fillColor);
    // A cosmetic pen outlines a QRect one pixel beyond its width and height.
    m_painter.drawRect(rect.left, rect.top, rect.right - rect.left - 1, rect.bottom - rect.top - 1);
}

void QtScaleCanvas::draw3dRect(const gdi::Rect& rect, gdi::Color topLeft, gdi::Color bottomRight)
{
    const int right = rect.right - 1;
    const int bottom = rect.bottom - 1;
    if (right < rect.left || bottom < rect.top)
        return;
    m_painter.setPen(QPen(colorOf(topLeft), 0));
    // The top and left lines stop one pixel short, so the top right and bottom left corners belong
    // to the second colour. For 0 to 10 the top line covers 0 to 8 and the right edge is drawn at
    // 9.
    m_painter.drawLine(rect.left, rect.top, right - 1, rect.top);
    m_painter.drawLine(rect.left, rect.top, rect.left, bottom - 1);
    m_painter.setPen(QPen(colorOf(bottomRight), 0));
    m_painter.drawLine(right, rect.top, right, bottom);
    m_painter.drawLine(rect.left, bottom, right, bottom);
}

gdi::Size QtTextMeasurer::textExtent(std::string_view text) const
{
    return {m_metrics.horizontalAdvance(toQString(text)), m_metrics.height()};
}
