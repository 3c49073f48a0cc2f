/*
 * Gives a MIDI editing view its window-independent behaviour: cursor movement, region marking,
 * edits with undo, playback control, filters, commands, keys and scrolling. The song, region,
 * paste buffer and undo history belong to the attached document; the view keeps its own cursor and
 * origin. Cursor moves become request objects sent through the document's view hub, and the hints
 * come back to OnUpdate, which reports the cursor to the main frame and stores it in the document.
 * Region edits pass through one table-driven runner that performs the steps, records undo and then
 * refreshes the views. Without a document, most operations do nothing or return an error status.
 */
#include "midiedit/core/MidiViewCore.h"

#include "libs/dwmms/CChannelBit.h"
#include "libs/dwmms/CDevice.h"
#include "libs/dwmms/CMeasure.h"
#include "libs/dwmms/CPlayMidi.h"
#include "libs/dwmms/CRecMidi.h"
#include "libs/dwmms/CStream.h"
#include "libs/dwmms/CTrackBit.h"
#include "libs/dwmms/MidFunctions.h"
#include "libs/dwmms/MmsStatus.h"
#include "midiedit/core/CGraphUpd.h"
#include "midiedit/core/CMidiUndo.h"
#include "midiedit/core/CUsrFont.h"
#include "midiedit/core/MidiSongDocument.h"
#include "midiedit/core/ScrollCodes.h"
#include "midiedit/core/TickRegion.h"
#include "midiedit/core/ValuePlot.h"
#include "platform/keys/VirtualKeys.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>

// These flags are static, so a key seen by one view affects scrolling and function keys in every
// other view. Step play is a toggle rather than a held key and therefore survives a loss of focus.
bool MidiViewCore::s_shiftHeld = false;
bool MidiViewCore::s_ctrlHeld = false;
bool MidiViewCore::s_altHeld = false;
bool MidiViewCore::s_stepPlay = false;

namespace {

// The scroll bar works in these units, not in ticks. horzScrollRange divides by the constant and
// OnHScroll multiplies by it, so both must use the same value.
constexpr std::int32_t kScrollUnit = 480;  // one scroll-bar unit: a quarter note

// The pattern must use int conversions, because both values are narrowed to int before the call. A
// pattern with a single conversion is fine, since surplus arguments are ignored. Text beyond 95
// characters is cut off, with the terminator still in place.
std::string format(const char* pattern, long a, long b = 0)
{
    char text[96];
    std::snprintf(text, sizeof text, pattern, static_cast<int>(a), static_cast<int>(b));
    return text;
}

// Opens a gap of ticks in the song; a song without events has nothing to move.
int openGap(CStream& song, std::int32_t tick, std::int32_t width)
{
    // The clamp has to come before the unsigned conversion: a width of -1 would otherwise turn
    // into a huge gap.
    const int result = song.MmsInsertSpace(tick, static_cast<unsigned long>(std::max(0, width)));
    return result == MmsStatus::EmptyStream ? MmsStatus::Ok : result;
}

std::uintptr_t tickParam(std::int32_t tick)
{
    // Widening through the signed pointer-sized type keeps the sign, so a receiver that casts back
    // to 32 bits gets -1 for tick -1.
    return static_cast<std::uintptr_t>(static_cast<std::intptr_t>(tick));
}

bool soundsAtOnce(std::uint8_t kind)
{
    // The middle test is a numeric range, so it depends on the order of the AeKind constants: a
    // kind given a value between PolyPressure and Tempo would be sounded too.
    return kind == AeKind::Note || (kind >= AeKind::PolyPressure && kind <= AeKind::Tempo)
        || kind == AeKind::ChannelMode;
}

} // namespace

MidiViewCore::MidiViewCore(std::uint16_t viewKind) : m_viewKind(viewKind)
{
    // The flags are shared, so creating a view also drops a Shift, Ctrl or step-play state that
    // another view had set.
    s_shiftHeld = false;
    s_ctrlHeld = false;
    s_stepPlay = false;
}

MidiViewCore::~MidiViewCore()
{
    // Detaching here keeps the document's hub from holding a pointer to a destroyed view. The
    // document must therefore still exist at this point, or have been cleared with
    // setDocument(nullptr) earlier.
    setDocument(nullptr);
}

void MidiViewCore::resetKeyState()
{
    s_shiftHeld = false;
    s_ctrlHeld = false;
    s_altHeld = false;
    s_stepPlay = false;
}

// Leaves the old document's hub before joining the new one, so the view is registered with one
// document at a time. The old document is still used for the detach and must be alive when this is
// called. Passing nullptr only detaches.
void MidiViewCore::setDocument(MidiSongDocument* document)
{
    if (m_document)
        m_document->views().detach(*this);
    m_document = document;
    if (m_document)
        m_document->views().attach(*this);
}

// ---- the scale's questions ----

int MidiViewCore::GetVertMargin() const
{
    return m_viewKind == kValueView ? ValuePlot::kVertMargin : 0;
}

int MidiViewCore::GetLineHeight() const
{
    return CUsrFont::lineHeight();
}

const UsrLogFont& MidiViewCore::GetUserFont() const
{
    return CUsrFont::font();
}

// The pointer refers to an object owned by the document, so callers must not delete it or keep it
// across a change of document. Null means no document is attached; the measure map and paste
// buffer getters follow the same rule.
CStream* MidiViewCore::GetPhrsClass()
{
    return m_document ? &m_document->songStream() : nullptr;
}

CMeasure* MidiViewCore::GetMeasClass()
{
    return m_document ? &m_document->measureMap() : nullptr;
}

CStream* MidiViewCore::GetBuffClass()
{
    return m_document ? &m_document->pasteBuffer() : nullptr;
}

// Collapses the finer view kinds into groups: the piano roll and the value view both answer 1, and
// a kind not listed answers 0.
int MidiViewCore::GetViewKind() const
{
    switch (m_viewKind) {
    case kPianoRoll:
    case kValueView:
        return 1;
    case kEventList:
        return 2;
    case 3:
        return 3;
    default:
        return 0;
    }
}

// The hub belongs to the document, so without one nobody is told, not even this view. A cursor
// request sent in that state has no effect.
void MidiViewCore::updateAllViews(int hint, const CGraphUpd* request)
{
    if (m_document)
        m_document->views().updateAllViews(this, hint, request);
}

