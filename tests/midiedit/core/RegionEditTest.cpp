// The edit commands of the MIDI views on a song of five quarter notes
// (ticks 0 to 1920, notes 60 to 64): what the song and the paste buffer
// hold afterwards, the count and edit id reported, the undo entry and the
// modified flag.

#include "MidiViewFixture.h"

#include "libs/dwmms/CMeasure.h"
#include "midiedit/core/CMidiUndo.h"

#include "libs/dwmms/MmsStatus.h"
#include "platform/keys/VirtualKeys.h"

#include <algorithm>
#include <functional>
#include <string>

namespace {

// Runs the region commands of a view on a new song and checks their effects on the song, the paste
// buffer and the undo ring together. The main test works through a table: it fills the buffer if a
// case asks for it, marks the region, places the cursor, calls the command through run and
// compares the outcome. The others cover how the region is marked by key, how a second view of the
// same document is refreshed, what a refused edit leaves behind, and which commands a view
// answers.
class RegionEditTest : public MidiSongTest {
protected:
    void SetUp() override
    {
        MidiSongTest::SetUp();
        for (int i = 0; i < 5; ++i)
            addNote(doc->song, i * 480, 60 + i);
        // Comes after the notes, so that the measure map is opened on the finished song.
        doc->measure.OpenBeatMan(&doc->song);
    }
};

enum class Op { Copy, Cut, Erase, Move, Paste, Insert, Space, Overwrite };

// One row of the table. Both lists hold tick and note number, and quarters() adds the gate of 480
// that the notes were created with.
struct EditCase {
    const char* name;
    // from may be the larger of the two. Buffer ticks are relative to it: the notes at 480 and 960
    // are kept as 0 and 480 when from is 480, and as -960 and -480 when it is 1440.
    std::int32_t from, to;
    std::int32_t cursor;
    bool copyFirst;  // a copy of 480 .. 1440 before the edit fills the paste buffer
    Op op;
    std::vector<std::pair<std::int32_t, int>> song;
    std::vector<std::pair<std::int32_t, int>> buffer;
    long count;
    std::uint16_t undoKind;  // 0: no entry
    bool editId;             // the edit names the events it merged or erased by an id
};

// Maps the table's operation to the view's method. Copy and cut report no id, and inserting space
// reports neither count nor id, so those arguments keep the values the caller put in.
int run(TestMidiView& view, Op op, long& count, std::uint16_t& id)
{
    switch (op) {
    case Op::Copy: return view.copyRegion(count);
    case Op::Cut: return view.cutRegion(count);
    case Op::Erase: return view.eraseRegion(count, id);
    case Op::Move: return view.moveRegion(count, id);
    case Op::Paste: return view.pasteBuffer(count, id);
    case Op::Insert: return view.insertRegion(count, id);
    case Op::Space: return view.editSpace();
    case Op::Overwrite: return view.overwriteRegion(count, id);
    }
    return 0;
}

TEST_F(RegionEditTest, OperationsOnTheRegion)
{
    // The end of the region is exclusive, so 480 to 1440 takes notes 61 and 62 but not 63. Cut
    // closes the gap, moving 63 from 1440 to 480, while erase leaves it open; both fill the
    // buffer. Insert pushes the notes from the cursor on by the region's width of 960, so 62 goes
    // from 960 to 1920. With an empty buffer it changes nothing, yet still records an undo entry.
    const EditCase cases[] = {
        {"copy", 480, 1440, 0, false, Op::Copy, {{0, 60}, {480, 61}, {960, 62}, {1440, 63}, {1920, 64}},
            {{0, 61}, {480, 62}}, 2, 0, false},
        {"copy right to left", 1440, 480, 0, false, Op::Copy,
            {{0, 60}, {480, 61}, {960, 62}, {1440, 63}, {1920, 64}}, {{-960, 61}, {-480, 62}}, 2, 0, false},
        {"cut", 480, 1440, 0, false, Op::Cut, {{0, 60}, {480, 63}, {960, 64}}, {{0, 61}, {480, 62}}, 2,
            MidiEdit::Cut, false},
        {"cut right to left", 1440, 480, 0, false, Op::Cut, {{0, 60}, {480, 63}, {960, 64}},
            {{-960, 61}, {-480, 62}}, 2, MidiEdit::Cut, false},
        {"erase", 480, 1440, 0, false, Op::Erase, {{0, 60}, {1440, 63}, {1920, 64}}, {{0, 61}, {480, 62}}, 2,
            MidiEdit::Erase, true},
        {"move", 480, 1440, 1920, false, Op::Move, {{0, 60}, {1440, 63}, {1920, 64}, {1920, 61}, {2400, 62}}, {},
            2, MidiEdit::Move, true},
        {"paste", 480, 1440, 2400, true, Op::Paste,
            {{0, 60}, {480, 61}, {960, 62}, {1440, 63}, {1920, 64}, {2400, 61}, {2880, 62}}, {{0, 61}, {480, 62}},
            2, MidiEdit::Paste, true},
        {"insert", 480, 1440, 960, true, Op::Insert,
            {{0, 60}, {480, 61}, {960, 61}, {1440, 62}, {1920, 62}, {2400, 63}, {2880, 64}}, {{0, 61}, {480, 62}},
            2, MidiEdit::Insert, true},
        {"insert without a copy", 480, 1440, 960, false, Op::Insert,
            {{0, 60}, {480, 61}, {960, 62}, {1440, 63}, {1920, 64}}, {}, 0, MidiEdit::Insert, true},
        {"insert space", 1440, 480, 480, false, Op::Space, {{0, 60}, {1440, 61}, {1920, 62}, {2400, 63}, {2880, 64}},
            {}, 0, MidiEdit::InsertSpace, false},
        {"overwrite", 480, 1440, 0, true, Op::Overwrite, {{0, 60}, {480, 61}, {960, 62}, {1440, 63}, {1920, 64}},
            {{0, 61}, {480, 62}}, 0, 0, false},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        TestMidiView view(*doc);
        if (c.copyFirst) {
            doc->markRegion(480, 1440);
            long copied = 0;
            ASSERT_EQ(view.copyRegion(copied), 0);
        }
        doc->markRegion(c.from, c.to);
        doc->setEditTick(c.cursor);
        // Neither start value is a result the table expects, so an operation that failed to write
        // its count or id would show.
        long count = -1;
        std::uint16_t id = 0xFFFF;
        const int result = run(view, c.op, count, id);
        EXPECT_EQ(result, c.op == Op::Overwrite ? MidiViewCore::kNotSupported : 0);
        if (c.op != Op::Space) {
            EXPECT_EQ(count, c.count);
        }
        EXPECT_EQ(notes(doc->song), quarters(c.song)) << c.name;
        // Left out for these two, whose rows do not state what the buffer holds.
        if (c.op != Op::Move && c.op != Op::Space) {
            EXPECT_EQ(notes(doc->buffer), quarters(c.buffer));
        }
        EXPECT_EQ(doc->undo.entryCount(), c.undoKind ? 1 : 0);
        if (c.undoKind) {
            EXPECT_EQ(doc->undo.kindAt(0), c.undoKind);
        }
        if (c.editId) {
            EXPECT_EQ(id, doc->undo.editIdAt(0)) << "undo takes back the events of the edit";
            // An edit that touched events needs an id other than 0, the value that stands for no
            // id.
            if (c.count > 0) {
                EXPECT_NE(id, 0);
            }
        } else if (c.op != Op::Copy && c.op != Op::Cut && c.op != Op::Space) {
            // Of the cases in the table just overwrite gets here, and it has to report 0 because
            // it did nothing.
            EXPECT_EQ(id, 0);
        }
        // The modified flag goes together with an undo entry, even for the insert that found an
        // empty buffer.
        EXPECT_EQ(doc->modified, c.undoKind != 0);
        EXPECT_EQ(view.notSupportedShown, c.op == Op::Overwrite ? 1 : 0);
    }
}

TEST_F(RegionEditTest, EditsReportTheRegionAndRefreshTheViews)
{
    TestMidiView view(*doc);
    // A second view on the same document stands for another open window that has to follow the
    // edit.
    TestMidiView other(*doc);
    doc->setEditTick(480);
    view.gotoTick(480);
    view.markRegionStart();  // F9 at 480
    view.moveByTicks(960);
    view.markRegionEnd();    // F10 at 1440
    EXPECT_TRUE(doc->region.active);
    EXPECT_EQ(doc->region.start, 480);
    EXPECT_EQ(doc->region.end, 1440);
    // The end was set before the last record of the song, so the tick itself stays outside the
    // region.
    EXPECT_EQ(doc->region.includeEnd, 0);
    const auto ends = doc->postedOf(MainFrameNotice::RegionEnd);
    ASSERT_FALSE(ends.empty());
    EXPECT_EQ(ends.back().wParam, 1440u);
    // Drops what marking the region sent, so that the hints below come from the cut.
    other.hints.clear();
    EXPECT_EQ(view.editCut(), 0);
    // Refreshed: back to the document's cursor, measure map rebuilt, redraw.
    EXPECT_NE(std::find(other.hints.begin(), other.hints.end(), MidiHint::BeatMap), other.hints.end());
    // The redraw has to come last, after the cursor and the measure map it depends on.
    EXPECT_EQ(other.hints.back(), MidiHint::ContentsChanged);
    // The view commits the requests it receives, so oldSet shows where the refresh put its cursor.
    EXPECT_EQ(other.oldSet.cursorTick, 1440);
}

TEST_F(RegionEditTest, RegionKeysToggleAndTakeTheLastTick)
{
    TestMidiView view(*doc);
    view.gotoTick(480);
    view.markRegionStart();
    view.gotoTick(960);
    view.markRegionEnd();
    EXPECT_TRUE(doc->region.active);
    view.gotoTick(480);
    view.markRegionStart();  // F9 where the region starts: off
    EXPECT_FALSE(doc->region.active);
    view.markRegionStart();  // and on again
    EXPECT_TRUE(doc->region.active);
    // An exclusive end at 1920 would lose the note that starts there. Marking the end from behind
    // the last record therefore sets includeEnd, and the copy below counts 480, 960, 1440 and
    // 1920.
    view.moveToEnd(+1);  // after the last record
    view.markRegionEnd();
    EXPECT_EQ(doc->region.end, 1920);
    EXPECT_EQ(doc->region.includeEnd, 1);
    long count = 0;
    EXPECT_EQ(view.copyRegion(count), 0);
    EXPECT_EQ(count, 4);  // 480 .. 1920 with the last tick
}

TEST_F(RegionEditTest, FailedEditsLeaveTheDocumentUnmodified)
{
    TestMidiView view(*doc);
    doc->markRegion(480, 1440);
    // A negative width is refused with a status before anything is recorded, so there is no undo
    // entry that would take back an edit that never took place.
    EXPECT_EQ(view.insertSpace(-5), MmsStatus::BadData);
    EXPECT_FALSE(doc->modified);
    EXPECT_EQ(doc->undo.entryCount(), 0);
    EXPECT_EQ(notes(doc->song).size(), 5u);
}

TEST_F(RegionEditTest, KeysAndCommands)
{
    TestMidiView view(*doc);
    view.gotoTick(960);
    // The state of the modifier keys is static, hence shared by the views. A key released while
    // another window has the focus would otherwise stay held, so losing the focus clears both
    // flags.
    view.OnKeyDown(vk::Control, false);
    view.OnKeyDown(vk::Shift, false);
    EXPECT_TRUE(MidiViewCore::s_ctrlHeld);
    view.OnKeyDown(vk::F9, false);  // Shift+F9: the region pointer
    // With Shift held, F9 stores the pointer and leaves the region itself alone.
    EXPECT_EQ(doc->region.pointer, 960);
    EXPECT_FALSE(doc->region.active);
    view.OnKillFocus();
    EXPECT_FALSE(MidiViewCore::s_shiftHeld);
    EXPECT_FALSE(MidiViewCore::s_ctrlHeld);
    // Step play is a toggle, checked while set.
    bool enabled = false;
    bool checked = false;
    ASSERT_TRUE(view.onCommand(MidiViewCommand::StepPlay));
    ASSERT_TRUE(view.commandState(MidiViewCommand::StepPlay, enabled, checked));
    EXPECT_TRUE(checked);
    // Empty commands are the views' and never greyed.
    EXPECT_TRUE(view.onCommand(671));
    EXPECT_TRUE(view.commandState(2725, enabled, checked));
    EXPECT_TRUE(enabled);
    // False means that the view does not handle the command, so the number has to be refused
    // rather than swallowed.
    EXPECT_FALSE(view.onCommand(4242));
    // Copy, cut and clear wait for a region; paste for the buffer.
    view.commandState(MidiViewCommand::EditCut, enabled, checked);
    // The document is new and has no active region, and the call has to overwrite the true left in
    // enabled by the command before it.
    EXPECT_FALSE(enabled);
    view.commandState(MidiViewCommand::EditPaste, enabled, checked);
    EXPECT_FALSE(enabled);
}

} // namespace
