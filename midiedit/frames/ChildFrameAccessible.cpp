/*
 * Corrects what assistive tools are told about focus-holding widgets: focus counts only for the
 * exact focus widget, and a child window's name follows its title.
 */
#include "midiedit/frames/ChildFrameAccessible.h"

#include <QApplication>

FocusHolderAccessible::FocusHolderAccessible(QWidget* holder, QAccessible::Role role) : QAccessibleWidget(holder, role) {}

QAccessible::State FocusHolderAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.focused = QApplication::focusWidget() == widget();
    return s;
}

ChildFrameAccessible::ChildFrameAccessible(QWidget* frame) : FocusHolderAccessible(frame, QAccessible::Window) {}

QString ChildFrameAccessible::text(QAccessible::Text which) const
{
    // "[*]" is Qt's placeholder for the modified mark, not text to be read out.
    if (which == QAccessible::Name)
        return widget()->windowTitle().remove(QStringLiteral("[*]"));
    return QAccessibleWidget::text(which);
}
