/*
 * Shows the laid-out braille score in a scrolling widget and stands between the caret, the page
 * layout, the translation engine and the document. resetForDocument builds a fresh caret and
 * layout and points the engine at the score; after an edit, relayout redoes the changed blocks and
 * refresh restores the caret and repaints. Points go from document units through docOrigin to
 * logical units, then by scale and scroll position to pixels, and deviceToDoc takes the same way
 * back. Caret moves are gathered into one queued update, which emits caretMoved and reports text
 * and offset changes to accessibility clients.
 */
#include "app/score/CDotwenView.h"

#include "dialogs/kit/CommandDialogs.h"
#include "platform/msgbox/MsgBox.h"

#include "app/common/AppSettings.h"
#include "app/common/AppStrings.h"
#include "app/common/ApplicationShell.h"
#include "app/documents/CDotwenDoc.h"
#include "app/score/CSubView.h"
#include "midiedit/frames/FrameMessages.h"
#include "app/score/ScoreFileDialogs.h"
#include "app/score/ScoreViewAccessible.h"
#include "layout/LayoutState.h"
#include "layout/draw/LayoutMetrics.h"
#include "layout/page/GlLayout.h"
#include "layout/page/GlLine.h"
#include "layout/page/GlSymbol.h"
#include "layout/print/FineLayout.h"
#include "model/dictionary/BrailleCell.h"
#include "model/dictionary/DiWord.h"
#include "model/score/CurrentScore.h"
#include "model/score/Score.h"
#include "platform/gdi/QtDrawContext.h"
#include "platform/locale/Locale.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/ports/EmbosserPort.h"
#include "platform/speech/Zorod.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kLogicalLimit = 100000000;

bool isLogicalValid(gdi::Point point)
{
    // The bounds are inclusive, and y is one unit tighter at the negative end: -100000000 passes
    // as x, while y must be at least -99999999.
    return point.x >= -kLogicalLimit && point.x <= kLogicalLimit && point.y >= -(kLogicalLimit - 1)
        && point.y <= kLogicalLimit;
}

// Unicode braille patterns: dot n is bit n - 1 above U+2800.
QChar unicodeBraille(int cellIndex)
{
    if (cellIndex < 0 || cellIndex >= 64)
        return QChar(0x2800);
    // The cell index holds dots 1 to 3 in its bits 8, 16 and 32 and dots 4 to 6 in bits 1, 2 and
    // 4, so the two halves change places. Cell 9 (8 + 1) gives 0x01 | 0x08, which is U+2809, dots
    // 1 and 4.
    int dots = 0;
    if (cellIndex & 8) dots |= 0x01;
    if (cellIndex & 16) dots |= 0x02;
    if (cellIndex & 32) dots |= 0x04;
    if (cellIndex & 1) dots |= 0x08;
    if (cellIndex & 2) dots |= 0x10;
    if (cellIndex & 4) dots |= 0x20;
    return QChar(0x2800 + dots);
}

// The braille of one laid-out line, one character per cell (blanks where no symbol stands).
QString lineBraille(const GlLine& line)
{
    QString text(line.getCellCount(), QChar(0x2800));
    for (int i = 0; i < line.getSymbolCount(); ++i) {
        const GlSymbol* placed = line.getSymbol(i);
        const DiWord* entry = placed ? placed->getEntry() : nullptr;
        if (!entry)
            continue;
        int column = placed->getStart();
        for (char character : entry->braille) {
            const int cell = brailleCharToCell(character);
            // A character with no cell ends this symbol only; its remaining columns stay as they
            // were, and the next symbol starts at its own column.
            if (cell >= 64 || column < 0)
                break;
            // A symbol may run past the line's cell count, so the text can be longer than
            // getCellCount. Whoever needs the length must measure this string, as
            // accessibleCaretOffset does.
            if (column >= text.size())
                text.resize(column + 1, QChar(0x2800));
            text[column++] = unicodeBraille(cell);
        }
    }
    return text;
}

} // namespace

