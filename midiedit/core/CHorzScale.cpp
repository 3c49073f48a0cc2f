/*
 * Turns cursor requests into a new cursor, scroll and zoom state for a MIDI view, and draws the
 * time ruler from the state last drawn. NewViewPosition first moves the cursor by tick or by
 * record index, which looks up its counterpart in the song stream, and then adjusts the horizontal
 * origin and the top row around it. The operations write newSet but mostly measure the window with
 * oldSet, so the two must stay apart until the view has drawn. Grid steps depend on the time
 * signature the shared measure map looked up last, so signatureAt has to run before majorAt or
 * minorAt. Playback following swaps the origin of every view through the static s_follow.
 */
#include "midiedit/core/CHorzScale.h"

#include "libs/dwmms/CMeasure.h"
#include "libs/dwmms/CStream.h"
#include "libs/dwmms/MidFunctions.h"
#include "libs/dwmms/MmsStatus.h"
#include "midiedit/core/CGraphUpd.h"
#include "midiedit/core/ScaleCanvas.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

std::int32_t CHorzScale::s_playTick = 0;
std::uint16_t CHorzScale::s_generation = 0;
bool CHorzScale::s_cursorVisible = false;
// While this is set, originOf returns followOrigin instead of origin for every view of the
// process, so changing it shifts all tick and pixel conversions at once.
bool CHorzScale::s_follow = false;

namespace {

struct Steps {
    std::int32_t major;
    std::int32_t minor;
};
using GridTable = std::array<Steps, CHorzScale::kZoomCount>;

// Grid steps (between ruler lines / of the cursor's grid moves) by zoom index.
constexpr GridTable kTableA{{{30, 7}, {120, 30}, {240, 60}, {720, 240}, {720, 240}, {1440, 720}, {2880, 720}, {5760, 1440}}};
constexpr GridTable kTableB{{{30, 7}, {120, 30}, {240, 60}, {960, 240}, {960, 240}, {1920, 960}, {1920, 960}, {3840, 960}}};
constexpr GridTable kTableC{{{30, 7}, {120, 30}, {240, 60}, {720, 240}, {720, 240}, {2160, 720}, {2160, 720}, {4320, 2160}}};
constexpr GridTable kTableD{{{30, 7}, {120, 30}, {120, 30}, {480, 120}, {1440, 480}, {1440, 480}, {2880, 480}, {5760, 1440}}};
constexpr GridTable kTableE{{{30, 7}, {120, 30}, {120, 30}, {480, 120}, {1920, 480}, {1920, 480}, {1920, 480}, {3840, 1920}}};
constexpr GridTable kTableF{{{30, 7}, {120, 30}, {120, 30}, {480, 120}, {960, 480}, {960, 480}, {2880, 960}, {5760, 2880}}};

// When scaled is set, the table's longer steps are written for four beats and must go through
// scaledStep before use.
struct GridChoice {
    const GridTable* table;
    bool scaled;
};

// Picks the step table from the beat length in ticks and the beats in a measure. Beat counts of 1,
// 2, 4 or 8 take table E and 9 takes table C, whatever the listed beat length. The 3, 6 and 12
// group and the remaining counts, such as 5 or 7, depend on the beat length, and those remaining
// counts are also scaled.
GridChoice chooseGrid(int beatLength, int beats)
{
    const bool binary = beats == 1 || beats == 2 || beats == 4 || beats == 8;
    const bool ternary = beats == 3 || beats == 6 || beats == 12;
    const bool nine = beats == 9;
    const auto pick = [&](const GridTable& forTernary, const GridTable& forOther) -> GridChoice {
        if (binary)
            return {&kTableE, false};
        if (ternary)
            return {&forTernary, false};
        if (nine)
            return {&kTableC, false};
        return {&forOther, true};
    };
    switch (beatLength) {
    case 30:
    case 60:
    case 120:
    case 240:
        return pick(kTableA, kTableB);
    case 480:
    case 1920:
        return pick(kTableD, kTableE);
    case 960:
        return pick(kTableF, kTableE);
    default:
        return {&kTableE, false};
    }
}

// Stretches a four-beat step to the real number of beats. With five beats of 240 ticks, table B's
// 960 becomes 960 / 4 * 5 = 1200, exactly one measure. Steps up to 480 stay as they are.
std::int32_t scaledStep(std::int32_t step, int beats)
{
    return step > 480 ? step / 4 * beats : step;
}

} // namespace

