/*
 * Drives the player against a clock that the test advances and a loopback device that records what
 * is sent. Records go from the stream through the player into the engine's queue, and advancing
 * the clock sends the messages that are due. The services are called by hand: PlayService3 refills
 * the queue, PlayService2 completes the end of a song or of a seek, and PlayService1 reports the
 * position. Engine modes, sent messages and notices are what the tests compare.
 */
#include "SongEngineFixture.h"

#include "libs/dwmms/CPlayMidi.h"
#include "libs/dwmms/CStackEvent.h"
#include "libs/dwmms/MidFunctions.h"
#include "libs/dwmms/MmsStatus.h"
#include "libs/dwmms/SongStatus.h"

#include <algorithm>

namespace {

// The second value matters for controller 0: values 1 and 2 go out as controller 0 with 1, then
// controller 32 with 2.
tagAEFORM controller(long tick, std::uint8_t line, std::uint8_t number, std::uint8_t value, std::uint8_t second = 0)
{
    tagAEFORM r = rec(AeKind::ControlChange, tick, line);
    r.setU8(4, number);
    r.setU8(8, value);
    r.setU8(9, second);
    return r;
}

// Cents are measured against the range in semitones, so 200 cents with range 2 is a full bend and
// goes out as 0x7F, 0x7F.
tagAEFORM bend(long tick, double cents, std::uint8_t range)
{
    tagAEFORM r = rec(AeKind::PitchBend, tick);
    r.setF64(4, cents);
    r.setU8(12, range);
    return r;
}

} // namespace

class PlayControl : public SongEngineTest {
protected:
    // The engine's service thread runs without a player, so the services run
    // only where the test calls them.
    void SetUp() override
    {
        SongEngineTest::SetUp();
        ASSERT_EQ(sqx_BeginPlayThread(nullptr), 0);
    }
    void play(std::uint32_t ms) { clock.advance(ms); }

    CStream stream;
    CPlayMidi player{ &stream };
};

TEST_F(PlayControl, NothingHappensWithoutAStream)
{
    CPlayMidi idle;
    EXPECT_EQ(idle.MidStartPlay(), SongStatus::NoStream);
    EXPECT_EQ(idle.MidStopPlay(), SongStatus::NoStream);
    EXPECT_EQ(idle.MidSeekPlay(480), SongStatus::NoStream);
    EXPECT_EQ(idle.MidReWindPlay(), SongStatus::NoStream);
    // Posted notices wait for delivery, so without this call an empty list would prove nothing.
    platform::deliverPendingNotices();
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(sqx_GetPlayMode(), PM_CLOSED);
}