CDotwenView::CDotwenView(CDotwenDoc& document, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_document(document)
    , m_caret(std::make_unique<CaretMan>())
    , m_embosserPorts(&platform::EmbosserPort::systemPorts())
    , m_ownFileDialogs(std::make_unique<QtScoreFileDialogs>(this))
    , m_fileDialogs(m_ownFileDialogs.get())
    , m_layoutGuard(TranslateServices::layout, this)
    , m_viewGuard(TranslateServices::view, this)
{
    m_caret->setBrailleDisplay(&m_pin);
    m_layout = std::make_unique<GlLayout>(this);
    syncViewColors();
    layout_state::setCurrentLayout(m_layout.get());
    if (ApplicationShell* application = app())
        application->setLayoutRoot(m_layout.get());
    // The document now holds a pointer to this view and callbacks into it. The destructor has to
    // take all three back, or the document would call a view that is gone.
    m_document.setView(this);
    m_document.setSaveServices(saveServices());
    m_document.setFileOpener([this] { return openCommand(0); });

    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    viewport()->setAutoFillBackground(false);
    const QString name = QString::fromStdString(app_strings::load(app_strings::kScoreWindow));
    setAccessibleName(name);
    verticalScrollBar()->setAccessibleName(QString::fromUtf8(platform::isJapaneseLocale() ? "行" : "Lines"));
    horizontalScrollBar()->setAccessibleName(QString::fromUtf8(platform::isJapaneseLocale() ? "マス" : "Cells"));
    installScoreViewAccessibility();
    // An interface asked for while the base classes were being built is of
    // the plain scroll area; the next question gets the braille text.
    if (QAccessibleInterface* generic = QAccessible::queryAccessibleInterface(this); generic && !generic->textInterface())
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(generic));
    createShortcuts();
    m_trans.registerClipboardFormats();
    // Without a score the view keeps the empty layout and caret made above until resetForDocument
    // is called, which then creates a score itself.
    if (m_document.score)
        resetForDocument();
}

CDotwenView::~CDotwenView()
{
    if (ViewDialogs* dialogs = AppServices::dialogs.get())
        dialogs->closeModelessPalettes(this);
    // Each shared slot is cleared only while it still holds this view or its layout; if another
    // view has registered itself since, its entry must stay.
    if (m_document.getView() == this) {
        m_document.setView(nullptr);
        m_document.setSaveServices({});
        m_document.setFileOpener({});
    }
    if (layout_state::currentLayout() == m_layout.get())
        layout_state::setCurrentLayout(nullptr);
    if (ApplicationShell* application = app(); application && application->getLayoutRoot() == m_layout.get())
        application->setLayoutRoot(nullptr);
    // The display was started with a bare pointer to the caret, and the undo history holds bare
    // pointers to the score and the caret. Both are released here, while those objects still
    // exist.
    m_pin.stop();
    m_trans.getUndo().setContext(nullptr, nullptr);
}

ApplicationShell* CDotwenView::app() const
{
    return AppServices::shell.get();
}

Score* CDotwenView::score() const
{
    return m_document.score.get();
}

void CDotwenView::resetForDocument()
{
    // This has to be asked before m_layout is replaced, because the comparison needs the old
    // address. The new layout becomes the current one only if the old one was or if there was
    // none, so the layout of another view is not pushed aside.
    const bool hadLayout = layout_state::currentLayout() == m_layout.get();
    m_caret = std::make_unique<CaretMan>();
    m_caret->setBrailleDisplay(&m_pin);
    m_layout = std::make_unique<GlLayout>(this);
    syncViewColors();
    if (hadLayout || !layout_state::currentLayout())
        layout_state::setCurrentLayout(m_layout.get());
    if (ApplicationShell* application = app())
        application->setLayoutRoot(m_layout.get());
    shiftDown = 0;
    controlDown = 0;
    keyInquiry = 0;
    dragging = 0;
    m_keys.reset();
    // From here on a score exists, so the code below uses it without a null check.
    if (!m_document.score) {
        m_document.score = std::make_unique<Score>(&m_document);
        m_document.score->init(0, true);
    }
    Score* current = score();
    if (CurrentScore::score() != current)
        current->makeCurrent();
    m_trans.setScore(current);
    m_trans.setEngine(&m_trans);
    m_trans.resetAll();
    m_selectionRect = {};
    // The two flags are read differently: staff notation is shown only for the value 1,
    // abbreviations for any value but 0.
    staffShown = current->getStaffNotationFlag() == 1 ? 1 : 0;
    showAbbreviationsFlag = current->getAbbreviationFlag() != 0 ? 1 : 0;
    // The history gets the new score and caret first, since the old caret was destroyed above. It
    // is emptied before the save point is marked, so that the mark falls on an empty history.
    m_trans.getUndo().setContext(current, m_caret.get());
    m_trans.getUndo().clear();
    m_trans.markSavePoint();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    // Starting the display here hands it the new caret; one it was given earlier no longer exists.
    if (settings::readInt("PinOn", 0) != 0) {
        AppSettings& record = AppSettings::instance();
        record.readPinSettings();
        m_pin.start(m_caret.get(), record.pinSpeed, record.pinPortNo, record.pinName, record.pinShift, record.pinKeyOn);
    }
    m_layout->relayout();
    OnUpdate();
}