// The class-wide state (play tick, follow flag ...) belongs to every view: a
// view opened during playback leaves the others' follow state alone.
CHorzScale::CHorzScale()
{
    // Starts one major step before tick 0, so that tick 0 is not jammed against the left edge. At
    // the default zoom this is -1920, already a multiple of the 24 ticks in a pixel.
    newSet.origin = oldSet.origin = roundToPixel(-kTableE[kDefaultZoom].major);
}

void CHorzScale::resetClassState()
{
    s_playTick = 0;
    s_generation = 0;
    s_cursorVisible = false;
    s_follow = false;
}

// Division that rounds down for negative values too, where C++ rounds toward zero. Tick -1 divided
// by 1920 gives -1, not 0, so grid lines and measures before tick 0 fall in the right place.
std::int32_t CHorzScale::floorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return static_cast<std::int32_t>(q);
}

int CHorzScale::ticksPerPixel(int zoom) const
{
    return kTicksPerPixel[static_cast<std::size_t>(std::clamp(zoom, 0, kZoomCount - 1))];
}

// Maps through the old set, so the result matches what is on the screen and not a position that
// was just requested.
int CHorzScale::TickToPix(std::int32_t tick) const
{
    return (tick - originOf(oldSet)) / ticksPerPixel(oldSet.zoom) + leftMargin + area.left;
}

std::int32_t CHorzScale::PixToTick(int x) const
{
    return (x - leftMargin - area.left) * ticksPerPixel(oldSet.zoom) + originOf(oldSet);
}

// Works like TickToPix but with the new set's origin and a given zoom, which lets HorzZoom compare
// two zooms before it commits one.
int CHorzScale::tickToPixAt(std::int32_t tick, int zoom) const
{
    return (tick - originOf(newSet)) / ticksPerPixel(zoom) + leftMargin + area.left;
}

std::int32_t CHorzScale::pixToTickAt(int x, int zoom) const
{
    return (x - leftMargin - area.left) * ticksPerPixel(zoom) + originOf(newSet);
}

// Rounds down to a whole pixel at the old zoom. The base is a multiple of every ticks-per-pixel
// value, so adding it changes no remainder but keeps the dividend from going negative. At 24 ticks
// per pixel, -50 leaves 22 and becomes -72.
std::int32_t CHorzScale::roundToPixel(std::int32_t tick) const
{
    return tick - static_cast<std::int32_t>((static_cast<std::int64_t>(tick) + kRoundingBase) % ticksPerPixel(oldSet.zoom));
}

// Measures with the old set. For a row view it returns 1 and leaves both outputs untouched, so
// callers must test the result before using them.
int CHorzScale::visibleTicks(std::int32_t& left, std::int32_t& width) const
{
    if (IsRView())
        return 1;
    left = PixToTick(area.left + leftMargin);
    width = PixToTick(area.right) - left;
    return 0;
}

// Reads the beat fields the map holds at this moment and does no lookup of its own. Either output
// may be null. Without a map it uses table E with four beats.
void CHorzScale::gridSteps(CMeasure* map, std::int32_t* major, std::int32_t* minor, int zoom) const
{
    const int z = std::clamp(zoom < 0 ? static_cast<int>(oldSet.zoom) : zoom, 0, kZoomCount - 1);
    GridChoice choice{&kTableE, false};
    int beats = 4;
    if (map) {
        beats = map->m_nBeatNum;
        choice = chooseGrid(map->m_nBeatLen, beats);
    }
    const Steps steps = (*choice.table)[static_cast<std::size_t>(z)];
    if (major)
        *major = choice.scaled ? scaledStep(steps.major, beats) : steps.major;
    if (minor)
        *minor = choice.scaled ? scaledStep(steps.minor, beats) : steps.minor;
}

