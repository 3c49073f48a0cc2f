/*
 * Tests the record store beneath the editing calls: a stream keeps its records in a chain of pages
 * taken from a shared pool, and a cursor moves through them. The save view holds the stored
 * records, and the data, event and show views leave out more and more of them by flag. Tests
 * insert, delete, seek and append, then compare the ticks with an expected list and often walk the
 * pages to check links and counts. Inserts go after the cursor, so a seek by tick decides where a
 * record lands. Several tests also change records or pages directly, behind the stream's back.
 */
#include "StoreFixture.h"

#include "libs/dwmms/CCurStream.h"
#include "libs/dwmms/MmsStatus.h"

#include <algorithm>
#include <random>

using Stream = StoreTest;

namespace {

// Walks the page chain and checks what every page must hold.
void expectChainConsistent(TestStream& s)
{
    // Id 0 means no page. It is the back link expected of the first page, and as a forward link it
    // makes MmsPagePtr return null and ends the loop.
    long prev = 0, records = 0;
    for (tagAEPAGE* p = mms.MmsPagePtr(s.firstPage()); p; p = mms.MmsPagePtr(p->next)) {
        EXPECT_EQ(p->prev, prev);
        // A page in the chain holds 1 to 64 records; one that has become empty must have left the
        // chain.
        EXPECT_GE(p->count, 1);
        EXPECT_LE(p->count, 64);
        long data = 0, show = 0;
        for (int i = 0; i < p->count; ++i) {
            // 0x40 marks a trashed record, which the data count leaves out. 0x70 adds continuation
            // (0x20) and hidden (0x10), which the show count leaves out too.
            data += !(p->rec[i].flags() & 0x40);
            show += !(p->rec[i].flags() & 0x70);
        }
        EXPECT_EQ(p->dataCount, data);
        EXPECT_EQ(p->showCount, show);
        records += p->count;
        prev = p->id;
    }
    EXPECT_EQ(records, s.MmsSaveRecCount());
}

} // namespace

TEST_F(Stream, StreamIdsCountUpPerProcess)
{
    CStream a, b;
    EXPECT_EQ(b.MmsGetStreamId(), a.MmsGetStreamId() + 1);
}

// Flag 0x40 keeps a record out of both counts and 0x10 out of the show count, while 0x80 hides
// nothing. In each case the save view finds the record at position 1.
TEST_F(Stream, FirstInsertIsFoundInEveryViewThatAdmitsIt)
{
    struct Case {
        std::uint8_t flags;
        bool data, show;
    } cases[] = {{0, true, true}, {0x40, false, false}, {0x10, true, false}, {0x80, true, true}};
    for (const Case& c : cases) {
        TestStream s;
        tagAEFORM r = noteAt(100, 60, c.flags);
        ASSERT_EQ(s.MmsInsRec(&r), 0);
        tagAEFORM* out = nullptr;
        EXPECT_EQ(s.MmsReadSaveRec(1, &out), 0);
        EXPECT_EQ(out->tick(), 100);
        EXPECT_EQ(s.MmsReadDataRec(1, &out) == 0, c.data) << int(c.flags);
        EXPECT_EQ(s.MmsReadShowRec(1, &out) == 0, c.show) << int(c.flags);
        EXPECT_EQ(s.MmsDataRecCount(), c.data ? 1 : 0);
        EXPECT_EQ(s.MmsShowRecCount(), c.show ? 1 : 0);
    }
}

// The insert that would fill the page already splits it, leaving 56 records in front and 8 behind.
// The new record is the last of those 8, so the cursor has to change pages with it and still
// report position 64.
TEST_F(Stream, SixtyFourthRecordSplitsThePageAndTheCursorFollowsIt)
{
    TestStream s;
    for (long i = 0; i < 63; ++i) {
        tagAEFORM r = noteAt(i);
        ASSERT_EQ(s.MmsInsRec(&r), 0);
    }
    EXPECT_EQ(mms.RootSnapshot().inUse, 1);
    tagAEFORM r = noteAt(63);
    ASSERT_EQ(s.MmsInsRec(&r), 0);
    EXPECT_EQ(mms.RootSnapshot().inUse, 2);
    tagAEFORM* cur = nullptr;
    ASSERT_EQ(s.MmsCurrentRec(&cur), 0);
    EXPECT_EQ(cur->tick(), 63);
    EXPECT_EQ(s.MmsCurSaveRecPos(), 64);
    tagAEPAGE* first = mms.MmsPagePtr(1);
    EXPECT_EQ(first->count, 56);
    EXPECT_EQ(mms.MmsPagePtr(first->next)->count, 8);
    expectChainConsistent(s);
}

