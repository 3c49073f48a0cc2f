#pragma once

// The staves of the staff view, one entry per staff definition of the song:
// the room each part takes above, between and below its staves, its clefs,
// key and time signature, and where its staves' middle lines fall. The
// middle lines follow from the rooms, top to bottom, after every insertion.

#include <cstddef>
#include <vector>

struct StaffEntry {
    int roomAbove = 0;  // pixels
    int roomBelow = 0;
    int distance = 0;   // from the first staff's middle line to the second's; 0 for one staff
    int clef1 = 0;      // 0 treble, 1 bass, 2 alto
    int clef2 = 0;
    int key = 0;        // sharps, negative for flats
    int numerator = 4;
    int denominator = 4;
    int part = 0;
    int middle1 = 0;    // y of the first staff's middle line
    int middle2 = 0;
};

class StaffList {
public:
    void add(const StaffEntry& entry);
    void clear() { m_entries.clear(); }
    std::size_t count() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    // Null when the index is outside the list.
    const StaffEntry* at(long index) const;
    StaffEntry& operator[](std::size_t index) { return m_entries[index]; }
    const StaffEntry& operator[](std::size_t index) const { return m_entries[index]; }
    auto begin() { return m_entries.begin(); }
    auto end() { return m_entries.end(); }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }
    int origin() const { return m_origin; }

private:
    void placeMiddleLines();

    std::vector<StaffEntry> m_entries;
    int m_origin = 0;
};