void CHorzScale::beatLengths(CMeasure* map, std::int32_t* measureTicks, std::int32_t* beatTicks) const
{
    const std::int32_t beat = map ? map->m_nBeatLen : 480;
    const std::int32_t beats = map ? map->m_nBeatNum : 4;
    if (measureTicks)
        *measureTicks = beat * beats;
    if (beatTicks)
        *beatTicks = beat;
}

// Moves the map to the signature in force at the tick, a side effect that majorAt and minorAt
// build on. Without a map the default covers the whole tick range with four beats of 480. Beat
// length and count are raised to at least 1.
CHorzScale::Signature CHorzScale::signatureAt(std::int32_t tick) const
{
    Signature signature;
    CMeasure* map = const_cast<CHorzScale*>(this)->GetMeasClass();
    if (!map)
        return signature;
    map->CurBeatInfo(tick);
    signature.start = static_cast<std::int32_t>(map->m_lRgnStart);
    signature.end = static_cast<std::int32_t>(map->m_lRgnEnd);
    signature.beatLength = std::max<int>(1, map->m_nBeatLen);
    signature.beats = std::max<int>(1, map->m_nBeatNum);
    return signature;
}

// Ignores its argument and uses the map's current signature, so signatureAt must have been called
// for the wanted tick just before. The result is at least 1 because callers divide by it.
std::int32_t CHorzScale::majorAt(const Signature&) const
{
    std::int32_t major = 0;
    gridSteps(const_cast<CHorzScale*>(this)->GetMeasClass(), &major, nullptr);
    return std::max(1, major);
}

std::int32_t CHorzScale::minorAt(const Signature&) const
{
    std::int32_t minor = 0;
    gridSteps(const_cast<CHorzScale*>(this)->GetMeasClass(), nullptr, &minor);
    return std::max(1, minor);
}

// Finds the last grid line at or before s, counting lines from the start of the signature and not
// from tick 0. With start 0 and step 1920, s = 2500 gives 1920 and s = -100 gives -1920.
std::int32_t CHorzScale::alignedOrigin(std::int32_t s, std::int32_t step, const Signature& signature) const
{
    const std::int64_t aligned =
        signature.start + static_cast<std::int64_t>(floorDiv(static_cast<std::int64_t>(s) - signature.start, step)) * step;
    return roundToPixel(static_cast<std::int32_t>(aligned));
}

// ---- the song stream ----

std::int32_t CHorzScale::showCount() const
{
    CStream* song = const_cast<CHorzScale*>(this)->GetPhrsClass();
    return song ? static_cast<std::int32_t>(song->MmsShowRecCount()) : 0;
}

std::int32_t CHorzScale::topTick() const
{
    CStream* song = const_cast<CHorzScale*>(this)->GetPhrsClass();
    return song ? static_cast<std::int32_t>(song->MmsGetTopTick()) : 0;
}

std::int32_t CHorzScale::bottomTick() const
{
    CStream* song = const_cast<CHorzScale*>(this)->GetPhrsClass();
    return song ? static_cast<std::int32_t>(song->MmsGetBottomTick()) : 0;
}

// Leaves tick unchanged when it returns false, which tickDistance relies on for its default of 0.
bool CHorzScale::readShown(std::int32_t index, std::int32_t& tick) const
{
    CStream* song = const_cast<CHorzScale*>(this)->GetPhrsClass();
    if (!song)
        return false;
    // The record pointer leads into data read from the stream, so the lock is held until the tick
    // has been copied out.
    std::scoped_lock lock(*song);
    tagAEFORM* record = nullptr;
    if (song->MmsReadShowRec(index, &record) != MmsStatus::Ok || !record)
        return false;
    tick = record->tick();
    return true;
}