// A top seek stops on the last record before the tick, a last seek on the last record not after
// it, and the tick found is written back. With 0, 480, 480, 960 a top seek for 480 stops at
// position 1 and returns 0, so the insert becomes record 2 ahead of its equals. The last seek then
// stops at 4, behind three records of 480.
TEST_F(Stream, SeekByTickPlacesInsertsBeforeOrAfterEqualTicks)
{
    TestStream s;
    for (long t : {0L, 480L, 480L, 960L})
        insertAt(s, noteAt(t));
    long t = 480;
    ASSERT_EQ(s.MmsSeekTickTop(&t), 0);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(s.MmsCurSaveRecPos(), 1);
    tagAEFORM r = noteAt(480, 1);
    s.MmsInsRec(&r);
    EXPECT_EQ(s.MmsCurSaveRecPos(), 2);

    t = 480;
    ASSERT_EQ(s.MmsSeekTickLast(&t), 0);
    EXPECT_EQ(t, 480);
    EXPECT_EQ(s.MmsCurSaveRecPos(), 4);

    for (bool last : {false, true}) {
        t = 2000;
        ASSERT_EQ(last ? s.MmsSeekTickLast(&t) : s.MmsSeekTickTop(&t), 0);
        // Past the last record the caller gets the last tick, but the cursor stands below that
        // record and an insert appends.
        EXPECT_EQ(t, 960);
        tagAEFORM* cur = nullptr;
        EXPECT_EQ(s.MmsCurrentRec(&cur), MmsStatus::OffBottom);
    }
    // Before the first record there is nothing to report, so the tick passed in stays as it was
    // and the cursor is at the top, position 0.
    t = -5;
    ASSERT_EQ(s.MmsSeekTickTop(&t), 0);
    EXPECT_EQ(t, -5);
    EXPECT_EQ(s.MmsCurSaveRecPos(), 0);
}

// The fixed seed makes a failure repeatable. Ticks below 5000 drawn 3000 times bring many repeats.
// Positions count from 1, hence expected[n - 1], and reading a record by position must report that
// same position.
TEST_F(Stream, RandomInsertsByTickKeepTickOrderAcrossManyPages)
{
    TestStream s;
    std::mt19937 rng(7);
    std::vector<long> expected;
    for (int i = 0; i < 3000; ++i) {
        const long t = static_cast<long>(rng() % 5000);
        ASSERT_EQ(insertAt(s, noteAt(t)), 0);
        expected.push_back(t);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ticksOf(s), expected);
    expectChainConsistent(s);
    for (long n : {1L, 64L, 65L, 1500L, 3000L}) {
        tagAEFORM* r = nullptr;
        ASSERT_EQ(s.MmsReadSaveRec(n, &r), 0);
        EXPECT_EQ(r->tick(), expected[n - 1]);
        EXPECT_EQ(s.MmsCurSaveRecPos(), n);
    }
}

