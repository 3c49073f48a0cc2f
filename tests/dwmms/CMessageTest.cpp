/*
 * Checks how song notices reach registered windows, how devices are changed under open ports, and
 * how tempos survive their number formats. A notice is posted first and delivered later, so a
 * window can vanish in between. The window table is static in CMessage and therefore shared by its
 * objects, which is why tests reset it or take their entries out again.
 */
#include "SongEngineFixture.h"

#include "libs/dwmms/CDevice.h"
#include "libs/dwmms/CQWORD.h"
#include "libs/dwmms/MidFunctions.h"
#include "libs/dwmms/SongStatus.h"

using SongNotices = SongEngineTest;

TEST_F(SongNotices, TableHoldsSixteenWindowsPackedFromTheFirst)
{
    CMessage m;
    m.InitMessage();
    for (platform::WindowHandle w = 1; w <= 16; ++w)
        ASSERT_EQ(m.RequestCallBack(w), 0);
    EXPECT_EQ(m.RequestCallBack(17), SongStatus::WindowTable);
    m.InitMessage();
    for (platform::WindowHandle w : { 1, 2, 3 })
        m.RequestCallBack(w);
    // Later entries move down to close the gap, so 2 and 3 now fill the first two slots and a zero
    // marks the free one. Cancelling 1 again gives the same status as a full table.
    EXPECT_EQ(m.CancelCallBack(1), 0);
    EXPECT_EQ(CMessage::m_hWndCallBack[0], 2u);
    EXPECT_EQ(CMessage::m_hWndCallBack[1], 3u);
    EXPECT_EQ(CMessage::m_hWndCallBack[2], 0u);
    EXPECT_EQ(m.CancelCallBack(1), SongStatus::WindowTable);
}

TEST_F(SongNotices, RegisteredWindowsHearNoticesAndCancelledOrGoneOnesNothing)
{
    std::vector<platform::Notice> other;
    // The callback holds a reference to the local vector, so this window has to be cancelled
    // before the vector goes out of scope.
    const platform::WindowHandle second = platform::registerNoticeWindow([&](const platform::Notice& n) { other.push_back(n); });
    CMessage m;
    ASSERT_EQ(m.RequestCallBack(second), 0);
    m.SendCallBack(SongNotice::Seek, PM_IDLE, 960);
    ASSERT_EQ(notices(SongNotice::Seek).size(), 1u);
    EXPECT_EQ(notices(SongNotice::Seek)[0].wParam, PM_IDLE);
    EXPECT_EQ(notices(SongNotice::Seek)[0].lParam, 960);
    ASSERT_EQ(other.size(), 1u);

    // Gone before its notice is delivered: it receives nothing.
    m.SendCallBack(SongNotice::Rewind, PM_IDLE, 0);
    platform::cancelNoticeWindow(second);
    EXPECT_EQ(notices(SongNotice::Rewind).size(), 1u);
    EXPECT_EQ(other.size(), 1u);

    // Cancelled from the table: nothing is posted to it.
    ASSERT_EQ(m.CancelCallBack(window), 0);
    m.SendCallBack(SongNotice::StopPlay, PM_IDLE, 0);
    EXPECT_TRUE(notices(SongNotice::StopPlay).empty());
    // The table is static, so this entry is taken out by hand, because its window no longer
    // exists.
    m.CancelCallBack(second);
}

TEST_F(SongNotices, DevicesOfOpenPortsChangeOnlyWhenForced)
{
    CDevice d;
    ASSERT_EQ(sqx_OpenMidiOut(), 0);
    // With 0 as the last argument an open port keeps its device and the call is refused. With 1
    // the device changes and the port is closed, which the port and mode checks after it show.
    EXPECT_EQ(d.SetPlayDevice(0, 2, 0), SongStatus::PortOpen);
    EXPECT_EQ(d.GetPlayDevice(0), SQX_DEVICE_MAPPER);
    EXPECT_EQ(d.SetPlayDevice(0, 1, 1), 0);
    EXPECT_EQ(d.GetPlayDevice(0), 1);
    EXPECT_EQ(MidGetPortOut(0), 0);
    EXPECT_EQ(d.GetPlayMode(), PM_CLOSED);

    ASSERT_EQ(sqx_ReadyRec(), 0);
    // Recording follows the same rule: the forced change ends the ready state and leaves the mode
    // closed.
    EXPECT_EQ(d.SetRecDevice(0, 1, 0), SongStatus::PortOpen);
    EXPECT_EQ(d.SetRecDevice(0, 1, 1), 0);
    EXPECT_EQ(d.GetRecDevice(0), 1);
    EXPECT_EQ(d.GetRecMode(), RM_CLOSED);
}

TEST_F(SongNotices, TempoCrossesAsTheBitsOfAFloatAndAsFixedPoint)
{
    MidSetCurTempo(90.0f);
    EXPECT_NEAR(MidGetCurTempo(), 90.0f, 1e-6);
    MidSetRelTempo(1.5f);
    EXPECT_NEAR(MidGetRelTempo(), 1.5f, 1e-6);
    MidSetLineFilter(0x0000FFFFu);
    EXPECT_EQ(MidGetLineFilter(), 0x0000FFFFu);

    const tagQWORD whole = CQWORD(120.0);
    EXPECT_EQ(qwxExt(whole), 120);
    EXPECT_EQ(whole.w[2], 0);
    EXPECT_EQ(whole.w[3], 0);
    const tagQWORD negative = CQWORD(-1.5);
    // The whole part rounds down and the fraction is added to it: -2 + 0x8000 / 0x10000 = -1.5.
    EXPECT_EQ(qwxExt(negative), -2);
    EXPECT_EQ(negative.w[2], 0x8000);
    // 97.25 has an exact binary fraction, so the round trip may be compared without a tolerance.
    EXPECT_DOUBLE_EQ(qwxQ2D(CQWORD(97.25)), 97.25);
}
