#pragma once

// The tick region marked in the MIDI views, with the rules for marking it:
// its start, pointer and end ticks, whether the end tick is taken in, whether
// the region is on, and the normalised copy kept for inserting the paste
// buffer. Each change that can move the region reselects its events in the
// song. The song document holds one; so does the tests' document.

#include <cstdint>

class CStream;

class TickRegion {
public:
    std::int32_t start = 0;
    std::int32_t pointer = 0;
    std::int32_t end = 0;
    std::int32_t includeEnd = 0;
    std::int32_t active = 0;

    // With toggle and the same tick the active flag flips (and stays off
    // while start equals end); otherwise the tick is stored and the region is
    // active while start and end differ. Each answers the active flag.
    int setStart(CStream& song, std::int32_t tick, int toggle);
    int setEnd(CStream& song, std::int32_t tick, int toggle, int includeEndTick);
    int setPointer(std::int32_t tick);
    void clear();
    // The whole song, its last tick taken in.
    int selectAll(CStream& song);
    // By the region's length, when it is on: 1, else 0.
    int moveForward(CStream& song);
    int moveBackward(CStream& song);
    int toggle(CStream& song);
    // Deselects all, takes in the end tick when it is the song's last, and
    // selects the region's events when it is on.
    void selectEvents(CStream& song);

    // The normalised copy (lower, upper, include-end) for inserting.
    void store();
    void stored(std::int32_t& lower, std::int32_t& upper, std::int32_t& include) const;
    void forgetStored();

private:
    void reselect(CStream& song, int includeEndTick);

    std::int32_t m_storedLower = 0;
    std::int32_t m_storedUpper = 0;
    std::int32_t m_storedIncludeEnd = 0;
};