void MidiViewCore::updateOtherViews(int hint)
{
    if (m_document)
        m_document->views().updateOtherViews(this, hint);
}

std::int32_t MidiViewCore::documentCursor() const
{
    return m_document ? m_document->cursorTick() : 0;
}

// ---- cursor requests ----

void MidiViewCore::sendRequest(CGraphUpd& request)
{
    endFollow(request);
    updateAllViews(MidiHint::Request, &request);
}

void MidiViewCore::sendQuietRequest(CGraphUpd& request)
{
    endFollow(request);
    updateAllViews(MidiHint::QuietRequest, &request);
}

// Applies the request to this view alone, without going through the hub. It works without a
// document, unlike sendRequest.
void MidiViewCore::applyRequest(const CGraphUpd& request)
{
    endFollow(request);
    NewViewPosition(request);
    onRequestApplied(request);
}

// Leaves play-following before another request takes effect. Vertical moves and zooms return
// before takeFollowState is called, so following goes on through them.
void MidiViewCore::endFollow(const CGraphUpd& request)
{
    if (request.kind == GraphRequest::VertPosition || request.kind == GraphRequest::HorzZoom
        || request.kind == GraphRequest::VertZoom)
        return;
    if (!takeFollowState())
        return;
    if (request.kind == GraphRequest::SetTick) {
        // A SetTick request puts both position sets back on their follow origins, rounded to whole
        // pixels, and sends no hint. Other requests keep the origin as it stands and announce it
        // with OriginJumped.
        newSet.origin = roundToPixel(newSet.followOrigin);
        oldSet.origin = roundToPixel(oldSet.followOrigin);
    } else {
        updateAllViews(MidiHint::OriginJumped);
    }
}

// Turns an absolute tick into a relative move from this view's own cursor: with the cursor at 960,
// a call for tick 480 sends a move of -480.
void MidiViewCore::gotoTick(std::int32_t tick)
{
    moveByTicks(tick - newSet.cursorTick);
}

void MidiViewCore::moveByTicks(std::int32_t delta)
{
    CGraphUpd request;
    request.kind = GraphRequest::MoveTicks;
    request.tick = delta;
    sendRequest(request);
}

void MidiViewCore::moveByBeats(int n)
{
    // Fallback of one quarter note, used when there is no measure map or the lookup fails. Then n
    // = 3 moves by 1440 ticks.
    std::int32_t beat = 480;
    // The lookup is made at the cursor plus n ticks, not n beats, which picks the side being moved
    // into. With a measure starting at 1920 and n = -1, tick 1919 is asked for, and so the beat
    // length of the measure before is used. moveByMeasures relies on the same shift.
    if (CMeasure* map = GetMeasClass(); map && map->CurBeatInfo(newSet.cursorTick + n) == MmsStatus::Ok)
        beatLengths(map, nullptr, &beat);
    moveByTicks(n * beat);
}

void MidiViewCore::moveByMeasures(int n)
{
    // Fallback of four quarter notes of 480 ticks. Without a map, n = -2 moves back by 3840 ticks.
    // One length is used for all n measures, even if the signature changes on the way.
    std::int32_t measure = 1920;
    if (CMeasure* map = GetMeasClass(); map && map->CurBeatInfo(newSet.cursorTick + n) == MmsStatus::Ok)
        beatLengths(map, &measure, nullptr);
    moveByTicks(n * measure);
}

void MidiViewCore::moveByGridLine(int direction)
{
    CGraphUpd request;
    request.kind = GraphRequest::GridLine;
    request.direction = static_cast<std::int16_t>(direction);
    sendRequest(request);
}

void MidiViewCore::moveToEnd(int direction)
{
    CGraphUpd request;
    request.kind = GraphRequest::ToEnd;
    request.direction = static_cast<std::int16_t>(direction);
    sendRequest(request);
}

void MidiViewCore::gotoIndex(std::int32_t index)
{
    CGraphUpd request;
    request.kind = GraphRequest::GotoIndex;
    request.flags = GraphRequest::KeepVisible;
    request.index = index;
    sendRequest(request);
}

// Sends this view's cursor as an absolute tick to be placed at the left margin. It is the answer a
// view gives when another one has just received its first size.
void MidiViewCore::broadcastPosition()
{
    CGraphUpd request;
    request.kind = GraphRequest::GotoTick;
    request.flags = GraphRequest::AtLeftMargin;
    request.tick = newSet.cursorTick;
    sendRequest(request);
}

// ---- the region ----

void MidiViewCore::changeRegion(const std::function<void(MidiSongDocument&)>& change)
{
    if (!m_document)
        return;
    change(*m_document);
    postRegion();
    updateAllViews(MidiHint::ContentsChanged);
}

void MidiViewCore::markRegionStart()
{
    changeRegion([this](MidiSongDocument& document) { document.setRegionStart(newSet.cursorTick, 1); });
}

void MidiViewCore::markRegionEnd()
{
    changeRegion([this](MidiSongDocument& document) {
        // The cursor after the last record takes the last tick into the region.
        const int includeEnd = document.songStream().MmsShowRecCount() < newSet.index ? 1 : 0;
        document.setRegionEnd(newSet.cursorTick, 1, includeEnd);
    });
}

void MidiViewCore::markRegionPointer()
{
    setRegionPointer(newSet.cursorTick);
}

void MidiViewCore::setRegionStart(std::int32_t tick)
{
    changeRegion([tick](MidiSongDocument& document) { document.setRegionStart(tick, 0); });
}

void MidiViewCore::setRegionEnd(std::int32_t tick)
{
    // Only the tick is replaced; whether the last tick belongs to the region is read from the
    // document and handed back unchanged.
    changeRegion([tick](MidiSongDocument& document) { document.setRegionEnd(tick, 0, document.regionEndIncluded()); });
}

void MidiViewCore::setRegionPointer(std::int32_t tick)
{
    changeRegion([tick](MidiSongDocument& document) { document.setRegionPointer(tick); });
}

void MidiViewCore::clearRegion()
{
    changeRegion([](MidiSongDocument& document) { document.clearRegion(); });
}

void MidiViewCore::selectAllRegion()
{
    changeRegion([](MidiSongDocument& document) { document.selectAllRegion(); });
}

