/*
 * Runs the play side of the engine on a hand-driven clock and a loopback device, then compares the
 * messages sent, their times, the tick position and the play mode. A test readies the engine,
 * queues entries, triggers play and advances the clock, whose timer sends what has fallen due. At
 * 120 beats a minute a millisecond is worth slightly less than 0.96 ticks, with 480 ticks to the
 * quarter, so a whole tick count is often reached one millisecond late. Play ends by itself when
 * the list runs out, so many tests queue a far-off entry to keep it going.
 */
#include "SequencerFixture.h"

#include <algorithm>

namespace zetseq_test {
namespace {

constexpr int kMapper = -1;
constexpr std::uint32_t kClockByte = 0xF8;

using PlayEngine = SequencerTest;

TEST_F(PlayEngine, PlaysTheListInOrderWithStartAndClock)
{
    ASSERT_EQ(sqx_ReadyPlay(), 0);
    EXPECT_EQ(sqx_GetPlayMode(), PM_IDLE);
    insert(entry(0, 0x90, 0, 60, 100));
    insert(entry(10, 0x80, 0, 60, 0));
    insert(entry(10, 0x90, 1, 62, 90));
    ASSERT_EQ(sqx_TriggerPlay(), 0);
    EXPECT_EQ(sqx_GetPlayMode(), PM_PLAY_CLOCK);

    clock.advance(12);
    // Messages are packed with the status in the lowest byte: 0x643C90 is status 0x90, note 60
    // (0x3C), velocity 100 (0x64). Triggered play sends the start byte 0xFA and a first clock byte
    // before any note.
    EXPECT_EQ(sentTo(kMapper), (std::vector<std::uint32_t>{0xFA, kClockByte, 0x643C90, 0x003C80, 0x5A3E91}));
    // Tick 10 is reached at the 11th ms (11 x 0.96 = 10.56).
    const auto notes = timedNotes(kMapper);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0].first, 1u);
    EXPECT_EQ(notes[1].first, 11u);
    EXPECT_EQ(notes[2].first, 11u);
    EXPECT_EQ(sqx_GetPlayMode(), PM_PLAY_CLOCK_END);
    EXPECT_EQ(sqx_GetQlStack(), 0);
}

TEST_F(PlayEngine, DataBytesAboveSevenBitsGoOutMasked)
{
    ASSERT_EQ(sqx_ReadyPlay(), 0);
    insert(entry(0, 0x90, 0, 60, 200));   // a velocity kept from a bad file
    insert(entry(0, 0xB0, 0, 10, 164));   // pan stored as 100, sent as value + 64
    insert(entry(0, 0xE0, 0, 0x17F, 0xFF));
    ASSERT_EQ(sqx_TriggerPlay(), 0);
    clock.advance(2);
    // Only the low seven bits of a data byte go out: 200 becomes 72 (0x48), 164 becomes 36 (0x24),
    // and 0x17F and 0xFF both become 0x7F.
    EXPECT_EQ(sentTo(kMapper), (std::vector<std::uint32_t>{0xFA, kClockByte, 0x483C90, 0x240AB0, 0x7F7FE0}));
}

TEST_F(PlayEngine, OneSecondAt120BeatsReachesTick959WithFortyEightClocks)
{
    ASSERT_EQ(sqx_ReadyPlay(), 0);
    insert(entry(100000, 0x90, 0, 60, 100));
    ASSERT_EQ(sqx_TriggerPlay(), 0);
    clock.advance(1000);
    EXPECT_EQ(sqx_GetCurTick(), 959);
    EXPECT_EQ(sqx_GetExpTick(), 959);
    const auto sent = sentTo(kMapper);
    // A clock byte falls on every 20th tick, 24 to the quarter. From tick 0 to tick 940 that makes
    // 48, and tick 960 is not reached yet.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), kClockByte), 48);
    EXPECT_EQ(sqx_GetPlayMode(), PM_PLAY_CLOCK);
}

