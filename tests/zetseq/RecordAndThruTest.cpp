/*
 * Tests live MIDI input, either captured into a ring of records or relayed to the output as it
 * arrives. The loopback plays the device and the manual clock supplies the time, so a message fed
 * in at a known moment can be popped with an exact ms value. Recording goes from ready to
 * triggered to stopped, and a popped SysEx header stays with the reader until it is recycled. Thru
 * relays on another thread, so its tests poll for the sent bytes, while window notices wait until
 * they are delivered by hand.
 */
#include "SequencerFixture.h"

#include <algorithm>

namespace zetseq_test {
namespace {

const std::vector<unsigned char> noteOn{0x90, 60, 100};
const std::vector<unsigned char> sysEx{0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};

using Recording = SequencerTest;

// The stamps count from the trigger: 7 ms for the note, then 7 + 5 = 12 ms for the SysEx.
TEST_F(Recording, StacksShortAndLongInputWithTheirTimes)
{
    ASSERT_EQ(sqx_ReadyRec(), 0);
    EXPECT_EQ(sqx_GetRecMode(), RM_READY);
    EXPECT_EQ(sqx_GetPortIn(0), 1);
    ASSERT_EQ(sqx_TriggerRec(), 0);
    EXPECT_EQ(sqx_GetRecMode(), RM_RECORDING);

    clock.advance(7);
    ASSERT_TRUE(loopback.receive(0, noteOn));
    clock.advance(5);
    ASSERT_TRUE(loopback.receive(0, sysEx));

    // The record entry is packed: its fields are read by value (+) in the checks.
    tagAEXRECLIST first{};
    ASSERT_EQ(sqx_PopupRecList(&first), 0);
    EXPECT_EQ(+first.port, 0);
    EXPECT_EQ(+first.ms, 7);
    // The status is the low byte and the data bytes follow upwards: 0x90, 60 (0x3C) and 100 (0x64)
    // pack to 0x643C90.
    EXPECT_EQ(+first.message, 0x643C90u);
    EXPECT_EQ(+first.header, nullptr);

    tagAEXRECLIST second{};
    ASSERT_EQ(sqx_PopupRecList(&second), 0);
    EXPECT_EQ(+second.ms, 12);
    // A long message leaves the packed value at 0 and carries its bytes in the header, so a
    // non-null header tells the two kinds apart.
    EXPECT_EQ(+second.message, 0u);
    ASSERT_NE(+second.header, nullptr);
    ASSERT_EQ(+second.header->dwBytesRecorded, sysEx.size());
    EXPECT_TRUE(std::equal(sysEx.begin(), sysEx.end(), reinterpret_cast<unsigned char*>(second.header->lpData)));
    EXPECT_EQ(sqx_RecycleHdrRecSysEx(0, second.header), 0);
    EXPECT_EQ(sqx_PopupRecList(&second), 1);

    // Only headers that belong to the input are taken back; any other pointer is answered with 1.
    MIDIHDR stranger;
    EXPECT_EQ(sqx_RecycleHdrRecSysEx(0, &stranger), 1);
}

TEST_F(Recording, SysExWithoutAFreeBufferIsNotRecorded)
{
    ASSERT_EQ(sqx_ReadyRec(), 0);
    ASSERT_EQ(sqx_TriggerRec(), 0);
    // Nothing is popped or recycled in between, so each message keeps its buffer and the last one
    // finds none left.
    for (int i = 0; i < SQX_RECSYSEX_SLOTS + 1; ++i)
        loopback.receive(0, sysEx);
    int stacked = 0;
    tagAEXRECLIST out{};
    while (sqx_PopupRecList(&out) == 0)
        ++stacked;
    EXPECT_EQ(stacked, SQX_RECSYSEX_SLOTS);
}

TEST_F(Recording, FullRingOverwritesTheOldestAndSaysSo)
{
    ASSERT_EQ(sqx_ReadyRec(), 0);
    ASSERT_EQ(sqx_TriggerRec(), 0);
    // The number above the status byte tells the entries apart. The push of number 1024 reports
    // the full ring and costs number 0, so the oldest entry left is number 1: 0x90 + 0x100 =
    // 0x190.
    for (std::uint32_t i = 0; i < 1024; ++i)
        ASSERT_EQ(sqx_StackRecList(0, 0, 0x90 + (i << 8), nullptr), 0);
    EXPECT_EQ(sqx_StackRecList(0, 0, 0x90 + (1024u << 8), nullptr), SQX_ERR_RECLIST_FULL);
    tagAEXRECLIST out{};
    ASSERT_EQ(sqx_PopupRecList(&out), 0);
    EXPECT_EQ(+out.message, 0x90u + (1u << 8));
}

TEST_F(Recording, SysExLostToAFullRingGivesItsBufferBack)
{
    ASSERT_EQ(sqx_ReadyRec(), 0);
    ASSERT_EQ(sqx_TriggerRec(), 0);
    // Every buffer of the input holds an unread SysEx at the oldest places of the ring.
    for (int i = 0; i < SQX_RECSYSEX_SLOTS; ++i)
        loopback.receive(0, sysEx);
    // These are SQX_RECLIST_ENTRIES pushes in all. The first ones fill the places left beside the
    // SysEx entries, and the last SQX_RECSYSEX_SLOTS overwrite exactly those entries.
    for (int i = SQX_RECSYSEX_SLOTS; i < SQX_RECLIST_ENTRIES + SQX_RECSYSEX_SLOTS; ++i)
        sqx_StackRecList(0, 0, 0x90, nullptr);
    // The overwritten ones went back to the input, so new SysEx input is still recorded.
    loopback.receive(0, sysEx);
    int sysExStacked = 0;
    tagAEXRECLIST out{};
    while (sqx_PopupRecList(&out) == 0)
        sysExStacked += out.header != nullptr ? 1 : 0;
    EXPECT_EQ(sysExStacked, 1);
}

TEST_F(Recording, ABufferTakenFromTheRingOutlivesAStopUntilItIsRecycled)
{
    ASSERT_EQ(sqx_ReadyRec(), 0);
    ASSERT_EQ(sqx_TriggerRec(), 0);
    ASSERT_TRUE(loopback.receive(0, sysEx));
    tagAEXRECLIST taken{};
    ASSERT_EQ(sqx_PopupRecList(&taken), 0);
    // The pop moves the buffer from the ring to the reader, so the stop may not clear or reuse it
    // before the recycle call.
    MIDIHDR* header = taken.header;
    ASSERT_NE(header, nullptr);
    // Stopping clears the input buffers while the reader still copies this one.
    ASSERT_EQ(sqx_StopRec(), 0);
    ASSERT_EQ(header->dwBytesRecorded, sysEx.size());
    EXPECT_TRUE(std::equal(sysEx.begin(), sysEx.end(), reinterpret_cast<unsigned char*>(header->lpData)));
    EXPECT_EQ(sqx_RecycleHdrRecSysEx(0, header), 0);
    // The next recording has its full set of buffers.
    ASSERT_EQ(sqx_ReadyRec(), 0);
    ASSERT_EQ(sqx_TriggerRec(), 0);
    // If the late recycle had lost the buffer, this loop would stack one SysEx too few.
    for (int i = 0; i < SQX_RECSYSEX_SLOTS; ++i)
        loopback.receive(0, sysEx);
    int stacked = 0;
    tagAEXRECLIST out{};
    while (sqx_PopupRecList(&out) == 0)
        ++stacked;
    EXPECT_EQ(stacked, SQX_RECSYSEX_SLOTS);
}

TEST_F(Recording, LongMessageWithoutBytesIsNotStacked)
{
    ASSERT_EQ(sqx_ReadyRec(), 0);
    ASSERT_EQ(sqx_TriggerRec(), 0);
    MIDIHDR empty;
    EXPECT_EQ(sqx_StackRecList(0, 0, 0, &empty), SQX_ERR_NOT_STACKED);
}

TEST_F(Recording, StopReturnsToReadyAndEmptiesTheRing)
{
    ASSERT_EQ(sqx_ReadyRec(), 0);
    ASSERT_EQ(sqx_TriggerRec(), 0);
    loopback.receive(0, noteOn);
    // Without thru, a stop discards what was not popped yet and leaves the input open; closing it
    // is a separate step.
    ASSERT_EQ(sqx_StopRec(), 0);
    EXPECT_EQ(sqx_GetRecMode(), RM_READY);
    tagAEXRECLIST out{};
    EXPECT_EQ(sqx_PopupRecList(&out), 1);
    // Passes whether the stopped input refuses the note or accepts it without stacking it; only a
    // note that can be popped fails the check.
    EXPECT_FALSE(loopback.receive(0, noteOn) && sqx_PopupRecList(&out) == 0);
    EXPECT_EQ(sqx_CloseMidiIn(), 0);
    EXPECT_EQ(sqx_GetRecMode(), RM_CLOSED);
    EXPECT_EQ(sqx_GetPortIn(0), 0);
}

// Adds a notice window that collects what the engine reports about relayed messages.
class Thru : public SequencerTest {
protected:
    void SetUp() override
    {
        SequencerTest::SetUp();
        window = platform::registerNoticeWindow([this](const platform::Notice& n) { heard.push_back(n); });
        sqx_ReqThruCallback(window);
    }
    void TearDown() override
    {
        // The base part runs first because it stops thru and delivers the notices still queued,
        // which may call the window's handler. The window is cancelled only after that.
        SequencerTest::TearDown();
        platform::cancelNoticeWindow(window);
    }
    // Device -1 is the MIDI mapper. The count covers everything sent since the test began, so a
    // second relay of the same note is seen as 2.
    std::size_t sentToMapper(std::uint32_t packed) const
    {
        const auto sent = sentTo(-1);
        return static_cast<std::size_t>(std::count(sent.begin(), sent.end(), packed));
    }

