/*
 * Paints a percentage bar: a rise fills blue from the left edge to the new end, a fall paints grey
 * from the new end rightwards, and the stored percentage decides which.
 */
#include "midiedit/tools/CProgBar.h"

#include <QPainter>

#include <algorithm>

namespace {
const QColor kFilled(0, 0, 255);
const QColor kEmpty(192, 192, 192);
}

int CProgBar::endOf(int p) const
{
    const QRect inner = rect.adjusted(2, 2, -2, -2);
    // Whole pixels only: an inner width of 50 at 33 percent gives 1650 / 100 = 16.
    return inner.left() + std::clamp(p, 0, 100) * inner.width() / 100;
}

void CProgBar::setPercent(QPainter& painter, int p)
{
    p = std::min(p, 100);
    if (p == percent)
        return;
    const QRect inner = rect.adjusted(2, 2, -2, -2);
    const int x = endOf(p);
    if (p > percent)
        painter.fillRect(QRect(QPoint(inner.left(), inner.top()), QPoint(x - 1, inner.bottom())), kFilled);
    else
        painter.fillRect(QRect(QPoint(x, inner.top()), inner.bottomRight()), kEmpty);
    percent = p;
}