TEST_F(PlayEngine, EqualTicksLeaveInQueueOrder)
{
    ASSERT_EQ(sqx_ReadyPlay(), 0);
    insert(entry(10, 0xB0, 0, 1, 1));
    insert(entry(5, 0xB0, 0, 2, 2));
    insert(entry(10, 0xB0, 0, 3, 3));
    ASSERT_EQ(sqx_ImmdPlay(), 0);
    clock.advance(20);
    // Tick 5 goes first though it was queued second, and the two entries at tick 10 keep the order
    // of insertion. sqx_ImmdPlay sends neither a start byte nor clock bytes, so the list holds
    // nothing else.
    EXPECT_EQ(sentTo(kMapper), (std::vector<std::uint32_t>{0x0202B0, 0x0101B0, 0x0303B0}));
    EXPECT_EQ(sqx_GetPlayMode(), PM_PLAY_END);
}

TEST_F(PlayEngine, EntryBelowTheClockIsSentAtTheNextTick)
{
    ASSERT_EQ(sqx_ReadyPlay(), 0);
    insert(entry(1000000, 0x90, 0, 1, 1));
    ASSERT_EQ(sqx_ImmdPlay(), 0);
    clock.advance(100);
    // The clock is already near tick 96, so tick 3 lies behind it. The entry is neither dropped
    // nor sent inside the insert call, but leaves with the next timer call, at 101 ms.
    insert(entry(3, 0xC0, 0, 5, 0));
    clock.advance(1);
    EXPECT_EQ(timedNotes(kMapper), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{101, 0x05C0}}));
}

// Quarter notes at 120 beats a minute, 500 ms apart. A timer held up for a
// moment is made up at once; one held up for long (the first play after
// idling, a thread without real-time priority) pauses the music instead of
// sending at once what fell due: the notes keep their spacing.
TEST_F(PlayEngine, AHeldUpTimerPausesTheMusicInsteadOfCrammingIt)
{
    struct Case {
        std::uint32_t heldUpMs;
        std::vector<std::uint32_t> noteTimes;  // ms after the trigger
    };
    // Tick 480 is due at 501 ms because 500 ms end just below it. After 45 ms the clock catches up
    // and the second note is back at 501; after 60 ms the lost time is left out and it moves to
    // 561.
    const Case cases[] = {
        {45, {46, 501, 1001, 1501}},      // made up: the first note late, the rest on time
        {60, {61, 561, 1061, 1561}},      // paused: the notes keep their spacing
        {2000, {2001, 2501, 3001, 3501}}, // paused: nothing cramped
    };
    for (const Case& c : cases) {
        loopback.clearSent();
        const std::uint32_t start = clock.nowMs();
        // Rewinding to 0 starts each case at the same tick. sqx_ReadyPlay would go on from the
        // position where the case before it ended.
        ASSERT_EQ(sqx_ReWindPlay(0), 0);
        for (std::int32_t quarter = 0; quarter < 4; ++quarter)
            insert(entry(quarter * 480, 0x90, 0, static_cast<std::uint16_t>(60 + quarter), 100));
        ASSERT_EQ(sqx_TriggerPlay(), 0);
        clock.holdUp(c.heldUpMs);
        clock.advance(4000);
        std::vector<std::uint32_t> times;
        // Start and clock bytes and resets are skipped, and times count from this case's own start
        // because the clock runs on across the cases.
        for (const auto& m : loopback.sent())
            if (!m.reset && m.bytes.size() == 3 && m.bytes[0] == 0x90)
                times.push_back(m.timeMs - start);
        EXPECT_EQ(times, c.noteTimes) << "held up " << c.heldUpMs << " ms";
    }
}

TEST_F(PlayEngine, TempoEntryChangesTheRateFromTheNextTick)
{
    ASSERT_EQ(sqx_ReadyPlay(), 0);
    // The new tempo travels in the list as an entry of its own kind, in fixed-point beats per
    // minute, and takes effect when play reaches its tick. sqx_GetCurTempo then reports it as the
    // bits of a float.
    tagAEXPLAYLIST tempo = entry(0, AEX_KIND_TEMPO, 0, 0, 0);
    tagQWORD bpm;
    qwxD2Q(240.0, &bpm);
    aexSetTempo(tempo, bpm);
    insert(tempo);
    insert(entry(96, 0x90, 0, 60, 100));
    ASSERT_EQ(sqx_ImmdPlay(), 0);
    // The first ms runs at 0.96 ticks (truncated), then 1.92 (truncated) per ms:
    // 0.96 + 49 x 1.92 falls short of tick 96, 0.96 + 50 x 1.92 reaches it.
    clock.advance(60);
    EXPECT_EQ(timedNotes(kMapper), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{51, 0x643C90}}));
    EXPECT_EQ(bitsFloat(sqx_GetCurTempo()), 240.0f);
}