    platform::WindowHandle window = 0;
    std::vector<platform::Notice> heard;
};

TEST_F(Thru, OpensThePortsAndRelaysShortMessages)
{
    ASSERT_EQ(sqx_StartThru(), 0);
    EXPECT_EQ(sqx_IsMidiThru(), 1);
    EXPECT_EQ(sqx_GetRecMode(), RM_THRU);
    EXPECT_EQ(sqx_GetPlayMode(), PM_IDLE);
    EXPECT_EQ(sqx_GetPortOut(0), 1);
    EXPECT_EQ(sqx_GetPortIn(0), 1);

    ASSERT_TRUE(loopback.receive(0, noteOn));
    ASSERT_TRUE(eventually([&] { return sentToMapper(0x643C90) == 1; }));
    // Input that is only relayed is never stacked for recording.
    tagAEXRECLIST out{};
    EXPECT_EQ(sqx_PopupRecList(&out), 1);

    ASSERT_EQ(sqx_StopThru(), 0);
    platform::deliverPendingNotices();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].message, SQX_MSG_THRU_SHORT);
    EXPECT_EQ(heard[0].wParam, 0u);
    EXPECT_EQ(heard[0].lParam, 0x643C90);
    EXPECT_EQ(sqx_IsMidiThru(), 0);
    EXPECT_EQ(sqx_GetRecMode(), RM_CLOSED);
    EXPECT_EQ(sqx_GetPlayMode(), PM_CLOSED);
}