// Seeks to the tick and takes the next shown record from there. False means there is no stream,
// the seek failed or no shown record follows, and the outputs are then unchanged.
bool CHorzScale::firstShownFrom(std::int32_t tick, std::int32_t& index, std::int32_t& recordTick) const
{
    CStream* song = const_cast<CHorzScale*>(this)->GetPhrsClass();
    if (!song)
        return false;
    // Seek, read and position query build on the stream's current position, so one lock has to
    // span all three.
    std::scoped_lock lock(*song);
    long t = tick;
    if (song->MmsSeekTickTop(&t) != MmsStatus::Ok)
        return false;
    tagAEFORM* record = nullptr;
    if (song->MmsNextShowRec(&record) != MmsStatus::Ok || !record)
        return false;
    index = static_cast<std::int32_t>(song->MmsCurShowRecPos());
    recordTick = record->tick();
    return true;
}

// ---- index and tick operations ----

void CHorzScale::setIndex(std::int32_t index)
{
    beforeFirst = false;
    pastEnd = false;
    const std::int32_t n = showCount();
    // Stepping above the first record is remembered in beforeFirst, and the index is brought back
    // to 1 if there are records.
    if (index <= 0) {
        beforeFirst = true;
        index = n > 0 ? 1 : 0;
    }
    // Index n + 1 stands for the place after the last record. With 20 records, a request for 25
    // gives index 21 with the cursor at the bottom tick.
    if (index > n) {
        pastEnd = true;
        newSet.index = n + 1;
        newSet.cursorTick = newSet.recordTick = bottomTick();
        return;
    }
    std::int32_t tick = 0;
    if (readShown(index, tick)) {
        newSet.index = index;
        newSet.cursorTick = newSet.recordTick = tick;
    } else {
        newSet.index = 1;
        newSet.cursorTick = newSet.recordTick = 0;
    }
}

// The cursor keeps the requested tick even where no record lies, while recordTick and index go to
// the first shown record from there on. Outside the song they go to the nearer end.
void CHorzScale::setTick(std::int32_t tick)
{
    newSet.cursorTick = tick;
    const std::int32_t top = topTick();
    const std::int32_t bottom = bottomTick();
    if (tick < top) {
        newSet.recordTick = top;
        indexToEnd(-1);
    } else if (tick > bottom) {
        newSet.recordTick = bottom;
        indexToEnd(+1);
    } else {
        std::int32_t index = 0;
        std::int32_t recordTick = 0;
        if (firstShownFrom(tick, index, recordTick)) {
            newSet.index = index;
            newSet.recordTick = recordTick;
        } else {
            // The tick lies inside the song but no shown record follows it, so the index goes to
            // the place after the last one.
            newSet.index = showCount() + 1;
            newSet.recordTick = bottom;
        }
    }
}

void CHorzScale::indexToEnd(std::int16_t direction)
{
    if (direction < 0) {
        beforeFirst = true;
        pastEnd = false;
        newSet.index = 1;
        newSet.topIndex = 1;
    } else {
        beforeFirst = false;
        pastEnd = true;
        const std::int32_t n = showCount();
        newSet.index = n + 1;
        // Leaves room for the empty place after the last record in the bottom row. With 100
        // records and 20 rows the top index is 82, so the rows run from 82 to 101.
        newSet.topIndex = std::max(1, n - visibleRows + 2);
    }
}

// Scrolls a row view just when the index leaves the visible rows. With 20 rows from index 1 and
// the old cursor on 20, moving to 21 sets the top to 21 - 19 = 2, so the list moves by one row.
void CHorzScale::keepIndexVisible(std::int32_t index)
{
    if (!IsRView())
        return;
    newSet.index = index;
    if (index < newSet.topIndex)
        newSet.topIndex = index;
    else if (index > newSet.topIndex + visibleRows - 1)
        newSet.topIndex = index - std::min(oldSet.index - oldSet.topIndex, visibleRows - 1);
}

