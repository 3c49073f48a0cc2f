/*
 * Lays a text out as cells of fixed width and paints them in green on black. drawText gets the
 * cells and their total width from compose, then places them back from the right edge of rect.
 */
#include "midiedit/tools/CBitmapNum.h"

#include <QPainter>

int CBitmapNum::glyphWidth(char c)
{
    if (c == ' ' || (c >= '0' && c <= '9'))
        return kCellWidth;
    if (c == '.' || c == '_')
        return kCellWidth / 2;
    return 0;
}

std::vector<CBitmapNum::Glyph> CBitmapNum::compose(std::string_view text, int& totalWidth)
{
    std::vector<Glyph> glyphs;
    totalWidth = 0;
    for (const char c : text) {
        const int width = glyphWidth(c);
        if (width == 0)
            continue;
        // The running total is also the cell's left edge: "1.5" gives x 0, 12 and 18 and a total
        // of 30.
        glyphs.push_back({c, totalWidth, width});
        totalWidth += width;
    }
    return glyphs;
}

void CBitmapNum::drawText(QPainter& painter, std::string_view text) const
{
    int total = 0;
    const std::vector<Glyph> glyphs = compose(text, total);
    const QRect inner = rect.adjusted(2, 2, -2, -2);
    painter.save();
    painter.setClipRect(inner);
    painter.fillRect(inner, Qt::black);
    // Right-aligned on the rectangle's right edge, centred in its height.
    const int left = rect.right() + 1 - total;
    // QRect::bottom() is the last row inside, hence the + 1. A rectangle 40 high with its top at 0
    // gives 0 - (32 - 40) / 2 = 4, leaving 4 pixels above and below.
    const int top = rect.top() - (rect.top() + kHeight - (rect.bottom() + 1)) / 2;
    QFont font = painter.font();
    font.setPixelSize(kHeight * 3 / 4);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0, 255, 0));
    for (const Glyph& g : glyphs) {
        if (g.character == ' ' || g.character == '_')
            continue;
        painter.drawText(QRect(left + g.x, top, g.width, kHeight), Qt::AlignCenter, QString(QLatin1Char(g.character)));
    }
    painter.restore();
}
