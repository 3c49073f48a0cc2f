/*
 * Stacks the staves from top to bottom, working out all middle lines anew on each insertion; a
 * later change to an entry's rooms moves nothing by itself.
 */
#include "libs/dwscore/StaffList.h"

namespace {

// The list grows by this many entries when full.
constexpr std::size_t kGrowth = 4;

} // namespace

void StaffList::add(const StaffEntry& entry)
{
    if (m_entries.size() == m_entries.capacity())
        m_entries.reserve(m_entries.size() + kGrowth);
    m_entries.push_back(entry);
    placeMiddleLines();
}

const StaffEntry* StaffList::at(long index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_entries.size() ? &m_entries[static_cast<std::size_t>(index)]
                                                                             : nullptr;
}

void StaffList::placeMiddleLines()
{
    // From 0, rooms of 10 above, 20 between and 10 below give middle lines at 10 and 30, and the
    // next entry starts at 40.
    int cursor = m_origin;
    for (StaffEntry& entry : m_entries) {
        entry.middle1 = cursor + entry.roomAbove;
        cursor += entry.roomAbove + entry.distance;
        entry.middle2 = cursor;
        cursor += entry.roomBelow;
    }
}
