// Where the platform reports Windows 9x, every call goes through the thunk
// library to the stand-in engine; it must behave as the native one.
#include "SequencerFixture.h"

#include "libs/zetseq/ZetSeq32/EngineDispatch.h"
#include "platform/os/OsVersion.h"

namespace zetseq_test {
namespace {

// Runs the fixture against the engine behind the thunk library. The choice is process-wide, so it
// must be undone after each test or later tests would use the wrong engine.
class ThunkBinding : public SequencerTest {
protected:
    void SetUp() override
    {
        platform::reportWindows9xForTests(true);
        // Rebinding reads the reported platform and returns true when the thunk engine is chosen.
        // It has to come before the base setup, whose init calls must reach that engine.
        ASSERT_TRUE(zetseq::rebindEngine());
        SequencerTest::SetUp();
    }
    void TearDown() override
    {
        // The base teardown still needs the thunk engine to stop it, so the native one is bound
        // again only afterwards.
        SequencerTest::TearDown();
        platform::reportWindows9xForTests(false);
        EXPECT_FALSE(zetseq::rebindEngine());
        EXPECT_EQ(IsThunkDown(), 0);
    }
};

TEST_F(ThunkBinding, PlaysAsTheNativeEngine)
{
    EXPECT_EQ(IsThunkDown(), 1);
    EXPECT_EQ(sqx_GetDeviceOut(0), SQX_DEVICE_MAPPER);
    ASSERT_EQ(sqx_ReadyPlay(), 0);
    insert(entry(0, 0x90, 0, 60, 100));
    insert(entry(10, 0x80, 0, 60, 0));
    ASSERT_EQ(sqx_TriggerPlay(), 0);
    clock.advance(12);
    // MIDI Start (0xFA) and one Timing Clock (0xF8) precede the notes. The note off packs to
    // 0x003C80: status 0x80, key 0x3C, velocity 0.
    EXPECT_EQ(sentTo(-1), (std::vector<std::uint32_t>{0xFA, 0xF8, 0x643C90, 0x003C80}));
    EXPECT_EQ(sqx_GetPlayMode(), PM_PLAY_CLOCK_END);
    EXPECT_EQ(sqx_RecTarget(-5), SQX_ERR_TARGET);
}

TEST_F(ThunkBinding, RelaysThruOnTheUserInterfaceThread)
{
    std::vector<platform::Notice> heard;
    const auto window = platform::registerNoticeWindow([&heard](const platform::Notice& n) { heard.push_back(n); });
    EXPECT_EQ(sqx_ReqThruCallback(window), window);
    ASSERT_EQ(sqx_StartThru(), 0);
    ASSERT_EQ(sqx_StartThru(), 0); // a second start makes no second window
    EXPECT_EQ(sqx_IsMidiThru(), 1);
    EXPECT_EQ(sqx_GetRecMode(), RM_THRU);

    ASSERT_TRUE(loopback.receive(0, {0x90, 60, 100}));
    EXPECT_TRUE(sentTo(-1).empty()); // nothing moves until the UI thread takes its notices
    // A single notice also proves that the second start added no window. Handling it sends the
    // note and queues the notice for the listener, which the next delivery brings.
    EXPECT_EQ(platform::deliverPendingNotices(), 1);
    EXPECT_EQ(sentTo(-1), (std::vector<std::uint32_t>{0x643C90}));
    platform::deliverPendingNotices();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].message, SQX_MSG_THRU_SHORT);
    EXPECT_EQ(heard[0].lParam, 0x643C90);

    ASSERT_EQ(sqx_StopThru(), 0);
    EXPECT_EQ(sqx_IsMidiThru(), 0);
    EXPECT_EQ(sqx_GetRecMode(), RM_CLOSED);
    EXPECT_EQ(sqx_GetPlayMode(), PM_CLOSED);
    // The handler refers to the local vector, so the window must go before the test returns.
    platform::cancelNoticeWindow(window);
}

TEST_F(ThunkBinding, StopThruLeavesRecordingAlone)
{
    ASSERT_EQ(sqx_StartThru(), 0);
    ASSERT_EQ(sqx_TriggerRec(), 0);
    ASSERT_EQ(sqx_StopThru(), 0);
    // Stopping thru closes the output but leaves the input to the running recording.
    EXPECT_EQ(sqx_GetRecMode(), RM_RECORDING);
    EXPECT_EQ(sqx_GetPlayMode(), PM_CLOSED);
}

} // namespace
} // namespace zetseq_test