// Keeps the cursor in the row it had in the old set. If the old index was 15 with top 10, index 50
// gets top 45. The top is limited so that the list does not scroll beyond the place after the last
// record, and never drops below 1.
void CHorzScale::placeIndex(std::int32_t index)
{
    if (!IsRView())
        return;
    newSet.index = index;
    const std::int32_t row = std::clamp(oldSet.index - oldSet.topIndex, 0, std::max(0, visibleRows - 1));
    std::int32_t top = index - row;
    top = std::min(top, std::max(1, showCount() - visibleRows + 2));
    newSet.topIndex = std::max(1, top);
}

// Derives index and recordTick from the cursor tick without touching the rows or the end flags,
// unlike setTick. If no shown record follows a tick inside the song, both keep their values.
void CHorzScale::syncIndexToTick()
{
    const std::int32_t tick = newSet.cursorTick;
    if (tick < topTick()) {
        newSet.index = 1;
        newSet.recordTick = topTick();
    } else if (tick > bottomTick()) {
        newSet.index = showCount() + 1;
        newSet.recordTick = bottomTick();
    } else {
        std::int32_t index = 0;
        std::int32_t recordTick = 0;
        if (firstShownFrom(tick, index, recordTick)) {
            newSet.index = index;
            newSet.recordTick = recordTick;
        }
    }
}

void CHorzScale::syncTickToIndex()
{
    std::int32_t tick = 0;
    if (newSet.index > showCount())
        tick = bottomTick();
    else if (!readShown(newSet.index, tick))
        tick = 0;
    newSet.cursorTick = newSet.recordTick = tick;
}

// The result is signed, and negative when index2 lies earlier. Indexes outside the list count as
// the song's top or bottom tick.
std::int32_t CHorzScale::tickDistance(std::int32_t index1, std::int32_t index2)
{
    const auto tickOf = [this](std::int32_t index) {
        if (index <= 1)
            return topTick();
        if (index > showCount())
            return bottomTick();
        std::int32_t tick = 0;
        readShown(index, tick);
        return tick;
    };
    return tickOf(index2) - tickOf(index1);
}

// Scrolls when the tick leaves the band from 10 to 85 percent of the visible width. A negative
// direction tests the left limit, a positive one the right limit, and 0 tests both. The cursor is
// set first, so that row views get it as well.
void CHorzScale::keepTickVisible(std::int32_t tick, int direction)
{
    newSet.cursorTick = tick;
    std::int32_t left = 0;
    std::int32_t width = 0;
    if (visibleTicks(left, width) != 0)
        return;
    const std::int32_t low = left + width * 10 / 100;
    const std::int32_t high = left + width * 85 / 100;
    if (!((direction <= 0 && tick < low) || (direction >= 0 && tick > high)))
        return;
    // A tick beyond the left limit is put near 70 percent and one beyond the right limit near 10,
    // leaving room in the direction of travel. With left 0, width 10000 and tick 9000, s is 8000,
    // and a major step of 1920 gives origin 7680.
    const int percent = tick < low ? 70 : 10;
    const std::int32_t s = tick - width * percent / 100;
    const Signature signature = signatureAt(s);
    newSet.origin = alignedOrigin(s, majorAt(signature), signature);
}

void CHorzScale::placeTickAtLeft(std::int32_t tick)
{
    std::int32_t left = 0;
    std::int32_t width = 0;
    if (visibleTicks(left, width) != 0)
        return;
    newSet.cursorTick = tick;
    const std::int32_t s = tick - width * 10 / 100;
    const Signature signature = signatureAt(s);
    newSet.origin = alignedOrigin(s, majorAt(signature), signature);
}

