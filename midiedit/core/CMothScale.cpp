/*
 * Lays out the drawing area either as list rows or under a ruler band, and turns the active mark
 * into pixels through the view's own tick and value conversions.
 */
#include "midiedit/core/CMothScale.h"

#include "libs/dwmms/MmsUtil.h"
#include "midiedit/core/ScaleCanvas.h"

#include <algorithm>

CMothScale::CMothScale() : beatNumberOffset(GetShowOffset()) {}

void CMothScale::setListArea(const gdi::Rect& rect)
{
    area = rect;
    rulerTextTop = 0;
    headerHeight = 0;
    leftMargin = 12;
    // The last row is held back: 170 pixels at 17 a line give 170 / 17 - 1 = 9 rows. The first max
    // keeps a zero line height from dividing.
    const int lineHeight = std::max(1, GetLineHeight());
    visibleRows = std::max(1, (area.bottom - area.top - headerHeight) / lineHeight - 1);
}

void CMothScale::setRulerArea(const ScaleCanvas& measurer, const gdi::Rect& rect, std::string_view sample)
{
    area = rect;
    const gdi::Size size = textExtent(measurer, sample);
    rulerTextTop = 0;
    headerHeight = size.cy + 1;
    leftMargin = size.cx + 4;
    visibleRows = 0;
}

gdi::Size CMothScale::textExtent(const ScaleCanvas& measurer, std::string_view text)
{
    return measurer.textExtent(text);
}

bool CMothScale::markRect(gdi::Rect& rect) const
{
    if (!markActive)
        return false;
    const int centre = VertCenter();
    rect = {TickToPix(markFirstTick), VertNote2Pix(markLastValue, centre), TickToPix(markLastTick),
        VertNote2Pix(markFirstValue, centre)};
    // An empty rectangle gives false, though rect has been overwritten by then.
    return rect.left < rect.right && rect.top < rect.bottom;
}