TEST_F(PlayEngine, TempoSettersKeepTheFloatValue)
{
    // Tempos are passed as the bit pattern of a float, not as a number. sqx_ReadyPlay must leave
    // both as set, otherwise the clock would reach 95 after 100 ms instead of 40.
    sqx_SetCurTempo(floatBits(100.5f));
    sqx_SetRelTempo(floatBits(0.5f));
    EXPECT_EQ(bitsFloat(sqx_GetCurTempo()), 100.5f);
    EXPECT_EQ(bitsFloat(sqx_GetRelTempo()), 0.5f);
    // 0.008 x 100.5 x 0.5 ticks per ms: 100 ms bring the clock to 40 (40.2 truncated).
    ASSERT_EQ(sqx_ReadyPlay(), 0);
    insert(entry(1000000, 0x90, 0, 1, 1));
    ASSERT_EQ(sqx_ImmdPlay(), 0);
    clock.advance(100);
    EXPECT_EQ(sqx_GetCurTick(), 40);
    // Immediate play keeps the shown position.
    EXPECT_EQ(sqx_GetExpTick(), 0);
}

TEST_F(PlayEngine, FilteredLineDropsNotesButNotControllers)
{
    // A cleared bit mutes the line with that number. ~1 clears bit 0, so the note on channel 0 is
    // held back while its controller still passes.
    sqx_SetLineFilter(~1u);
    ASSERT_EQ(sqx_ReadyPlay(), 0);
    insert(entry(0, 0x90, 0, 60, 100));
    insert(entry(0, 0xB0, 0, 7, 100));
    insert(entry(0, 0x90, 1, 62, 100));
    insert(entry(1000000, 0x90, 1, 1, 1));
    ASSERT_EQ(sqx_ImmdPlay(), 0);
    clock.advance(3);
    EXPECT_EQ(sentTo(kMapper), (std::vector<std::uint32_t>{0x6407B0, 0x643E91}));

    loopback.clearSent();
    sqx_SetLineFilter(~3u);
    EXPECT_EQ(sqx_GetLineFilter(), ~3u);
    clock.advance(1);
    EXPECT_EQ(sentTo(kMapper), (std::vector<std::uint32_t>{0x007BB1, 0x0040B1, 0x0042B1}));
}

TEST_F(PlayEngine, LoopCountOfTwoEndsInModeEightThenFive)
{
    // An entry beyond the loop end keeps the list from running out first.
    ASSERT_EQ(sqx_LoopPlay(0, 0, 48, 2), 0);
    insert(entry(1000, 0x90, 0, 1, 1));
    ASSERT_EQ(sqx_TriggerLoop(), 0);
    EXPECT_EQ(sqx_GetPlayMode(), PM_SEEK);
    // 50 ms bring the clock to 47.99..., the 51st would pass tick 48.
    clock.advance(50);
    EXPECT_EQ(sqx_GetPlayMode(), PM_SEEK);
    clock.advance(1);
    EXPECT_EQ(sqx_GetPlayMode(), PM_LOOP_AGAIN);
    // The step that would pass the loop end is not taken, so the clock stays at 47.
    EXPECT_EQ(sqx_GetCurTick(), 47);

    // The engine does not repeat by itself: it waits in PM_LOOP_AGAIN until the caller goes back
    // to the loop start, fills the list and triggers the next pass. After the second and last pass
    // the mode is that of a finished play instead.
    ASSERT_EQ(sqx_LoopBackPlay(), 0);
    EXPECT_EQ(sqx_GetCurTick(), 0);
    insert(entry(1000, 0x90, 0, 1, 1));
    ASSERT_EQ(sqx_TriggerLoop(), 0);
    clock.advance(51);
    EXPECT_EQ(sqx_GetPlayMode(), PM_PLAY_CLOCK_END);
}

TEST_F(PlayEngine, NegativeLoopCountNeverEnds)
{
    ASSERT_EQ(sqx_LoopPlay(0, 0, 10, -1), 0);
    for (int pass = 0; pass < 3; ++pass) {
        insert(entry(1000, 0x90, 0, 1, 1));
        ASSERT_EQ(sqx_TriggerLoop(), 0);
        // Tick 10 is passed at the 11th ms, and the rest of the 20 ms leaves the engine waiting in
        // PM_LOOP_AGAIN.
        clock.advance(20);
        EXPECT_EQ(sqx_GetPlayMode(), PM_LOOP_AGAIN);
        ASSERT_EQ(sqx_LoopBackPlay(), 0);
    }
}