void MidiViewCore::moveRegionForward()
{
    changeRegion([](MidiSongDocument& document) { document.moveRegionForward(); });
}

void MidiViewCore::moveRegionBackward()
{
    changeRegion([](MidiSongDocument& document) { document.moveRegionBackward(); });
}

void MidiViewCore::toggleRegion()
{
    changeRegion([](MidiSongDocument& document) { document.toggleRegion(); });
}

void MidiViewCore::postPosition()
{
    if (m_document)
        m_document->postToMainFrame(MainFrameNotice::CursorTick, tickParam(newSet.cursorTick), viewId());
}

void MidiViewCore::postRegion()
{
    if (!m_document)
        return;
    m_document->postToMainFrame(MainFrameNotice::RegionStart, tickParam(m_document->regionStartTick()), viewId());
    m_document->postToMainFrame(MainFrameNotice::RegionEnd, tickParam(m_document->regionEndTick()), viewId());
}

// Gives the visible part of the region in pixels: x1 and x3 are its edges, x2 the region pointer.
// The outputs are written only when 1 is returned, so callers must test the result first.
int MidiViewCore::regionExtent(int& x1, int& x2, int& x3) const
{
    if (!m_document || !m_document->isRegionActive())
        return 0;
    // The start may lie after the end, so the two are sorted before being compared with the
    // visible range.
    const std::int32_t lower = std::min(m_document->regionStartTick(), m_document->regionEndTick());
    const std::int32_t upper = std::max(m_document->regionStartTick(), m_document->regionEndTick());
    const std::int32_t first = PixToTick(area.left + leftMargin);
    const std::int32_t last = PixToTick(area.right);
    if (upper < first || lower > last)
        return 0;
    // Edges are cut to the area right of the margin. With area.left 0, a margin of 40 and
    // area.right 640, a region from pixel -20 to 300 gives x1 = 40 and x3 = 300.
    x1 = std::max(TickToPix(lower), area.left + leftMargin);
    x3 = std::min(TickToPix(upper), area.right);
    // The pointer may lie outside the region and is held inside the drawn part: at pixel 500 with
    // edges 40 and 300 it becomes 300. The inner max keeps the upper bound from falling below x1,
    // which std::clamp does not allow.
    x2 = std::clamp(TickToPix(m_document->regionPointerTick()), x1, std::max(x1, x3));
    return 1;
}

// ---- edits ----

