/*
 * Turns keys, characters, clicks and scroll actions into CGraphUpd requests or field edits, and
 * redraws the event list once a request has set a new position. Requests reach reactToRequest
 * through onRequestApplied or OnUpdate; it compares newSet with oldSet, and commitCursorState then
 * copies the new state over the old. The comparison has to come first, because after the commit
 * the two sets no longer show what moved. A change of filters raises s_generation, which forces a
 * repaint even where the numbers in both sets agree.
 */
#include "midiedit/CRecView.h"

#include "libs/dwmms/CChannelBit.h"
#include "libs/dwmms/CEventBit.h"
#include "libs/dwmms/CStream.h"
#include "libs/dwmms/CTrackBit.h"
#include "libs/dwmms/MmsStatus.h"
#include "midiedit/QtScaleCanvas.h"
#include "midiedit/core/CGraphUpd.h"
#include "midiedit/core/MidiSongDocument.h"
#include "midiedit/core/ScrollCodes.h"
#include "platform/encoding/Cp932.h"
#include "platform/keys/VirtualKeys.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <mutex>

using namespace event_list;

// The columns are laid out here already, so they have widths before the first OnSize measures the
// real client area.
CRecView::CRecView(std::uint16_t viewKind, QWidget* parent) : CEditParm(viewKind, parent)
{
    const QtTextMeasurer measurer;
    layoutColumns(measurer);
}

CRecView::~CRecView() = default;

// The old playTick is put back after the copy, so committing a cursor move does not hide a pending
// change of the play position.
void CRecView::commitCursorState()
{
    const std::int32_t play = oldSet.playTick;
    oldSet = newSet;
    oldSet.playTick = play;
}

void CRecView::sendListRequest(std::uint16_t kind, int key, int direction, std::int32_t value)
{
    CGraphUpd request;
    request.kind = kind;
    request.keyCode = static_cast<std::uint8_t>(key);
    // One value fills both count and index, so a caller need not know which of them the kind
    // reads; a page passes visibleRows, a jump to an end leaves 0.
    request.direction = static_cast<std::int16_t>(direction);
    request.count = value;
    request.index = value;
    sendRequest(request);
}

void CRecView::onListKey(int key)
{
    if (key == kWKey) {
        speakPosition(oldSet.cursorTick);
        return;
    }
    const bool vertical = key == vk::PageUp || key == vk::PageDown || key == vk::Home || key == vk::End || key == vk::Up
        || key == vk::Down;
    // A vertical move from inside a multi-column field first returns to that field's first column,
    // so the next record is entered at its start.
    if (vertical && multiColumnOf(fieldCursor) && fieldCursor.dataOffset != 0)
        setFieldCursor(fieldCursor, 0);
    // F2 counts as backward because it shares the ToEnd request with Home. Insert and Delete also
    // get a direction here but do not use it.
    const int direction = key == vk::PageUp || key == vk::Home || key == vk::Left || key == vk::Up || key == vk::F2 ? -1 : 1;
    switch (key) {
    case vk::PageUp:
    case vk::PageDown:
        resetEntry();
        sendListRequest(GraphRequest::PageRecords, key, direction, visibleRows);
        break;
    case vk::Home:
    case vk::End:
    case vk::F2:
        resetEntry();
        sendListRequest(GraphRequest::ToEnd, key, direction);
        break;
    case vk::Up:
    case vk::Down:
        resetEntry();
        // With Ctrl held the request is RecordKeepRow instead of OneRecord; OnVScroll makes the
        // same choice for the scroll bar's line steps.
        sendListRequest(s_ctrlHeld ? GraphRequest::RecordKeepRow : GraphRequest::OneRecord, key, direction);
        break;
    case vk::Left:
    case vk::Right:
        resetEntry();
        moveFieldCursor(direction);
        break;
    case kInsertKey:
        resetEntry();
        insertTemplate();
        break;
    case kDeleteKey:
        resetEntry();
        deleteRecord();
        break;
    default:
        break;
    }
}

