/*
 * Drives the engine's play list, SysEx slots, event table and callback table to their limits and
 * checks the code returned there. The play list and the SysEx slots are fixed pools: inserting or
 * preparing takes a place, and playing or clearing gives it back. Other tests check that closing
 * and clearing are refused while the engine is busy, and that a close can be put off through a
 * timed event.
 */
#include "SequencerFixture.h"

namespace zetseq_test {
namespace {

using Lists = SequencerTest;

TEST_F(Lists, OneNodeAlwaysStaysFree)
{
    // 1023 entries fit and the next is refused without harm to the list: the count stays at 1023
    // and no panic is flagged.
    for (int i = 0; i < 1023; ++i)
        insert(entry(i, 0x90, 0, 60, 1));
    tagAEXPLAYLIST last = entry(5000, 0x90, 0, 60, 1);
    EXPECT_EQ(sqx_InsPlayList(&last), SQX_ERR_PLAYLIST_FULL);
    EXPECT_EQ(sqx_GetQlStack(), 1023);
    EXPECT_EQ(sqx_IsListPanic(), 0);
}

TEST_F(Lists, IsListFreeNeedsEnoughNodesAndSysExSlots)
{
    // With 992 entries queued only 31 more can be inserted, yet 32 nodes count as free: the number
    // asked for includes the node that is never handed out.
    for (int i = 0; i < 992; ++i)
        insert(entry(i, 0x90, 0, 60, 1));
    EXPECT_EQ(sqx_IsListFree(32, 2), 1);
    insert(entry(2000, 0x90, 0, 60, 1));
    EXPECT_EQ(sqx_IsListFree(32, 2), 0);

    // Emptying the play list first leaves the SysEx slots as the only thing that can make the next
    // answers fail.
    ASSERT_EQ(sqx_InitPlayList(), 0);
    char byte = char(0xF7);
    for (int i = 0; i < 14; ++i)
        ASSERT_EQ(sqx_SysExPrepare(0, &byte, 1, 0), 0);
    // There are 16 slots, so 14 in use leave the 2 asked for and 15 leave one too few.
    EXPECT_EQ(sqx_IsListFree(32, 2), 1);
    ASSERT_EQ(sqx_SysExPrepare(0, &byte, 1, 0), 0);
    EXPECT_EQ(sqx_IsListFree(32, 2), 0);
    ASSERT_EQ(sqx_SysExPrepare(0, &byte, 1, 0), 0);
    EXPECT_EQ(sqx_SysExPrepare(0, &byte, 1, 0), SQX_ERR_SYSEX_FULL);
    ASSERT_EQ(sqx_ClearSysList(), 0);
    EXPECT_EQ(sqx_IsListFree(0, 16), 1);
}

TEST_F(Lists, ClearIsRefusedWhilePlayingOrRecording)
{
    ASSERT_EQ(sqx_ReadyPlay(), 0);
    // The far-off tick keeps the entry queued and play running, so the refusal comes from a busy
    // engine and the entry survives it.
    insert(entry(100000, 0x90, 0, 60, 1));
    ASSERT_EQ(sqx_TriggerPlay(), 0);
    EXPECT_EQ(sqx_ClearPlayList(), SQX_ERR_CLEAR_REFUSED);
    EXPECT_EQ(sqx_GetQlStack(), 1);

    ASSERT_EQ(sqx_ReadyRec(), 0);
    ASSERT_EQ(sqx_TriggerRec(), 0);
    EXPECT_EQ(sqx_ClearRecList(), SQX_ERR_CLEAR_REFUSED);
}

TEST_F(Lists, ListsKeepWorkingAfterManyRoundsThroughTheTimer)
{
    // 3001 entries pass through a pool that holds 1023, which works only if each sent entry
    // returns its node. A round lasts 200 ms, about 192 ticks, so its 100 entries are all sent
    // before the next round. The entry at tick 1000000 keeps the list from running out.
    ASSERT_EQ(sqx_ReadyPlay(), 0);
    insert(entry(1000000, 0x90, 0, 1, 1));
    ASSERT_EQ(sqx_ImmdPlay(), 0);
    int tick = 0;
    for (int round = 0; round < 30; ++round) {
        for (int i = 0; i < 100; ++i)
            insert(entry(tick + i, 0x90, 0, 60, 1));
        tick += 100;
        clock.advance(200);
    }
    EXPECT_EQ(sqx_GetQlStack(), 1);
    EXPECT_EQ(loopback.sentCount(), 3000u);
    EXPECT_EQ(sqx_IsListPanic(), 0);
}

// Each failure code of the engine, from a state that raises it.
TEST_F(Lists, EveryFailureCodeHasItsCause)
{
    {
        platform::ManualClock noCaps;
        noCaps.setCapsAvailable(false);
        EXPECT_EQ(sqx_InitTimer(1), SQX_ERR_TIMER);
        EXPECT_EQ(sqx_StartTimer(), SQX_ERR_TIMER);
        EXPECT_EQ(sqx_ImmdPlay(), SQX_ERR_TIMER);
    }
    ASSERT_EQ(sqx_InitTimer(1), 0);

    // None of the eight events is collected, so all of them keep their places and the ninth finds
    // none.
    for (std::uint16_t id = 1; id <= 8; ++id)
        ASSERT_EQ(sqx_RequestEvent(kStartMs, id), 0);
    EXPECT_EQ(sqx_RequestEvent(kStartMs, 9), SQX_ERR_EVENT_FULL);

    sqx_SetDeviceIn(0, 7); // the loopback has inputs 0 and 1
    EXPECT_EQ(sqx_OpenMidiIn(), SQX_ERR_MIDIIN);
    EXPECT_EQ(sqx_GetRecMode(), RM_CLOSED);
    sqx_SetDeviceIn(0, static_cast<std::uint32_t>(-1));
    EXPECT_EQ(sqx_ReadyRec(), SQX_ERR_MIDIIN);
    EXPECT_EQ(sqx_PrepHdrRecSysEx(0), SQX_ERR_MIDIIN);

    EXPECT_EQ(sqx_AllNoteOff(1), SQX_ERR_MIDIOUT);
    // Port 0 opens before port 1 fails and stays open, although the play mode still reads closed.
    sqx_SetDeviceOut(1, 9);
    EXPECT_EQ(sqx_OpenMidiOut(), SQX_ERR_MIDIOUT);
    EXPECT_EQ(sqx_GetPlayMode(), PM_CLOSED);
    EXPECT_EQ(sqx_GetPortOut(0), 1);
    EXPECT_EQ(sqx_GetPortOut(1), 0);
    EXPECT_EQ(sqx_ReadyPlay(), SQX_ERR_MIDIOUT);
    // Port 1 is set back to unused, since its bad number would make later opens of the output
    // fail.
    sqx_SetDeviceOut(1, static_cast<std::uint32_t>(SQX_DEVICE_NONE));

    EXPECT_EQ(sqx_CloseMidiIn(), SQX_ERR_CLOSE_REFUSED);
    EXPECT_EQ(sqx_CloseMIDIInReq(0), SQX_ERR_CLOSE_REFUSED);
    ASSERT_EQ(sqx_StartMetronome(), 0);
    EXPECT_EQ(sqx_CloseMidiOut(), SQX_ERR_CLOSE_REFUSED);
    EXPECT_EQ(sqx_CloseMIDIReq(10), SQX_ERR_CLOSE_REFUSED);
    EXPECT_EQ(sqx_GetPortOut(0), 1);
    sqx_StopMetronome();

    EXPECT_EQ(sqx_RecTarget(-5), SQX_ERR_TARGET);
    EXPECT_EQ(sqx_PlayTarget(-1), SQX_ERR_TARGET);

    EXPECT_EQ(sqx_StackRecList(0, 0, 0x90, nullptr), SQX_ERR_NOT_STACKED);
    tagAEXRECLIST out{};
    // A marker value: popping from an empty list returns 1 and must leave the caller's record
    // untouched.
    out.port = 77;
    EXPECT_EQ(sqx_PopupRecList(&out), 1);
    EXPECT_EQ(out.port, 77);

    CRequestMsg table;
    table.InitMessage();
    for (platform::WindowHandle w = 1; w <= 16; ++w)
        ASSERT_EQ(table.RequestCallBack(w), 0);
    EXPECT_EQ(table.RequestCallBack(17), SQX_ERR_CALLBACK);
    EXPECT_EQ(table.CancelCallBack(99), SQX_ERR_CALLBACK);
}

TEST_F(Lists, DeferredCloseWaitsForItsTimedEvent)
{
    ASSERT_EQ(sqx_ReadyPlay(), 0);
    // The request with a delay only books an event. The caller collects it from sqx_GetEvent once
    // it is due and then asks again with 0, which closes at once.
    ASSERT_EQ(sqx_CloseMIDIOutReq(50), 0);
    EXPECT_EQ(sqx_GetPortOut(0), 1);
    clock.advance(50);
    EXPECT_EQ(sqx_GetEvent(0), SQX_EVENT_CLOSE_OUT);
    ASSERT_EQ(sqx_CloseMIDIOutReq(0), 0);
    EXPECT_EQ(sqx_GetPortOut(0), 0);
    EXPECT_EQ(sqx_GetPlayMode(), PM_CLOSED);
}

TEST(CRequestMsgTable, CancellingMovesTheLaterWindowsDown)
{
    // Notices wait until deliverPendingNotices, so the order in which the windows hear them is
    // fixed.
    platform::setManualNoticeDelivery(true);
    std::vector<platform::WindowHandle> heard;
    std::vector<platform::WindowHandle> windows;
    for (int i = 0; i < 3; ++i)
        windows.push_back(platform::registerNoticeWindow([&heard](const platform::Notice& n) { heard.push_back(n.window); }));
    CRequestMsg table;
    // The window table is static and shared by all instances, so it has to be reset before the
    // slots are counted from 0.
    table.InitMessage();
    for (auto w : windows)
        ASSERT_EQ(table.RequestCallBack(w), 0);
    ASSERT_EQ(table.CancelCallBack(windows[0]), 0);
    EXPECT_EQ(CRequestMsg::m_hWndCallBack[0], windows[1]);
    EXPECT_EQ(CRequestMsg::m_hWndCallBack[1], windows[2]);
    EXPECT_EQ(CRequestMsg::m_hWndCallBack[2], 0u);
    table.SendCallBack(0x800, 1, 2);
    platform::deliverPendingNotices();
    EXPECT_EQ(heard, (std::vector<platform::WindowHandle>{windows[1], windows[2]}));
    // The handlers refer to the local list of heard windows and must be gone before it is
    // destroyed.
    for (auto w : windows)
        platform::cancelNoticeWindow(w);
    platform::setManualNoticeDelivery(false);
}

} // namespace
} // namespace zetseq_test