namespace {

// How many records come before the place a tick seek left the cursor, as an insert would see it.
long insertionPoint(CStream& s)
{
    // Below the last record the position is one more than the number of records, so that one is
    // taken off: with 100 records the bottom is 101 and the answer is 100. At the top the
    // position, 0, already is the answer.
    tagAEFORM* r = nullptr;
    const int rc = s.MmsCurrentRec(&r);
    return rc == MmsStatus::OffBottom ? s.MmsCurSaveRecPos() - 1 : s.MmsCurSaveRecPos();
}

// Seeks to ticks all over the stream, far from the cursor and near it, and checks
// each against the sorted ticks of the records.
void expectSeeksAgree(CStream& s, const std::vector<long>& ticks, std::mt19937& rng)
{
    // The ticks tried run from -100 to last + 99, so seeks before the first and past the last
    // record are covered as well.
    const long last = ticks.empty() ? 0 : ticks.back();
    for (int i = 0; i < 300; ++i) {
        const long t = static_cast<long>(rng() % static_cast<unsigned long>(last + 200)) - 100;
        for (bool after : {false, true}) {
            long found = t;
            ASSERT_EQ(after ? s.MmsSeekTickLast(&found) : s.MmsSeekTickTop(&found), 0);
            // lower_bound counts the ticks below t and upper_bound those not above it, which is
            // where a top and a last seek should leave an insert. The seek must hand back the tick
            // of the record just before that place, or t unchanged if there is none.
            const auto end = after ? std::upper_bound(ticks.begin(), ticks.end(), t)
                                   : std::lower_bound(ticks.begin(), ticks.end(), t);
            const long before = end - ticks.begin();
            ASSERT_EQ(insertionPoint(s), before) << "tick " << t << (after ? " last" : " top");
            ASSERT_EQ(found, before > 0 ? ticks[static_cast<std::size_t>(before - 1)] : t);
        }
    }
}

} // namespace

// Tick seeks find their page through a directory of the pages, and a far jump
// leaves the positions to be summed when asked for: every answer stays what a
// walk from the cursor gives, through inserts, deletes, moved ticks and guards.
TEST_F(Stream, TickSeeksAgreeWithTheRecordsWhereverTheCursorWas)
{
    // Each fifth insert is followed by the deletion of a random record, so 4000 inserts leave 3200
    // records. The sorted vector mirrors the stream: upper_bound places a tick after its equals,
    // as insertAt does, and record n is element n - 1.
    TestStream s;
    std::mt19937 rng(11);
    std::vector<long> ticks;
    for (int i = 0; i < 4000; ++i) {
        const long t = static_cast<long>(rng() % 3000) * 10;
        ASSERT_EQ(insertAt(s, noteAt(t)), 0);
        ticks.insert(std::upper_bound(ticks.begin(), ticks.end(), t), t);
        if (i % 5 == 4) {
            const long n = static_cast<long>(rng() % ticks.size()) + 1;
            ASSERT_EQ(s.MmsSeekSaveRec(n), 0);
            ASSERT_EQ(s.MmsDelRec(), 0);
            ticks.erase(ticks.begin() + (n - 1));
        }
    }
    expectSeeksAgree(s, ticks, rng);

    // Ticks moved by the stream itself, and by a caller through the records' pointers.
    ASSERT_EQ(s.MmsMoveAllPhrase(1000), 0);
    for (long& t : ticks)
        t += 1000;
    expectSeeksAgree(s, ticks, rng);
    s.MmsSeekTop();
    tagAEFORM* r = nullptr;
    // Adding the same 7 to each record keeps the order intact, and no refresh is called. The seeks
    // below must therefore notice ticks that changed without any call to the stream.
    while (s.MmsNextSaveRec(&r) == 0)
        r->setTick(r->tick() + 7);
    for (long& t : ticks)
        t += 7;
    expectSeeksAgree(s, ticks, rng);

    // A guard taken after a far jump puts the cursor back with its positions.
    long far = ticks[ticks.size() / 2];
    s.MmsSeekTop();
    // The seek writes the found tick back into far. As that tick exists in the stream, the value
    // stays the same and can be used for the second seek.
    ASSERT_EQ(s.MmsSeekTickLast(&far), 0);
    const long at = s.MmsCurSaveRecPos();
    s.MmsSeekTop();
    // No position is asked for between this seek and the guard, unlike the first time. The guard
    // must work with a cursor whose position is still to be summed, and give back the one noted in
    // at.
    ASSERT_EQ(s.MmsSeekTickLast(&far), 0);
    {
        CCurStream guard(&s);
        s.MmsSeekTop();
    }
    EXPECT_EQ(s.MmsCurSaveRecPos(), at);
    expectChainConsistent(s);
}

