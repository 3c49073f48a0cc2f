#include "midiedit/tools/CRotateWnd.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <new>

namespace {

void activate(QWidget& window)
{
    if (auto* child = qobject_cast<QMdiSubWindow*>(&window); child && child->mdiArea()) {
        child->mdiArea()->setActiveSubWindow(child);
        child->setFocus();
        return;
    }
    window.raise();
    window.activateWindow();
    window.setFocus();
}

} // namespace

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
