/*
 * Keeps a list of windows and moves the focus from one to the next or previous, in the order they
 * were added. rotate() finds the target through next() and hands it to activate(), which brings it
 * forward and focuses a control in it. The list holds guarded pointers, which turn null when a
 * window is deleted. The int results are 0 for success and 1 for failure.
 */
#include "midiedit/tools/CRotateWnd.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <new>

namespace {

// The first control of the window that Tab reaches.
QWidget* firstTabStop(QWidget& window)
{
    // The focus chain is a ring, so coming back to the window ends the search.
    for (QWidget* w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain())
        if (w->window() == &window && w->isVisibleTo(&window) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            return w;
    return nullptr;
}

} // namespace

void CRotateWnd::activate(QWidget& window)
{
    // A child of an MDI area is activated through its area, after the top-level window around it
    // was brought forward.
    if (auto* child = qobject_cast<QMdiSubWindow*>(&window); child && child->mdiArea()) {
        QWidget* top = child->window();
        top->raise();
        top->activateWindow();
        child->mdiArea()->setActiveSubWindow(child);
        child->setFocus(Qt::TabFocusReason);
        return;
    }
    window.raise();
    window.activateWindow();
    // The control that last had the focus is preferred, then the first Tab stop, then the window
    // itself.
    QWidget* control = window.focusWidget();
    if (!control || control == &window)
        control = firstTabStop(window);
    (control ? control : &window)->setFocus(Qt::TabFocusReason);
}

QWidget* CRotateWnd::listedWindowOf(QWidget* widget) const
{
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (std::find(m_windows.begin(), m_windows.end(), w) != m_windows.end())
            return w;
    return nullptr;
}

int CRotateWnd::add(QWidget* window)
{
    if (!window)
        return 1;
    try {
        m_windows.emplace_back(window);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

int CRotateWnd::remove(QWidget* window)
{
    const auto found = std::find(m_windows.begin(), m_windows.end(), window);
    // Null is refused explicitly because it would match the entry of a deleted window.
    if (!window || found == m_windows.end())
        return 1;
    m_windows.erase(found);
    return 0;
}

int CRotateWnd::rotate(QWidget* window)
{
    return rotate(window, (QApplication::keyboardModifiers() & Qt::ShiftModifier) != 0);
}

QWidget* CRotateWnd::next(QWidget* window, bool backwards)
{
    // Windows that went without saying so are no stops.
    std::erase_if(m_windows, [](const QPointer<QWidget>& w) { return w.isNull(); });
    const auto found = std::find(m_windows.begin(), m_windows.end(), window);
    if (!window || found == m_windows.end())
        return nullptr;
    const auto count = static_cast<std::ptrdiff_t>(m_windows.size());
    const std::ptrdiff_t at = found - m_windows.begin();
    // Adding count - 1 avoids a negative remainder: with three windows, backwards from 0 gives 2 %
    // 3 = 2. A single window leads to itself.
    const std::ptrdiff_t to = backwards ? (at + count - 1) % count : (at + 1) % count;
    return m_windows[static_cast<std::size_t>(to)];
}

int CRotateWnd::rotate(QWidget* window, bool backwards)
{
    QWidget* target = next(window ? window : QApplication::activeWindow(), backwards);
    if (!target)
        return 1;
    activate(*target);
    return 0;
}