TEST_F(PlayControl, ASongIsPlayedThroughTheEngineAndStopsWhenItRunsOut)
{
    tagAEFORM pendingOn = note(480, 64, 240);
    CStream::MmsSetPendON(&pendingOn, 1);
    tagAEFORM pendingOff = note(480, 67, 240);
    CStream::MmsSetPendOFF(&pendingOff, 1);
    tagAEFORM program = rec(AeKind::ProgramChange, 0, 17);
    program.setU8(4, 5);
    // This controller is stored as a signed value and sent 64 higher: -64 goes out as 0 and 63 as
    // 127.
    for (const tagAEFORM& r : { program, note(0, 60, 240), controller(240, 0, 10, static_cast<std::uint8_t>(-64)),
                                controller(240, 0, 10, 63), controller(240, 0, 0, 1, 2), bend(300, 200.0, 2),
                                bend(300, -200.0, 2), pendingOn, pendingOff })
        insertAt(stream, r);

    // The second port gets a device of its own, so its messages can be read apart from those of
    // the first.
    sqx_SetDeviceOut(1, 1);
    ASSERT_EQ(player.MidReWindPlay(), 0);
    ASSERT_EQ(player.MidStartPlay(), 0);
    EXPECT_EQ(sqx_GetPlayMode(), PM_PLAY_CLOCK);
    EXPECT_EQ(sqx_GetBottomFlag(), 1);  // the whole song fitted in the first round
    ASSERT_EQ(notices(SongNotice::StartPlay).size(), 1u);
    EXPECT_EQ(notices(SongNotice::StartPlay)[0].wParam, PM_PLAY_CLOCK);

    // The last event is the note end at 480 + 240 = 720 ticks. At 120 beats per minute that is 750
    // ms, so 1200 ms runs past the end of the song.
    play(1200);
    const std::vector<std::uint32_t> expected = {
        shortMsg(0x90, 60, 100),
        shortMsg(0x80, 60, 64),  // queued before the controllers of the same tick
        shortMsg(0xB0, 10, 0), shortMsg(0xB0, 10, 127), shortMsg(0xB0, 0, 1), shortMsg(0xB0, 32, 2),
        shortMsg(0xE0, 0x7F, 0x7F), shortMsg(0xE0, 0x02, 0x00),
        shortMsg(0x90, 67, 100),  // its end is pending: only the start
        shortMsg(0x80, 64, 64),   // its start was pending: only the end
    };
    std::vector<std::uint32_t> port0 = sent(-1);
    EXPECT_EQ(port0, expected);
    EXPECT_EQ(sent(1), std::vector<std::uint32_t>{ shortMsg(0xC1, 5) });  // line 17 is port B, channel 1

    // The engine only marks the end of the song. It takes PlayService2 to go idle and post the
    // stop notice.
    EXPECT_EQ(sqx_GetPlayMode(), PM_PLAY_CLOCK_END);
    CPlayMidi::PlayService2(&player);
    EXPECT_EQ(sqx_GetPlayMode(), PM_IDLE);
    EXPECT_EQ(notices(SongNotice::StopPlay).size(), 1u);
    CPlayMidi::PlayService1(&player);
    ASSERT_EQ(notices(SongNotice::Position).size(), 1u);
    EXPECT_EQ(notices(SongNotice::Rewind).size(), 1u);
}

TEST_F(PlayControl, ALongSongIsStackedAheadAndRefilled)
{
    // Each note gives a start and an end, so 400 notes make 800 messages, more than the first
    // round puts in the queue.
    for (int i = 0; i < 400; ++i)
        insertAt(stream, note(i * 10, 60, 5));
    ASSERT_EQ(player.MidReWindPlay(), 0);
    ASSERT_EQ(player.MidStartPlay(), 0);
    EXPECT_EQ(sqx_GetQlStack(), CPlayMidi::kFirstStack);
    EXPECT_EQ(sqx_GetBottomFlag(), 0);
    play(300);
    CPlayMidi::PlayService3(&player);
    EXPECT_GT(sqx_GetQlStack(), CPlayMidi::kFirstStack);
    // Each round plays 300 ms and then refills. The song lasts about 4.2 seconds at 120 beats per
    // minute, some 14 rounds, and the limit of 20 keeps the test from hanging if the mode never
    // changes.
    for (int round = 0; round < 20 && sqx_GetPlayMode() == PM_PLAY_CLOCK; ++round) {
        play(300);
        CPlayMidi::PlayService3(&player);
    }
    play(300);
    const auto out = sent(-1);
    // Exactly 800 messages means that no event was lost or sent twice where one refill meets the
    // next.
    EXPECT_EQ(out.size(), 800u);
    EXPECT_EQ(std::count(out.begin(), out.end(), shortMsg(0x90, 60, 100)), 400);
}

