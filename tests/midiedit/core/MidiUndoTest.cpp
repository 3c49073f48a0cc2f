// The undo ring of the MIDI edits: every kind of edit taken back restores the
// song exactly, and the ring holds the newest 31 entries.

#include "MidiViewFixture.h"

#include "libs/dwmms/CMeasure.h"
#include "midiedit/core/CMidiUndo.h"

namespace {

// Runs edits through a view and takes them back, comparing the song with a snapshot made before
// the edit. SetUp fills a new document with five quarter notes, 60 to 64 at ticks 0 to 1920,
// builds the measure map from them and keeps the list in original. The ring belongs to the
// document, so the tests reach it through the view's edit commands or drive it directly to check
// its capacity, its notices and its clearing.
class MidiUndoTest : public MidiSongTest {
protected:
    void SetUp() override
    {
        // The base class creates the store and the document, so it has to run before the notes are
        // added.
        MidiSongTest::SetUp();
        for (int i = 0; i < 5; ++i)
            addNote(doc->song, i * 480, 60 + i);
        doc->measure.OpenBeatMan(&doc->song);
        original = notes(doc->song);
    }
    Notes original;
};

TEST_F(MidiUndoTest, EveryEditIsTakenBack)
{
    struct Case {
        const char* name;
        std::int32_t from, to, cursor;
        bool copyFirst;
        std::function<int(TestMidiView&)> edit;
    };
    // Two cases mark the region from its later end, since the edits take from and to in either
    // order. The last one has an empty region and passes the width of the space itself.
    const Case cases[] = {
        {"erase", 480, 1440, 0, false, [](TestMidiView& v) { return v.editErase(); }},
        {"cut", 480, 1440, 0, false, [](TestMidiView& v) { return v.editCut(); }},
        {"cut right to left", 1440, 480, 0, false, [](TestMidiView& v) { return v.editCut(); }},
        {"move", 480, 1440, 1920, false, [](TestMidiView& v) { return v.editMove(); }},
        {"move right to left", 1440, 480, 0, false, [](TestMidiView& v) { return v.editMove(); }},
        {"paste", 480, 1440, 2400, true, [](TestMidiView& v) { return v.editPaste(); }},
        {"insert", 480, 1440, 960, true, [](TestMidiView& v) { return v.editInsert(); }},
        {"insert space", 480, 1440, 480, false, [](TestMidiView& v) { return v.editSpace(0); }},
        {"insert space of a width", 0, 0, 960, false, [](TestMidiView& v) { return v.editSpace(480); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case a new document and an empty ring. The view is local to the loop body, so
        // it is gone before the next round destroys the document it points to.
        TearDown();
        SetUp();
        TestMidiView view(*doc);
        if (c.copyFirst) {
            doc->markRegion(480, 1440);
            ASSERT_EQ(view.editCopy(), 0);
        }
        doc->markRegion(c.from, c.to);
        doc->setEditTick(c.cursor);
        ASSERT_EQ(c.edit(view), 0);
        // Makes sure the edit changed something; otherwise the comparison after the undo would
        // prove nothing.
        ASSERT_NE(notes(doc->song), original);
        doc->setEditTick(4800);  // the cursor moved on since the edit
        // Cleared so that the check further down shows the undo itself marking the document as
        // modified.
        doc->modified = false;
        ASSERT_EQ(view.editUndo(), 0);
        EXPECT_EQ(notes(doc->song), original);
        EXPECT_FALSE(doc->undo.canUndo());
        EXPECT_TRUE(doc->modified);
        EXPECT_EQ(view.oldSet.cursorTick, c.cursor);  // back where the edit was made
    }
}

TEST_F(MidiUndoTest, ACutOfTheWholeSongIsTakenBack)
{
    TestMidiView view(*doc);
    // The third argument includes the end tick. Without it the note at 1920 would stay, as a
    // region normally stops before its end.
    doc->markRegion(0, 1920, 1);
    ASSERT_EQ(view.editCut(), 0);
    ASSERT_TRUE(notes(doc->song).empty());
    EXPECT_EQ(view.editUndo(), 0);
    EXPECT_EQ(notes(doc->song), original);
}

TEST_F(MidiUndoTest, UndoOfAPasteLeavesLaterEventsAtTheSameTicks)
{
    TestMidiView view(*doc);
    doc->markRegion(480, 1440);
    ASSERT_EQ(view.editCopy(), 0);
    doc->setEditTick(2400);
    ASSERT_EQ(view.editPaste(), 0);
    // These two share ticks 2400 and 2880 with the pasted notes 61 and 62, so an undo that went by
    // position alone would remove them as well.
    addNote(doc->song, 2400, 70);
    addNote(doc->song, 2880, 71);
    ASSERT_EQ(view.editUndo(), 0);
    Notes expected = original;
    expected.emplace_back(2400, 70, 480);
    expected.emplace_back(2880, 71, 480);
    EXPECT_EQ(notes(doc->song), expected);
}

TEST_F(MidiUndoTest, TheRingHoldsTheNewestThirtyOneEntries)
{
    // Entry i stores tick i, so 40 entries minus the 9 oldest leave ticks 9 to 39.
    for (int i = 0; i < 40; ++i)
        doc->undo.record(MidiEdit::Erase, static_cast<std::uint16_t>(i + 1), &doc->buffer, 0, 0, 0, i);
    EXPECT_EQ(doc->undo.entryCount(), 31);
    std::vector<std::int32_t> ticks;
    std::int32_t tick = 0;
    // undo returns 1 for an entry taken back and 0 once the ring is empty, which ends the loop.
    // The entries come back newest first.
    while (doc->undo.undo(nullptr, &tick) == 1)
        ticks.push_back(tick);
    ASSERT_EQ(ticks.size(), 31u);
    EXPECT_EQ(ticks.front(), 39);
    EXPECT_EQ(ticks.back(), 9);
    EXPECT_EQ(doc->undo.undo(), 0);
    for (int slot = 0; slot < CMidiUndo::kSlots; ++slot)
        EXPECT_EQ(doc->undo.savedStreamAt(slot), nullptr);
}

TEST_F(MidiUndoTest, NoticesToTheMainWindow)
{
    TestMidiView view(*doc);
    EXPECT_EQ(doc->undo.undo(), 0);  // empty: nothing changes, nothing posted
    EXPECT_TRUE(doc->postedOf(MainFrameNotice::UndoState).empty());
    doc->setEditTick(0);
    ASSERT_EQ(view.editSpace(480), 0);
    ASSERT_EQ(view.editSpace(480), 0);
    view.editUndo();
    view.editUndo();
    using Posted = MemoryMidiDocument::Posted;
    // The last value tells whether anything is left to undo: it stays 1 after the first undo,
    // because one of the two edits remains, and drops to 0 after the second.
    EXPECT_EQ(doc->postedOf(MainFrameNotice::UndoState),
        (std::vector<Posted>{{MainFrameNotice::UndoState, 1, 1}, {MainFrameNotice::UndoState, 1, 1},
            {MainFrameNotice::UndoState, 1, 1}, {MainFrameNotice::UndoState, 1, 0}}));
}

TEST_F(MidiUndoTest, ClearingEmptiesTheRing)
{
    TestMidiView view(*doc);
    doc->markRegion(480, 1440);
    ASSERT_EQ(view.editCut(), 0);
    ASSERT_NE(doc->undo.savedStreamAt(0), nullptr);
    view.clearUndo();
    EXPECT_FALSE(doc->undo.canUndo());
    EXPECT_EQ(doc->undo.savedStreamAt(0), nullptr);
    const Notes cut = notes(doc->song);
    doc->modified = false;
    // Undo on an empty ring reports success, so the unchanged song and flag below are what show
    // that nothing happened.
    EXPECT_EQ(view.editUndo(), 0);
    EXPECT_EQ(notes(doc->song), cut) << "nothing left to take back";
    EXPECT_FALSE(doc->modified);
}

} // namespace
