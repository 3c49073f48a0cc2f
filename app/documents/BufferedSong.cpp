/*
 * Keeps each insert call as a value and issues the calls again later, on another SongServices, in
 * the order they arrived. Byte arguments are copied into a vector of the entry, so the caller's
 * buffer need not outlive the call. The inserts report 0 whatever they are given; a refusal by the
 * real song first shows in replayInto.
 */
#include "app/documents/BufferedSong.h"

int BufferedSong::insertRecord(const tagAEFORM& record)
{
    // The fields not named here keep their defaults from the struct; replayInto reads only those
    // that belong to the kind.
    m_inserts.push_back({Kind::Record, record, {}});
    return 0;
}

int BufferedSong::insertSysEx(int line, int track, std::int32_t tick, const std::uint8_t* bytes, std::size_t length)
{
    Insert insert{Kind::SysEx, {}, std::vector<std::uint8_t>(bytes, bytes + length)};
    insert.line = line;
    insert.track = track;
    insert.tick = tick;
    m_inserts.push_back(std::move(insert));
    return 0;
}

int BufferedSong::insertMeta(const tagAEFORM& record, const std::uint8_t* bytes, std::size_t length)
{
    m_inserts.push_back({Kind::Meta, record, std::vector<std::uint8_t>(bytes, bytes + length)});
    return 0;
}

int BufferedSong::insertWords(const std::uint8_t* text, std::size_t length, std::uint16_t word, int track,
    std::int32_t tick)
{
    Insert insert{Kind::Words, {}, std::vector<std::uint8_t>(text, text + length)};
    insert.word = word;
    insert.track = track;
    insert.tick = tick;
    m_inserts.push_back(std::move(insert));
    return 0;
}

int BufferedSong::replayInto(SongServices& target) const
{
    // Sent once before the first insert, even when nothing was buffered.
    target.seekTop();
    for (const Insert& i : m_inserts) {
        int status = 0;
        switch (i.kind) {
        case Kind::Record:
            status = target.insertRecord(i.record);
            break;
        case Kind::SysEx:
            status = target.insertSysEx(i.line, i.track, i.tick, i.bytes.data(), i.bytes.size());
            break;
        case Kind::Meta:
            status = target.insertMeta(i.record, i.bytes.data(), i.bytes.size());
            break;
        case Kind::Words:
            status = target.insertWords(i.bytes.data(), i.bytes.size(), i.word, i.track, i.tick);
            break;
        }
        // Inserts already passed on stay in the target: if the third of five fails, two are in and
        // the last two are not tried.
        if (status != 0)
            return status;
    }
    return 0;
}