TEST_F(PlayControl, SeekCatchesUpTheControllersBeforeTheSongContinues)
{
    tagAEFORM tempo = rec(AeKind::Tempo, 0);
    tempo.setF64(4, 60.0);
    insertAt(stream, tempo);
    insertAt(stream, controller(0, 3, 7, 80));
    insertAt(stream, controller(100, 3, 91, 40));  // the default: nothing to catch up
    insertAt(stream, note(960, 62, 240, 3));
    ASSERT_EQ(player.MidReWindPlay(), 0);

    ASSERT_EQ(player.MidSeekPlay(480), 0);
    ASSERT_EQ(notices(SongNotice::Seek).size(), 1u);
    EXPECT_EQ(notices(SongNotice::Seek)[0].lParam, 480);
    // While seeking, the engine sends only the catch-up messages. The song itself does not
    // continue until PlayService2 sees that the seek has ended.
    EXPECT_EQ(sqx_GetPlayMode(), PM_SEEK);
    play(50);
    EXPECT_EQ(sqx_GetPlayMode(), PM_SEEK_END);
    EXPECT_EQ(sent(-1), std::vector<std::uint32_t>{ shortMsg(0xB3, 7, 80) });

    CPlayMidi::PlayService2(&player);
    // Play resumes at the sought tick with the tempo in force there, and only now is the start
    // notice posted.
    EXPECT_EQ(sqx_GetPlayMode(), PM_PLAY_CLOCK);
    EXPECT_EQ(sqx_GetExpTick(), 480);
    EXPECT_NEAR(MidGetCurTempo(), 60.0f, 1e-3);
    ASSERT_EQ(notices(SongNotice::StartPlay).size(), 1u);
    // The note at 960 is due 480 ticks after the seek point, at 1000 ms. Its end, 240 ticks later,
    // is due at 1500 ms, so only the start is expected.
    play(1100);  // 480 ticks at 60 beats per minute
    EXPECT_EQ(sent(-1), (std::vector<std::uint32_t>{ shortMsg(0xB3, 7, 80), shortMsg(0x93, 62, 100) }));
}

TEST_F(PlayControl, SeekBeforeAnyControllerSendsNone)
{
    insertAt(stream, controller(960, 0, 7, 80));
    insertAt(stream, note(960, 60, 240));
    // Both records lie after the target, so there is nothing to catch up, yet the seek must still
    // reach its end mode.
    ASSERT_EQ(player.MidSeekPlay(480), 0);
    play(50);
    EXPECT_EQ(sqx_GetPlayMode(), PM_SEEK_END);
    EXPECT_TRUE(sent(-1).empty());
}

TEST_F(PlayControl, SetUpSysExBeforeTheFirstNoteIsCaughtUp)
{
    unsigned char gmOn[] = { 0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7 };
    tagAEFORM head = rec(AeKind::SysEx, 0);
    head.setU8(4, 0xF0);
    stream.MmsSeekTop();
    ASSERT_EQ(stream.MmsInsSysEx(&head, gmOn, 6), 0);
    insertAt(stream, note(10, 60, 10));
    insertAt(stream, note(960, 62, 10));
    // The target lies beyond the SysEx and the first note. The SysEx must be sent once and
    // unchanged, although its place in the song is skipped.
    ASSERT_EQ(player.MidSeekPlay(480), 0);
    play(100);
    std::vector<std::vector<unsigned char>> longs;
    for (const auto& m : loopback.sent()) {
        if (!m.bytes.empty() && m.bytes[0] == 0xF0)
            longs.push_back(m.bytes);
    }
    ASSERT_EQ(longs.size(), 1u);
    EXPECT_TRUE(std::equal(longs[0].begin(), longs[0].end(), gmOn));
}

