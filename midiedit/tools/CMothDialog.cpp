/*
 * Runs the life of a tool window separately from the tool object that owns it. toggleWindow builds
 * a ToolWindow, lets the derived class fill it, filters its controls, then places and shows it;
 * destroyWindow takes it down and leaves the deletion to the event loop. The window passes keys,
 * the close box, activation and posted messages back through an owner pointer, which detach clears
 * so that late events find no tool. Notices to the main frame are posted, so they are handled
 * after the current call has returned.
 */
#include "midiedit/tools/CMothDialog.h"

#include "midiedit/CMothView.h"
#include "midiedit/MidiMessageEvent.h"
#include "midiedit/core/CGraphUpd.h"
#include "midiedit/core/CUsrProfile.h"
#include "midiedit/core/MidiSongDocument.h"
#include "midiedit/core/MidiViewHub.h"
#include "midiedit/frames/FrameMessages.h"
#include "platform/speech/Zorod.h"
#include "platform/strings/StringTable.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>

#include <algorithm>

namespace {

// Becomes null when the main frame is destroyed; from then on notices are dropped and new windows
// have no parent.
QPointer<QObject> s_mainFrame;

// The window of a tool: hands its keys, its close box and its activation to
// the tool before its own handling.
class ToolWindow : public QDialog {
public:
    // A tool window stays above the main window it belongs to.
    ToolWindow(CMothDialog& owner, QWidget* mainWindow) : QDialog(mainWindow, Qt::Tool), m_owner(&owner) {}

