// The engine on the real timer and real threads: what ThreadSanitizer watches.
#include "SequencerFixture.h"

#include <atomic>
#include <thread>

namespace zetseq_test {
namespace {

class RealTime : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(sqx_InitAeStrm(), 0);
        ASSERT_EQ(sqx_InitTimer(1), 0);
    }
    void TearDown() override { sqx_InitAeStrm(); }
    static void insert(int tick)
    {
        // The tick in the two 7-bit data bytes.
        tagAEXPLAYLIST e = entry(tick, 0x90, 0, static_cast<std::uint16_t>(tick & 0x7F), static_cast<std::uint16_t>(tick >> 7));
        ASSERT_EQ(sqx_InsPlayList(&e), 0);
    }
    platform::MidiLoopback loopback;
};

TEST_F(RealTime, ListFilledWhilePlayingIsSentInTickOrder)
{
    ASSERT_EQ(sqx_ReadyPlay(), 0);
    insert(100000); // keeps the list from running out while the filler may lag
    for (int tick = 0; tick < 200; tick += 2)
        insert(tick);
    ASSERT_EQ(sqx_ImmdPlay(), 0);
    std::thread filler([] {
        for (int tick = 1; tick < 200; tick += 2)
            insert(tick);
    });
    filler.join();
    ASSERT_TRUE(eventually([this] { return loopback.sentCount() == 200; }));
    EXPECT_EQ(sqx_StopPlay(), 0);

    // Each message carries its tick. An entry queued after the clock passed its
    // tick leaves at once, but the entries of each producer keep their order.
    const auto sent = loopback.sent();
    int lastEven = -1;
    int lastOdd = -1;
    for (const auto& m : sent) {
        if (m.reset || m.bytes.size() != 3 || m.bytes[0] != 0x90)
            continue;
        const int tick = m.bytes[1] | (m.bytes[2] << 7);
        int& last = tick % 2 == 0 ? lastEven : lastOdd;
        EXPECT_GT(tick, last);
        last = tick;
    }
    EXPECT_EQ(lastEven, 198);
    EXPECT_EQ(lastOdd, 199);
}

// The timer takes nothing from a caller's lock: the list and the SysEx slots
// change hands while it plays, and every entry and message still goes out whole.
TEST_F(RealTime, SysExSlotsChangeHandsWhileTheListPlays)
{
    ASSERT_EQ(sqx_ReadyPlay(), 0);
    insert(100000);
    ASSERT_EQ(sqx_ImmdPlay(), 0);
    std::atomic<bool> notesDone{false};
    std::thread notes([&notesDone] {
        for (int tick = 0; tick < 300; ++tick) {
            while (!sqx_IsListFree(32, 0))
                std::this_thread::yield();
            insert(tick);
        }
        notesDone = true;
    });
    int prepared = 0;
    while (!notesDone || prepared < 40) {
        char message[] = {char(0xF0), 0x7E, char(prepared), char(0xF7)};
        if (sqx_SysExPrepare(sqx_GetCurTick() + 2, message, sizeof message, 0) == 0)
            ++prepared;
        sqx_SysExUnprepare();
        if (prepared % 10 == 0)
            sqx_ClearSysList();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    notes.join();
    ASSERT_TRUE(eventually([this] {
        int sentNotes = 0;
        for (const auto& m : loopback.sent())
            sentNotes += !m.reset && m.bytes.size() == 3 && m.bytes[0] == 0x90;
        return sentNotes == 300;
    }));
    EXPECT_EQ(sqx_StopPlay(), 0);
    int lastTick = -1;
    for (const auto& m : loopback.sent()) {
        if (!m.reset && !m.bytes.empty() && m.bytes[0] == 0xF0) {
            ASSERT_EQ(m.bytes.size(), 4u);
            EXPECT_EQ(m.bytes[3], 0xF7);
        }
        if (m.reset || m.bytes.size() != 3 || m.bytes[0] != 0x90)
            continue;
        const int tick = m.bytes[1] | (m.bytes[2] << 7);
        EXPECT_EQ(tick, lastTick + 1);
        lastTick = tick;
    }
}

TEST_F(RealTime, ServiceThreadsCallTheirServicesUntilTerminated)
{
    static std::atomic<int> rec{0}, play1{0}, play2{0}, play3{0};
    sqx_SetIntvSrvcRec([](void*) { ++rec; });
    sqx_SetIntvSrvcPlay1([](void*) { ++play1; });
    sqx_SetIntvSrvcPlay2([](void*) { ++play2; });
    sqx_SetIntvSrvcPlay3([](void*) { ++play3; });
    ASSERT_EQ(sqx_BeginRecThread(nullptr), 0);
    ASSERT_EQ(sqx_BeginPlayThread(nullptr), 0);
    ASSERT_TRUE(eventually([] { return rec >= 2 && play3 >= 2; }));
    ASSERT_EQ(sqx_TermRecThread(), 0);
    ASSERT_EQ(sqx_TermPlayThread(), 0);
    EXPECT_GE(play1.load(), play2.load());
    EXPECT_GE(play2.load(), play3.load());
    const int after = rec.load();
    sqx_StopRecIntvSrvc();
    sqx_StopPlayIntvSrvc();
    ASSERT_EQ(sqx_BeginRecThread(nullptr), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    ASSERT_EQ(sqx_TermRecThread(), 0);
    EXPECT_EQ(rec.load(), after);
}

} // namespace
} // namespace zetseq_test
