/*
 * Exercises the editing operations of CStream on regions, phrases, single events, selections and
 * filters. Most tests fill a stream with notes at known ticks, run one operation and compare the
 * ticks left in a view, where the view's mask decides whether hidden, trashed or continuation
 * records are seen. Text and SysEx events span several records, a head and its continuations, and
 * the tests that use them check that an operation treats such a group as one event. Positions
 * given to the read calls count from 1, and a read moves the cursor on which later calls work.
 */
#include "StoreFixture.h"

#include "libs/dwmms/CChannelBit.h"
#include "libs/dwmms/CEventBit.h"
#include "libs/dwmms/CMultiRec.h"
#include "libs/dwmms/CTrackBit.h"
#include "libs/dwmms/MmsStatus.h"

using StreamEdit = StoreTest;

namespace {

void fill(CStream& s, std::initializer_list<long> ticks)
{
    for (long t : ticks)
        insertAt(s, noteAt(t));
}

void insertWordsAt(CStream& s, long tick, const char* text)
{
    // The seek writes the tick of the record it found back through its pointer, so it gets a copy
    // and the event still receives the tick asked for.
    long t = tick;
    s.MmsSeekTickLast(&t);
    std::string copy = text;
    CMultiRec().InsertWords(&s, copy.data(), 5, 0, 0, tick);
}

// Reads the text of the event at a 1-based place in the show view, and leaves the cursor moved. A
// failed read gives "?", which none of the expected texts equals.
std::string wordsAt(CStream& s, long showIndex)
{
    s.MmsReadShowRec(showIndex, nullptr);
    CMultiRec m;
    if (m.ReadWords(&s) != 0)
        return "?";
    return std::string(reinterpret_cast<char*>(m.GetData()), m.GetSize());
}

} // namespace

// Byte 10 packs the accidental into its high half and the duration into its low half: 5 and 4 give
// 0x54. In byte 11 the clef position sits at bit 6, the stem at bit 4, the beam at bit 2 and the
// dots at bit 0. A stem of 7 is cut to 3 so that it cannot spill into the clef bits. The tuplet
// keeps sign and size apart, so -3 is 0x83 and not 0xFD.
TEST_F(StreamEdit, NoteAttributesOccupyTheirBits)
{
    tagAEFORM r = noteAt(0);
    CStream::MmsSetAccidental(&r, 5);
    CStream::MmsSetDurId(&r, 4);
    CStream::MmsSetClefPos(&r, 2);
    CStream::MmsSetStemDir(&r, 7);  // masked to 2 bits
    CStream::MmsSetBalken(&r, 1);
    CStream::MmsSetDot(&r, 2);
    CStream::MmsSetStaccato(&r, 5);
    CStream::MmsSetAccent(&r, 3);
    CStream::MmsSetPendON(&r, 1);
    CStream::MmsSetTuplet(&r, -3);
    EXPECT_EQ(r.u8(10), 0x54);
    EXPECT_EQ(r.u8(11), 0x80 | 0x30 | 0x04 | 0x02);
    EXPECT_EQ(r.u8(12), 0x50 | 0x0C | 0x02);
    EXPECT_EQ(r.u8(13), 0x83);
    EXPECT_EQ(CStream::MmsGetTuplet(&r), -3);
    EXPECT_EQ(CStream::MmsGetStemDir(&r), 3);
    EXPECT_EQ(CStream::MmsIsPendON(&r), 1);
    EXPECT_EQ(CStream::MmsIsPendOFF(&r), 0);
    EXPECT_EQ(CStream::MmsGetPendFlag(&r), 2);
    CStream::MmsSetPendON(&r, 0);
    EXPECT_EQ(CStream::MmsGetPendFlag(&r), 0);
    EXPECT_EQ(CStream::MmsGetDurId(&r), 4);
    EXPECT_EQ(CStream::MmsGetAccidental(&r), 5);
}

// The ends may be given in either order, here 960 before 0. The third argument decides whether an
// event exactly on the later end, 960, goes too. The hidden record at 300 and the trashed one at
// 500 lie inside the range but stay.
TEST_F(StreamEdit, EraseRegionDeletesShownEventsOfTheRange)
{
    struct Case {
        int inclusive;
        std::vector<long> left;
    } cases[] = {{0, {300, 500, 960, 1200}}, {1, {300, 500, 1200}}};
    for (const Case& c : cases) {
        CStream s;
        fill(s, {0, 100, 960, 1200});
        insertAt(s, noteAt(300, 60, AeFlag::Hidden));
        insertAt(s, noteAt(500, 60, AeFlag::Trashed));
        unsigned short id = 0;
        ASSERT_EQ(s.MmsEraseRegion(960, 0, c.inclusive, 0, &id), 0);
        EXPECT_NE(id, 0);
        EXPECT_EQ(ticksOf(s), c.left);
    }
}