void CDotwenView::OnUpdate()
{
    updateScrollSizes();
    if (m_caret->hasSavedPosition()) {
        m_caret->restorePosition();
    } else {
        const GlLine* line = m_layout->findLine(1);
        if (!line) {
            m_layout->relayout();
            line = m_layout->findLine(1);
            updateScrollSizes();
        }
        if (line)
            m_caret->moveTo(1, line->getCellCount());
    }
    if (!m_caretShown)
        m_caret->createCaret();
    viewport()->update();
    m_pin.displayCaretLine();
    announceCaret();
}

// ---- coordinates ----

gdi::Point CDotwenView::docOrigin() const
{
    if (staffPrintMode)
        return fineLayout ? fineLayout->printOrigin() : gdi::Point{0, 0};
    return {metrics().leftMargin + leftAreaWidth(), metrics().topMargin};
}

double CDotwenView::pixelsPerUnit() const
{
    return gdi::QtDrawContext::pixelsPerUnitOf(*viewport());
}

// The point is shifted in place even when the answer is false, so the caller must not go on using
// it as a document point. Without the origin this is only a range check.
bool CDotwenView::docToLogicalPoint(gdi::Point& point, bool withOrigin) const
{
    if (withOrigin) {
        const gdi::Point origin = docOrigin();
        point.x += origin.x;
        point.y += origin.y;
    }
    return isLogicalValid(point);
}

bool CDotwenView::docToLogical(gdi::Point& point, bool withOrigin) const
{
    return docToLogicalPoint(point, withOrigin);
}

gdi::Point CDotwenView::logicalToDevice(gdi::Point logical) const
{
    // Scroll positions are pixels, so they are subtracted after scaling: logical 250 at scale 0.4
    // is pixel 100, and with the bar at 30 it is drawn at 70.
    const double scale = pixelsPerUnit();
    return {static_cast<int>(std::lround(logical.x * scale)) - horizontalScrollBar()->value(),
            static_cast<int>(std::lround(logical.y * scale)) - verticalScrollBar()->value()};
}

gdi::Point CDotwenView::deviceToDoc(gdi::Point device) const
{
    // The inverse of logicalToDevice followed by removing the origin: pixel 70 with the bar at 30
    // and scale 0.4 is logical 250, and with an origin of 50 it is document 200. Below scale 1
    // several units share a pixel, so a trip there and back need not return the same unit.
    const double scale = pixelsPerUnit();
    const gdi::Point origin = docOrigin();
    return {static_cast<int>(std::lround((device.x + horizontalScrollBar()->value()) / scale)) - origin.x,
            static_cast<int>(std::lround((device.y + verticalScrollBar()->value()) / scale)) - origin.y};
}