    void detach() { m_owner = nullptr; }
    // Sees the keys of every control before the control does.
    void watchControls()
    {
        installEventFilter(this);
        // Only children that exist now get the filter, so this has to follow onInitDialog.
        for (QWidget* child : findChildren<QWidget*>())
            child->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A key that a control ignores travels up to its parent widgets, which are filtered too,
        // so preTranslateKey can see one press more than once.
        if (event->type() == QEvent::KeyPress && m_owner &&
            m_owner->preTranslateKey(*static_cast<QKeyEvent*>(event)) == KeyRoute::Consumed)
            return true;
        return QDialog::eventFilter(watched, event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Keys the controls left: Enter and Esc never reach the dialog's
        // default button or its rejection.
        const int key = event->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            event->accept();
            return;
        }
        QDialog::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override
    {
        // The window never closes by itself: the event is refused and the owner decides how it
        // goes.
        event->ignore();
        if (m_owner)
            m_owner->onCloseBox();
    }
    bool event(QEvent* event) override
    {
        if (event->type() == MidiMessageEvent::eventType()) {
            const auto* m = static_cast<MidiMessageEvent*>(event);
            if (m_owner)
                m_owner->windowMessage(m->message, m->wParam, m->lParam);
            return true;
        }
        return QDialog::event(event);
    }
    void changeEvent(QEvent* event) override
    {
        QDialog::changeEvent(event);
        if (event->type() == QEvent::ActivationChange && m_owner)
            m_owner->onActivate(isActiveWindow());
    }

private:
    CMothDialog* m_owner;
};

QWidget* mainWindow()
{
    return qobject_cast<QWidget*>(s_mainFrame.data());
}

constexpr int kToolGap = 8;

// A tool window the user has not placed yet opens in a column down the main
// window's right edge, below the tool windows already open; a full column
// starts another to its left.
void placeBesideOpenTools(QWidget& window, const QWidget& frame)
{
    window.adjustSize();
    const QRect area = frame.geometry();
    const QSize size = window.size();
    QList<QRect> taken;
    for (const ToolWindow* other : frame.findChildren<ToolWindow*>(Qt::FindDirectChildrenOnly))
        if (other != &window && other->isVisible())
            taken.push_back(other->frameGeometry());
    const int top = area.top() + kToolGap;
    QPoint at(area.right() - size.width() - kToolGap, top);
    // The bound keeps the search finite: with three windows open it makes at most 16 tries.
    for (qsizetype step = 0; step < 4 * (taken.size() + 1); ++step) {
        const QRect candidate(at, size);
        const auto hit = std::find_if(taken.begin(), taken.end(),
            [&candidate](const QRect& rect) { return rect.intersects(candidate); });
        if (hit == taken.end())
            break;
        // bottom() is the last row inside the rectangle, hence the 1: a window ending at row 299
        // puts the next one at row 308.
        at.setY(hit->bottom() + 1 + kToolGap);
        if (at.y() + size.height() > area.bottom()) {
            at = QPoint(at.x() - size.width() - kToolGap, top);
            if (at.x() < area.left())
                break; // no room left: the last place tried
        }
    }
    window.move(at);
}

} // namespace

CMothDialog::CMothDialog(int templateId, std::string caption, std::string windowName, int toolNumber)
    : windowName(std::move(windowName)), templateId(templateId), m_caption(std::move(caption)),
      m_toolNumber(toolNumber)
{
}

CMothDialog::~CMothDialog()
{
    if (m_window) {
        // The derived part of the tool is already gone here, so the window must be detached before
        // its deletion can raise events that would call the tool's overrides.
        static_cast<ToolWindow*>(m_window.data())->detach();
        delete m_window.data();
    }
}

void CMothDialog::setMainFrame(QObject* mainFrame)
{
    s_mainFrame = mainFrame;
}

QObject* CMothDialog::mainFrame()
{
    return s_mainFrame;
}

int CMothDialog::toggleWindow(CMothView* toolView, MidiSongDocument* toolDocument)
{
    // If the main window was destroyed and took this window with it, isOpen is still 1 but the
    // pointer is null, and a new window is made.
    if (isOpen && m_window) {
        destroyWindow();
        return 0;
    }
    view = toolView;
    document = toolDocument;
    isOpen = 1;
    auto* window = new ToolWindow(*this, mainWindow());
    window->setWindowTitle(QString::fromStdString(m_caption));
    window->setAccessibleName(QString::fromStdString(m_caption));
    // Stored before onInitDialog, so that code called from there finds window() and windowHandle()
    // valid.
    m_window = window;
    onInitDialog(*window);
    window->watchControls();
    CUsrProfile& profile = CUsrProfile::instance();
    if (!windowName.empty() && profile.readPosition(windowName))
        window->move(profile.left, profile.top);
    else if (const QWidget* frame = mainWindow())
        placeBesideOpenTools(*window, *frame);
    window->show();
    postToMainFrame(kWindowList, windowHandle(), ToolNotice::Created);
    return 1;
}

int CMothDialog::runModal(CMothView* toolView, MidiSongDocument* toolDocument)
{
    view = toolView;
    document = toolDocument;
    // A plain dialog on the stack: m_window and isOpen stay as they were, so the key routing, the
    // notices and the saved position do not apply to a modal run.
    QDialog window(mainWindow());
    window.setWindowTitle(QString::fromStdString(m_caption));
    window.setAccessibleName(QString::fromStdString(m_caption));
    onInitDialog(window);
    const int result = window.exec();
    // The controls still exist at this point; they go when the function returns.
    onDestroy();
    return result;
}

void CMothDialog::destroyWindow()
{
    if (!m_window)
        return;
    // The order matters: onDestroy runs while the controls still exist, and the notice and the
    // saved position both need m_window, which is cleared only afterwards.
    onDestroy();
    postToMainFrame(kWindowList, windowHandle(), ToolNotice::Destroyed);
    closeAndSavePosition();
    auto* window = static_cast<ToolWindow*>(m_window.data());
    m_window = nullptr;
    window->detach();
    // Nothing the window still holds may call into the tool from now on.
    for (QObject* child : window->findChildren<QObject*>())
        child->blockSignals(true);
    // Hidden at once, because the deletion waits for the event loop.
    window->hide();
    // The window may be in the middle of handling one of its own events.
    window->deleteLater();
}

void CMothDialog::closeAndSavePosition()
{
    isOpen = 0;
    if (windowName.empty() || !m_window)
        return;
    const QPoint at = m_window->pos();
    // Only the place is kept, not the size: right and bottom repeat left and top, and toggleWindow
    // reads back just the first two.
    CUsrProfile::instance().writePosition({at.x(), at.y(), at.x(), at.y()}, windowName);
}

void CMothDialog::requestCurrentPosition()
{
    if (document)
        document->views().updateAllViews(nullptr, MidiHint::ReportCursor);
}

void CMothDialog::requestRegion()
{
    if (document)
        document->views().updateAllViews(nullptr, MidiHint::ReportRegion);
}

KeyRoute CMothDialog::preTranslateKey(QKeyEvent& event)
{
    // The tool decides first: one that answers Control for Enter keeps its window from being
    // closed below.
    if (const KeyRoute route = onToolKey(event); route != KeyRoute::Base)
        return route;
    const bool ctrl = (event.modifiers() & Qt::ControlModifier) != 0;
    // Qt reports Shift+Tab as Backtab, so both are tested; either way the same Rotate notice goes
    // out, without a direction.
    if ((event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab) && ctrl) {
        postToMainFrame(kWindowList, windowHandle(), ToolNotice::Rotate);
        return KeyRoute::Consumed;
    }
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter || event.key() == Qt::Key_Escape) {
        destroyWindow();
        return KeyRoute::Consumed;
    }
    return KeyRoute::Control;
}

void CMothDialog::onCloseBox()
{
    // With no tool number or no main frame nobody could answer a close request, so the window is
    // destroyed directly.
    if (m_toolNumber != kNoTool && s_mainFrame)
        postToMainFrame(kMidiToolCommand, static_cast<std::uintptr_t>(m_toolNumber), ToolNotice::Close);
    else
        destroyWindow();
}

void CMothDialog::onActivate(bool active)
{
    // The hook hears of both changes and runs before the title is spoken; the speech follows only
    // on becoming active.
    onActiveChanged(active);
    if (!active)
        return;
    if (const int id = titleTextId(); id != 0)
        platform::Zorod::talk(platform::StringTable::load(id));
}

void CMothDialog::postToMainFrame(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) const
{
    // The event queue takes ownership of the event, so it has to come from the heap and is made
    // only when there is a receiver.
    if (s_mainFrame)
        QCoreApplication::postEvent(s_mainFrame, new FrameMessageEvent(message, wParam, lParam));
}