TEST_F(StreamEdit, EraseRegionRemovesAWholeSysExAndWordsEvent)
{
    CStream s;
    fill(s, {0, 960});
    std::vector<unsigned char> msg(25, 0);
    msg[0] = 0xF0;
    long t = 480;
    s.MmsSeekTickLast(&t);
    s.MmsInsSysExi(0, 0, 0, 480, msg.data(), 25);
    insertWordsAt(s, 500, "crescendo poco a poco");
    // Two notes, and four records for each of the two long events. Their continuations must go
    // along with the heads, or the ticks compared below would still show 480 and 500.
    EXPECT_EQ(s.MmsSaveRecCount(), 2 + 4 + 4);
    ASSERT_EQ(s.MmsEraseRegion(1, 900, 0, 0, nullptr), 0);
    EXPECT_EQ(ticksOf(s), (std::vector<long>{0, 960}));
}

TEST_F(StreamEdit, EraseRegionSelectedOnly)
{
    CStream s;
    insertAt(s, noteAt(0, 60, AeFlag::Selected));
    insertAt(s, noteAt(10));
    ASSERT_EQ(s.MmsEraseRegion(0, 100, 0, 1, nullptr), 0);
    EXPECT_EQ(ticksOf(s), (std::vector<long>{10}));
}

// The region is 480 up to but not including 960, so 480 and 720 go. What follows moves back by the
// width of 480: 960 lands on 480 and 1440 on 960.
TEST_F(StreamEdit, DeleteRegionClosesTheGap)
{
    CStream s;
    fill(s, {0, 480, 720, 960, 1440});
    ASSERT_EQ(s.MmsDeleteRegion(480, 960, 0), 0);
    EXPECT_EQ(ticksOf(s), (std::vector<long>{0, 480, 960}));
}

// An event exactly at the insertion tick moves with those after it. A shift may take ticks below
// zero: 0 - 80 is kept as -80 and not cut to 0.
TEST_F(StreamEdit, InsertSpaceAndMoveAllShiftTicks)
{
    CStream s;
    fill(s, {0, 480, 960});
    ASSERT_EQ(s.MmsInsertSpace(480, 100), 0);
    EXPECT_EQ(ticksOf(s), (std::vector<long>{0, 580, 1060}));
    ASSERT_EQ(s.MmsMoveAllPhrase(-80), 0);
    EXPECT_EQ(ticksOf(s), (std::vector<long>{-80, 500, 980}));
}

TEST_F(StreamEdit, ErasePhraseDeletesItsRecords)
{
    CStream s;
    for (long t = 0; t < 10; ++t) {
        tagAEFORM r = noteAt(t);
        r.setPhraseId(t % 3 == 0 ? 7 : 8);
        insertAt(s, r);
    }
    ASSERT_EQ(s.MmsErasePhrase(7), 0);
    EXPECT_EQ(ticksOf(s), (std::vector<long>{1, 2, 4, 5, 7, 8}));
}

