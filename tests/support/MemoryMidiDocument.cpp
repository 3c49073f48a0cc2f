#include "support/MemoryMidiDocument.h"

#include <algorithm>
#include <cstdlib>

MemoryMidiDocument::MemoryMidiDocument()
{
    channels = ChannelBit_All;
    tracks = TrackBit_All;
    events = EventBit_All;
    undo.setDocument(this);
}

MemoryMidiDocument::~MemoryMidiDocument()
{
    undo.clear();
}

int MemoryMidiDocument::setEditTick(std::int32_t tick)
{
    editTick = tick;
    return active;
}

int MemoryMidiDocument::setRegionStart(std::int32_t tick, int toggle)
{
    if (tick == start && toggle) {
        active = start == end ? 0 : !active;
    } else {
        start = tick;
        active = tick != end;
    }
    reselect(includeEnd);
    return active;
}

int MemoryMidiDocument::setRegionEnd(std::int32_t tick, int toggle, int include)
{
    if (tick == end && include == includeEnd && toggle) {
        active = end == start ? 0 : !active;
    } else {
        end = tick;
        active = tick != start;
    }
    reselect(include);
    return active;
}

int MemoryMidiDocument::setRegionPointer(std::int32_t tick)
{
    pointer = tick;
    return active;
}

void MemoryMidiDocument::clearRegion()
{
    start = pointer = end = includeEnd = active = 0;
}

int MemoryMidiDocument::selectAllRegion()
{
    start = static_cast<std::int32_t>(song.MmsGetTopTick());
    end = static_cast<std::int32_t>(song.MmsGetBottomTick());
    includeEnd = 1;
    active = 1;
    song.MmsSelectAllEvent(1);
    return 1;
}

int MemoryMidiDocument::moveRegionForward()
{
    if (!active)
        return 0;
    const std::int32_t length = std::abs(end - start);
    start += length;
    end += length;
    pointer += length;
    reselect(0);
    return 1;
}

int MemoryMidiDocument::moveRegionBackward()
{
    if (!active)
        return 0;
    const std::int32_t length = std::abs(end - start);
    start -= length;
    end -= length;
    pointer -= length;
    reselect(0);
    return 1;
}

int MemoryMidiDocument::toggleRegion()
{
    if (active)
        active = 0;
    else if (start != end)
        active = 1;
    reselect(includeEnd);
    return 1;
}

void MemoryMidiDocument::selectRegionEvents()
{
    song.MmsSelectAllEvent(0);
    includeEnd = end == song.MmsGetBottomTick() ? 1 : 0;
    if (active)
        song.MmsSelectTickRegion(start, end, includeEnd);
}

void MemoryMidiDocument::reselect(int include)
{
    song.MmsSelectAllEvent(0);
    includeEnd = include;
    if (active)
        song.MmsSelectTickRegion(start, end, includeEnd);
}

void MemoryMidiDocument::storeRegion()
{
    storedLower = std::min(start, end);
    storedUpper = std::max(start, end);
    storedIncludeEnd = includeEnd;
}

void MemoryMidiDocument::getStoredRegion(std::int32_t& lower, std::int32_t& upper, std::int32_t& include) const
{
    lower = storedLower;
    upper = storedUpper;
    include = storedIncludeEnd;
}

void MemoryMidiDocument::postToMainFrame(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
{
    posted.push_back({message, wParam, lParam});
}

void MemoryMidiDocument::markRegion(std::int32_t from, std::int32_t to, int include)
{
    setRegionStart(from, 0);
    setRegionEnd(to, 0, include);
}

std::vector<MemoryMidiDocument::Posted> MemoryMidiDocument::postedOf(std::uint32_t message) const
{
    std::vector<Posted> out;
    std::copy_if(posted.begin(), posted.end(), std::back_inserter(out),
        [message](const Posted& p) { return p.message == message; });
    return out;
}