gdi::Rect CDotwenView::clientDocRect() const
{
    const gdi::Point topLeft = deviceToDoc({0, 0});
    const gdi::Point bottomRight = deviceToDoc({viewport()->width(), viewport()->height()});
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

int CDotwenView::caretLine() const
{
    return m_caret ? m_caret->getLine() : 0;
}

int CDotwenView::caretColumn() const
{
    return m_caret ? m_caret->getColumn() : 0;
}

const ViewLayout* CDotwenView::getPageLayout() const
{
    return m_layout.get();
}

int CDotwenView::getCellPitch() const
{
    return metrics().cellPitch;
}

int CDotwenView::getLineHeight() const
{
    return metrics().brailleFontHeight;
}

int CDotwenView::getLyricRow2() const
{
    return metrics().lyricRow2;
}

bool CDotwenView::getMarkX(const Symbol&, int&) const
{
    // The staff marks carry no position of their own yet.
    return false;
}

int CDotwenView::logicalToDeviceHeight(int height) const
{
    return static_cast<int>(std::lround(height * pixelsPerUnit()));
}

void CDotwenView::createSystemCaret(int width, int height)
{
    // Nothing is drawn here; paintEvent fills this rectangle. The minimum of 2 by 4 pixels keeps
    // the caret visible when a smaller size is asked for, as on a very small zoom.
    m_caretSize = QSize(std::max(width, 2), std::max(height, 4));
    m_caretShown = true;
}

void CDotwenView::destroySystemCaret()
{
    m_caretShown = false;
    viewport()->update();
}

void CDotwenView::setSystemCaretPosition(ViewPoint devicePoint)
{
    m_caretPosition = QPoint(devicePoint.x, devicePoint.y);
    viewport()->update();
    announceCaret();
}

QRect CDotwenView::caretRect() const
{
    if (!m_caretShown)
        return {};
    return QRect(m_caretPosition, m_caretSize);
}

bool CDotwenView::docToDevicePoint(ViewPoint& point) const
{
    gdi::Point logical{point.x, point.y};
    if (!docToLogicalPoint(logical, true)) {
        // On failure the caller gets the logical point, origin added but not scaled, and must not
        // take it for pixels.
        point = {logical.x, logical.y};
        return false;
    }
    const gdi::Point device = logicalToDevice(logical);
    point = {device.x, device.y};
    return true;
}

bool CDotwenView::caretToDevicePoint(ViewPoint& point) const
{
    return docToDevicePoint(point);
}

void CDotwenView::deviceToDocRect(ViewRect& rect) const
{
    const gdi::Point topLeft = deviceToDoc({rect.left, rect.top});
    const gdi::Point bottomRight = deviceToDoc({rect.right, rect.bottom});
    rect = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

void CDotwenView::deviceToDocPoint(ViewPoint& point) const
{
    const gdi::Point doc = deviceToDoc({point.x, point.y});
    point = {doc.x, doc.y};
}

ViewRect CDotwenView::getClientRect() const
{
    return {0, 0, viewport()->width(), viewport()->height()};
}

void CDotwenView::scrollToPosition(ViewPoint position)
{
    // The position is in document units, so the origin is added before scaling, and the point
    // lands in the top-left corner of the viewport. The scroll bars clamp the value to their
    // range, so updateScrollSizes has to be up to date first.
    const gdi::Point origin = docOrigin();
    const double scale = pixelsPerUnit();
    horizontalScrollBar()->setValue(static_cast<int>(std::lround((position.x + origin.x) * scale)));
    verticalScrollBar()->setValue(static_cast<int>(std::lround((position.y + origin.y) * scale)));
}

void CDotwenView::followCaret()
{
    if (m_subView)
        m_subView->followCaret();
}

void CDotwenView::updateScrollSizes()
{
    const double scale = pixelsPerUnit();
    const int width = static_cast<int>(std::lround(m_layout->getDocumentWidth() * scale));
    const int height = static_cast<int>(std::lround(m_layout->getDocumentHeight() * scale));
    // The range is what does not fit: a page 1200 pixels wide in a viewport of 800 scrolls from 0
    // to 400. A page that fits gets 0, which wheelMoveCaret reads as no scrolling in that
    // direction.
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
    horizontalScrollBar()->setPageStep(std::max(1, viewport()->width()));
    verticalScrollBar()->setPageStep(std::max(1, viewport()->height()));
    const int lineStep = std::max(1, static_cast<int>(std::lround(metrics().cellPitch * scale)));
    horizontalScrollBar()->setSingleStep(lineStep);
    verticalScrollBar()->setSingleStep(lineStep);
}

// ---- painting and events ----

void CDotwenView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), Qt::white);
    if (!score() || !m_layout)
        return;
    painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    {
        // The inner block ends the drawing context before the painter is used directly again for
        // the caret.
        gdi::QtDrawContext dc(painter, pixelsPerUnit());
        OnDraw(dc);
    }
    // caretRect is already in viewport pixels with the scroll position taken off, so the scroll
    // translation must be gone before it is filled.
    painter.resetTransform();
    // The print layout shown while a staff print is prepared has no caret.
    if (m_caretShown && !staffPrintMode && !m_layout->isBrailleOutput())
        painter.fillRect(caretRect(), hasFocus() ? Qt::black : Qt::darkGray);
}

