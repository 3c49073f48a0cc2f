/*
 * Wraps the view core in a Qt widget that owns the scroll bars, zoom buttons and size box along
 * its right and bottom edges. Qt's key, focus, scroll and paint events are translated into On...
 * handler calls, while posted messages and notices both end in WindowProc. The bars are optional:
 * the create and destroy methods keep flags that the layout, the client rectangle and the bar
 * accessors consult. Drawing, zooming and vertical scrolling have empty bodies here.
 */
#include "midiedit/CMothView.h"

#include "midiedit/CLineColDlg.h"
#include "midiedit/CMidiPortDlg.h"
#include "midiedit/CNotSupportDlg.h"
#include "midiedit/MidiMessageEvent.h"
#include "midiedit/QtScaleCanvas.h"
#include "midiedit/core/CGraphUpd.h"
#include "midiedit/core/CUsrFont.h"
#include "midiedit/core/ScrollCodes.h"
#include "midiedit/tools/CWizardDlg.h"
#include "midiedit/tools/ToolSupport.h"
#include "platform/ui/QtKeyCodes.h"
#include "platform/ui/QtNotify.h"

#include <QApplication>
#include <QFontDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSizeGrip>
#include <QToolButton>

#include <algorithm>

namespace {

// The system font dialog over the views' font.
class QtFontChooser : public UsrFontChooser {
public:
    explicit QtFontChooser(QWidget* parent) : m_parent(parent) {}
    // The caller's font is written only after OK; on cancel it stays as it was and the result is
    // false.
    bool choose(UsrLogFont& font) override
    {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, QtScaleCanvas::fontOf(font), m_parent);
        if (!ok)
            return false;
        // A negative height means character height in pixels, so a 16 pixel font is stored as -16.
        // QFontInfo supplies it because a QFont set in points reports a pixel size of -1.
        font.height = -QFontInfo(chosen).pixelSize();
        // Weights collapse to two values, so a light face is stored as 400.
        font.weight = chosen.bold() ? 700 : 400;
        font.italic = chosen.italic() ? 1 : 0;
        font.underline = chosen.underline() ? 1 : 0;
        font.strikeOut = chosen.strikeOut() ? 1 : 0;
        font.pitchAndFamily = static_cast<std::int8_t>(QFontInfo(chosen).fixedPitch() ? 49 : 34);
        font.faceName = chosen.family().toStdString();
        return true;
    }

private:
    QWidget* m_parent;
};

// Both bars share this mapping, so a vertical bar also yields the Left and Right codes. Other
// actions become EndScroll, which onScrollAction drops.
int scrollCode(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return ScrollCode::LineLeft;
    case QAbstractSlider::SliderSingleStepAdd: return ScrollCode::LineRight;
    case QAbstractSlider::SliderPageStepSub: return ScrollCode::PageLeft;
    case QAbstractSlider::SliderPageStepAdd: return ScrollCode::PageRight;
    case QAbstractSlider::SliderToMinimum: return ScrollCode::Left;
    case QAbstractSlider::SliderToMaximum: return ScrollCode::Right;
    case QAbstractSlider::SliderMove: return ScrollCode::ThumbTrack;
    default: return ScrollCode::EndScroll;
    }
}

} // namespace

CMothView::CMothView(std::uint16_t viewKind, QWidget* parent) : QWidget(parent), MidiViewCore(viewKind)
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer erases the background before a paint, so the drawing must cover the whole
    // update region itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The rows already drawn stay when the list grows: only the new part is painted.
    if (viewKind == kEventList)
        setAttribute(Qt::WA_StaticContents);
}

CMothView::~CMothView()
{
    destroyHorzBar();
    destroyVertBar();
    destroySizeBar();
    // The notice handler captures this view, so its registration must not outlive it.
    if (m_noticeWindow)
        platform::cancelNoticeWindow(m_noticeWindow);
}

