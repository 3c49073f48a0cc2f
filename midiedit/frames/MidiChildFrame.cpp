/*
 * Ties a child window to the main frame through posted messages: added on construction, rotate on
 * Ctrl+Tab, closed on a close event and removed on destruction. The rotation keys are caught both
 * in the filter on the view and in the frame's own event handler, so they work whichever of the
 * two receives them. The main frame is held by a guarded pointer, and nothing is posted once it is
 * gone.
 */
#include "midiedit/frames/MidiChildFrame.h"

#include "midiedit/MidiAccessibility.h"
#include "midiedit/frames/FrameMessages.h"

#include <QApplication>
#include <QKeyEvent>

MidiChildFrame::MidiChildFrame(QWidget* view, const QString& caption, int closeValue, QObject* mainFrame, QWidget* parent)
    : QMdiSubWindow(parent), m_closeValue(closeValue), m_mainFrame(mainFrame)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);
    setAccessibleName(caption);
    setWidget(view);
    // A subclass that passes null must do these steps itself once its view exists.
    if (view) {
        view->installEventFilter(this);
        setFocusProxy(view);
    }
    post(kWindowList, handle(), kAdd);
    installMidiAccessibility(this);
}

MidiChildFrame::~MidiChildFrame()
{
    // The event is handled after this frame is gone, so the receiver may compare the handle but
    // not dereference it.
    post(kWindowList, handle(), kRemove);
}

void MidiChildFrame::post(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (m_mainFrame)
        QApplication::postEvent(m_mainFrame, new FrameMessageEvent(message, wParam, lParam));
}

void MidiChildFrame::closeEvent(QCloseEvent* event)
{
    post(kMidiFrameClosed, static_cast<std::uintptr_t>(m_closeValue), 0);
    QMdiSubWindow::closeEvent(event);
}

bool MidiChildFrame::isRotationKey(QEvent* event) const
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Qt reports Shift+Tab as Key_Backtab, so both are tested; either one posts the same kRotate.
    return (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && (key->modifiers() & Qt::ControlModifier);
}

bool MidiChildFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (isRotationKey(event)) {
        // The override is accepted so that the key press comes here and not to a shortcut.
        event->accept();
        if (event->type() == QEvent::KeyPress)
            post(kWindowList, handle(), kRotate);
        return true;
    }
    return QMdiSubWindow::eventFilter(watched, event);
}

bool MidiChildFrame::event(QEvent* event)
{
    if (isRotationKey(event)) {
        event->accept();
        if (event->type() == QEvent::KeyPress)
            post(kWindowList, handle(), kRotate);
        return true;
    }
    return QMdiSubWindow::event(event);
}