// Records appended in bulk behave as records inserted one by one at the end:
// counts per view, the cursor on the last one, tick seeks, later inserts.
TEST_F(Stream, RecordsAppendedInBulkJoinEveryViewAndSeek)
{
    TestStream s;
    for (long t : {0L, 10L, 20L})
        ASSERT_EQ(insertAt(s, noteAt(t)), 0);
    std::vector<tagAEFORM> batch;
    std::vector<long> ticks = {0, 10, 20};
    for (int i = 0; i < 300; ++i) {
        // Trashed is tested first, so a multiple of 35 is trashed and not hidden. From 0 to 299
        // there are 43 multiples of 7 and 60 of 5, nine of them shared, which leaves 51 hidden.
        const std::uint8_t flags = i % 7 == 0 ? 0x40 : i % 5 == 0 ? 0x10 : 0;  // trashed, hidden
        batch.push_back(noteAt(30 + i * 10, 60, flags));
        ticks.push_back(30 + i * 10);
    }
    ASSERT_EQ(s.MmsAppendRecs(batch.data(), static_cast<long>(batch.size())), 0);
    // The append leaves the cursor on its last record, as single inserts would, so 3 + 300 gives
    // position 303.
    EXPECT_EQ(s.MmsCurSaveRecPos(), 303);
    EXPECT_EQ(ticksOf(s), ticks);
    const long trashed = 43, hidden = 51;  // i % 7 == 0, and i % 5 == 0 but not i % 7 == 0
    EXPECT_EQ(s.MmsSaveRecCount(), 303);
    EXPECT_EQ(s.MmsDataRecCount(), 303 - trashed);
    EXPECT_EQ(s.MmsShowRecCount(), 303 - trashed - hidden);
    expectChainConsistent(s);

    long t = 1505;
    // This seek replaces t by 1500, which is why the insert below spells out 1505 again.
    ASSERT_EQ(s.MmsSeekTickTop(&t), 0);
    tagAEFORM* r = nullptr;
    ASSERT_EQ(s.MmsCurrentRec(&r), 0);
    EXPECT_EQ(r->tick(), 1500);  // the last record before the tick
    ASSERT_EQ(insertAt(s, noteAt(1505, 61)), 0);
    ticks.insert(std::upper_bound(ticks.begin(), ticks.end(), 1505L), 1505L);
    EXPECT_EQ(ticksOf(s), ticks);
    expectChainConsistent(s);

    // Copied out by a view's mask, and visited by save position.
    std::vector<tagAEFORM> data;
    s.MmsCopyOut(data, CStream::kDataMask);
    EXPECT_EQ(static_cast<long>(data.size()), s.MmsDataRecCount());
    std::vector<long> visited;
    // Positions count from 1 and i is the index within the list passed. After the extra insert
    // there are 304 records, so 305 is passed over without a call. The ticks stay below 100000, so
    // one number can hold both the index and the tick: position 4 gives 100000 + 30.
    s.MmsVisitSaveRecs({1, 4, 200, 304, 305}, [&visited](std::size_t i, tagAEFORM& rec) {
        visited.push_back(static_cast<long>(i) * 100000 + rec.tick());
    });
    EXPECT_EQ(visited, (std::vector<long>{0, 100030, 200000 + ticks[199], 300000 + ticks[303]}));
}

// 100 notes on one tick need more than one page, so the order must also hold where a page was
// split.
TEST_F(Stream, EqualTicksKeepInsertionOrder)
{
    TestStream s;
    for (std::uint8_t n = 1; n <= 100; ++n)
        insertAt(s, noteAt(480, n));
    s.MmsSeekTop();
    tagAEFORM* r = nullptr;
    for (std::uint8_t n = 1; n <= 100; ++n) {
        ASSERT_EQ(s.MmsNextSaveRec(&r), 0);
        EXPECT_EQ(r->noteNumber(), n);
    }
}

