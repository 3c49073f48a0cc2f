// The rules of the tick region the MIDI views mark, on a song of five
// quarter notes (ticks 0 to 1920): the region's ticks and flags after each
// change, and which notes it selects in the song.

#include "MidiViewFixture.h"

#include "midiedit/core/TickRegion.h"

#include <functional>

namespace {

// Drives one TickRegion against the fixture's song. The region holds plain numbers, while the
// changes that are given the song also set the selected flag on its notes, so a test compares the
// fields first and then reads the flags back through selected(). One table of changes starts from
// a common marked state; the other tests cover an empty region, the song's last tick and the
// stored bounds. SetUp has to call the base first, because the notes go into the song of doc.
class TickRegionTest : public MidiSongTest {
protected:
    void SetUp() override
    {
        MidiSongTest::SetUp();
        for (int i = 0; i < 5; ++i)
            addNote(doc->song, i * 480, 60 + i);
    }

    // The ticks of the selected notes.
    std::vector<std::int32_t> selected()
    {
        std::vector<std::int32_t> ticks;
        for (const tagAEFORM& r : songRecordsOfKind(doc->song, AeKind::Note))
            if (r.hasFlag(AeFlag::Selected))
                ticks.push_back(r.tick());
        return ticks;
    }

    TickRegion region;
};

// answer is what the change returns and need not match active: the row that toggles the region off
// expects answer 1 with active 0.
struct RegionCase {
    const char* name;
    std::function<int(TickRegion&, CStream&)> change; // on a region marked 480 .. 1440, pointer 960
    int answer;
    std::int32_t start, end, pointer, includeEnd, active;
    std::vector<std::int32_t> selected;
};

TEST_F(TickRegionTest, EachChangeMovesTheRegionAndSelectsItsNotes)
{
    using Ticks = std::vector<std::int32_t>;
    // The lower bound is in and the upper one out unless includeEnd is 1, so 480 .. 1440 selects
    // 480 and 960. An end before the start keeps its field, yet selects from the lower tick: 480
    // .. 0 takes only the note at 0. Moving shifts all three ticks by the length: 960 added to
    // 480, 1440 and 960 gives 1440, 2400 and 1920. clear() gets no song, so the notes stay
    // selected.
    const RegionCase cases[] = {
        {"as marked", [](TickRegion& r, CStream&) { return r.active; }, 1, 480, 1440, 960, 0, 1, Ticks{480, 960}},
        {"start again at its tick turns it off",
            [](TickRegion& r, CStream& s) { return r.setStart(s, 480, 1); }, 0, 480, 1440, 960, 0, 0, Ticks{}},
        {"start at its tick without toggling stays on",
            [](TickRegion& r, CStream& s) { return r.setStart(s, 480, 0); }, 1, 480, 1440, 960, 0, 1, Ticks{480, 960}},
        {"start elsewhere", [](TickRegion& r, CStream& s) { return r.setStart(s, 0, 1); }, 1, 0, 1440, 960, 0, 1,
            Ticks{0, 480, 960}},
        {"start on the end turns it off", [](TickRegion& r, CStream& s) { return r.setStart(s, 1440, 1); }, 0, 1440,
            1440, 960, 0, 0, Ticks{}},
        {"end again at its tick turns it off",
            [](TickRegion& r, CStream& s) { return r.setEnd(s, 1440, 1, 0); }, 0, 480, 1440, 960, 0, 0, Ticks{}},
        {"end at its tick taking it in", [](TickRegion& r, CStream& s) { return r.setEnd(s, 1440, 1, 1); }, 1, 480,
            1440, 960, 1, 1, Ticks{480, 960, 1440}},
        {"end before the start", [](TickRegion& r, CStream& s) { return r.setEnd(s, 0, 1, 0); }, 1, 480, 0, 960, 0, 1,
            Ticks{0}},
        {"pointer", [](TickRegion& r, CStream&) { return r.setPointer(1200); }, 1, 480, 1440, 1200, 0, 1,
            Ticks{480, 960}},
        {"forward by its length", [](TickRegion& r, CStream& s) { return r.moveForward(s); }, 1, 1440, 2400, 1920, 0,
            1, Ticks{1440, 1920}},
        {"backward by its length", [](TickRegion& r, CStream& s) { return r.moveBackward(s); }, 1, -480, 480, 0, 0,
            1, Ticks{0}},
        {"toggled off", [](TickRegion& r, CStream& s) { return r.toggle(s); }, 1, 480, 1440, 960, 0, 0, Ticks{}},
        {"the whole song", [](TickRegion& r, CStream& s) { return r.selectAll(s); }, 1, 0, 1920, 960, 1, 1,
            Ticks{0, 480, 960, 1440, 1920}},
        {"cleared", [](TickRegion& r, CStream&) { r.clear(); return r.active; }, 0, 0, 0, 0, 0, 0, Ticks{480, 960}},
    };
    for (const RegionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The song is not rebuilt between rows, so the marking below must replace the flags left
        // in it. After the whole song was selected, the next row still expects just 480 and 960.
        region = {};
        region.setStart(doc->song, 480, 0);
        region.setEnd(doc->song, 1440, 0, 0);
        region.setPointer(960);
        EXPECT_EQ(c.change(region, doc->song), c.answer);
        EXPECT_EQ(region.start, c.start);
        EXPECT_EQ(region.end, c.end);
        EXPECT_EQ(region.pointer, c.pointer);
        EXPECT_EQ(region.includeEnd, c.includeEnd);
        EXPECT_EQ(region.active, c.active);
        EXPECT_EQ(selected(), c.selected);
    }
}

TEST_F(TickRegionTest, AnInactiveRegionNeitherMovesNorTurnsOnWhenEmpty)
{
    region.setStart(doc->song, 480, 0);
    region.setEnd(doc->song, 480, 0, 0);
    EXPECT_EQ(region.active, 0);
    // toggle answers 1 although the region stays off, so its answer cannot be read as the new
    // state.
    EXPECT_EQ(region.toggle(doc->song), 1);
    EXPECT_EQ(region.active, 0) << "start equals end";
    EXPECT_EQ(region.moveForward(doc->song), 0);
    EXPECT_EQ(region.moveBackward(doc->song), 0);
    EXPECT_EQ(region.start, 480);
}

TEST_F(TickRegionTest, SelectingTheEventsTakesInTheSongsLastTick)
{
    region.setStart(doc->song, 960, 0);
    region.setEnd(doc->song, 1920, 0, 0);
    region.selectEvents(doc->song);
    EXPECT_EQ(region.includeEnd, 1);
    EXPECT_EQ(selected(), (std::vector<std::int32_t>{960, 1440, 1920}));
    // The end flag passed here does not survive: selectEvents sets it again from the end tick, and
    // 1440 is not the song's last.
    region.setEnd(doc->song, 1440, 0, 1);
    region.selectEvents(doc->song);
    EXPECT_EQ(region.includeEnd, 0);
    EXPECT_EQ(selected(), (std::vector<std::int32_t>{960}));
}

TEST_F(TickRegionTest, TheStoredCopyIsNormalisedAndOutlivesTheRegion)
{
    region.setStart(doc->song, 1440, 0);
    region.setEnd(doc->song, 480, 0, 1);
    region.store();
    region.clear();
    // Starting at -1, a value no check expects, shows that stored() writes all three.
    std::int32_t lower = -1;
    std::int32_t upper = -1;
    std::int32_t include = -1;
    region.stored(lower, upper, include);
    EXPECT_EQ(std::tie(lower, upper, include), std::make_tuple(480, 1440, 1));
    region.forgetStored();
    region.stored(lower, upper, include);
    EXPECT_EQ(std::tie(lower, upper, include), std::make_tuple(0, 0, 0));
}

} // namespace