// Runs in three stages: the list's own key action, the base view's handling, then the character
// for a field entry. The base is called before the early returns below, so it sees each press.
void CRecView::keyPressEvent(QKeyEvent* e)
{
    const Qt::KeyboardModifiers modifiers = e->modifiers();
    // The flag is only raised here; a press without Ctrl leaves it as it was.
    s_ctrlHeld = s_ctrlHeld || (modifiers & Qt::ControlModifier);
    int key = virtualKey(e->key());
    if (e->key() == Qt::Key_W)
        key = kWKey;
    else if (e->key() == Qt::Key_Insert)
        key = kInsertKey;
    else if (e->key() == Qt::Key_Delete)
        key = kDeleteKey;
    if (key)
        onListKey(key);
    CMothView::keyPressEvent(e);
    // Ctrl and Alt combinations are commands, so they stop before the character stage and type
    // nothing into a field.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier))
        return;
    // These keys are passed on by name, because the test for control characters below would drop
    // their text. Tab and Backtab end here without reaching onChar.
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        onChar(kEnter);
        return;
    case Qt::Key_Escape:
        onChar(kEscape);
        return;
    case Qt::Key_Backspace:
        onChar(kBackspace);
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return;
    default:
        break;
    }
    const QString text = e->text();
    if (text.isEmpty() || text.front().isNull() || text.front().category() == QChar::Other_Control)
        return;
    std::string bytes;
    try {
        bytes = platform::utf8ToCp932(text.toStdString());
    } catch (const platform::EncodingError&) {
        return;  // a character the event texts cannot hold
    }
    // A double-byte character arrives as two calls, lead byte first: あ gives 0x82, then 0xA0. The
    // cast keeps bytes from 0x80 up positive where char is signed.
    for (char c : bytes)
        onChar(static_cast<std::uint8_t>(c));
}

void CRecView::clickAt(int y)
{
    CStream* song = GetPhrsClass();
    const std::int32_t count = song ? static_cast<std::int32_t>(song->MmsShowRecCount()) : 0;
    if (count <= 0)
        return;
    // Rows count from 1, so a click above the first row selects the first. The inner max keeps the
    // clamp's bounds in order while visibleRows is 0. With topIndex 20, row 3 means record 22, or
    // 21 if the list ends there.
    const int row = std::clamp(rowAt(y), 1, std::max(1, visibleRows));
    // A click below the last record selects the last one.
    const std::int32_t index = std::min(oldSet.topIndex + row - 1, count);
    CGraphUpd request;
    request.kind = GraphRequest::SelectRecord;
    request.index = index;
    sendRequest(request);
}

void CRecView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && !isFocusClick())
        clickAt(e->position().toPoint().y());
    QWidget::mousePressEvent(e);
}

// QWidget's own handler would forward to mousePressEvent and select a second time, so it is not
// called.
void CRecView::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        clickAt(e->position().toPoint().y());
}

void CRecView::OnVScroll(int code, int thumbPosition)
{
    switch (code) {
    case ScrollCode::LineLeft:
    case ScrollCode::LineRight:
        sendListRequest(s_ctrlHeld ? GraphRequest::RecordKeepRow : GraphRequest::OneRecord,
            code == ScrollCode::LineLeft ? vk::Up : vk::Down, code == ScrollCode::LineLeft ? -1 : 1);
        break;
    case ScrollCode::PageLeft:
    case ScrollCode::PageRight:
        sendListRequest(GraphRequest::PageRecords, code == ScrollCode::PageLeft ? vk::PageUp : vk::PageDown,
            code == ScrollCode::PageLeft ? -1 : 1, visibleRows);
        break;
    case ScrollCode::Left:
    case ScrollCode::Right:
        sendListRequest(GraphRequest::ToEnd, code == ScrollCode::Left ? vk::Home : vk::End,
            code == ScrollCode::Left ? -1 : 1);
        break;
    case ScrollCode::ThumbTrack: {
        CGraphUpd request;
        request.kind = GraphRequest::ScrollRecords;
        // The thumb counts steps of scrollScale records, and the request wants a distance from the
        // top row. At scale 3, thumb 100 means record 300; from topIndex 280 the index sent is 20.
        request.index = thumbPosition * scrollScale - oldSet.topIndex;
        sendRequest(request);
        break;
    }
    default:
        break;
    }
}