// zoomIn picks only the caption and accessible name; the id is what onZoomButton receives. Without
// a focus policy, a click leaves the keyboard focus where it was.
QToolButton* CMothView::makeZoomButton(int id, bool zoomIn)
{
    auto* button = new QToolButton(this);
    button->setText(zoomIn ? QStringLiteral("+") : QStringLiteral("-"));
    button->setAccessibleName(
        zoomIn ? tool_support::uiText("拡大", "Zoom in") : tool_support::uiText("縮小", "Zoom out"));
    button->setFocusPolicy(Qt::NoFocus);
    button->setProperty("controlId", id);
    connect(button, &QToolButton::clicked, this, [this, id] { onZoomButton(id); });
    button->show();
    return button;
}

// Both zoom buttons are created either way and merely hidden when not wanted. While the bar exists
// a further call returns at once, so its withButtons has no effect until destroyHorzBar() has run.
int CMothView::CreateHorzBar(int withButtons)
{
    if (horzBarCreated)
        return 0;
    m_horzBar = new QScrollBar(Qt::Horizontal, this);
    m_horzBar->setAccessibleName(tr("Time"));
    m_horzBar->setProperty("controlId", kHorzBarId);
    m_horzBar->setFocusPolicy(Qt::NoFocus);
    connect(m_horzBar, &QScrollBar::actionTriggered, this,
        [this](int action) { onScrollAction(m_horzBar, action, true); });
    m_horzBar->show();
    m_horzButtons[0] = makeZoomButton(kHorzZoomIn, true);
    m_horzButtons[1] = makeZoomButton(kHorzZoomOut, false);
    horzBarCreated = true;
    horzZoomButtons = withButtons != 0;
    for (QToolButton* button : m_horzButtons)
        button->setVisible(horzZoomButtons);
    return 0;
}

// Follows the same rules as CreateHorzBar, but its actions pass false and so reach OnVScroll.
int CMothView::CreateVertBar(int withButtons)
{
    if (vertBarCreated)
        return 0;
    m_vertBar = new QScrollBar(Qt::Vertical, this);
    m_vertBar->setAccessibleName(tr("Value"));
    m_vertBar->setProperty("controlId", kVertBarId);
    m_vertBar->setFocusPolicy(Qt::NoFocus);
    connect(m_vertBar, &QScrollBar::actionTriggered, this,
        [this](int action) { onScrollAction(m_vertBar, action, false); });
    m_vertBar->show();
    m_vertButtons[0] = makeZoomButton(kVertZoomIn, true);
    m_vertButtons[1] = makeZoomButton(kVertZoomOut, false);
    vertBarCreated = true;
    vertZoomButtons = withButtons != 0;
    for (QToolButton* button : m_vertButtons)
        button->setVisible(vertZoomButtons);
    return 0;
}

int CMothView::CreateSizeBar()
{
    if (sizeBoxCreated)
        return 0;
    m_sizeBox = new QSizeGrip(this);
    // Disabled, the grip takes no mouse input and only fills the corner.
    m_sizeBox->setEnabled(false);
    m_sizeBox->setProperty("controlId", kSizeBoxId);
    m_sizeBox->show();
    sizeBoxCreated = true;
    return 0;
}

// Does nothing without a bar, so the destructor can call it unconditionally. The flag and pointers
// are reset so that the bar can be created again.
void CMothView::destroyHorzBar()
{
    if (!horzBarCreated)
        return;
    horzBarCreated = false;
    delete m_horzBar;
    m_horzBar = nullptr;
    // The reference to the pointer makes the reset reach the array element, not a copy.
    for (QToolButton*& button : m_horzButtons) {
        delete button;
        button = nullptr;
    }
}

void CMothView::destroyVertBar()
{
    if (!vertBarCreated)
        return;
    vertBarCreated = false;
    delete m_vertBar;
    m_vertBar = nullptr;
    for (QToolButton*& button : m_vertButtons) {
        delete button;
        button = nullptr;
    }
}

void CMothView::destroySizeBar()
{
    if (!sizeBoxCreated)
        return;
    sizeBoxCreated = false;
    delete m_sizeBox;
    m_sizeBox = nullptr;
}

QScrollBar* CMothView::horzBar() const
{
    return horzBarCreated ? m_horzBar : nullptr;
}