void CDotwenView::OnDraw(gdi::DrawContext& dc)
{
    if (!score() || !m_layout)
        return;
    m_layout->draw(dc);
    // The selection is shown inverted over the pages, on the screen only.
    if (m_layout->isBrailleOutput() || dc.isPrinting() || m_selectionRect.right <= m_selectionRect.left
        || m_selectionRect.bottom <= m_selectionRect.top)
        return;
    gdi::Point topLeft{m_selectionRect.left, m_selectionRect.top};
    gdi::Point bottomRight{m_selectionRect.right, m_selectionRect.bottom};
    // Both corners must lie within the logical range; otherwise the selection is left undrawn for
    // this paint.
    if (docToLogicalPoint(topLeft, true) && docToLogicalPoint(bottomRight, true))
        dc.invertRect({topLeft.x, topLeft.y, bottomRight.x, bottomRight.y});
}

void CDotwenView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollSizes();
}

void CDotwenView::scrollContentsBy(int, int)
{
    // The caret position is stored in pixels, so scrolling makes it stale and it is worked out
    // again from the document point. It is set directly, not through setSystemCaretPosition,
    // because scrolling alone moves no caret that would have to be announced.
    if (m_caret && m_caretShown) {
        ViewPoint point = m_caret->getCaretPoint();
        if (docToDevicePoint(point))
            m_caretPosition = QPoint(point.x, point.y);
    }
    followCaret();
    viewport()->update();
}

void CDotwenView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    if (!staffPrintMode && m_caret)
        m_caret->createCaret();
    // A key released while another window had the focus sent no event here, so the modifiers start
    // as not held.
    shiftDown = 0;
    controlDown = 0;
    m_trans.setKeyEchoOff();
    if (ApplicationShell* application = app(); application)
        application->postFrameMessage(kScoreViewFocused);
    viewport()->update();
    announceCaret();
}

void CDotwenView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    keysLostFocus();
    if (ApplicationShell* application = app(); application)
        application->postFrameMessage(kScoreViewUnfocused);
    viewport()->update();
}

void CDotwenView::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    // With Control held the wheel is left to others; with Shift it scrolls
    // the page sideways, the caret staying where it is.
    if (event->modifiers() & Qt::ControlModifier) {
        event->ignore();
        return;
    }
    if (event->modifiers() & Qt::ShiftModifier) {
        QScrollBar* bar = horizontalScrollBar();
        // A notch is 120, and turning the wheel up is positive while the bar grows to the right,
        // hence the minus: delta 120 with 3 lines per notch gives -3 steps, to the left.
        const int steps = static_cast<int>(std::lround(-static_cast<double>(delta) * QApplication::wheelScrollLines() / 120.0));
        bar->setValue(bar->value() + steps * bar->singleStep());
        event->accept();
        return;
    }
    wheelMoveCaret(delta, QApplication::wheelScrollLines());
    event->accept();
}

int CDotwenView::wheelMoveCaret(int delta, int linesPerNotch)
{
    // When the whole page fits, both maxima are 0 and the wheel does nothing. If both directions
    // scroll, the vertical one is taken.
    const bool vertical = verticalScrollBar()->isEnabled() && verticalScrollBar()->maximum() > 0;
    const bool horizontal = horizontalScrollBar()->isEnabled() && horizontalScrollBar()->maximum() > 0;
    if (!vertical && !horizontal)
        return 0;
    // The sign is the direction and the size the number of moves: delta -120 with 3 lines gives n
    // = 3, three moves down, and delta 120 gives three moves up. Less than half a line rounds to
    // 0.
    const int n = static_cast<int>(std::lround(-static_cast<double>(delta) * linesPerNotch / 120.0));
    for (int i = 0; i < std::abs(n); ++i) {
        // The wheel moves the caret line by line (with Shift, within its part)
        // or, on a page wider than the window only, cell by cell.
        if (vertical)
            n > 0 ? m_trans.moveDown(m_caret.get(), shiftDown != 0, false)
                  : m_trans.moveUp(m_caret.get(), shiftDown != 0, false);
        else
            n > 0 ? m_trans.moveRight(m_caret.get(), false) : m_trans.moveLeft(m_caret.get(), false);
    }
    return 0;
}