void CRecView::UpdateVScrollBar()
{
    CStream* song = GetPhrsClass();
    const std::int32_t count = song ? static_cast<std::int32_t>(song->MmsShowRecCount()) : 0;
    if (count > 0) {
        // Rounded up, so the bar never needs more than kScrollSteps steps: 10000 records give
        // scale 1, 10001 give 2. For 25000 records the scale is 3 and the highest position 8333.
        scrollScale = (count + kScrollSteps - 1) / kScrollSteps;
        vScrollLow = 1;
        vScrollHigh = count / scrollScale;
        vScrollPosition = oldSet.topIndex / scrollScale;
    } else {
        // An empty list keeps scale 1, since the page step below and the thumb arithmetic use it.
        scrollScale = 1;
        vScrollLow = vScrollHigh = vScrollPosition = 0;
    }
    if (QScrollBar* bar = vertBar()) {
        // Signals stay blocked while range and value change, so that this update is not taken for
        // a scroll by the user.
        const QSignalBlocker block(bar);
        bar->setRange(vScrollLow, vScrollHigh);
        bar->setPageStep(std::max(1, visibleRows / scrollScale));
        bar->setValue(vScrollPosition);
    }
}

void CRecView::OnSize(int cx, int cy)
{
    CEditParm::OnSize(cx, cy);
    remeasure(true);
}

void CRecView::remeasure(bool keepCurrentVisible)
{
    const QRect client = GetClientRect();
    setListArea({0, 0, client.width(), client.height()});
    const QtTextMeasurer measurer;
    layoutColumns(measurer);
    // Only the lower edge is tested. With topIndex 10 and 8 visible rows the last row shows record
    // 17; if the current record is 20, the new top is 13, which puts it on the last row.
    if (keepCurrentVisible && visibleRows + oldSet.topIndex - 1 < oldSet.index) {
        CGraphUpd request;
        request.kind = GraphRequest::ShowCurrent;
        request.value = oldSet.index - visibleRows + 1;
        applyRequest(request);
    }
    paint(0, 0);
}

void CRecView::reapplyFilters()
{
    CStream* song = GetPhrsClass();
    MidiSongDocument* doc = document();
    if (!song || !doc)
        return;
    std::int32_t index = oldSet.index;
    {
        // One lock covers the seek, the new filters and the reading of the position, so no other
        // holder of the song's lock can move it in between.
        std::scoped_lock lock(*song);
        // An index can name another record once the filters change, so the song is put on the
        // current record first and its position is read back afterwards.
        song->MmsSeekShowRec(oldSet.index);
        CEventBit events = doc->eventFilterSet();
        CTrackBit tracks = doc->trackFilterSet();
        CChannelBit channels = doc->channelFilterSet();
        song->MmsShowEventEx(&channels, &tracks, &events);
        if (doc->isRegionActive()) {
            std::int32_t lower = 0;
            std::int32_t upper = 0;
            std::int32_t includeEnd = 0;
            doc->getStoredRegion(lower, upper, includeEnd);
            song->MmsSelectTickRegion(lower, upper, includeEnd);
        }
        index = static_cast<std::int32_t>(song->MmsCurShowRecPos());
    }
    UpdateVScrollBar();
    // Makes reactToRequest repaint even if the index and top row come out unchanged, because the
    // rows may now show other records.
    ++s_generation;
    CGraphUpd request;
    request.flags = GraphRequest::ScrollWith;
    // A cursor standing on its record follows that record to its new index; one standing between
    // records keeps its tick instead.
    if (newSet.cursorTick == newSet.recordTick) {
        request.kind = GraphRequest::GotoIndex;
        request.index = index;
    } else {
        request.kind = GraphRequest::GotoTick;
        request.tick = newSet.cursorTick;
    }
    applyRequest(request);
}