QScrollBar* CMothView::vertBar() const
{
    return vertBarCreated ? m_vertBar : nullptr;
}

// Only existing bars take space: with just a vertical bar, a 500 by 300 view loses kBarSize from
// its width and keeps its height of 300. The clamp to zero covers views smaller than a bar.
QRect CMothView::viewRect(int width, int height) const
{
    const int w = std::max(0, width - (vertBarCreated ? kBarSize : 0));
    const int h = std::max(0, height - (horzBarCreated ? kBarSize : 0));
    return QRect(0, 0, w, h);
}

QRect CMothView::GetClientRect() const
{
    return viewRect(width(), height());
}

// The message returns to this view as an event, which event() unpacks for WindowProc.
void CMothView::postMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
{
    MidiMessageEvent::post(this, message, wParam, lParam);
}

// Registers on the first call and hands out the same handle afterwards; the destructor cancels it.
platform::WindowHandle CMothView::noticeWindow()
{
    if (!m_noticeWindow) {
        m_noticeWindow = platform::registerNoticeWindow(
            [this](const platform::Notice& notice) { WindowProc(notice.message, notice.wParam, notice.lParam); },
            *this);
    }
    return m_noticeWindow;
}

// The height is measured again only when the font generation changes. It is the larger of the
// core's height and the font's height plus 2, so a font 17 pixels high gives at least 19.
int CMothView::GetLineHeight() const
{
    const std::uint32_t generation = CUsrFont::generation();
    if (m_measuredLineHeight == 0 || generation != m_measuredGeneration) {
        m_measuredGeneration = generation;
        m_measuredLineHeight =
            std::max(MidiViewCore::GetLineHeight(), QFontMetrics(QtScaleCanvas::viewFont()).height() + 2);
    }
    return m_measuredLineHeight;
}

int CMothView::virtualKey(int qtKey)
{
    // The views act on the modifiers, the cursor keys and the function keys.
    const int code = keyCodeOf(qtKey);
    // The two range tests rely on the key codes between their ends being consecutive. Zero tells
    // the key handlers to skip OnKeyDown and OnKeyUp.
    const bool navigation = code == vk::Shift || code == vk::Control || (code >= vk::PageUp && code <= vk::Down)
        || (code >= vk::F1 && code <= vk::F24);
    return navigation ? code : 0;
}

bool CMothView::event(QEvent* e)
{
    if (e->type() == MidiMessageEvent::eventType()) {
        const auto* message = static_cast<MidiMessageEvent*>(e);
        WindowProc(message->message, message->wParam, message->lParam);
        return true;
    }
    return QWidget::event(e);
}

void CMothView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    OnSize(width(), height());
}

void CMothView::OnSize(int cx, int cy)
{
    // An empty size keeps the previous layout and does not reach noteSized.
    if (cx * cy == 0)
        return;
    const bool vert = vertBarCreated;
    const bool horz = horzBarCreated;
    if (horz) {
        const int y = cy - kBarSize;
        // With both bars present, each stops short of the corner. If kBarSize were 16, a 400 wide
        // view with both bars and horizontal zoom buttons would have its bar run from x 32 to 384.
        const int end = cx - (vert ? kBarSize : 0);
        int barLeft = 0;
        if (horzZoomButtons) {
            m_horzButtons[0]->setGeometry(0, y, kBarSize, kBarSize);
            m_horzButtons[1]->setGeometry(kBarSize, y, kBarSize, kBarSize);
            barLeft = 2 * kBarSize;
        }
        m_horzBar->setGeometry(barLeft, y, std::max(0, end - barLeft), kBarSize);
    }
    if (vert) {
        const int x = cx - kBarSize;
        const int end = cy - (horz ? kBarSize : 0);
        int barEnd = end;
        if (vertZoomButtons) {
            // The buttons stack upwards from the bottom end: zoom out lowest, zoom in above it,
            // and the bar takes what remains.
            m_vertButtons[1]->setGeometry(x, end - kBarSize, kBarSize, kBarSize);
            m_vertButtons[0]->setGeometry(x, end - 2 * kBarSize, kBarSize, kBarSize);
            barEnd = end - 2 * kBarSize;
        }
        m_vertBar->setGeometry(x, 0, kBarSize, std::max(0, barEnd));
    }
    if (sizeBoxCreated) {
        m_sizeBoxRect = QRect(cx - kBarSize, cy - kBarSize, kBarSize, kBarSize);
        m_sizeBox->setGeometry(m_sizeBoxRect);
    }
    // Comes last, when the bars already have their new places.
    noteSized(cx, cy);
}