// After a deletion the cursor stands so that the next step reaches the record behind the deleted
// one. If it stood on that record already, the step would pass over it. Every second note goes,
// 250 of 500, and deletions also happen at page ends.
TEST_F(Stream, DeleteLoopVisitsEveryRecordOnce)
{
    TestStream s;
    for (long i = 0; i < 500; ++i)
        insertAt(s, noteAt(i, static_cast<std::uint8_t>(i % 2 ? 61 : 60)));
    s.MmsSeekTop();
    tagAEFORM* r = nullptr;
    while (s.MmsNextSaveRec(&r) == 0) {
        if (r->noteNumber() == 61) {
            ASSERT_EQ(s.MmsDelRec(), 0);
        }
    }
    EXPECT_EQ(s.MmsSaveRecCount(), 250);
    std::vector<long> evens;
    for (long i = 0; i < 500; i += 2)
        evens.push_back(i);
    EXPECT_EQ(ticksOf(s), evens);
    expectChainConsistent(s);
}

// The last record takes its page with it, back to the pool. On the empty stream a step reports
// EmptyStream but still hands out a record, one of kind 0, so the pointer can be read.
TEST_F(Stream, DeletingTheOnlyRecordEmptiesTheStreamAndFreesThePage)
{
    TestStream s;
    tagAEFORM r = noteAt(0);
    s.MmsInsRec(&r);
    EXPECT_EQ(mms.RootSnapshot().inUse, 1);
    ASSERT_EQ(s.MmsDelRec(), 0);
    EXPECT_EQ(mms.RootSnapshot().inUse, 0);
    EXPECT_EQ(s.MmsSaveRecCount(), 0);
    EXPECT_EQ(s.MmsCurSaveRecPos(), 0);
    EXPECT_EQ(s.MmsDelRec(), MmsStatus::EmptyStream);
    tagAEFORM* out = nullptr;
    EXPECT_EQ(s.MmsNextDataRec(&out), MmsStatus::EmptyStream);
    EXPECT_EQ(out->kind(), 0);
}

// Top and bottom are places outside the records, so there is nothing under the cursor to delete,
// and the status tells at which end it stands.
TEST_F(Stream, DeleteAtTopOrBottomDeletesNothing)
{
    TestStream s;
    tagAEFORM r = noteAt(0);
    s.MmsInsRec(&r);
    s.MmsSeekTop();
    EXPECT_EQ(s.MmsDelRec(), MmsStatus::OffTop);
    s.MmsSeekBottom();
    EXPECT_EQ(s.MmsDelRec(), MmsStatus::OffBottom);
    EXPECT_EQ(s.MmsSaveRecCount(), 1);
}

TEST_F(Stream, NextAndPrevStopAtTheEnds)
{
    TestStream s;
    for (long i = 0; i < 3; ++i)
        insertAt(s, noteAt(i));
    s.MmsSeekTop();
    tagAEFORM* r = nullptr;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(s.MmsNextDataRec(&r), 0);
    // The failed step hands out the null record, while MmsCurrentRec at the same place gives the
    // last record along with OffBottom. From there three steps back visit ticks 2, 1 and 0.
    EXPECT_EQ(s.MmsNextDataRec(&r), MmsStatus::OffBottom);
    EXPECT_EQ(r->kind(), 0);
    EXPECT_EQ(s.MmsCurrentRec(&r), MmsStatus::OffBottom);
    EXPECT_EQ(r->tick(), 2);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(s.MmsPrevDataRec(&r), 0);
    EXPECT_EQ(r->tick(), 0);
    EXPECT_EQ(s.MmsPrevDataRec(&r), MmsStatus::OffTop);
    EXPECT_EQ(s.MmsCurSaveRecPos(), 0);
}