namespace {

// What an edit's steps leave: the events counted, the edit id, and the
// saved stream and ticks of its undo entry. The steps mark the document
// modified where they changed the song.
struct EditOutcome {
    long count = 0;
    std::uint16_t editId = 0;
    std::uint16_t undoKind = 0;
    // Not owned: it points to the document's paste buffer or to the moved stream below, or stays
    // null when the edit has no events to save. It must stay valid until the undo entry is
    // recorded.
    CStream* saved = nullptr;
    std::int32_t lower = 0;
    std::int32_t upper = 0;
    std::int32_t includeEnd = 0;
    // The region taken out by a move, kept until its undo entry is recorded.
    std::optional<CStream> moved;
};

// The region and the cursor as they were before the edit.
struct EditPlace {
    TickRegion region;
    std::int32_t cursor = 0;
};

// What the views do after an edit's steps.
enum class AfterEdit {
    Nothing,   // copy: nothing changed in the song
    Move,      // erase: the cursor, the beat map and hint 0, the selection as it is
    Refresh,   // the region's events reselected, the cursor, the beat map, hint 0
};

using EditSteps = int (*)(MidiSongDocument&, const EditPlace&, std::int32_t width, EditOutcome&);

// Copies the region's selected events into the paste buffer, deselected.
int copySteps(MidiSongDocument& doc, const EditPlace& at, std::int32_t, EditOutcome& out)
{
    // Remembers the region next to the copied events, because insertSteps later takes the width of
    // its gap from the stored region and not from the region marked at that time.
    doc.storeRegion();
    const TickRegion& r = at.region;
    const int result =
        CStream::MmsCopyRegion(&doc.songStream(), &doc.pasteBuffer(), r.start, r.start, r.end, r.includeEnd, 1, &out.count);
    doc.pasteBuffer().MmsSelectAllEvent(0);
    return result;
}

int cutSteps(MidiSongDocument& doc, const EditPlace& at, std::int32_t width, EditOutcome& out)
{
    const TickRegion& r = at.region;
    int result = copySteps(doc, at, width, out);
    // The song is touched only after the copy has succeeded, since the paste buffer is also what
    // the undo entry is given. The document is marked modified before the deletion, so it counts
    // as changed even if the deletion fails part way.
    if (result == MmsStatus::Ok) {
        doc.setModifiedFlag(true);
        result = doc.songStream().MmsDeleteRegion(r.start, r.end, r.includeEnd);
    }
    out.saved = &doc.pasteBuffer();
    out.lower = r.start;
    out.upper = r.end;
    out.includeEnd = r.includeEnd;
    return result;
}

// Like cutSteps, it fills the paste buffer first, but it removes events through MmsEraseRegion,
// which also yields an edit id, instead of MmsDeleteRegion.
int eraseSteps(MidiSongDocument& doc, const EditPlace& at, std::int32_t width, EditOutcome& out)
{
    const TickRegion& r = at.region;
    int result = copySteps(doc, at, width, out);
    if (result == MmsStatus::Ok) {
        doc.setModifiedFlag(true);
        result = doc.songStream().MmsEraseRegion(r.start, r.end, r.includeEnd, 1, &out.editId);
    }
    out.saved = &doc.pasteBuffer();
    out.lower = r.start;
    out.upper = r.end;
    out.includeEnd = r.includeEnd;
    return result;
}

int moveSteps(MidiSongDocument& doc, const EditPlace& at, std::int32_t, EditOutcome& out)
{
    CStream& song = doc.songStream();
    doc.storeRegion();
    const TickRegion& r = at.region;
    // Uses a private stream, so moving a region leaves the paste buffer as it was. The stream
    // lives inside the outcome and not on this function's stack because the undo recording reads
    // it after the steps have returned.
    CStream& work = out.moved.emplace();
    long copied = 0;
    int result = CStream::MmsCopyRegion(&song, &work, r.start, r.start, r.end, r.includeEnd, 1, &copied);
    if (result == MmsStatus::Ok)
        result = song.MmsEraseRegion(r.start, r.end, r.includeEnd, 1, nullptr);
    if (result == MmsStatus::Ok) {
        work.MmsSelectAllEvent(0);
        result = CStream::MmsMergePhrase(&work, &song, at.cursor, &out.editId, &out.count);
        if (result != MmsStatus::Ok) {
            // The erased events go back where they were, never lost.
            song.MmsErasePhrase(out.editId);
            CStream::MmsMergePhrase(&work, &song, r.start, nullptr, nullptr);
            out.count = 0;
            out.editId = 0;
        }
    }
    // Only a completed move marks the document modified; the path that restores the events does
    // not.
    if (result == MmsStatus::Ok)
        doc.setModifiedFlag(true);
    out.saved = &work;
    out.lower = r.start;
    out.upper = r.end;
    out.includeEnd = r.includeEnd;
    return result;
}

int pasteSteps(MidiSongDocument& doc, const EditPlace& at, std::int32_t, EditOutcome& out)
{
    const int result =
        CStream::MmsMergePhrase(&doc.pasteBuffer(), &doc.songStream(), at.cursor, &out.editId, &out.count);
    if (result == MmsStatus::Ok) {
        doc.setModifiedFlag(true);
    } else {
        // What was merged before the failure goes again.
        doc.songStream().MmsErasePhrase(out.editId);
        // Count and id are cleared so that the caller does not report events that are no longer in
        // the song.
        out.count = 0;
        out.editId = 0;
    }
    return result;
}

int insertSteps(MidiSongDocument& doc, const EditPlace& at, std::int32_t, EditOutcome& out)
{
    CStream& song = doc.songStream();
    std::int32_t include = 0;
    doc.getStoredRegion(out.lower, out.upper, include);
    // The gap has the length of the region stored by the last copy, cut, erase or move, including
    // any silence at its ends. A stored region from 480 to 2400 opens 1920 ticks at the cursor.
    const std::int32_t width = out.upper - out.lower;
    int result = openGap(song, at.cursor, width);
    if (result == MmsStatus::Ok) {
        // The gap must exist before the merge; opening it afterwards would push the inserted
        // events along with the later ones.
        result = CStream::MmsMergePhrase(&doc.pasteBuffer(), &song, at.cursor, &out.editId, &out.count);
        if (result != MmsStatus::Ok) {
            // Undoes the steps in reverse order: first the merged events go by their id, then the
            // gap is closed, which brings the later events back to their old ticks.
            song.MmsErasePhrase(out.editId);
            song.MmsDeleteRegion(at.cursor, at.cursor + width, 0);
            out.count = 0;
            out.editId = 0;
        }
    }
    if (result == MmsStatus::Ok)
        doc.setModifiedFlag(true);
    return result;
}

// A gap of the width at the cursor; width 0: the region's length.
int spaceSteps(MidiSongDocument& doc, const EditPlace& at, std::int32_t width, EditOutcome& out)
{
    // With an explicit width the undo entry covers 0 to width, so only the difference carries
    // meaning. With width 0 it holds the sorted region ends: for a region from 480 to 2400, a gap
    // of 1920 ticks opens at the cursor.
    out.upper = width;
    if (width == 0) {
        out.lower = std::min(at.region.start, at.region.end);
        out.upper = std::max(at.region.start, at.region.end);
        width = out.upper - out.lower;
    }
    const int result = openGap(doc.songStream(), at.cursor, width);
    if (result == MmsStatus::Ok)
        doc.setModifiedFlag(true);
    return result;
}

// One row describes an edit for runEdit. The steps return an MmsStatus value and fill the outcome,
// but leave undo recording and view updates to the runner. A null steps pointer marks an edit that
// is not supported.
struct RegionEditKind {
    EditSteps steps;
    std::uint16_t undoKind;  // of a successful edit; 0: none
    AfterEdit after;
    const char* statusText;  // formatted with the count (or the width) and the edit id
};

// The rows are found by the numeric value of RegionEdit, so their order must match the
// enumerators, and a new enumerator needs its row at the same position.
constexpr RegionEditKind kRegionEdits[] = {
    {&copySteps, 0, AfterEdit::Nothing, MidiViewCore::kCopyText},
    {&cutSteps, MidiEdit::Cut, AfterEdit::Refresh, MidiViewCore::kCutText},
    {&eraseSteps, MidiEdit::Erase, AfterEdit::Move, MidiViewCore::kEraseText},
    {&moveSteps, MidiEdit::Move, AfterEdit::Refresh, MidiViewCore::kMoveText},
    {&pasteSteps, MidiEdit::Paste, AfterEdit::Refresh, MidiViewCore::kPasteText},
    {&insertSteps, MidiEdit::Insert, AfterEdit::Refresh, MidiViewCore::kInsertText},
    {&spaceSteps, MidiEdit::InsertSpace, AfterEdit::Refresh, MidiViewCore::kSpaceText},
    {nullptr, 0, AfterEdit::Nothing, MidiViewCore::kOverwriteText},
};

const RegionEditKind& kindOf(MidiViewCore::RegionEdit edit)
{
    return kRegionEdits[static_cast<std::size_t>(edit)];
}

} // namespace

// Needs an attached document; both callers check for one first. Events are reselected and the
// cursor moved before the beat map is reopened, and the contents hint goes last so that views
// redraw from the finished state.
void MidiViewCore::refresh(std::int32_t tick)
{
    m_document->selectRegionEvents();
    gotoTick(tick);
    reopenBeatMap();
    updateAllViews(MidiHint::ContentsChanged);
}

