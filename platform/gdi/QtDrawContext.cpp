/*
 * Turns drawing calls in logical units into QPainter calls by multiplying coordinates by m_scale.
 * A selected pen, brush or background mode goes to the painter at once, while font, text colour
 * and alignment are only stored and are read when text is drawn. Text in a music face is laid out
 * by QtMusicFont and filled as paths; other text goes to Qt in a cached font. Drawing that needs a
 * different pen, brush or transform sets it between save() and restore(), so the painter keeps
 * matching m_pen and m_brush.
 */
#include "platform/gdi/QtDrawContext.h"

#include "platform/gdi/QtMusicFont.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace gdi {
namespace {

QColor toQColor(Color color)
{
    return QColor(redOf(color), greenOf(color), blueOf(color));
}

constexpr const char* kGothicFamily = "IPAGothic";
// The letters of the music faces (the words of jump marks).
constexpr const char* kLetterFamily = "FreeSerif";

// The music faces are ten staff spaces high; a negative height (a character
// height rather than a cell height) counts the same.
constexpr double kMusicFaceSpaces = 10.0;
// Letters in a music face stand about two spaces high.
constexpr double kLetterSpaces = 3.0;
// A music face's cell: ascent and descent of its height, for top and bottom
// alignment.
constexpr double kMusicAscent = 0.75;

} // namespace

// The painter is held by reference and must outlive this context. Its own pen and brush are
// replaced here by the member defaults.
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
    // An inch is 254 tenths of a millimetre, so 96 dpi gives about 0.378 pixels per unit and 600
    // dpi about 2.36. The horizontal resolution serves both axes.
    return device.logicalDpiX() / 254.0;
}

