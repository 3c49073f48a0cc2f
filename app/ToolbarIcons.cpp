/*
 * Draws a toolbar icon from a command name: icon() takes the first character after trimming, and
 * draw() paints it centred on a light rounded tile, once for each pixmap size put in the icon.
 */
#include "app/ToolbarIcons.h"

#include <QPainter>
#include <QPixmap>

namespace ToolbarIcons {
namespace {

QPixmap draw(const QString& label, QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::darkGray, 1));
    painter.setBrush(QColor(245, 245, 245));
    // Inset by half a pixel so that the one-pixel outline runs through pixel centres and stays
    // inside the pixmap.
    painter.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1.0, size.height() - 1.0), 2, 2);
    QFont font = painter.font();
    // Heights 15 and 16 both give 10 pixels, and 30 gives 20.
    font.setPixelSize(std::max(8, size.height() * 2 / 3));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, label);
    return pixmap;
}

} // namespace

QIcon icon(const QString& commandName)
{
    const QString label = commandName.trimmed().left(1);
    QIcon result;
    result.addPixmap(draw(label, QSize(16, 15)));
    result.addPixmap(draw(label, QSize(16, 16)));
    result.addPixmap(draw(label, QSize(32, 30)));
    return result;
}

} // namespace ToolbarIcons