// Runs one edit from start to finish: check, capture the place, perform the steps, record undo,
// update the views. Count and id are outputs only and are reset to 0 at once, so early returns
// leave them at 0.
int MidiViewCore::runEdit(RegionEdit edit, long& count, std::uint16_t& editId, std::int32_t width)
{
    count = 0;
    editId = 0;
    const RegionEditKind& kind = kindOf(edit);
    // Tested before the document, so the user gets the message even when no document is attached.
    if (!kind.steps) {
        showNotSupported();
        return kNotSupported;
    }
    if (!m_document)
        return MmsStatus::NoStream;
    if (width < 0)
        return MmsStatus::BadData;
    MidiSongDocument& doc = *m_document;
    // Region and cursor are captured before the steps run, because the undo entry needs the place
    // as it was before the song changed. The cursor is the document's, not the one in this view's
    // newSet.
    EditPlace place;
    place.region.start = doc.regionStartTick();
    place.region.end = doc.regionEndTick();
    place.region.includeEnd = doc.regionEndIncluded();
    place.cursor = doc.cursorTick();
    EditOutcome out;
    const int result = kind.steps(doc, place, width, out);
    count = out.count;
    editId = out.editId;
    // A failed edit leaves no undo entry, and neither does a copy, whose undo kind is 0. This must
    // happen while the outcome is alive, since a move's saved stream is stored in it.
    if (result == MmsStatus::Ok && kind.undoKind != 0)
        doc.midiUndo().record(kind.undoKind, out.editId, out.saved, out.lower, out.upper, out.includeEnd, place.cursor);
    // The update does not depend on the result: a failed edit may still have changed the song or
    // rolled it back, so the views are refreshed in both cases.
    switch (kind.after) {
    case AfterEdit::Nothing:
        break;
    case AfterEdit::Move:
        gotoTick(doc.cursorTick());
        reopenBeatMap();
        updateAllViews(MidiHint::ContentsChanged);
        break;
    case AfterEdit::Refresh:
        refresh(doc.cursorTick());
        break;
    }
    return result;
}

int MidiViewCore::runEdit(RegionEdit edit, std::string& text, std::int32_t width)
{
    long count = 0;
    std::uint16_t id = 0;
    // Space counts no events, so its status text shows a width instead. A width of 0 is reported
    // as the region's length: ends at 2400 and 480 give 1920.
    if (edit == RegionEdit::Space) {
        count = width;
        if (width == 0 && m_document)
            count = std::abs(m_document->regionEndTick() - m_document->regionStartTick());
    }
    long reported = 0;
    // The runner resets its count argument to 0. For Space a throwaway variable takes that, which
    // keeps the width worked out above for the text.
    const int result = runEdit(edit, edit == RegionEdit::Space ? reported : count, id, width);
    text = format(kindOf(edit).statusText, count, id);
    return result;
}

int MidiViewCore::copyRegion(long& count)
{
    std::uint16_t id = 0;
    return runEdit(RegionEdit::Copy, count, id);
}

int MidiViewCore::cutRegion(long& count)
{
    std::uint16_t id = 0;
    return runEdit(RegionEdit::Cut, count, id);
}

int MidiViewCore::eraseRegion(long& count, std::uint16_t& editId)
{
    return runEdit(RegionEdit::Erase, count, editId);
}

int MidiViewCore::moveRegion(long& count, std::uint16_t& editId)
{
    return runEdit(RegionEdit::Move, count, editId);
}

int MidiViewCore::pasteBuffer(long& count, std::uint16_t& editId)
{
    return runEdit(RegionEdit::Paste, count, editId);
}

int MidiViewCore::insertRegion(long& count, std::uint16_t& editId)
{
    return runEdit(RegionEdit::Insert, count, editId);
}

int MidiViewCore::insertSpace(std::int32_t width)
{
    long count = 0;
    std::uint16_t id = 0;
    return runEdit(RegionEdit::Space, count, id, width);
}

int MidiViewCore::overwriteRegion(long& count, std::uint16_t& editId)
{
    return runEdit(RegionEdit::Overwrite, count, editId);
}

int MidiViewCore::copyText(std::string& text)
{
    return runEdit(RegionEdit::Copy, text);
}

int MidiViewCore::cutText(std::string& text)
{
    return runEdit(RegionEdit::Cut, text);
}

int MidiViewCore::eraseText(std::string& text)
{
    return runEdit(RegionEdit::Erase, text);
}

int MidiViewCore::insertText(std::string& text)
{
    return runEdit(RegionEdit::Insert, text);
}

int MidiViewCore::moveText(std::string& text)
{
    return runEdit(RegionEdit::Move, text);
}

int MidiViewCore::overwriteText(std::string& text)
{
    return runEdit(RegionEdit::Overwrite, text);
}

int MidiViewCore::pasteText(std::string& text)
{
    return runEdit(RegionEdit::Paste, text);
}

int MidiViewCore::spaceText(std::string& text, std::int32_t width)
{
    return runEdit(RegionEdit::Space, text, width);
}

// Returns 0 both when there was nothing to undo and when the undo worked; only the text tells them
// apart, being empty in the first case. Any other return value is the failure code, also with
// empty text.
int MidiViewCore::undoText(std::string& text)
{
    text.clear();
    if (!m_document)
        return 0;
    std::uint16_t id = 0;
    std::int32_t tick = 0;
    const int result = m_document->midiUndo().undo(&id, &tick);
    if (result == 0)
        return 0;
    if (result == 1) {
        // Undoing alters the song as well, so the document counts as modified. The cursor goes to
        // the tick delivered by the undo entry.
        m_document->setModifiedFlag(true);
        refresh(tick);
        // Id 0 means the edit had none, as with a cut, so the text without a number is used.
        text = id != 0 ? format(kUndoText, id) : std::string(kUndoPlainText);
        return 0;
    }
    // The inverse failed; the song may have changed all the same.
    m_document->setModifiedFlag(true);
    refresh(m_document->cursorTick());
    return result;
}

int MidiViewCore::editCopy()
{
    return editCommand(RegionEdit::Copy);
}

int MidiViewCore::editCut()
{
    return editCommand(RegionEdit::Cut);
}

int MidiViewCore::editErase()
{
    return editCommand(RegionEdit::Erase);
}

int MidiViewCore::editInsert()
{
    return editCommand(RegionEdit::Insert);
}

int MidiViewCore::editMove()
{
    return editCommand(RegionEdit::Move);
}

int MidiViewCore::editPaste()
{
    return editCommand(RegionEdit::Paste);
}

int MidiViewCore::editSpace(std::int32_t width)
{
    return editCommand(RegionEdit::Space, width);
}

int MidiViewCore::editCommand(RegionEdit edit, std::int32_t width)
{
    long count = 0;
    std::uint16_t id = 0;
    return runEdit(edit, count, id, width);
}

int MidiViewCore::editUndo()
{
    std::string text;
    return undoText(text);
}

// ---- play control ----