TEST_F(PlayEngine, SeekPlaysTheCatchUpThenContinuesAtTheTarget)
{
    // The catch-up runs on a clock of its own from tick 0, while the shown position is already the
    // target and stays there.
    ASSERT_EQ(sqx_ReadySeekPlay(480), 0);
    EXPECT_EQ(sqx_GetCurTick(), 0);
    EXPECT_EQ(sqx_GetExpTick(), 480);
    insert(entry(0, 0xB0, 0, 7, 90));
    ASSERT_EQ(sqx_TriggerSeekPlay(), 0);
    clock.advance(2);
    EXPECT_EQ(sqx_GetPlayMode(), PM_SEEK_END);
    EXPECT_EQ(sentTo(kMapper), (std::vector<std::uint32_t>{0x5A07B0}));
    EXPECT_EQ(sqx_GetExpTick(), 480);

    // Only this call moves the clock to the target. It also sets the tempo for the play that
    // follows and turns stacking off (-1), where a rewind sets it to 0.
    ASSERT_EQ(sqx_StackEvPlay(floatBits(60.0f)), 0);
    EXPECT_EQ(sqx_GetPlayMode(), PM_IDLE);
    EXPECT_EQ(sqx_GetCurTick(), 480);
    EXPECT_EQ(sqx_GetExpTick(), 480);
    EXPECT_EQ(sqx_GetStackRec(), -1);
    EXPECT_EQ(bitsFloat(sqx_GetCurTempo()), 60.0f);
    insert(entry(100000, 0x90, 0, 1, 1));
    ASSERT_EQ(sqx_TriggerPlay(), 0);
    clock.advance(100);
    // 0.48 ticks per ms (truncated) from 480.
    EXPECT_EQ(sqx_GetCurTick(), 527);
}

TEST_F(PlayEngine, RewindPutsTheClockAtTheTargetAndRestartsStacking)
{
    sqx_SetStackRec(55);
    ASSERT_EQ(sqx_ReWindPlay(240), 0);
    EXPECT_EQ(sqx_GetCurTick(), 240);
    EXPECT_EQ(sqx_GetExpTick(), 240);
    EXPECT_EQ(sqx_GetStackRec(), 0);
}