// Moves the origin as far as the cursor moved from its old tick, so the cursor keeps its x
// position to within a pixel. From cursor 4800 and origin 1920, tick 6720 gives origin 3840.
void CHorzScale::shiftOrigin(std::int32_t tick)
{
    newSet.cursorTick = tick;
    newSet.origin = roundToPixel(oldSet.origin + tick - oldSet.cursorTick);
}

// Needs the new cursor tick to be set already. It places that tick near the left edge for the
// start of the song and at about 70 percent for its end.
void CHorzScale::scrollToEnd(int direction)
{
    std::int32_t left = 0;
    std::int32_t width = 0;
    if (visibleTicks(left, width) != 0)
        return;
    const int percent = direction <= 0 ? 10 : 70;
    const std::int32_t s = newSet.cursorTick - width * percent / 100;
    const Signature signature = signatureAt(s);
    const std::int32_t step = direction < 0 ? majorAt(signature) : minorAt(signature);
    newSet.origin = alignedOrigin(s, step, signature);
}

// ---- requests ----

void CHorzScale::NewViewPosition(const CGraphUpd& request)
{
    const int d = request.direction;
    const int sign = d < 0 ? -1 : 1;
    // Applies the first scrolling flag that is set, and without one leaves the origin alone. It
    // has to run after setTick or setIndex, because it works on the new cursor tick.
    const auto flagged = [&]() {
        if (request.flags & GraphRequest::KeepVisible)
            keepTickVisible(newSet.cursorTick, 0);
        else if (request.flags & GraphRequest::ScrollWith)
            shiftOrigin(newSet.cursorTick);
        else if (request.flags & GraphRequest::AtLeftMargin)
            placeTickAtLeft(newSet.cursorTick);
    };
    switch (request.kind) {
    case GraphRequest::ToEnd:
        if (d < 0) {
            // The start is tick 0, or the first event if that lies before 0.
            newSet.cursorTick = std::min(topTick(), 0);
            newSet.recordTick = topTick();
        } else {
            newSet.cursorTick = newSet.recordTick = bottomTick();
        }
        scrollToEnd(d);
        indexToEnd(static_cast<std::int16_t>(d));
        break;
    case GraphRequest::GotoTick:
        setTick(request.tick);
        flagged();
        placeIndex(newSet.index);
        break;
    case GraphRequest::GotoIndex:
        setIndex(request.index);
        flagged();
        placeIndex(newSet.index);
        break;
    case GraphRequest::VertPosition:
        setValueOrigin(request.value);
        break;
    case GraphRequest::GridLine: {
        // Looks one step in the direction of travel, so that going back from the first tick of a
        // new signature uses the grid of the signature before it.
        const Signature signature = signatureAt(newSet.cursorTick + d);
        const std::int32_t minor = minorAt(signature);
        std::int64_t g = signature.start
            + static_cast<std::int64_t>(floorDiv(static_cast<std::int64_t>(newSet.cursorTick) - signature.start, minor)) * minor;
        // Rounding down may already have been the step back. With minor steps of 480, going back
        // from 1000 stops at 960, while from 960 it goes on to 480. Going forward from 1000 gives
        // 1440.
        if (!(g < newSet.cursorTick && d < 0))
            g += static_cast<std::int64_t>(d) * minor;
        setTick(static_cast<std::int32_t>(g));
        keepTickVisible(newSet.cursorTick, d);
        placeIndex(newSet.index);
        break;
    }
    case GraphRequest::OneRecord:
        setIndex(newSet.index + sign);
        keepTickVisible(newSet.cursorTick, d);
        keepIndexVisible(newSet.index);
        break;
    case GraphRequest::MoveTicks:
        setTick(newSet.cursorTick + request.tick);
        keepTickVisible(newSet.cursorTick, request.tick);
        placeIndex(newSet.index);
        break;
    case GraphRequest::PageTicks: {
        const Signature signature = signatureAt(newSet.cursorTick - sign * request.tickLength);
        const std::int32_t major = majorAt(signature);
        // Pages by whole major steps: a length of 10000 with a major step of 1920 moves 9600
        // ticks. A page shorter than one major step moves by a minor step, so the cursor still
        // advances.
        std::int32_t step = request.tickLength / major * major;
        if (step == 0)
            step = minorAt(signature);
        setTick(newSet.cursorTick + sign * step);
        shiftOrigin(newSet.cursorTick);
        placeIndex(newSet.index);
        break;
    }
    case GraphRequest::PageRecords:
        setIndex(newSet.index + sign * request.count);
        keepTickVisible(newSet.cursorTick, d);
        placeIndex(newSet.index);
        break;
    case GraphRequest::MinorStep: {
        const Signature signature = signatureAt(newSet.cursorTick + d);
        // Moves by the length of a minor step without snapping to a grid line, so 1000 goes to
        // 1480 with a step of 480.
        setTick(newSet.cursorTick + sign * minorAt(signature));
        shiftOrigin(newSet.cursorTick);
        placeIndex(newSet.index);
        break;
    }
    case GraphRequest::RecordKeepRow:
        setIndex(newSet.index + sign);
        keepTickVisible(newSet.cursorTick, d);
        placeIndex(newSet.index);
        break;
    case GraphRequest::ScrollTicks:
        setTick(newSet.cursorTick + request.tick);
        shiftOrigin(newSet.cursorTick);
        placeIndex(newSet.index);
        break;
    case GraphRequest::ScrollRecords:
        setIndex(newSet.index + request.index);
        shiftOrigin(newSet.cursorTick);
        placeIndex(newSet.index);
        break;
    case GraphRequest::SetTick:
        setTick(request.tick);
        placeIndex(newSet.index);
        break;
    case GraphRequest::SelectRecord:
        setIndex(request.index);
        keepTickVisible(newSet.cursorTick, 0);
        break;
    case GraphRequest::HorzZoom: {
        const int zoom = std::clamp(newSet.zoom + sign, 0, kZoomCount - 1);
        // Finds the tick that would sit under the cursor's pixel at the new zoom, then shifts the
        // origin by the difference. From origin 0 and cursor 4800, going from 24 to 48 ticks per
        // pixel gives t = 9600 and origin -4800, and the cursor stays 200 pixels from the data
        // edge.
        const std::int32_t t = pixToTickAt(tickToPixAt(newSet.cursorTick, newSet.zoom), zoom);
        newSet.origin = roundToPixel(newSet.origin + newSet.cursorTick - t);
        newSet.zoom = static_cast<std::int16_t>(zoom);
        break;
    }
    case GraphRequest::VertZoom:
        zoomValueScale(d);
        break;
    case GraphRequest::ShowCurrent:
        keepIndexVisible(newSet.index);
        break;
    case GraphRequest::NextRecord:
        setIndex(newSet.index + 1);
        keepTickVisible(newSet.cursorTick, 0);
        placeIndex(newSet.index);
        break;
    default:
        break;
    }
}

