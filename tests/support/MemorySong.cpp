/*
 * Keeps a song as a list of events with one cursor that reading and inserting share. Both move the
 * cursor past the event they handle, so consecutive inserts keep their order, and nextEvent meets
 * them again only after seekTop.
 */
#include "support/MemorySong.h"

MemorySong::Event MemorySong::makeEvent(std::uint8_t kind, std::uint32_t tick, std::vector<std::uint8_t> payload)
{
    Event event;
    event.record.bytes[0] = kind;
    event.record.bytes[1] = 3;   // line
    event.record.bytes[2] = 2;   // track
    event.record.bytes[3] = kind == 15 ? 0x08 : 0;
    event.record.bytes[5] = 0x3c;
    // Stores the tick in bytes 20 to 23, lowest byte first: 480 (0x1E0) gives E0 01 00 00.
    for (int i = 0; i < 4; ++i)
        event.record.bytes[20 + i] = static_cast<std::uint8_t>(tick >> (8 * i));
    event.payload = std::move(payload);
    return event;
}

bool MemorySong::nextEvent(tagAEFORM& record, std::vector<std::uint8_t>& payload)
{
    // At the end of the list the caller's record and payload are left unchanged.
    if (m_cursor >= events.size())
        return false;
    record = events[m_cursor].record;
    payload = events[m_cursor].payload;
    ++m_cursor;
    return true;
}

int MemorySong::insert(Event event)
{
    // Checked before anything is touched, so a failing insert leaves list and cursor as they were.
    if (failWith != 0)
        return failWith;
    events.insert(events.begin() + static_cast<std::ptrdiff_t>(m_cursor), std::move(event));
    ++m_cursor;
    return 0;
}

int MemorySong::insertRecord(const tagAEFORM& record)
{
    return insert(Event{ record, {} });
}

int MemorySong::insertSysEx(int line, int track, std::int32_t tick, const std::uint8_t* bytes, std::size_t length)
{
    Event event = makeEvent(15, static_cast<std::uint32_t>(tick), std::vector<std::uint8_t>(bytes, bytes + length));
    event.record.bytes[1] = static_cast<std::uint8_t>(line);
    event.record.bytes[2] = static_cast<std::uint8_t>(track);
    return insert(std::move(event));
}

int MemorySong::insertMeta(const tagAEFORM& record, const std::uint8_t* bytes, std::size_t length)
{
    return insert(Event{ record, std::vector<std::uint8_t>(bytes, bytes + length) });
}

int MemorySong::insertWords(const std::uint8_t* text, std::size_t length, std::uint16_t word, int track,
    std::int32_t tick)
{
    Event event = makeEvent(0x4D, static_cast<std::uint32_t>(tick), std::vector<std::uint8_t>(text, text + length));
    event.record.bytes[2] = static_cast<std::uint8_t>(track);
    // Low byte first: 0x1234 puts 34 in byte 6 and 12 in byte 7.
    event.record.bytes[6] = static_cast<std::uint8_t>(word & 0xff);
    event.record.bytes[7] = static_cast<std::uint8_t>(word >> 8);
    return insert(std::move(event));
}