void CRecView::redrawByRows(std::uint16_t kind)
{
    // Has to be read before the commit, which makes both sets equal.
    const bool scrolled = newSet.topIndex != oldSet.topIndex;
    if (kind == GraphRequest::SelectRecord && multiColumnOf(fieldCursor) && fieldCursor.dataOffset != 0)
        fieldCursor.dataOffset = 0;
    // Runs before the commit, while oldSet still holds the former cursor position; the paint calls
    // after it work with the committed state.
    paint(1, 0);
    commitCursorState();
    if (scrolled) {
        UpdateVScrollBar();
        paint(0, 0);
    } else {
        paint(1, headerGroup);
    }
    tagAEFORM record{};
    // The record is fetched only to learn whether there is a current one; step play then sounds
    // it.
    if (s_stepPlay && currentRecord(record))
        playCurrentRecord();
}

void CRecView::reactToRequest(std::uint16_t kind)
{
    namespace R = GraphRequest;
    const bool generationChanged = seenGeneration != s_generation;
    // Noted for every kind, so one change of generation is seen by a single call only.
    seenGeneration = s_generation;
    switch (kind) {
    // These kinds leave the list as it is, so nothing is committed or painted.
    case R::None:
    case R::VertPosition:
    case R::VertZoom:
        break;
    case R::ToEnd:
        if (newSet.topIndex != oldSet.topIndex || newSet.cursorTick != oldSet.cursorTick || newSet.index != oldSet.index) {
            commitCursorState();
            paint(0, 0);
        }
        break;
    case R::GotoIndex:
    case R::ScrollRecords:
    case R::NextRecord: {
        const bool changed = newSet.index != oldSet.index || newSet.topIndex != oldSet.topIndex || generationChanged;
        commitCursorState();
        if (changed)
            paint(0, 0);
        break;
    }
    case R::PageRecords:
    case R::ShowCurrent:
        commitCursorState();
        paint(0, 0);
        break;
    case R::HorzZoom:
        commitCursorState();
        break;
    case R::OneRecord:
    case R::RecordKeepRow:
    case R::SelectRecord:
        redrawByRows(kind);
        break;
    // The remaining kinds may move only the tick, which needs a repaint when the cursor reaches or
    // leaves its record. With recordTick 480, going from 480 to 500 repaints; 500 to 510 does not
    // if the record, index and top row stay.
    default: {
        const bool onRecord = newSet.cursorTick == newSet.recordTick;
        const bool wasOnRecord = oldSet.cursorTick == oldSet.recordTick;
        const bool changed = newSet.recordTick != oldSet.recordTick || onRecord != wasOnRecord || generationChanged
            || newSet.index != oldSet.index || newSet.topIndex != oldSet.topIndex;
        commitCursorState();
        if (changed)
            paint(0, 0);
        break;
    }
    }
}

void CRecView::onRequestApplied(const CGraphUpd& request)
{
    reactToRequest(request.kind);
    speakCurrentField();
}

void CRecView::OnUpdate(MidiViewObserver* sender, int hint, const CGraphUpd* request)
{
    switch (hint) {
    case MidiHint::ContentsChanged:
    case MidiHint::Recorded:
    case MidiHint::BeatMap:
        paint(0, 0);
        break;
    case MidiHint::FontChanged:
        remeasure(true);
        break;
    // Here the position has already been applied, so the view only reacts. The two request hints
    // below must first work it out with NewViewPosition, and the quiet one skips the speech.
    case MidiHint::ApplyRequest:
        if (request)
            onRequestApplied(*request);
        break;
    case MidiHint::Request:
    case MidiHint::QuietRequest:
        if (request) {
            NewViewPosition(*request);
            reactToRequest(request->kind);
            if (hint == MidiHint::Request)
                speakCurrentField();
        }
        break;
    case MidiHint::ChannelFilter:
    case MidiHint::TrackFilter:
    case MidiHint::EventFilter:
        reapplyFilters();
        break;
    default:
        break;
    }
    CEditParm::OnUpdate(sender, hint, request);
}