// Stores the play tick for all views, even when a row view calls it. While the tick lies in the
// first 85 percent of the window nothing else changes. Beyond that a new follow origin is set, and
// 1 is returned just for the call that turns the shared flag on.
int CHorzScale::followTick(std::int32_t tick)
{
    s_playTick = tick;
    std::int32_t left = 0;
    std::int32_t width = 0;
    if (visibleTicks(left, width) != 0)
        return 0;
    if (left <= tick && tick <= left + width * 85 / 100)
        return 0;
    const Signature signature = signatureAt(tick);
    const std::int32_t minor = minorAt(signature);
    // Starts the window at least one minor step before the play tick. Tick 10000 with a step of
    // 480 gives 9520, which aligns down to 9120.
    newSet.followOrigin = alignedOrigin(tick - minor, minor, signature);
    const bool entered = !s_follow;
    s_follow = true;
    return entered ? 1 : 0;
}

bool CHorzScale::takeFollowState()
{
    const bool follow = s_follow;
    s_follow = false;
    return follow;
}

std::int32_t CHorzScale::roundUp120(std::int32_t tick)
{
    // Adding 119 rounds positive ticks up, so 1 becomes 120 and 120 stays. Negative ticks are
    // already rounded up by division toward zero: -130 becomes -120.
    return tick >= 0 ? (tick + 119) / 120 * 120 : tick / 120 * 120;
}

