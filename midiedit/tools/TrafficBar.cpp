/*
 * Keeps a percentage and paints it as a bar; a changed value schedules a repaint and, while
 * accessibility is active, a value event.
 */
#include "midiedit/tools/TrafficBar.h"

#include "midiedit/MidiAccessibility.h"
#include "midiedit/tools/CProgBar.h"

#include <QAccessible>
#include <QPainter>

TrafficBar::TrafficBar(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(100, 12);
    installMidiAccessibility(this);
}

void TrafficBar::setPercent(int percent)
{
    if (percent == m_percent)
        return;
    m_percent = percent;
    update();
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent changed(this, percent);
        QAccessible::updateAccessibility(&changed);
    }
}

void TrafficBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    CProgBar bar;
    bar.rect = rect();
    // The grey ground is painted before the bar, 2 pixels in from each edge: 96 by 8 in a widget
    // of 100 by 12.
    painter.fillRect(rect().adjusted(2, 2, -2, -2), QColor(192, 192, 192));
    bar.setPercent(painter, m_percent);
}
