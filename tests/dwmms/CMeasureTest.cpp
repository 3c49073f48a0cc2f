/*
 * Checks the conversion between ticks and measure, beat and tick-in-beat positions. A test fills a
 * song stream with signature or note records and hands it to OpenBeatMan, which builds the map's
 * own records and also writes fields back into the song's signatures. TickToMeas leaves its result
 * in m_lMeas, m_lBeat and m_lTick, and MeasToTick reads those same fields, so the two calls share
 * state and their order matters.
 */
#include "StoreFixture.h"

#include "libs/dwmms/CMeasure.h"

using MeasureMap = StoreTest;

namespace {

// The beat length is in ticks, not a note denominator: 3 beats of 480 make a measure of 1440
// ticks.
tagAEFORM timeSig(long tick, int numerator, int beatLength)
{
    tagAEFORM r{};
    r.setKind(AeKind::TimeSignature);
    r.setTick(static_cast<std::int32_t>(tick));
    r.setU8(8, static_cast<std::uint8_t>(numerator));
    r.setU16(10, static_cast<std::uint16_t>(beatLength));
    return r;
}

struct Position {
    long tick, meas, beat, inBeat;
};

void expectPositions(CMeasure& map, std::initializer_list<Position> positions)
{
    for (const Position& p : positions) {
        map.TickToMeas(p.tick);
        EXPECT_EQ(map.m_lMeas, p.meas) << p.tick;
        EXPECT_EQ(map.m_lBeat, p.beat) << p.tick;
        EXPECT_EQ(map.m_lTick, p.inBeat) << p.tick;
        // The way back takes its input from the fields that TickToMeas has just set, so nothing
        // may touch them in between.
        long back = 0;
        map.MeasToTick(&back);
        EXPECT_EQ(back, p.tick);
    }
}

} // namespace

TEST_F(MeasureMap, SongWithoutSignaturesIsFourFour)
{
    CStream song;
    insertAt(song, noteAt(0));
    CMeasure map;
    ASSERT_EQ(map.OpenBeatMan(&song), 0);
    EXPECT_EQ(map.MmsSaveRecCount(), 1);
    // Measures and beats count from 0, so 2500 = 1920 + 480 + 100 is measure 1, beat 1, tick 100.
    // The ticks are out of order to show that the map can also step backwards.
    expectPositions(map, {{1920, 1, 0, 0}, {0, 0, 0, 0}, {2500, 1, 1, 100}});
}

TEST_F(MeasureMap, ThreeFourAtZero)
{
    CStream song;
    insertAt(song, timeSig(0, 3, 480));
    insertAt(song, noteAt(0));
    CMeasure map;
    ASSERT_EQ(map.OpenBeatMan(&song), 0);
    expectPositions(map, {{1440, 1, 0, 0}, {2000, 1, 1, 80}});
    map.m_lMeas = 2;
    map.m_lBeat = 1;
    map.m_lTick = 10;
    long tick = 0;
    map.MeasToTick(&tick);
    // 2 * 1440 + 1 * 480 + 10 = 3370.
    EXPECT_EQ(tick, 3370);
    map.m_lBeat = 5;
    // A 3/4 measure has beats 0 to 2, so beat 5 is pulled down to 2. The result 1 reports a
    // correction, and the second call finds nothing left to correct.
    EXPECT_EQ(map.ValidateMeas(), 1);
    EXPECT_EQ(map.m_lBeat, 2);
    EXPECT_EQ(map.ValidateMeas(), 0);
}

TEST_F(MeasureMap, EarlyFirstEventPutsASignatureOffTheBarLine)
{
    CStream song;
    insertAt(song, noteAt(-480));
    insertAt(song, timeSig(0, 4, 480));
    CMeasure map;
    ASSERT_EQ(map.OpenBeatMan(&song), 0);
    tagAEFORM* first = nullptr;
    map.MmsReadSaveRec(1, &first);
    // The note at -480 makes the map begin a whole 4/4 measure before zero. That measure is number
    // 0, so the signature at tick 0 gets number 1, and tick -480, 1440 ticks into measure 0, is
    // its beat 3.
    EXPECT_EQ(first->tick(), -1920);
    EXPECT_EQ(first->i32(4), 0);
    tagAEFORM* sig = nullptr;
    song.MmsSeekTop();
    ASSERT_EQ(song.MmsSearchFor(AeKind::TimeSignature, 0x40, &sig), 0);
    EXPECT_EQ(sig->u8(9), 1);
    EXPECT_EQ(sig->i32(4), 1);
    map.TickToMeas(-480);
    EXPECT_EQ(map.m_lMeas, 0);
    EXPECT_EQ(map.m_lBeat, 3);
}

TEST_F(MeasureMap, ChangeOfSignatureStartsANumberedMeasure)
{
    CStream song;
    insertAt(song, timeSig(0, 4, 480));
    insertAt(song, timeSig(3840, 3, 480));
    CMeasure map;
    ASSERT_EQ(map.OpenBeatMan(&song), 0);
    tagAEFORM* second = nullptr;
    map.MmsReadSaveRec(2, &second);
    EXPECT_EQ(second->i32(4), 2);
    // Positions before zero round down: -1 = -1920 + 3 * 480 + 479, which is the last tick of
    // measure -1.
    expectPositions(map, {{3840 + 1440, 3, 0, 0}, {3839, 1, 3, 479}, {-1, -1, 3, 479}});

    ASSERT_EQ(map.CurBeatInfo(100000), 0);
    EXPECT_EQ(map.m_nBeatNum, 3);
    EXPECT_EQ(map.m_nBeatLen, 480);
    EXPECT_EQ(map.m_lRgnStart, 3840);
    // No later signature closes this region, so it ends at a fixed limit in whole 1440-tick
    // measures. The first region ends where the second signature begins.
    EXPECT_EQ(map.m_lRgnEnd, 851558400L / 1440 * 1440);
    ASSERT_EQ(map.CurBeatInfo(100), 0);
    EXPECT_EQ(map.m_nBeatNum, 4);
    EXPECT_EQ(map.m_lRgnEnd, 3840);
}

TEST_F(MeasureMap, ZeroFieldsOfASignatureGetDefaults)
{
    CStream song;
    insertAt(song, timeSig(0, 0, 0));
    CMeasure map;
    ASSERT_EQ(map.OpenBeatMan(&song), 0);
    tagAEFORM* sig = nullptr;
    song.MmsReadSaveRec(1, &sig);
    // The defaults are written into the song's own record, not only into the map.
    EXPECT_EQ(sig->u8(8), 4);
    EXPECT_EQ(sig->u16(10), 480);
    CMeasure empty;
    // A map that was never opened reports an error but still leaves a usable 4/4 in its fields.
    EXPECT_EQ(empty.CurBeatInfo(0), -208);
    EXPECT_EQ(empty.m_nBeatNum, 4);
}