// Of the three ticks passed, the middle one is the origin subtracted from the copies and the outer
// two bound the region, in either order. With 480 as origin, 700 becomes 220. Three zeros take the
// whole stream. The target's former contents, such as the note at 5, are replaced, and the count
// is of events, so a text of several records counts once.
TEST_F(StreamEdit, CopyRegionCopiesShownEventsMovedByTheOrigin)
{
    CStream src, dst;
    fill(src, {0, 480, 960, 1440});
    insertAt(src, noteAt(500, 60, AeFlag::Hidden));
    insertWordsAt(src, 700, "dolce espressivo");
    fill(dst, {5});
    long count = -1;
    ASSERT_EQ(CStream::MmsCopyRegion(&src, &dst, 0, 0, 0, 0, 0, &count), 0);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(ticksOf(dst, CStream::kEventMask), (std::vector<long>{0, 480, 700, 960, 1440}));
    EXPECT_EQ(wordsAt(dst, 3), "dolce espressivo");

    ASSERT_EQ(CStream::MmsCopyRegion(&src, &dst, 1440, 480, 480, 0, 0, &count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(ticksOf(dst, CStream::kEventMask), (std::vector<long>{0, 220, 480}));
    ASSERT_EQ(CStream::MmsCopyRegion(&src, &dst, 480, 480, 1440, 1, 0, &count), 0);
    EXPECT_EQ(ticksOf(dst, CStream::kEventMask), (std::vector<long>{0, 220, 480, 960}));
}

// Phrase 4 holds 100, 300 and 500, which become 0, 200 and 400 once the origin of 100 is taken
// off. Phrase id 0 stands for every phrase, so the second copy takes six events.
TEST_F(StreamEdit, CopyPhraseTakesOnlyThatPhrase)
{
    CStream src, dst;
    for (long t = 0; t < 6; ++t) {
        tagAEFORM r = noteAt(t * 100);
        r.setPhraseId(t % 2 ? 4 : 9);
        insertAt(src, r);
    }
    long count = 0;
    ASSERT_EQ(CStream::MmsCopyPhrase(&src, &dst, 100, 4, &count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(ticksOf(dst), (std::vector<long>{0, 200, 400}));
    ASSERT_EQ(CStream::MmsCopyPhrase(&src, &dst, 0, 0, &count), 0);
    EXPECT_EQ(count, 6);
}

TEST_F(StreamEdit, MergePhraseGoesAfterRecordsAtTheTargetTickUnderANewId)
{
    CStream src, dst;
    fill(src, {0, 240});
    insertWordsAt(src, 240, "rit.");
    insertAt(dst, noteAt(480, 10));
    unsigned short id = 0;
    long count = 0;
    ASSERT_EQ(CStream::MmsMergePhrase(&src, &dst, 480, &id, &count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(ticksOf(dst, CStream::kEventMask), (std::vector<long>{480, 480, 720, 720}));
    tagAEFORM* r = nullptr;
    dst.MmsReadSaveRec(1, &r);
    EXPECT_EQ(r->noteNumber(), 10);
    // The first step passes over the old note at 480. The loop then checks the records behind it
    // in the save view, so the text's continuations must carry the new id as well as the heads.
    dst.MmsSeekTop();
    dst.MmsNextSaveRec(&r);
    while (dst.MmsNextSaveRec(&r) == 0)
        EXPECT_EQ(r->phraseId(), id);
    EXPECT_EQ(wordsAt(dst, 4), "rit.");
}

// Applying a deviation adds it to the tick and stores its negative: 0 with 30 becomes 30 with -30,
// so a second run leads back to 0. The moved note passes the others, which means the records are
// put in order again, and the text between them must stay whole.
TEST_F(StreamEdit, DeviationEffectMovesEventsAndTwiceRestoresThem)
{
    CStream s;
    tagAEFORM a = noteAt(0, 60);
    a.setDeviation(30);
    tagAEFORM b = noteAt(10, 62);
    insertAt(s, a);
    insertAt(s, b);
    insertWordsAt(s, 20, "a tempo, ma sempre legato");
    ASSERT_EQ(s.MmsEffectDeviation(), 0);
    EXPECT_EQ(ticksOf(s, CStream::kEventMask), (std::vector<long>{10, 20, 30}));
    tagAEFORM* r = nullptr;
    s.MmsReadShowRec(3, &r);
    EXPECT_EQ(r->deviation(), -30);
    EXPECT_EQ(wordsAt(s, 2), "a tempo, ma sempre legato");
    ASSERT_EQ(s.MmsEffectDeviation(), 0);
    EXPECT_EQ(ticksOf(s, CStream::kEventMask), (std::vector<long>{0, 10, 20}));
    ASSERT_EQ(s.MmsCancelDeviation(), 0);
    s.MmsReadShowRec(1, &r);
    EXPECT_EQ(r->deviation(), 0);
}

// The moved text goes ahead of the note already at 960, so it is third in the show view. The
// cursor ends on its head. In the full list 960 appears four times, once for the note and three
// times for the text's records.
TEST_F(StreamEdit, MoveEventTakesItsContinuationRecords)
{
    CStream s;
    fill(s, {0, 480, 960});
    insertWordsAt(s, 100, "sotto voce, sempre");
    s.MmsReadShowRec(2, nullptr);
    ASSERT_EQ(s.MmsMoveEvent(960), 0);
    tagAEFORM* head = nullptr;
    s.MmsCurrentRec(&head);
    EXPECT_EQ(head->kind(), AeKind::Words);
    EXPECT_EQ(ticksOf(s, CStream::kEventMask), (std::vector<long>{0, 480, 960, 960}));
    EXPECT_EQ(wordsAt(s, 3), "sotto voce, sempre");
    EXPECT_EQ(ticksOf(s), (std::vector<long>{0, 480, 960, 960, 960, 960}));

    s.MmsReadShowRec(1, nullptr);
    ASSERT_EQ(s.MmsMoveEvent(2000), 0);
    EXPECT_EQ(s.MmsGetCurTick(), 2000);
}

// The note is record 1 and the text starts at 2, so record 4 is a continuation. The search walks
// back to the head and leaves the cursor there.
TEST_F(StreamEdit, FindEventHeadFromAContinuationRecord)
{
    CStream s;
    fill(s, {0});
    insertWordsAt(s, 10, "tranquillo e dolce");
    s.MmsReadSaveRec(4, nullptr);
    tagAEFORM* head = nullptr;
    ASSERT_EQ(s.MmsFindEventHead(&head), 0);
    EXPECT_EQ(head->kind(), AeKind::Words);
    EXPECT_EQ(s.MmsCurSaveRecPos(), 2);
}

// The trashed notes at 50 and 300 lie outside the live ones and must not count as top, bottom or
// note. With the cursor on the record at 50, the current tick is that of the next live record,
// 100. A search that runs off one end leaves the cursor there, which is why the forward search
// finds the tempo again.
TEST_F(StreamEdit, SearchAndTickQueries)
{
    CStream s;
    fill(s, {100, 200});
    tagAEFORM tempo{};
    tempo.setKind(AeKind::Tempo);
    tempo.setTick(150);
    insertAt(s, tempo);
    insertAt(s, noteAt(50, 60, AeFlag::Trashed));
    insertAt(s, noteAt(300, 60, AeFlag::Trashed));
    EXPECT_EQ(s.MmsGetTopTick(), 100);
    EXPECT_EQ(s.MmsGetBottomTick(), 200);
    EXPECT_EQ(s.MmsGetNumEvent(AeKind::Note), 2);
    long counter = 0;
    tagAEFORM* r = s.MmsEnumEvent(AeKind::Tempo, &counter);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->tick(), 150);
    EXPECT_EQ(s.MmsEnumEvent(AeKind::Tempo, &counter), nullptr);
    s.MmsReadSaveRec(1, nullptr);  // the trashed record at 50
    EXPECT_EQ(s.MmsGetCurTick(), 100);
    s.MmsSeekBottom();
    EXPECT_EQ(s.MmsSearchBak(AeKind::Tempo, CStream::kEventMask, &r), 0);
    EXPECT_EQ(r->tick(), 150);
    EXPECT_EQ(s.MmsSearchBak(AeKind::Tempo, CStream::kEventMask, &r), MmsStatus::OffTop);
    EXPECT_EQ(s.MmsSearchFor(AeKind::Tempo, CStream::kEventMask, &r), 0);
    EXPECT_EQ(s.MmsSearchFor(AeKind::Tempo, CStream::kEventMask, &r), MmsStatus::OffBottom);
}

// A record has to pass the line, track and event sets together. TrackBit_1 admits track number 0,
// so b fails by its line and c by its track. The second call replaces the first filter: b and c
// return, and the tempo is hidden.
TEST_F(StreamEdit, ShowFilterHidesRecordsThatMissAnySet)
{
    CStream s;
    tagAEFORM a = noteAt(0);          // line 0, track 0
    tagAEFORM b = noteAt(10);
    b.setLine(17);
    tagAEFORM c = noteAt(20);
    c.setTrack(3);
    tagAEFORM tempo{};
    tempo.setKind(AeKind::Tempo);
    tempo.setTick(30);
    for (const tagAEFORM& r : {a, b, c, tempo})
        insertAt(s, r);
    CChannelBit lines = ChannelBit_AllA;
    CTrackBit tracks = TrackBit_1;
    CEventBit events = EventBit_All;
    ASSERT_EQ(s.MmsShowEventEx(&lines, &tracks, &events), 0);
    EXPECT_EQ(ticksOf(s, CStream::kShowMask), (std::vector<long>{0, 30}));
    EXPECT_EQ(s.MmsShowRecCount(), 2);
    CEventBit notes = EventBit_Note;
    CChannelBit all = ChannelBit_All;
    CTrackBit allTracks = TrackBit_All;
    ASSERT_EQ(s.MmsShowEventEx(&all, &allTracks, &notes), 0);
    EXPECT_EQ(ticksOf(s, CStream::kShowMask), (std::vector<long>{0, 10, 20}));
}

// The ends are again in reverse order and the later one, 300, is left out, so just the note at 100
// is selected. The hidden note at 200 loses the selection it had, so that no unseen record stays
// selected.
TEST_F(StreamEdit, SelectTickRegionSelectsShownAndDeselectsHidden)
{
    CStream s;
    fill(s, {0, 100});
    insertAt(s, noteAt(200, 60, AeFlag::Hidden | AeFlag::Selected));
    fill(s, {300});
    ASSERT_EQ(s.MmsSelectTickRegion(300, 100, 0), 0);
    std::vector<bool> selected;
    s.MmsSeekTop();
    tagAEFORM* r = nullptr;
    while (s.MmsNextSaveRec(&r) == 0)
        selected.push_back(r->hasFlag(AeFlag::Selected));
    EXPECT_EQ(selected, (std::vector<bool>{false, true, false, false}));
    s.MmsReadSaveRec(2, nullptr);
    ASSERT_EQ(s.MmsSelectAllEvent(1), 0);
    // Selecting everything has to leave the cursor where the caller put it.
    EXPECT_EQ(s.MmsCurSaveRecPos(), 2);
    s.MmsReadSaveRec(4, &r);
    EXPECT_TRUE(r->hasFlag(AeFlag::Selected));
}