TEST_F(PlayEngine, SysExIsSentAtItsTickAndHoldsTheModeUntilFreed)
{
    ASSERT_EQ(sqx_ReadyPlay(), 0);
    char bytes[] = {char(0xF0), 0x7E, 0x7F, 0x09, 0x01, char(0xF7)};
    ASSERT_EQ(sqx_SysExPrepare(5, bytes, sizeof bytes, 0), 0);
    bytes[1] = 0; // the engine copied the message
    ASSERT_EQ(sqx_ImmdPlay(), 0);
    clock.advance(10);
    const auto sent = loopback.sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, (std::vector<unsigned char>{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
    // 5 ms give 4.8 ticks and 6 ms give 5.76, so tick 5 is reached at the 6th ms.
    EXPECT_EQ(sent[0].timeMs - kStartMs, 6u);
    // The list is empty by now, but the message still holds its slot, and play does not count as
    // ended until sqx_SysExUnprepare has released it and the timer has run once more.
    EXPECT_EQ(sqx_GetPlayMode(), PM_PLAY);
    EXPECT_EQ(sqx_IsListFree(0, 16), 0);

    ASSERT_EQ(sqx_SysExUnprepare(), 0);
    EXPECT_EQ(sqx_IsListFree(0, 16), 1);
    clock.advance(1);
    EXPECT_EQ(sqx_GetPlayMode(), PM_PLAY_END);
}

TEST_F(PlayEngine, StopSendsStopAndSilencesEveryChannel)
{
    ASSERT_EQ(sqx_ReadyPlay(), 0);
    insert(entry(100000, 0x90, 0, 1, 1));
    ASSERT_EQ(sqx_TriggerPlay(), 0);
    clock.advance(5);
    loopback.clearSent();
    ASSERT_EQ(sqx_StopPlay(), 0);
    EXPECT_EQ(sqx_GetPlayMode(), PM_IDLE);
    EXPECT_EQ(sqx_GetQlStack(), 0);
    EXPECT_EQ(clock.runningTimers(), 0);

    const auto sent = loopback.sent();
    // One stop byte, one reset, then three controllers on each of the 16 channels.
    ASSERT_EQ(sent.size(), 2u + 48u);
    EXPECT_EQ(sent[0].packed(), 0xFCu);
    EXPECT_TRUE(sent[1].reset);
    std::vector<std::uint32_t> expected;
    for (std::uint32_t channel = 0; channel < 16; ++channel)
        for (std::uint32_t controller : {123u, 64u, 66u})
            expected.push_back((0xB0 | channel) | controller << 8);
    std::vector<std::uint32_t> silenced;
    for (std::size_t i = 2; i < sent.size(); ++i)
        silenced.push_back(sent[i].packed());
    EXPECT_EQ(silenced, expected);
}

TEST_F(PlayEngine, QuickExitStopsEverythingAndClosesThePorts)
{
    ASSERT_EQ(sqx_ReadyRec(), 0);
    ASSERT_EQ(sqx_ReadyPlay(), 0);
    insert(entry(100000, 0x90, 0, 1, 1));
    ASSERT_EQ(sqx_TriggerPlay(), 0);
    clock.advance(3);
    loopback.clearSent();
    ASSERT_EQ(sqx_QuickExit(), 0);
    // Unlike sqx_StopPlay, the quick exit sends only the stop byte and the reset, without the 48
    // controller messages. It also closes the input that was readied for recording.
    const auto sent = loopback.sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].packed(), 0xFCu);
    EXPECT_TRUE(sent[1].reset);
    EXPECT_EQ(sqx_GetPlayMode(), PM_CLOSED);
    EXPECT_EQ(sqx_GetRecMode(), RM_CLOSED);
    EXPECT_EQ(sqx_GetPortOut(0), 0);
    EXPECT_EQ(sqx_GetPortIn(0), 0);
    EXPECT_EQ(clock.runningTimers(), 0);
}

TEST_F(PlayEngine, ReadyAfterTheListRanOutSilencesAndStartsAgainFromTheShownPosition)
{
    ASSERT_EQ(sqx_ReadyPlay(), 0);
    insert(entry(0, 0x90, 0, 60, 100));
    insert(entry(20, 0x80, 0, 60, 0));
    ASSERT_EQ(sqx_TriggerPlay(), 0);
    clock.advance(30);
    // The clock stopped where the list ran out: the 21st ms (20.16).
    ASSERT_EQ(sqx_GetPlayMode(), PM_PLAY_CLOCK_END);
    loopback.clearSent();
    ASSERT_EQ(sqx_ReadyPlay(), 0);
    EXPECT_EQ(sqx_GetPlayMode(), PM_IDLE);
    // Play goes on from where the list ran out and not from tick 0.
    EXPECT_EQ(sqx_GetCurTick(), 20);
    EXPECT_EQ(sqx_GetExpTick(), 20);
    EXPECT_EQ(clock.runningTimers(), 0);
    EXPECT_EQ(sentTo(-1).size(), 48u); // all notes off on every channel
}

TEST_F(PlayEngine, MetronomeClicksEveryIntervalWithoutCatchingUp)
{
    // No sqx_ReadyPlay comes before: starting the metronome opens the output itself.
    ASSERT_EQ(sqx_StartMetronome(), 0);
    EXPECT_EQ(sqx_GetPlayMode(), PM_METRONOME);
    EXPECT_EQ(sqx_IsRunMetronome(), 1);
    clock.advance(1000);
    // A click is a note-on for note 37 on the tenth channel, followed at once by the same note
    // with velocity 0. The first sounds at the first timer call and the next at 500 ms, not 501,
    // so a late start does not shift the beat.
    EXPECT_EQ(timedNotes(kMapper), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{
                                      {1, 0x602599}, {1, 0x002599}, {500, 0x602599}, {500, 0x002599},
                                      {1000, 0x602599}, {1000, 0x002599}}));

    loopback.clearSent();
    sqx_SetMetroTempo(0); // no interval for 0: the last one stays
    sqx_SetMetroTempo(240);
    // The click due at 1500 was set with the old interval; the next ones come 250 ms apart.
    clock.advance(750);
    // 60000 / 240 is 250 ms, so clicks fall at 1500 and 1750, each of two messages.
    EXPECT_EQ(sentTo(kMapper).size(), 4u);

    sqx_StopMetronome();
    // Stopping the clicks leaves the mode as it is; sqx_StopPlay is what brings it back to idle.
    EXPECT_EQ(sqx_GetPlayMode(), PM_METRONOME);
    EXPECT_EQ(sqx_StopPlay(), 0);
    EXPECT_EQ(sqx_GetPlayMode(), PM_IDLE);
}

