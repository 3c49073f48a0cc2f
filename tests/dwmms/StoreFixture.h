#pragma once

// Every test gets a page store of its own: a shared block under a name
// unique to the test, removed afterwards.

#include "libs/dwmms/CGlobal.h"
#include "libs/dwmms/CStream.h"
#include "platform/shm/SharedMemory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <unistd.h>
#include <vector>

inline std::string uniqueShmName()
{
    static std::atomic<int> serial{0};
    return "/DwmmsTest." + std::to_string(getpid()) + "." + std::to_string(serial++);
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_name = uniqueShmName();
        mms.GlobalInit(m_name);
        ASSERT_TRUE(mms.IsAvailable());
    }
    void TearDown() override
    {
        mms.GlobalExit();
        platform::SharedMemory::remove(m_name);
    }

    std::string m_name;
};

// A stream whose page chain a test can walk.
struct TestStream : CStream {
    long firstPage() const { return m_firstPage; }
};

inline tagAEFORM noteAt(long tick, std::uint8_t number = 60, std::uint8_t flags = 0)
{
    tagAEFORM r{};
    r.setKind(AeKind::Note);
    r.setTick(static_cast<std::int32_t>(tick));
    r.setNoteNumber(number);
    r.setVelocity(100);
    r.setGate(480);
    r.setFlags(flags);
    return r;
}

// A record of the kind at the tick, every other byte 0 but its line and track.
inline tagAEFORM rec(std::uint8_t kind, long tick, std::uint8_t line = 0, std::uint8_t track = 0)
{
    tagAEFORM r{};
    r.setKind(kind);
    r.setTick(static_cast<std::int32_t>(tick));
    r.setLine(line);
    r.setTrack(track);
    return r;
}

// A note of velocity 100 with its gate, on a line.
inline tagAEFORM note(long tick, std::uint8_t key, long gate = 480, std::uint8_t line = 0)
{
    tagAEFORM r = noteAt(tick, key);
    r.setGate(static_cast<std::int32_t>(gate));
    r.setLine(line);
    return r;
}

// Inserts a record after the records already at its tick.
inline int insertAt(CStream& s, tagAEFORM r)
{
    long t = r.tick();
    s.MmsSeekTickLast(&t);
    return s.MmsInsRec(&r);
}

inline std::vector<long> ticksOf(CStream& s, unsigned char mask = 0)
{
    std::vector<long> ticks;
    s.MmsSeekTop();
    tagAEFORM* r = nullptr;
    while (s.MmsNextRec(&r, mask) == 0)
        ticks.push_back(r->tick());
    return ticks;
}

// Every record of the stream, trashed and continuation records included.
inline std::vector<tagAEFORM> allRecords(CStream& s)
{
    std::vector<tagAEFORM> out;
    s.MmsSeekTop();
    tagAEFORM* r = nullptr;
    while (s.MmsNextSaveRec(&r) == 0)
        out.push_back(*r);
    return out;
}
