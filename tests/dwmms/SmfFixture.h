#pragma once

// Hand-built Standard MIDI Files and the records of a stream, for the MIDI
// file reader and writer tests.

#include "StoreFixture.h"

#include "libs/dwmms/CStream.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

inline void appendBE(Bytes& out, std::uint32_t v, int width)
{
    for (int i = width - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

inline Bytes smfFile(int format, int division, const std::vector<Bytes>& tracks)
{
    Bytes out = { 'M', 'T', 'h', 'd', 0, 0, 0, 6 };
    appendBE(out, static_cast<std::uint32_t>(format), 2);
    appendBE(out, static_cast<std::uint32_t>(tracks.size()), 2);
    appendBE(out, static_cast<std::uint32_t>(division), 2);
    for (const Bytes& t : tracks) {
        out.insert(out.end(), { 'M', 'T', 'r', 'k' });
        appendBE(out, static_cast<std::uint32_t>(t.size()), 4);
        out.insert(out.end(), t.begin(), t.end());
    }
    return out;
}

// A track's events followed by its end of track.
inline Bytes track(Bytes events)
{
    events.insert(events.end(), { 0x00, 0xFF, 0x2F, 0x00 });
    return events;
}


// The records that are events (no continuation records), end of track left out.
inline std::vector<tagAEFORM> eventRecords(CStream& s)
{
    std::vector<tagAEFORM> out;
    for (const tagAEFORM& r : allRecords(s)) {
        if (!r.hasFlag(AeFlag::Continuation) && r.kind() != AeKind::EndOfTrack)
            out.push_back(r);
    }
    return out;
}
