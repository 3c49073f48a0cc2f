/*
 * Turns a drawing function into an icon picture by running it on each paint, so nothing is cached
 * here. pixmap() prepares an empty image and hands it to paint(), which sets up the scale for the
 * drawing.
 */
#include "dialogs/kit/SignIconEngine.h"

#include "platform/gdi/QtDrawContext.h"

#include <QPainter>
#include <QPixmap>

namespace {

constexpr int kUnitsPerPixel = 10;

} // namespace

void SignIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State)
{
    painter->save();
    // The drawing gets a box that starts at 0, 0, so the origin moves to the icon's corner. An
    // icon 32 pixels wide is offered as 320 units.
    painter->translate(rect.topLeft());
    gdi::QtDrawContext dc(*painter, 1.0 / kUnitsPerPixel);
    m_drawing(dc, {0, 0, rect.width() * kUnitsPerPixel, rect.height() * kUnitsPerPixel}, mode == QIcon::Disabled);
    painter->restore();
}

QPixmap SignIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    QPixmap pixmap(size);
    // A new QPixmap has undefined contents, so it is cleared before anything is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return pixmap;
}