// The note at 40 is second in the show view, fourth in the data view and fifth in the save view,
// as each view counts what it admits. Reading past the end reports OffBottom, whereas seeking past
// it succeeds and leaves the cursor at the bottom.
TEST_F(Stream, ViewsSkipTrashedContinuationAndHiddenRecords)
{
    TestStream s;
    const std::uint8_t flags[] = {0, 0x40, 0x20, 0x10, 0x80, 0};
    for (long i = 0; i < 6; ++i)
        insertAt(s, noteAt(i * 10, 60, flags[i]));
    EXPECT_EQ(ticksOf(s, CStream::kDataMask), (std::vector<long>{0, 20, 30, 40, 50}));
    EXPECT_EQ(ticksOf(s, CStream::kEventMask), (std::vector<long>{0, 30, 40, 50}));
    EXPECT_EQ(ticksOf(s, CStream::kShowMask), (std::vector<long>{0, 40, 50}));
    EXPECT_EQ(s.MmsSaveRecCount(), 6);
    EXPECT_EQ(s.MmsDataRecCount(), 5);
    EXPECT_EQ(s.MmsShowRecCount(), 3);
    tagAEFORM* r = nullptr;
    ASSERT_EQ(s.MmsReadShowRec(2, &r), 0);
    EXPECT_EQ(r->tick(), 40);
    EXPECT_EQ(s.MmsCurShowRecPos(), 2);
    EXPECT_EQ(s.MmsCurDataRecPos(), 4);
    EXPECT_EQ(s.MmsCurSaveRecPos(), 5);
    EXPECT_EQ(s.MmsReadShowRec(4, &r), MmsStatus::OffBottom);
    ASSERT_EQ(s.MmsSeekShowRec(9), 0);
    EXPECT_EQ(s.MmsCurrentRec(&r), MmsStatus::OffBottom);
    ASSERT_EQ(s.MmsSeekShowRec(0), 0);
    EXPECT_EQ(s.MmsCurSaveRecPos(), 0);
}

// A trashed record stays stored, so the save count remains 3 and the pointer held in r still
// reaches it. The second argument becomes its phrase id.
TEST_F(Stream, TrashRecordLowersCountsAndTagsIt)
{
    TestStream s;
    for (long i = 0; i < 3; ++i)
        insertAt(s, noteAt(i));
    tagAEFORM* r = nullptr;
    s.MmsReadSaveRec(2, &r);
    ASSERT_EQ(s.MmsTrashRec(0, 77), 0);
    EXPECT_TRUE(r->hasFlag(AeFlag::Trashed));
    EXPECT_EQ(r->phraseId(), 77);
    EXPECT_EQ(s.MmsDataRecCount(), 2);
    EXPECT_EQ(s.MmsSaveRecCount(), 3);
    s.MmsSeekTop();
    EXPECT_EQ(s.MmsTrashRec(0, 1), MmsStatus::OffTop);
}

// The record API lets a caller change a record's flags in place until MmsRefreshSteps.
// Whatever then happens to the record or its page, no record is lost, the page goes
// back to the pool, and the refresh leaves every page's counts right.
TEST_F(Stream, RecordsWhoseFlagsChangedInPlaceAreNeverLost)
{
    struct Change {
        std::uint8_t inserted, changedTo;
    };
    // The flags move a record out of a view and back into it, so the page's stored counts are too
    // high in some cases and too low in others.
    const Change changes[] = { { 0, AeFlag::Trashed }, { AeFlag::Trashed, 0 }, { 0, AeFlag::Hidden }, { AeFlag::Hidden, 0 } };
    struct Edit {
        const char* name;
        long remaining;  // of the 100 records, in the save view
        void (*apply)(TestStream&);
    };
    // Each edit starts with the cursor on record 11, the changed one. Clearing first seeks to 5
    // and drops what follows, so 5 remain. Adding 60 notes splits the page that holds the changed
    // record, which gives 160.
    const Edit edits[] = {
        { "delete it", 99, [](TestStream& s) { s.MmsDelRec(); } },
        { "delete it and the next", 98, [](TestStream& s) { s.MmsDelRec(); s.MmsNextSaveRec(nullptr); s.MmsDelRec(); } },
        { "trash it", 100, [](TestStream& s) { s.MmsTrashRec(0, 1); } },
        { "clear from before it", 5, [](TestStream& s) { s.MmsSeekSaveRec(5); s.MmsClear(); } },
        { "split its page", 160, [](TestStream& s) {
              for (int i = 0; i < 60; ++i) {
                  tagAEFORM r = noteAt(10);
                  s.MmsInsRec(&r);
              }
          } },
    };
    for (const Change& change : changes) {
        for (const Edit& edit : edits) {
            SCOPED_TRACE(std::string(edit.name) + " after flags " + std::to_string(change.inserted) + " became " +
                         std::to_string(change.changedTo));
            {
                TestStream s;
                for (long i = 0; i < 100; ++i)
                    ASSERT_EQ(insertAt(s, noteAt(i, 60, i == 10 ? change.inserted : 0)), 0);
                tagAEFORM* r = nullptr;
                ASSERT_EQ(s.MmsReadSaveRec(11, &r), 0);
                r->setFlags(change.changedTo);
                edit.apply(s);
                // Checked before the refresh too: the save view must reach the records even while
                // the counts are stale.
                EXPECT_EQ(ticksOf(s).size(), static_cast<std::size_t>(edit.remaining));
                EXPECT_EQ(s.MmsRefreshSteps(), 0);
                expectChainConsistent(s);
                EXPECT_EQ(s.MmsSaveRecCount(), edit.remaining);
            }
            // The stream's scope has ended, so a page still in use here would be one its
            // destructor failed to give back.
            EXPECT_EQ(mms.RootSnapshot().inUse, 0);
        }
    }
}

