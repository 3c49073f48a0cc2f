/*
 * Holds a view in an MDI child window and posts notices of its life to the host. Most notices
 * carry the frame's address as its identity; the closed notice carries the window kind instead.
 * Ctrl+Tab is caught on two ways in, the filter on the view and the frame's own events, and both
 * lead to takeCtrlTab.
 */
#include "libs/dwscore/CChSvFrame.h"

#include <QCloseEvent>
#include <QKeyEvent>

CChSvFrame::CChSvFrame(platform::WindowHandle host, QWidget* parent) : QMdiSubWindow(parent), m_host(host)
{
    setWindowTitle(QString::fromLatin1(kTitle));
    setAttribute(Qt::WA_DeleteOnClose);
    post(kWindowListNotice, handle(), static_cast<std::intptr_t>(kCreated));
}

CChSvFrame::~CChSvFrame()
{
    // The address only names the frame here; the host must not follow it, as the object is going
    // away.
    post(kWindowListNotice, handle(), static_cast<std::intptr_t>(kDestroyed));
}

void CChSvFrame::setView(QWidget* view)
{
    setWidget(view);
    if (view)
        view->installEventFilter(this);
}

void CChSvFrame::post(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
{
    platform::postNotice(m_host, message, wParam, lParam);
}

void CChSvFrame::closeEvent(QCloseEvent* event)
{
    post(kFrameClosedNotice, kStaffWindowKind, 0);
    QMdiSubWindow::closeEvent(event);
}

bool CChSvFrame::takeCtrlTab(QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Tab || !(key->modifiers() & Qt::ControlModifier))
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Claimed here, so that no shortcut takes the key before the press.
        event->accept();
        return true;
    }
    // Posted for the press alone, so that an override followed by its press gives one notice.
    post(kWindowListNotice, handle(), static_cast<std::intptr_t>(kCtrlTab));
    return true;
}

bool CChSvFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget() && takeCtrlTab(event))
        return true;
    return QMdiSubWindow::eventFilter(watched, event);
}

bool CChSvFrame::event(QEvent* event)
{
    if (takeCtrlTab(event))
        return true;
    return QMdiSubWindow::event(event);
}
