/*
 * Holds a tick range with an active flag and mirrors it into the song's event selection. The two
 * ends may lie in either order. Changes made through a song stream reselect its events, while
 * setPointer, clear and the stored copy leave the selection as it is.
 */
#include "midiedit/core/TickRegion.h"

#include "libs/dwmms/CStream.h"

#include <algorithm>
#include <cstdlib>

int TickRegion::setStart(CStream& song, std::int32_t tick, int toggle)
{
    // With start 480 and end 960, setting 480 again with toggle switches the region off, and once
    // more switches it on. Another tick moves the start instead.
    if (tick == start && toggle) {
        active = start == end ? 0 : !active;
    } else {
        start = tick;
        active = tick != end;
    }
    reselect(song, includeEnd);
    return active;
}

int TickRegion::setEnd(CStream& song, std::int32_t tick, int toggle, int includeEndTick)
{
    // A different includeEndTick counts as a change, so the same tick then updates the region
    // instead of toggling it.
    if (tick == end && includeEndTick == includeEnd && toggle) {
        active = end == start ? 0 : !active;
    } else {
        end = tick;
        active = tick != start;
    }
    reselect(song, includeEndTick);
    return active;
}

int TickRegion::setPointer(std::int32_t tick)
{
    pointer = tick;
    return active;
}

void TickRegion::clear()
{
    start = 0;
    pointer = 0;
    end = 0;
    includeEnd = 0;
    active = 0;
}

int TickRegion::selectAll(CStream& song)
{
    start = static_cast<std::int32_t>(song.MmsGetTopTick());
    end = static_cast<std::int32_t>(song.MmsGetBottomTick());
    includeEnd = 1;
    active = 1;
    song.MmsSelectAllEvent(1);
    return 1;
}

int TickRegion::moveForward(CStream& song)
{
    if (!active)
        return 0;
    // The ends may be reversed, so the length is taken absolute: 960 and 480 move forward to 1440
    // and 960.
    const std::int32_t length = std::abs(end - start);
    start += length;
    end += length;
    pointer += length;
    reselect(song, 0);
    return 1;
}

int TickRegion::moveBackward(CStream& song)
{
    if (!active)
        return 0;
    const std::int32_t length = std::abs(end - start);
    start -= length;
    end -= length;
    pointer -= length;
    reselect(song, 0);
    return 1;
}

int TickRegion::toggle(CStream& song)
{
    if (active)
        active = 0;
    else if (start != end)
        active = 1;
    reselect(song, includeEnd);
    return 1;
}

void TickRegion::selectEvents(CStream& song)
{
    song.MmsSelectAllEvent(0);
    // The flag is worked out afresh from the song's current last tick, whereas reselect takes it
    // from its caller.
    includeEnd = end == song.MmsGetBottomTick() ? 1 : 0;
    if (active)
        song.MmsSelectTickRegion(start, end, includeEnd);
}

void TickRegion::reselect(CStream& song, int includeEndTick)
{
    // The old selection is dropped first, so events outside the new range do not stay selected; an
    // inactive region selects nothing.
    song.MmsSelectAllEvent(0);
    includeEnd = includeEndTick;
    if (active)
        song.MmsSelectTickRegion(start, end, includeEnd);
}

void TickRegion::store()
{
    // Stored in ascending order, so start 960 and end 480 are kept as 480 and 960, unaffected by
    // later moves.
    m_storedLower = std::min(start, end);
    m_storedUpper = std::max(start, end);
    m_storedIncludeEnd = includeEnd;
}

void TickRegion::stored(std::int32_t& lower, std::int32_t& upper, std::int32_t& include) const
{
    lower = m_storedLower;
    upper = m_storedUpper;
    include = m_storedIncludeEnd;
}

void TickRegion::forgetStored()
{
    m_storedLower = 0;
    m_storedUpper = 0;
    m_storedIncludeEnd = 0;
}