TEST_F(Stream, RefreshRepairsAPageWhoseCountsWentWrong)
{
    TestStream s;
    for (long i = 0; i < 100; ++i)
        ASSERT_EQ(insertAt(s, noteAt(i)), 0);
    tagAEPAGE* first = mms.MmsPagePtr(s.firstPage());
    ASSERT_NE(first, nullptr);
    tagAEPAGE* second = mms.MmsPagePtr(first->next);
    ASSERT_NE(second, nullptr);
    // A data count above the record count, or a negative show count, cannot be right, so a walk
    // leaves the page out until the refresh counts its records again.
    second->dataCount = second->count + 1;
    second->showCount = -1;
    ASSERT_LT(ticksOf(s).size(), 100u);
    EXPECT_EQ(s.MmsRefreshSteps(), 0);
    EXPECT_EQ(ticksOf(s).size(), 100u);
    expectChainConsistent(s);
    EXPECT_EQ(s.MmsDataRecCount(), 100);
}

// Position 150 holds tick 149. Position 0, the top, can be saved and restored like any other, both
// by hand and by the guard, which goes back when its scope ends.
TEST_F(Stream, SavePositionRestoresTheCursor)
{
    TestStream s;
    for (long i = 0; i < 200; ++i)
        insertAt(s, noteAt(i));
    s.MmsReadSaveRec(150, nullptr);
    const long pos = s.MmsCurSaveRecPos();
    s.MmsSeekTop();
    EXPECT_EQ(s.MmsCurSaveRecPos(), 0);
    ASSERT_EQ(s.MmsSeekSaveRecPos(pos), 0);
    tagAEFORM* r = nullptr;
    s.MmsCurrentRec(&r);
    EXPECT_EQ(r->tick(), 149);
    ASSERT_EQ(s.MmsSeekSaveRecPos(0), 0);
    EXPECT_EQ(s.MmsCurSaveRecPos(), 0);
    {
        CCurStream guard(&s);
        s.MmsSeekBottom();
    }
    EXPECT_EQ(s.MmsCurSaveRecPos(), 0);
}

// Clearing keeps the record under the cursor and drops those after it, so 100 notes stay and the
// bottom tick is 99. MmsClearStream empties the stream wherever the cursor is.
TEST_F(Stream, ClearDropsTheRecordsAfterTheCursorAndReturnsTheirPages)
{
    TestStream s;
    for (long i = 0; i < 300; ++i)
        insertAt(s, noteAt(i));
    s.MmsReadSaveRec(100, nullptr);
    s.MmsClear();
    EXPECT_EQ(s.MmsSaveRecCount(), 100);
    EXPECT_EQ(s.MmsGetBottomTick(), 99);
    expectChainConsistent(s);
    s.MmsClearStream();
    EXPECT_EQ(s.MmsSaveRecCount(), 0);
    EXPECT_EQ(mms.RootSnapshot().inUse, 0);
}

