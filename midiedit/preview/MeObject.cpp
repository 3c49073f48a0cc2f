/*
 * Writes a preview event into a track as delta time, status, key and velocity, with the subclass
 * supplying the velocity.
 */
#include "midiedit/preview/MeObject.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kLargestNumber = 0x0FFFFFFF;

} // namespace

void MeObject::writeNumber(std::vector<std::uint8_t>& track, std::uint32_t value)
{
    // The cap of 28 bits is what lets four groups of seven bits fit the buffer below.
    value = std::min(value, kLargestNumber);
    std::uint8_t bytes[4];
    int count = 0;
    // Collects the groups lowest first and runs at least once, so 0 still gives one byte. 200
    // gives 0x48, then 1, and is written in reverse as 0x81 0x48.
    do {
        bytes[count++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (count > 0) {
        --count;
        track.push_back(static_cast<std::uint8_t>(bytes[count] | (count > 0 ? 0x80 : 0)));
    }
}

void MeObject::write(std::vector<std::uint8_t>& track, long previousTime) const
{
    // An event earlier than the one before it gets delta 0, as a negative difference would turn
    // into a huge unsigned number.
    writeNumber(track, static_cast<std::uint32_t>(std::max(0L, m_time - previousTime)));
    track.push_back(kNoteOnStatus);
    track.push_back(static_cast<std::uint8_t>(std::clamp(m_key, 0, 127)));
    track.push_back(velocity());
}