TEST_F(PlayControl, CurrentValueIsTheLastRecordBeforeTheCursorOrTheDefault)
{
    insertAt(stream, controller(0, 2, 7, 80));
    insertAt(stream, controller(10, 3, 7, 90));
    insertAt(stream, controller(20, 2, 11, 70));
    // The search runs backwards from the cursor, so the cursor goes behind the last record to
    // bring all three into reach.
    stream.MmsSeekBottom();

    tagAEFORM q = rec(AeKind::ControlChange, 0, 2);
    q.setU8(4, 7);
    EXPECT_EQ(player.MidGetCurValue(&q), 0);
    EXPECT_EQ(q.u8(8), 80);
    EXPECT_EQ(q.tick(), 0);

    tagAEFORM any = rec(AeKind::ControlChange, 0, 0xFF);
    any.setU8(4, 7);
    EXPECT_EQ(player.MidGetCurValue(&any), 0);
    EXPECT_EQ(any.u8(8), 90);

    struct Case {
        std::uint8_t kind;
        std::uint8_t controller;
        int offset;
        int value;
    };
    const Case defaults[] = {
        { AeKind::ControlChange, 7, 8, 100 }, { AeKind::ControlChange, 91, 8, 40 },
        { AeKind::ControlChange, 10, 8, 0 },  { AeKind::Note, 0, 8, 60 },
        { AeKind::Note, 0, 9, 72 },           { AeKind::TimeSignature, 0, 8, 4 },
        { AeKind::SmpteOffset, 0, 6, 3 },     { AeKind::PitchBend, 0, 12, 2 },
    };
    for (const Case& c : defaults) {
        tagAEFORM d = rec(c.kind, 0, 5);
        d.setU8(4, c.controller);
        // OffTop says that no record was found, but the query is still filled with the default for
        // its kind, and its line is left as the caller set it.
        EXPECT_EQ(player.MidGetCurValue(&d), MmsStatus::OffTop) << int(c.kind);
        EXPECT_EQ(d.u8(c.offset), c.value) << int(c.kind) << " " << int(c.controller);
        EXPECT_EQ(d.line(), 5);
    }
    tagAEFORM tempo = rec(AeKind::Tempo, 0);
    player.MidGetCurValue(&tempo);
    EXPECT_EQ(tempo.f64(4), 120.0);
    EXPECT_EQ(stream.MmsCurSaveRecPos(), 4);  // the cursor stays where it was
}

TEST_F(PlayControl, ImmediatePlaySoundsOneNoteWithItsGateCapped)
{
    tagAEFORM n = note(5000, 72, 5000);
    // The note's own tick of 5000 is ignored and it sounds at once. The last argument caps the
    // gate.
    ASSERT_EQ(player.MidImmdPlay(&n, 100), 0);
    EXPECT_EQ(sqx_GetPlayMode(), PM_PLAY);
    play(30);
    EXPECT_EQ(sent(-1), std::vector<std::uint32_t>{ shortMsg(0x90, 72, 100) });
    // By now 130 ms have passed. The capped note has ended, while its full gate of 5000 would
    // still be sounding.
    play(100);
    EXPECT_EQ(sent(-1), (std::vector<std::uint32_t>{ shortMsg(0x90, 72, 100), shortMsg(0x80, 72, 64) }));
    tagAEFORM continuation = rec(AeKind::SysEx, 0);
    continuation.setFlags(AeFlag::Continuation);
    // A continuation record is not an event of its own, and passing one is not an error.
    EXPECT_EQ(player.MidImmdPlay(&continuation, 100), 0);
}

TEST_F(PlayControl, MoreSetUpSysExThanTheEngineHoldsStopsTheSeek)
{
    unsigned char reset[] = { 0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7 };
    stream.MmsSeekTop();
    // One SysEx more than the engine has slots for.
    for (int i = 0; i < SQX_SYSEX_SLOTS + 1; ++i) {
        tagAEFORM head = rec(AeKind::SysEx, i);
        head.setU8(4, 0xF0);
        ASSERT_EQ(stream.MmsInsSysEx(&head, reset, 6), 0);
    }
    insertAt(stream, note(960, 60, 10));
    // The engine's own error comes back to the caller, and the engine does not enter seek mode.
    EXPECT_EQ(player.MidSeekPlay(480), SQX_ERR_SYSEX_FULL);
    EXPECT_NE(sqx_GetPlayMode(), PM_SEEK);
    EXPECT_EQ(notices(SongNotice::Seek).size(), 1u);  // posted whatever the result
}
