#include "midiedit/frames/ChildFrameAccessible.h"

#include <QApplication>

ChildFrameAccessible::ChildFrameAccessible(QWidget* frame) : QAccessibleWidget(frame, QAccessible::Window) {}

QAccessible::State ChildFrameAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.focused = QApplication::focusWidget() == widget();
    return s;
}

QString ChildFrameAccessible::text(QAccessible::Text which) const
{
    if (which == QAccessible::Name)
        return widget()->windowTitle().remove(QStringLiteral("[*]"));
    return QAccessibleWidget::text(which);
}
