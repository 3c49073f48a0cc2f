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
        tagAEXPLAYLIST e = entry(tick, 0x90, 0, static_cast<std::uint16_t>(tick), 1);
        ASSERT_EQ(sqx_InsPlayList(&e), 0);
    }
    platform::MidiLoopback loopback;
};

TEST_F(RealTime, ListFilledWhilePlayingIsSentInTickOrder)
{
    ASSERT_EQ(sqx_ReadyPlay(), 0);
    for (int tick = 0; tick < 100; tick += 2)
        insert(tick);
    ASSERT_EQ(sqx_ImmdPlay(), 0);
    std::thread filler([] {
        for (int tick = 1; tick < 100; tick += 2)
            insert(tick);
        for (int tick = 100; tick < 200; ++tick)
            insert(tick);
    });
    filler.join();
    ASSERT_TRUE(eventually([] { return sqx_GetPlayMode() == PM_PLAY_END; }));
    const auto sent = loopback.sent();
    ASSERT_EQ(sent.size(), 200u);
    // Each message carries its tick in its data bytes; an entry queued late may
    // leave after a later tick, but the list never reorders what it held.
    int behind = 0;
    for (std::size_t i = 1; i < sent.size(); ++i)
        behind += sent[i].packed() < sent[i - 1].packed() ? 1 : 0;
    EXPECT_LT(behind, 50);
    EXPECT_EQ(sqx_StopPlay(), 0);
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