TEST_F(PlayEngine, TrafficCountsChannelMessagesPerMillisecondOfPlay)
{
    ASSERT_EQ(sqx_ReadyPlay(), 0);
    for (int i = 0; i < 10; ++i)
        insert(entry(i, 0x90, 0, 60, 100));
    insert(entry(100000, 0x90, 0, 1, 1));
    ASSERT_EQ(sqx_ImmdPlay(), 0);
    clock.advance(20);
    sqx_CalcTraffic();
    // Traffic is messages x 100 / elapsed ms: ten notes in 20 ms give 50. Working it out also
    // clears the count, so the second call finds 0.
    EXPECT_EQ(sqx_GetTraffic(0), 10 * 100 / 20);
    EXPECT_EQ(sqx_GetTraffic(1), 0);
    EXPECT_EQ(sqx_GetTraffic(7), 0);
    sqx_CalcTraffic();
    EXPECT_EQ(sqx_GetTraffic(0), 0);
}

TEST_F(PlayEngine, TimedEventsFallDueAndAreFreedOnce)
{
    // An event is booked with an absolute time and an id. sqx_GetEvent takes how many ms to look
    // ahead, so with 3 it already returns event 9, due at +3, but not event 7, due at +5. Each
    // event is handed out once.
    EXPECT_EQ(sqx_RequestEvent(kStartMs + 5, 7), 0);
    EXPECT_EQ(sqx_RequestEvent(kStartMs + 3, 9), 0);
    EXPECT_EQ(sqx_GetEvent(0), 0);
    EXPECT_EQ(sqx_GetEvent(3), 9);
    clock.advance(5);
    EXPECT_EQ(sqx_GetEvent(0), 7);
    EXPECT_EQ(sqx_GetEvent(0), 0);
    // This time is already past, so without the cancel the next query would return the event.
    EXPECT_EQ(sqx_RequestEvent(kStartMs, 4), 0);
    EXPECT_EQ(sqx_CancelEvent(4), 0);
    EXPECT_EQ(sqx_GetEvent(0), 0);
}

TEST_F(PlayEngine, StartsInTheLoadState)
{
    EXPECT_EQ(sqx_GetDeviceIn(0), 0);
    EXPECT_EQ(sqx_GetDeviceIn(1), SQX_DEVICE_NONE);
    EXPECT_EQ(sqx_GetDeviceOut(0), SQX_DEVICE_MAPPER);
    EXPECT_EQ(sqx_GetDeviceOut(1), SQX_DEVICE_NONE);
    EXPECT_EQ(sqx_GetRecMode(), RM_CLOSED);
    EXPECT_EQ(sqx_GetPlayMode(), PM_CLOSED);
    EXPECT_EQ(sqx_GetCurTempo(), floatBits(120.0f));
    // Tempos read back as float bits, so they are compared with floatBits and not with plain
    // numbers.
    EXPECT_EQ(sqx_GetRelTempo(), floatBits(1.0f));
    EXPECT_EQ(sqx_GetLineFilter(), 0xFFFFFFFFu);
    EXPECT_EQ(sqx_GetStackRec(), -1);
    EXPECT_EQ(sqx_IsMidiThru(), 0);
    EXPECT_EQ(IsThunkDown(), 0);
}

TEST_F(PlayEngine, StoredValuesComeBack)
{
    sqx_SetBottomFlag(1);
    EXPECT_EQ(sqx_GetBottomFlag(), 1);
    sqx_SetRecTick(1234);
    EXPECT_EQ(sqx_GetRecTick(), 1234);
    // Setting the mode by hand is enough for it to read back, with no port opened and no play
    // started.
    sqx_SetPlayMode(PM_PLAY_END);
    EXPECT_EQ(sqx_GetPlayMode(), PM_PLAY_END);
    EXPECT_EQ(sqx_PlayTarget(10), 0);
    EXPECT_EQ(sqx_RecTarget(20), 0);
}

} // namespace
} // namespace zetseq_test