void QtDrawContext::applyPen()
{
    if (m_pen.style == PenStyle::Null) {
        m_painter.setPen(Qt::NoPen);
        return;
    }
    QPen pen(toQColor(m_pen.color));
    // Width 0 is a hairline, which the cosmetic flag keeps one pixel wide whatever the painter's
    // transform. Other widths are raised to at least one pixel before that transform: 2 units at
    // 0.378 would be 0.76 and become 1.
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

// The painter isn't touched: qtFont() compares m_font with the font it last built for, so
// selecting a font and putting the old one back before any text is drawn or measured costs no
// rebuild.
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
    // An empty m_madeFor differs from any font, so the first call builds. m_scale needs no
    // comparison because only the constructor sets it.
    if (m_madeFor != m_font || !m_qtFont) {
        const bool music = isMusicFace(m_font.face);
        QFont font(music ? kLetterFamily : kGothicFamily);
        const double height = music ? musicStaffSpace() * kLetterSpaces : m_font.height * m_scale;
        // Qt takes whole pixels and refuses sizes below 1. At 0.378, a text font of 35 units is
        // 13.2 and becomes 13; a music face of 100 units has a staff space of 3.78, so its letters
        // get 11.
        font.setPixelSize(std::max(1, static_cast<int>(height + 0.5)));
        font.setWeight(m_font.weight >= 700 ? QFont::Bold : QFont::Normal);
        font.setItalic(m_font.italic || music);
        m_qtFont = font;
        // The metrics belong to the old font; without this, fontMetrics() would go on measuring
        // with them.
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
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

double QtDrawContext::musicStaffSpace() const
{
    return std::abs(m_font.height) * m_scale / kMusicFaceSpaces;
}

QtMusicFont::Layout QtDrawContext::musicLayout(std::string_view codes) const
{
    return QtMusicFont::instance().layout(codes, m_font.face, musicStaffSpace(), qtFont());
}

void QtDrawContext::drawMusic(QPointF origin, const QtMusicFont::Layout& layout)
{
    m_painter.save();
    // Without this the selected line pen would stroke the outlines and thicken the signs.
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(toQColor(m_textColor));
    m_painter.translate(origin);
    for (const QPainterPath& part : layout.parts)
        m_painter.drawPath(part);
    m_painter.restore();
}

void QtDrawContext::drawMusicInRect(const Rect& rect, std::string_view codes)
{
    // The signs' ink is centred in the rectangle, and a picture (a button's
    // sign in a box much larger than the face's glyphs) is enlarged to fill
    // most of it; a sign framed by its own measured box keeps its size.
    const QtMusicFont::Layout layout = musicLayout(codes);
    QRectF ink;
    for (const QPainterPath& part : layout.parts)
        ink = ink.united(part.boundingRect());
    // A string without ink, such as an empty one, would make the divisions below divide by zero.
    if (ink.isEmpty())
        return;
    const QRectF box(QPointF(rect.left * m_scale, rect.top * m_scale), QPointF(rect.right * m_scale, rect.bottom * m_scale));
    constexpr double kMargin = 0.9;
    // The tighter direction decides, so the sign keeps its proportions: ink of 10 by 12 in a box
    // of 40 by 40 gives 0.9 * 3.33 = 3. In a box of 12 by 12 the result 0.9 is raised to 1, so a
    // sign is never shrunk.
    const double fill = std::max(1.0, kMargin * std::min(box.width() / ink.width(), box.height() / ink.height()));
    m_painter.save();
    // The transform set last acts first: drawMusic() moves the ink's centre to the origin, the
    // scale enlarges around it, and this translation carries it to the box's centre.
    m_painter.translate(box.center());
    m_painter.scale(fill, fill);
    drawMusic(-ink.center(), layout);
    m_painter.restore();
}

void QtDrawContext::musicOut(Point anchor, std::string_view codes)
{
    const QtMusicFont::Layout layout = musicLayout(codes);
    double x = anchor.x * m_scale;
    double y = anchor.y * m_scale;
    const int horizontal = m_alignment & align::kHorizontalMask;
    if (horizontal == align::kCenter)
        x -= layout.advance / 2;
    else if (horizontal == align::kRight)
        x -= layout.advance;
    const double height = std::abs(m_font.height) * m_scale;
    // The layout's origin lies on the baseline. At a height of 100 pixels a top anchor moves it
    // down 75 and a bottom anchor up 25; any other vertical alignment takes y as the baseline.
    const int vertical = m_alignment & align::kVerticalMask;
    if (vertical == 0)
        y += height * kMusicAscent;
    else if (vertical == align::kBottom)
        y -= height * (1 - kMusicAscent);
    drawMusic({x, y}, layout);
}

void QtDrawContext::textOut(Point anchor, std::string_view text)
{
    if (isMusicFace(m_font.face)) {
        musicOut(anchor, text);
        return;
    }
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
    // The text colour replaces the selected pen in the painter but not in m_pen; without restore()
    // the next line would come out in the text colour.
    m_painter.save();
    m_painter.setFont(font);
    m_painter.setPen(toQColor(m_textColor));
    m_painter.drawText(QPointF(x, y), string);
    m_painter.restore();
}

// Pixels go back to logical units, rounded to the nearest: 30.3 pixels at scale 0.4 are 75.75 and
// give 76. A music face reports its nominal height, not that of its ink.
Size QtDrawContext::textExtent(std::string_view text) const
{
    if (isMusicFace(m_font.face))
        return {static_cast<int>(musicLayout(text).advance / m_scale + 0.5), std::abs(m_font.height)};
    const QFontMetricsF& metrics = fontMetrics();
    const double width = metrics.horizontalAdvance(textOf(text));
    return {static_cast<int>(width / m_scale + 0.5), static_cast<int>(metrics.height() / m_scale + 0.5)};
}

// The rectangle alone places the text, centred both ways; m_alignment plays no part in either
// branch.
void QtDrawContext::drawTextInRect(const Rect& rect, std::string_view text)
{
    if (isMusicFace(m_font.face)) {
        drawMusicInRect(rect, text);
        return;
    }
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
    // Any vertical alignment but top stands the cell on the anchor.
    if ((m_alignment & align::kVerticalMask) != 0)
        top -= height;
    const double radius = std::max(height * 0.08, 0.75);
    m_painter.save();
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(toQColor(m_textColor));
    for (int dot = 0; dot < 6; ++dot) {
        // Bits 0 to 2 are the left column from top to bottom, bits 3 to 5 the right one; bits 6
        // and 7 are ignored. The value 9 sets the top dot of each column: in a cell 30 pixels high
        // and 20 wide, at x 6 and 14, y 6.6.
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
    // A channel of 200 becomes 55, and a second call turns it back to 200, so inverting twice
    // undoes itself where pixels are wholly covered.
    m_painter.setCompositionMode(QPainter::CompositionMode_Difference);
    m_painter.fillRect(QRectF(QPointF(rect.left * m_scale, rect.top * m_scale),
                              QPointF(rect.right * m_scale, rect.bottom * m_scale)),
                       Qt::white);
    m_painter.restore();
}

} // namespace gdi