// ---- the engine's view ----

void CDotwenView::refresh()
{
    // The value is put back after OnUpdate, so redrawing the view leaves the document's record of
    // song changes as it was.
    const std::int32_t songChanged = m_document.songChanged;
    OnUpdate();
    m_document.songChanged = songChanged;
    if (m_subView)
        m_subView->update();
}

void CDotwenView::clearSelection()
{
    m_selectionRect = {};
    viewport()->update();
}

void CDotwenView::setModified(bool modified)
{
    m_document.setModifiedFlag(modified);
}

int CDotwenView::getSwitch(DocumentSwitch which) const
{
    switch (which) {
    case DocumentSwitch::ShowTranslationErrors:
        return m_document.translationMessagesOn;
    case DocumentSwitch::ConfirmBeatCombinations:
        return m_document.confirmBeatCombination;
    case DocumentSwitch::ConfirmUnfinishedTies:
        return m_document.confirmOpenTies;
    }
    return 0;
}

void CDotwenView::setSwitch(DocumentSwitch which, int value)
{
    switch (which) {
    case DocumentSwitch::ShowTranslationErrors:
        m_document.translationMessagesOn = value;
        break;
    case DocumentSwitch::ConfirmBeatCombinations:
        m_document.confirmBeatCombination = value;
        break;
    case DocumentSwitch::ConfirmUnfinishedTies:
        m_document.confirmOpenTies = value;
        break;
    }
}

int CDotwenView::readingOption(int) const
{
    return 0;
}

void CDotwenView::toggleToolBarSize()
{
    if (ApplicationShell* application = app(); application)
        application->toggleToolBarSize();
}

// ---- the page layout for the engine ----

int CDotwenView::relayout()
{
    // The caret's saved place is left for the update that follows every
    // relayout (refresh): taken here, the update would find none and put the
    // caret at the end of line 1. An edit lays out again the blocks it changed.
    m_layout->relayoutChanges();
    updateScrollSizes();
    viewport()->update();
    return 1;
}

bool CDotwenView::isOutputLine(const ViewLine& line) const
{
    // The cast is unchecked, here and in the line-walking methods below: callers must pass lines
    // of this view's layout, which are GlLine objects.
    return static_cast<const GlLine&>(line).isOutput() != 0;
}

const ViewSymbol* CDotwenView::symbolAtCaret(const CaretMan& at) const
{
    const GlLine* line = m_layout->findLine(at.getLine());
    return line ? line->symbolAtColumn(at.getColumn()) : nullptr;
}

const ViewSymbol* CDotwenView::symbolBeforeCaret(const CaretMan& at) const
{
    const GlLine* line = m_layout->findLine(at.getLine());
    // At column 0 nothing stands before the caret on its line, and the line above is not searched.
    return line && at.getColumn() > 0 ? line->symbolAtColumn(at.getColumn() - 1) : nullptr;
}

int CDotwenView::caretSymbolIndex(const CaretMan& at) const
{
    const GlLine* line = m_layout->findLine(at.getLine());
    // The answer 0 also covers a caret line that the layout does not have.
    return line ? line->symbolIndexAtColumn(at.getColumn()) : 0;
}

std::vector<const ViewLine*> CDotwenView::pageLines(int page) const
{
    std::vector<const ViewLine*> lines;
    const int count = m_layout->getPageLineCount(page);
    for (int i = 0; i < count; ++i)
        if (const ViewLine* line = m_layout->getPageLine(page, i))
            lines.push_back(line);
    return lines;
}

void CDotwenView::showSelection(const ViewRect& rect)
{
    m_selectionRect = gdi::Rect{rect.left, rect.top, rect.right, rect.bottom};
    viewport()->update();
}