TEST_F(Stream, DestroyingAStreamReturnsItsPages)
{
    {
        TestStream s;
        for (long i = 0; i < 1000; ++i)
            insertAt(s, noteAt(i));
        EXPECT_GT(mms.RootSnapshot().inUse, 10);
    }
    EXPECT_EQ(mms.RootSnapshot().inUse, 0);
}

// A read, a seek and a query each meet the empty stream: the first two report EmptyStream, and the
// top tick is 0. The record handed out has kind 0 and is not a null pointer.
TEST_F(Stream, ReadingOnAnEmptyStreamHandsOutTheNullRecord)
{
    TestStream s;
    tagAEFORM* r = nullptr;
    EXPECT_EQ(s.MmsReadSaveRec(1, &r), MmsStatus::EmptyStream);
    EXPECT_EQ(r->kind(), 0);
    EXPECT_EQ(s.MmsCurrentRec(&r), MmsStatus::EmptyStream);
    EXPECT_EQ(s.MmsSeekBottom(), MmsStatus::EmptyStream);
    long t = 5;
    EXPECT_EQ(s.MmsSeekTickLast(&t), MmsStatus::EmptyStream);
    EXPECT_EQ(s.MmsSaveRecCount(), 0);
    EXPECT_EQ(s.MmsGetTopTick(), 0);
}

TEST_F(Stream, PagePointerOfAnInvalidIdIsNull)
{
    TestStream s;
    EXPECT_EQ(s.MmsPagePtr(0), nullptr);
    EXPECT_EQ(s.MmsPagePtr(60000), nullptr);
}

// Another process can write any value into the shared pages: a link or a
// count that cannot be right ends a walk at the last sound page.
TEST_F(Stream, SpoiledLinksAndCountsEndWalksInsteadOfLeavingThePage)
{
    using Spoil = void (*)(tagAEPAGE& first, tagAEPAGE& second);
    // The first two spoil the second page's own counts and the last two the link to it. In each
    // case the walk has to end after the first page.
    const Spoil spoils[] = {
        [](tagAEPAGE&, tagAEPAGE& second) { second.count = 1000; },
        [](tagAEPAGE&, tagAEPAGE& second) { second.showCount = second.count + 1; },
        [](tagAEPAGE& first, tagAEPAGE&) { first.next = 999999; },
        [](tagAEPAGE& first, tagAEPAGE&) { first.next = 0x7FFFFFFF; },
    };
    for (Spoil spoil : spoils) {
        TestStream s;
        for (long i = 0; i < 100; ++i) {
            tagAEFORM r = noteAt(i);
            ASSERT_EQ(insertAt(s, r), 0);
        }
        tagAEPAGE* first = mms.MmsPagePtr(s.firstPage());
        ASSERT_NE(first, nullptr);
        tagAEPAGE* second = mms.MmsPagePtr(first->next);
        ASSERT_NE(second, nullptr);
        const long kept = first->count;
        // Copies of both pages as they were, taken before the damage. They are written back at the
        // end of the round, ahead of the stream's destructor.
        const tagAEPAGE firstBefore = *first, secondBefore = *second;
        spoil(*first, *second);

        // The first page's records, ticks 0 to kept - 1, are what a walk can still reach. Bottom
        // is therefore position kept + 1, and a seek for tick 99 ends on kept - 1.
        EXPECT_EQ(ticksOf(s).size(), static_cast<std::size_t>(kept));
        EXPECT_EQ(s.MmsSeekBottom(), 0);
        EXPECT_EQ(s.MmsCurSaveRecPos(), kept + 1);
        tagAEFORM* r = nullptr;
        EXPECT_EQ(s.MmsReadSaveRec(kept + 1, &r), MmsStatus::OffBottom);
        EXPECT_EQ(s.MmsSeekSaveRecPos(99), MmsStatus::OffBottom);
        long t = 99;
        EXPECT_EQ(s.MmsSeekTickLast(&t), 0);
        EXPECT_EQ(t, kept - 1);
        // The count is the stream's own reckoning of what it holds, not a walk of the pages.
        EXPECT_EQ(s.MmsSaveRecCount(), 100);

        // Mended, so that the stream can give its pages back.
        *first = firstBefore;
        *second = secondBefore;
    }
}