int MidiViewCore::startPlay()
{
    return GetPlayMidi()->MidStartPlay();
}

int MidiViewCore::stopPlay()
{
    return GetPlayMidi()->MidStopPlay();
}

int MidiViewCore::rewindSong()
{
    return GetPlayMidi()->MidReWindPlay();
}

int MidiViewCore::playFromCursor()
{
    // Starts from this view's own cursor, whereas the region edits take the document's cursor.
    return GetPlayMidi()->MidSeekPlay(newSet.cursorTick);
}

int MidiViewCore::loopPlayRegion()
{
    if (!m_document)
        return MmsStatus::NoStream;
    return GetPlayMidi()->MidLoopPlay(
        m_document->regionStartTick(), m_document->regionPointerTick(), m_document->regionEndTick(), -1);
}

int MidiViewCore::startRecording()
{
    return GetRecMidi()->MidStartRec();
}

int MidiViewCore::stopRecording()
{
    return GetRecMidi()->MidStopRec();
}

// Sounds the given record, or the one at this view's oldSet index when null is passed. Missing
// songs, unreadable records and kinds that soundsAtOnce rejects end it silently.
void MidiViewCore::playCurrentEvent(const tagAEFORM* record)
{
    tagAEFORM event{};
    if (record) {
        event = *record;
    } else {
        CStream* song = GetPhrsClass();
        if (!song)
            return;
        // The read yields a pointer into the stream, so the record is copied while the lock is
        // held. The lock ends with this block, and the event is then played without blocking the
        // song.
        std::scoped_lock lock(*song);
        tagAEFORM* shown = nullptr;
        if (song->MmsReadShowRec(oldSet.index, &shown) != MmsStatus::Ok || !shown)
            return;
        event = *shown;
    }
    if (soundsAtOnce(event.kind()))
        GetPlayMidi()->MidImmdPlay(&event, 1920);
}

// ---- filters and settings ----

void MidiViewCore::setChannelFilter(const CChannelBit& filter)
{
    if (!m_document)
        return;
    m_document->setChannelFilter(filter);
    // Besides being stored in the document, the line part of the filter is handed to the MIDI
    // library, before the views are told.
    MidSetLineFilter(static_cast<std::uint32_t>(filter.Line()));
    updateAllViews(MidiHint::ChannelFilter);
}

void MidiViewCore::setTrackFilter(const CTrackBit& filter)
{
    if (!m_document)
        return;
    m_document->setTrackFilter(filter);
    updateAllViews(MidiHint::TrackFilter);
}

void MidiViewCore::setEventFilter(const CEventBit& filter)
{
    if (!m_document)
        return;
    m_document->setEventFilter(filter);
    updateAllViews(MidiHint::EventFilter);
}

void MidiViewCore::setInsertLine(std::uint8_t line)
{
    if (m_document)
        m_document->setInsertLine(line);
}

void MidiViewCore::setInsertTrack(std::uint8_t track)
{
    if (m_document)
        m_document->setInsertTrack(track);
}

void MidiViewCore::storeCursorTick()
{
    if (m_document)
        m_document->setEditTick(newSet.cursorTick);
}

void MidiViewCore::reopenBeatMap()
{
    if (!m_document)
        return;
    // Reopens the map on the present song, since an edit may have changed the events it was built
    // from. Measure and grid calculations use this map, so views get the BeatMap hint only
    // afterwards.
    m_document->measureMap().OpenBeatMan(&m_document->songStream());
    updateAllViews(MidiHint::BeatMap);
}

void MidiViewCore::notifyValueEvents()
{
    updateAllViews(MidiHint::ValueEvents);
}

void MidiViewCore::clearUndo()
{
    if (m_document)
        m_document->midiUndo().clear();
}

void MidiViewCore::redrawAll()
{
    if (m_document)
        m_document->setFullRedraw(true);
    invalidateClient();
}

// Works out the scroll bar's limits and position in quarter-note units. On false the outputs are
// untouched, as there is no song or the visible width could not be determined.
bool MidiViewCore::horzScrollRange(int& low, int& high, int& position)
{
    std::int32_t left = 0;
    std::int32_t width = 0;
    CStream* song = GetPhrsClass();
    if (!song || visibleTicks(left, width) != 0)
        return false;
    // Rounds a tick down to a grid line, counted from the start of the signature valid there; the
    // step is at least 1 to avoid dividing by zero. Integer division rounds towards zero, so ticks
    // before the start need one step less: -400 with start 0 and step 1920 gives -1920, not 0.
    const auto rounded = [this](std::int64_t tick, bool major) {
        const Signature signature = signatureAt(static_cast<std::int32_t>(tick));
        std::int32_t majorStep = 0;
        std::int32_t minorStep = 0;
        gridSteps(GetMeasClass(), &majorStep, &minorStep);
        const std::int32_t step = std::max(1, major ? majorStep : minorStep);
        std::int64_t q = (tick - signature.start) / step;
        if ((tick - signature.start) % step != 0 && tick < signature.start)
            --q;
        return signature.start + q * step;
    };
    // The same rounding down for scroll units: -1 becomes -1 and not 0, while -1920 divides evenly
    // and becomes -4.
    const auto units = [](std::int64_t tick) {
        std::int64_t q = tick / kScrollUnit;
        if (tick % kScrollUnit != 0 && tick < 0)
            --q;
        return static_cast<int>(q);
    };
    // The range begins a tenth of the visible width before the first event and ends seven tenths
    // before the last, which leaves the final events on screen. With width 4000, a top tick of 0
    // gives -400 and a bottom tick of 10000 gives 7200, before rounding to the grid.
    const std::int64_t lowTick = rounded(song->MmsGetTopTick() - static_cast<std::int64_t>(width) * 10 / 100, true);
    const std::int64_t highTick = rounded(song->MmsGetBottomTick() - static_cast<std::int64_t>(width) * 70 / 100, false);
    low = units(lowTick);
    // A short song could put the end before the beginning. Raising it to low keeps the range valid
    // and meets the condition of the clamp that follows.
    high = std::max(low, units(highTick));
    position = std::clamp(units(newSet.origin), low, high);
    return true;
}

void MidiViewCore::updateHorzScrollBar()
{
    if (!horzBarCreated)
        return;
    int low = 0;
    int high = 0;
    int position = 0;
    if (horzScrollRange(low, high, position))
        setHorzScrollBar(low, high, position);
}