void CDotwenView::showGlobalCheckResult(const std::vector<std::string>& texts)
{
    if (CommandDialogs* dialogs = CommandDialogs::slot.get()) {
        // The window can outlive the view: it checks again only while the view is there.
        dialogs->showCheckResults(texts, [view = QPointer<CDotwenView>(this)] {
            if (view)
                view->runGlobalCheck();
        }, {});
        return;
    }
    // Without the dialog service the texts go into one message box, one to a line, and no repeat
    // of the check is offered.
    std::string joined;
    for (const std::string& text : texts)
        joined += text + "\n";
    platform::MsgBox::show(joined);
}

const ViewLine* CDotwenView::nextLine(const ViewLine& line) const
{
    return m_layout->nextLine(static_cast<const GlLine&>(line));
}

const ViewLine* CDotwenView::nextLineOfKind(const ViewLine& line) const
{
    return m_layout->nextLineOfKind(static_cast<const GlLine&>(line));
}

const ViewLine* CDotwenView::prevLineOfKind(const ViewLine& line) const
{
    return m_layout->prevLineOfKind(static_cast<const GlLine&>(line));
}

const ViewSymbol* CDotwenView::findNoteBeforeCaret(const CaretMan&) const
{
    return m_layout->findNoteBeforeCaret();
}

int CDotwenView::lastLineBeforeMusic() const
{
    return m_layout->lastLineBeforeMusic();
}

void CDotwenView::createFonts()
{
    m_layout->createFonts();
}

// The leading :: in the body is needed, as it is in setZoomPercent: a plain call would find this
// member again and recurse without end.
void CDotwenView::stepZoom(int direction)
{
    ::stepZoom(direction);
}

void CDotwenView::setZoomPercent(int percent)
{
    ::setZoomPercent(percent);
}

const GlLine* CDotwenView::caretGlLine() const
{
    return m_caret ? m_layout->findLine(m_caret->getLine()) : nullptr;
}

// ---- what the screen reader reads ----

QString CDotwenView::accessibleText() const
{
    QString text;
    // Each number adds its line break even when the layout has no such line, so line n always
    // starts after n breaks. accessibleCaretOffset counts in the same way, and the two must be
    // changed together.
    for (int number = 0; number < m_layout->getLineCount(); ++number) {
        if (const GlLine* line = m_layout->findLine(number))
            text += lineBraille(*line);
        text += QLatin1Char('\n');
    }
    return text;
}

int CDotwenView::accessibleCaretOffset() const
{
    int offset = 0;
    const int caretNumber = caretLine();
    for (int number = 0; number < m_layout->getLineCount() && number < caretNumber; ++number)
        if (const GlLine* line = m_layout->findLine(number))
            offset += static_cast<int>(lineBraille(*line).size()) + 1;
        else
            offset += 1;
    return offset + std::max(0, caretColumn());
}

void CDotwenView::announceCaret()
{
    // Moves made while an update is queued need no call of their own, because sendCaretUpdate
    // reads the caret only when it runs and so reports the last place.
    if (m_caretUpdatePending)
        return;
    m_caretUpdatePending = true;
    // The call is queued with this view as its receiver, so Qt drops it if the view is destroyed
    // first.
    QMetaObject::invokeMethod(this, &CDotwenView::sendCaretUpdate, Qt::QueuedConnection);
}

void CDotwenView::sendCaretUpdate()
{
    // Cleared before the signal, so that a caret move made by a slot of caretMoved queues a new
    // update and is not lost.
    m_caretUpdatePending = false;
    emit caretMoved();
    // Building the whole text is costly, so it is skipped while nobody listens. The remembered
    // text and offset then stay old, and the first update after a client appears reports the
    // difference from them.
    if (!QAccessible::isActive())
        return;
    const QString text = accessibleText();
    const int offset = accessibleCaretOffset();
    // The text change goes out before the caret, so that the offset refers to text the client
    // already knows.
    if (text != m_lastAccessibleText) {
        const AccessibleTextChange change = accessibleTextChange(m_lastAccessibleText, text);
        QAccessibleTextUpdateEvent update(this, change.position, change.removed, change.inserted);
        QAccessible::updateAccessibility(&update);
        m_lastAccessibleText = text;
    }
    // The remembered offset starts at -1 and real offsets are never negative, so the first update
    // always sends a cursor event.
    if (offset != m_lastAccessibleOffset) {
        QAccessibleTextCursorEvent cursor(this, offset);
        QAccessible::updateAccessibility(&cursor);
    }
    m_lastAccessibleOffset = offset;
}