void CMothView::keyPressEvent(QKeyEvent* e)
{
    // Picks up a modifier that was pressed while another widget had the focus. This handler only
    // raises the flags, and does so before OnKeyDown runs.
    s_shiftHeld = s_shiftHeld || (e->modifiers() & Qt::ShiftModifier);
    s_ctrlHeld = s_ctrlHeld || (e->modifiers() & Qt::ControlModifier);
    if (const int key = virtualKey(e->key()))
        OnKeyDown(key, (e->modifiers() & Qt::AltModifier) != 0);
    // The base class gets handled keys too; it ignores most of them, which lets the parent widget
    // see them.
    QWidget::keyPressEvent(e);
}

void CMothView::keyReleaseEvent(QKeyEvent* e)
{
    if (const int key = virtualKey(e->key()))
        OnKeyUp(key, (e->modifiers() & Qt::AltModifier) != 0);
    QWidget::keyReleaseEvent(e);
}

void CMothView::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    OnSetFocus();
}

void CMothView::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    OnKillFocus();
}

// The painter is already clipped to the region being updated and ends when this method returns.
void CMothView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    OnDraw(painter);
}

void CMothView::OnDraw(QPainter&) {}

void CMothView::onZoomButton(int) {}

void CMothView::OnVScroll(int, int) {}

void CMothView::onScrollAction(QScrollBar* bar, int action, bool horizontal)
{
    const int code = scrollCode(action);
    if (code == ScrollCode::EndScroll)
        return;
    // When the bar reports an action, sliderPosition() has already moved but value() has not, so
    // value() would give the old position.
    if (horizontal)
        OnHScroll(code, bar->sliderPosition());
    else
        OnVScroll(code, bar->sliderPosition());
}

// Only schedules a paint, and leaves out the strips taken by the bars.
void CMothView::invalidateClient()
{
    update(GetClientRect());
}

void CMothView::showNotSupported()
{
    CNotSupportDlg dialog(this);
    dialog.exec();
}

void CMothView::setHorzScrollBar(int low, int high, int position)
{
    if (!m_horzBar)
        return;
    // Keeps the bar from emitting change signals for a position set by the program.
    const QSignalBlocker block(m_horzBar);
    // The range goes first because setValue clamps to the current one: going from 0-10 to 0-100
    // with position 50 would otherwise stop at 10.
    m_horzBar->setRange(low, high);
    m_horzBar->setValue(position);
}

// The font is shared through CUsrFont, so an accepted choice is announced to all views, not just
// this one.
void CMothView::onChooseFont()
{
    QtFontChooser chooser(this);
    if (CUsrFont::chooseFont(chooser))
        updateAllViews(MidiHint::FontChanged);
}

void CMothView::onLineColors()
{
    if (!document())
        return;
    // The dialog works on the document itself. Its result is not consulted, so the views are
    // refreshed whichever way it closes.
    CLineColDlg dialog(*document(), this);
    dialog.exec();
    updateAllViews(MidiHint::ContentsChanged);
}

void CMothView::onMidiPorts()
{
    CMidiPortDlg dialog(this);
    // The result can be ignored because the dialog's accept() writes and applies the ports itself.
    dialog.exec();
}

void CMothView::onSmfWizard()
{
    CWizardDlg wizard;
    wizard.runModal(this, document());
}

// Override cursors form a stack, so each call needs one matching endWaitCursor(); nested pairs
// then return to the outer cursor.
void CMothView::beginWaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CMothView::endWaitCursor()
{
    QApplication::restoreOverrideCursor();
}