// Tells whether the focus arrived no more than 100 clock units ago: with focus at 5000, a call at
// 5100 still counts and one at 5101 does not. OnSetFocus reads the same clock, which keeps the two
// times comparable.
bool MidiViewCore::isFocusClick() const
{
    const std::uint32_t now = m_clock ? m_clock() : MidTimeGetTime();
    return now - m_focusTime <= 100;
}

// ---- commands ----

bool MidiViewCore::updatePasteCommand()
{
    CStream* buffer = GetBuffClass();
    return buffer && buffer->MmsDataRecCount() > 0;
}

bool MidiViewCore::updateRegionCommand()
{
    return m_document && m_document->isRegionActive() != 0;
}

bool MidiViewCore::updateUndoCommand()
{
    return m_document && m_document->midiUndo().canUndo();
}

bool MidiViewCore::updateLoopPlayCommand()
{
    return updateRegionCommand();
}

bool MidiViewCore::updateMidiPortsCommand()
{
    CDevice device;
    return device.GetRecMode() <= 11 && device.GetPlayMode() < 2;
}

namespace {
// Tool windows, filters, keyboard, play panel, region, edit command, data
// list: nothing at this level.
constexpr int kEmptyCommands[] = {671, 680, 681, 683, 686, 687, 690, 704, 2713, 2715, 2716, 2718, 2719, 2722, 2723, 2725};
}

// The result says whether the id belongs to this level, not whether the action succeeded. Status
// codes from edits and playback are dropped here.
bool MidiViewCore::onCommand(int id)
{
    namespace C = MidiViewCommand;
    switch (id) {
    case C::PlayFromCursor:
    case C::PlayStartFromCursor:
        playFromCursor();
        return true;
    case C::LoopPlay:
    case C::LoopPlayRegion:
        loopPlayRegion();
        return true;
    case C::Play:
    case C::PlayStart:
        startPlay();
        return true;
    case C::Rewind:
    case C::RewindToStart:
        rewindSong();
        return true;
    case C::StopPlay:
    case C::StopPlayToo:
        stopPlay();
        return true;
    case C::RegionFrom:
        onRegionFrom();
        return true;
    case C::RegionThru:
        onRegionThru();
        return true;
    case C::EditCopy:
        editCopy();
        return true;
    case C::EditCut:
        editCut();
        return true;
    case C::EditPaste:
        editPaste();
        return true;
    case C::EditClear:
        editErase();
        return true;
    case C::EditUndo:
        editUndo();
        return true;
    case C::InsertClipboard:
        editInsert();
        return true;
    case C::MoveRegion:
        editMove();
        return true;
    case C::Overwrite: {
        std::string text;
        overwriteText(text);
        return true;
    }
    case C::InsertSpace:
        // Width 0 asks for a gap as long as the region, which is why commandState enables this
        // command only while a region is active.
        editSpace(0);
        return true;
    case C::ChooseFont:
        onChooseFont();
        return true;
    case C::LineColors:
        onLineColors();
        return true;
    case C::MidiPorts:
        onMidiPorts();
        return true;
    case C::SmfWizard:
    case C::OpenSmfWizard:
        onSmfWizard();
        return true;
    case C::StepPlay:
        s_stepPlay = !s_stepPlay;
        return true;
    default:
        // Ids in the empty list are reported as handled though nothing is done, so the caller does
        // not look further for a handler.
        return std::find(std::begin(kEmptyCommands), std::end(kEmptyCommands), id) != std::end(kEmptyCommands);
    }
}

// Returns whether the id is known here; the outputs matter only then. Commands without a condition
// of their own stay enabled and unchecked through the default branch.
bool MidiViewCore::commandState(int id, bool& enabled, bool& checked)
{
    namespace C = MidiViewCommand;
    enabled = true;
    checked = false;
    switch (id) {
    case C::LoopPlay:
        enabled = updateLoopPlayCommand();
        return true;
    case C::EditCopy:
    case C::EditCut:
    case C::EditClear:
    case C::MoveRegion:
    case C::InsertSpace:
        enabled = updateRegionCommand();
        return true;
    case C::EditPaste:
    case C::InsertClipboard:
    case C::Overwrite:
        enabled = updatePasteCommand();
        return true;
    case C::EditUndo:
        enabled = updateUndoCommand();
        return true;
    case C::MidiPorts:
        enabled = updateMidiPortsCommand();
        return true;
    case C::StepPlay:
        checked = s_stepPlay;
        return true;
    default:
        return isViewCommand(id);
    }
}

bool MidiViewCore::isViewCommand(int id)
{
    namespace C = MidiViewCommand;
    // Must hold the same ids as the cases in onCommand. A command added there but not here, and
    // without a case in commandState, would be reported as unknown when its state is asked for.
    static constexpr int kCommands[] = {C::ChooseFont, C::LineColors, C::MidiPorts, C::SmfWizard, C::PlayFromCursor,
        C::LoopPlay, C::Play, C::Rewind, C::StopPlay, C::LoopPlayRegion, C::RewindToStart, C::PlayStart,
        C::PlayStartFromCursor, C::StopPlayToo, C::RegionFrom, C::RegionThru, C::InsertClipboard, C::MoveRegion,
        C::Overwrite, C::InsertSpace, C::OpenSmfWizard, C::StepPlay, C::EditClear, C::EditCopy, C::EditCut,
        C::EditPaste, C::EditUndo};
    return std::find(std::begin(kCommands), std::end(kCommands), id) != std::end(kCommands)
        || std::find(std::begin(kEmptyCommands), std::end(kEmptyCommands), id) != std::end(kEmptyCommands);
}

// ---- keys, focus, scrolling, size ----

void MidiViewCore::OnKeyDown(int key, bool altDown)
{
    if (key == vk::Shift)
        s_shiftHeld = true;
    if (key == vk::Control)
        s_ctrlHeld = true;
    if (altDown)
        s_altHeld = true;
    // Modifier flags are updated above before the function key is handled, because onFunctionKey
    // reads them to choose between variants. Keys in this range without a case there have no
    // effect.
    if (key >= vk::F1 && key <= vk::F24) {
        beginWaitCursor();
        onFunctionKey(key);
        endWaitCursor();
    }
}