TEST_F(Thru, KeepsRelayingSysExBeyondItsBuffersAndHeaders)
{
    ASSERT_EQ(sqx_StartThru(), 0);
    // More messages than the 16 input buffers and the 16 thru headers: each comes back after use.
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(loopback.receive(0, sysEx));
        // Waiting for the complete message and then for a free header keeps the messages from
        // piling up, so the loop tests reuse rather than capacity: 40 exceeds even 16 + 16
        // together.
        ASSERT_TRUE(eventually([&] {
            const auto sent = loopback.sent();
            return std::count_if(sent.begin(), sent.end(), [](const auto& m) { return m.bytes == sysEx; }) == i + 1;
        })) << i;
        ASSERT_TRUE(eventually([] { return sqx_GetFreeThruHdr() == 0; }));
    }
    ASSERT_EQ(sqx_StopThru(), 0);
    platform::deliverPendingNotices();
    // One notice per message, all held back until the delivery above.
    ASSERT_EQ(heard.size(), 40u);
    EXPECT_EQ(heard[0].message, SQX_MSG_THRU_LONG);
}

TEST_F(Thru, RecordingWhileThruStopsBackIntoThru)
{
    ASSERT_EQ(sqx_StartThru(), 0);
    clock.advance(100);
    // No ReadyRec is needed here, since thru already has the input open.
    ASSERT_EQ(sqx_TriggerRec(), 0);
    EXPECT_EQ(sqx_GetRecMode(), RM_RECORDING);
    clock.advance(5);
    ASSERT_TRUE(loopback.receive(0, noteOn));
    ASSERT_TRUE(eventually([&] { return sentToMapper(0x643C90) == 1; }));
    ASSERT_EQ(sqx_StopRec(), 0);
    EXPECT_EQ(sqx_GetRecMode(), RM_THRU);
    tagAEXRECLIST out{};
    // Unlike a stop without thru, this one keeps the recorded entry in the ring.
    EXPECT_EQ(sqx_PopupRecList(&out), 0);
    EXPECT_EQ(+out.message, 0x643C90u);
    EXPECT_EQ(+out.ms, 5); // counted from the start of recording, not of the inputs
    ASSERT_TRUE(loopback.receive(0, noteOn));
    ASSERT_TRUE(eventually([&] { return sentToMapper(0x643C90) == 2; }));
}

} // namespace
} // namespace zetseq_test