std::int32_t CHorzScale::playTickRounded()
{
    return roundUp120(MidGetExpTick());
}

// ---- the time ruler ----

void CHorzScale::drawTimeRuler(ScaleCanvas& canvas)
{
    constexpr gdi::Color kBlack = gdi::rgb(0, 0, 0);
    CMeasure* map = GetMeasClass();
    const std::int32_t origin = originOf(oldSet);
    Signature signature = signatureAt(origin);
    std::int32_t major = majorAt(signature);
    const std::int32_t measureLength = static_cast<std::int16_t>(signature.beatLength * signature.beats);

    // Begins with the major line at or before the origin. It is then taken back to its measure
    // start, so that beat lines are counted from a measure line.
    std::int32_t line = static_cast<std::int32_t>(signature.start
        + static_cast<std::int64_t>(floorDiv(static_cast<std::int64_t>(origin) - signature.start, major)) * major);
    // Back to the start of the measure that holds the first line.
    if (map) {
        map->TickToMeas(line);
        // With beat and tick cleared, MeasToTick converts the bare measure number left by
        // TickToMeas into the tick where that measure starts.
        map->m_lBeat = 0;
        map->m_lTick = 0;
        long start = line;
        map->MeasToTick(&start);
        line = static_cast<std::int32_t>(start);
    } else {
        line = static_cast<std::int32_t>(static_cast<std::int64_t>(floorDiv(line, 1920)) * 1920);
    }
    const int dataLeft = area.left + leftMargin;
    // The limit on the number of steps ends the loop even if the right edge is not reached.
    for (int drawn = 0; drawn < 1024; ++drawn) {
        std::int32_t step = major;
        // From here another signature applies, so the step has to be looked up again before the
        // line is drawn.
        if (line >= signature.end) {
            signature = signatureAt(line);
            major = majorAt(signature);
            step = major;
            line = std::max(line, signature.start);
        }
        if (line + step > signature.end)
            step = std::max(1, signature.end - line);
        const int x = TickToPix(line);
        // Labels reach 64 pixels to each side of their line, so a line just past the right edge
        // can still show part of its number.
        if (x - 64 > area.right)
            break;
        if (x >= dataLeft) {
            long measure = 0;
            long beat = 0;
            long tickInBeat = 0;
            if (map) {
                map->TickToMeas(line);
                measure = map->m_lMeas;
                beat = map->m_lBeat;
                tickInBeat = map->m_lTick;
            } else {
                measure = floorDiv(line, 1920);
                beat = (line - measure * 1920) / 480;
                tickInBeat = (line - measure * 1920) % 480;
            }
            const bool measureLine = beat == 0 && tickInBeat == 0;
            canvas.drawLine({x, area.top + headerHeight}, {x, baseline()},
                measureLine ? ScaleCanvas::Line::Solid : ScaleCanvas::Line::Dotted, kBlack);
            // Lines between beats get no number. The beat is added to the measure number when the
            // step is shorter than a measure.
            if (tickInBeat == 0) {
                char text[48];
                if (step < measureLength)
                    std::snprintf(text, sizeof text, "%ld.%d", measure, beatNumberOffset + static_cast<int>(beat));
                else
                    std::snprintf(text, sizeof text, "%ld", measure);
                canvas.drawText({x - 64, area.top + rulerTextTop, x + 64, area.top + headerHeight}, text,
                    ScaleCanvas::TextAlign::Center, kBlack);
            }
        }
        line += step;
    }
}