void MidiViewCore::OnKeyUp(int key, bool altDown)
{
    if (key == vk::Shift)
        s_shiftHeld = false;
    if (key == vk::Control)
        s_ctrlHeld = false;
    if (altDown)
        s_altHeld = false;
}

void MidiViewCore::onFunctionKey(int key)
{
    switch (key) {
    case vk::F2:
        // Recording and playback are stopped before the rewind, so the song position is not moved
        // under a running player.
        stopRecording();
        stopPlay();
        rewindSong();
        break;
    case vk::F3:
        stopRecording();
        stopPlay();
        break;
    case vk::F4:
        // Ctrl is tested first, so Ctrl and Shift held together start the loop.
        if (s_ctrlHeld)
            loopPlayRegion();
        else if (s_shiftHeld)
            playFromCursor();
        else
            startPlay();
        break;
    case vk::F5:
        startRecording();
        break;
    case vk::F9:
        if (s_shiftHeld)
            markRegionPointer();
        else
            markRegionStart();
        break;
    case vk::F10:
        markRegionEnd();
        break;
    default:
        break;
    }
}

void MidiViewCore::OnSetFocus()
{
    m_focusTime = m_clock ? m_clock() : MidTimeGetTime();
    m_hasFocus = true;
}

void MidiViewCore::OnKillFocus()
{
    m_hasFocus = false;
    // Once the focus is gone, the key releases go to another window. Without this reset a modifier
    // held during the switch would seem pressed until its next release here.
    s_shiftHeld = false;
    s_ctrlHeld = false;
    s_altHeld = false;
}

void MidiViewCore::OnHScroll(int code, int thumbPosition)
{
    CGraphUpd request;
    switch (code) {
    case ScrollCode::LineLeft:
    case ScrollCode::LineRight:
        // Shift suppresses line and page scrolling entirely, and no request is sent. Ctrl changes
        // a line step from a grid line to a minor step.
        if (s_shiftHeld)
            return;
        request.keyCode = static_cast<std::uint8_t>(code == ScrollCode::LineLeft ? vk::Left : vk::Right);
        request.direction = code == ScrollCode::LineLeft ? -1 : 1;
        request.kind = s_ctrlHeld ? GraphRequest::MinorStep : GraphRequest::GridLine;
        break;
    case ScrollCode::PageLeft:
    case ScrollCode::PageRight: {
        std::int32_t left = 0;
        std::int32_t width = 0;
        if (s_shiftHeld || visibleTicks(left, width) != 0)
            return;
        request.keyCode = static_cast<std::uint8_t>(code == ScrollCode::PageLeft ? vk::PageUp : vk::PageDown);
        request.direction = code == ScrollCode::PageLeft ? -1 : 1;
        request.kind = GraphRequest::PageTicks;
        // A page is the visible width in ticks, so the request needs a successful visibleTicks
        // call; if that fails, the scroll is ignored.
        request.tickLength = width;
        break;
    }
    case ScrollCode::ThumbTrack:
        request.kind = GraphRequest::ScrollTicks;
        // The thumb gives an absolute position in scroll units, while the request wants a distance
        // from the current origin. Thumb 4 with the origin at 1200 gives 1920 - 1200 = 720 ticks.
        request.tick = thumbPosition * kScrollUnit - newSet.origin;
        break;
    case ScrollCode::Left:
    case ScrollCode::Right:
        request.keyCode = static_cast<std::uint8_t>(code == ScrollCode::Left ? vk::Home : vk::End);
        request.direction = code == ScrollCode::Left ? -1 : 1;
        request.kind = GraphRequest::ToEnd;
        break;
    default:
        return;
    }
    sendRequest(request);
}

void MidiViewCore::noteSized(int cx, int cy)
{
    // An empty size, such as that of a minimised window, does not use up the one-time request; it
    // waits for the first real size.
    if (cx == 0 || cy == 0 || !firstSizePending)
        return;
    // Cleared before the other views are asked, so a further size notice arriving during their
    // answers does not start a second round.
    firstSizePending = false;
    // Every other view answers with its own position, which this one takes.
    updateOtherViews(MidiHint::FirstSized);
}

// Either moves the cursor along with playback or keeps it in place and only follows with the view.
// In the second case the origin hint goes out before the play position, so views place the marker
// with the new origin.
void MidiViewCore::followPlayPosition(std::int32_t tick)
{
    if (cursorFollowsPlay) {
        gotoTick(tick);
        return;
    }
    if (followTick(tick))
        updateAllViews(MidiHint::OriginJumped);
    updateAllViews(MidiHint::PlayPosition);
}

bool MidiViewCore::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
{
    namespace M = MidiViewMessage;
    switch (message) {
    case M::PlayPosition:
        // Position reports for other play modes are ignored but still count as handled. The tick
        // comes back from the pointer-sized parameter with its sign intact.
        if (wParam == M::kFollowedPlayMode)
            followPlayPosition(static_cast<std::int32_t>(lParam));
        return true;
    case M::Recorded:
        updateAllViews(MidiHint::Recorded);
        return true;
    case M::StopAll:
        stopPlay();
        stopRecording();
        return true;
    case M::StopRecording:
        stopRecording();
        return true;
    case M::StartRecording:
        startRecording();
        return true;
    case M::Rewind:
        rewindSong();
        return true;
    case M::StopPlay:
        stopPlay();
        return true;
    case M::StartPlay:
        startPlay();
        return true;
    case M::PlayFromCursor:
        playFromCursor();
        return true;
    case M::LoopPlay:
        loopPlayRegion();
        return true;
    default:
        return false;
    }
}

// Receives the hints this and other views send through the hub. After a cursor request it reports
// the position to the main frame and then saves the cursor as the document's edit tick.
void MidiViewCore::OnUpdate(MidiViewObserver* sender, int hint, const CGraphUpd*)
{
    switch (hint) {
    case MidiHint::ApplyRequest:
    case MidiHint::Request:
    case MidiHint::ReportCursor:
        postPosition();
        storeCursorTick();
        break;
    case MidiHint::FirstSized:
        // The view that asked must not answer itself, or its own position would be sent to the
        // others instead of theirs being taken.
        if (sender != this)
            broadcastPosition();
        break;
    case MidiHint::ReportRegion:
        postRegion();
        break;
    default:
        break;
    }
}
