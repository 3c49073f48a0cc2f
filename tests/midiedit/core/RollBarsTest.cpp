// The piano roll's note bars: their rectangles on the scale, and the three
// drawing passes over a song as a recording canvas sees them.

#include "MidiViewFixture.h"

#include "libs/dwmms/MmsStatus.h"
#include "midiedit/core/CUsrColor.h"
#include "midiedit/core/RollBars.h"
#include "support/RecordingScaleCanvas.h"

#include <algorithm>

namespace {

using Op = RecordingScaleCanvas::Op;
constexpr gdi::Color kOutline = gdi::rgb(10, 20, 30);

// Fields not set here stay zero from the value initialisation. Key, velocity and line are cut to
// one byte each, so callers keep them within 0 to 255.
tagAEFORM noteRecord(std::int32_t tick, std::int32_t gate, int key, int velocity, int line = 0)
{
    tagAEFORM r{};
    r.setKind(AeKind::Note);
    r.setTick(tick);
    r.setGate(gate);
    r.setNoteNumber(static_cast<std::uint8_t>(key));
    r.setVelocity(static_cast<std::uint8_t>(velocity));
    r.setLine(static_cast<std::uint8_t>(line));
    return r;
}

class RollBarsTest : public MidiSongTest {
protected:
    // Works on a copy, because the seek and the insert both take pointers they may write through.
    // One lock covers both calls: the insert depends on the position the seek has just set, and
    // nothing else may move it in between.
    void add(const tagAEFORM& note)
    {
        tagAEFORM r = note;
        std::scoped_lock lock(doc->song);
        long t = r.tick();
        doc->song.MmsSeekTickLast(&t);
        doc->song.MmsInsRec(&r);
    }
    // Builds the scene from the song as it stands, so every note must be added before this call.
    // Bit n of the mask shows line n; the default shows all 32. The longest note is measured anew
    // on each call, which lets a test add a very long note without setting anything else.
    RollBars::Outcome draw(TestMidiView& view, RecordingScaleCanvas& canvas, std::uint32_t lines = 0xFFFFFFFF)
    {
        RollBars::Scene scene;
        scene.shownLines = lines;
        scene.colors = &colors;
        scene.outline = kOutline;
        scene.noteArea = {0, 0, 540, 300};
        scene.longestNote = RollBars::longestNote(doc->song);
        RollBars::StreamRecords records(doc->song);
        return RollBars::draw(view, scene, records, canvas);
    }
    CUsrColor colors;
};

// The widths follow gate divided by ticks a pixel, plus one, and at least 3: 480 / 24 + 1 = 21,
// while 1 / 1 + 1 = 2 is raised to 3. The heights follow velocity / 16 + 2 in whole numbers: 15
// gives 2, 16 gives 3, 64 gives 6 and 127 gives 9.
TEST_F(RollBarsTest, BarRectangles)
{
    TestMidiView view(*doc);
    struct Case {
        const char* name;
        int zoom;
        std::int32_t gate;
        int velocity;
        int width;
        int height;
    };
    const Case cases[] = {
        {"1 tick at 1 tick a pixel", 0, 1, 64, 3, 6},
        {"1 tick at 3 ticks a pixel", 1, 1, 64, 3, 6},
        {"1 tick at 24 ticks a pixel", 4, 1, 64, 3, 6},
        {"1 tick at 192 ticks a pixel", 7, 1, 64, 3, 6},
        {"0 ticks", 4, 0, 64, 3, 6},
        {"a quarter at 24 ticks a pixel", 4, 480, 64, 21, 6},
        {"a quarter at 1 tick a pixel", 0, 480, 64, 481, 6},
        {"velocity 0", 4, 480, 0, 21, 2},
        {"velocity 1", 4, 480, 1, 21, 2},
        {"velocity 15", 4, 480, 15, 21, 2},
        {"velocity 16", 4, 480, 16, 21, 3},
        {"velocity 127", 4, 480, 127, 21, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The zoom has to be set before both the bar and the expected left edge are computed,
        // since each depends on the view's current scale.
        view.oldSet.zoom = static_cast<std::int16_t>(c.zoom);
        const tagAEFORM note = noteRecord(960, c.gate, 60, c.velocity);
        const gdi::Rect bar = RollBars::barRect(view, note);
        EXPECT_EQ(bar.left, view.TickToPix(960));
        EXPECT_EQ(bar.right - bar.left, c.width);
        // The bottom edge sits on the key's own position, so a louder note grows upwards and its
        // foot stays put.
        EXPECT_EQ(bar.bottom, view.VertNote2Pix(60, view.VertCenter()));
        EXPECT_EQ(bar.bottom - bar.top, c.height);
        const gdi::Rect withShadow = RollBars::eventRect(view, note);
        // The event's rectangle takes in the shadow, which reaches 3 pixels beyond the bar on the
        // right and at the bottom only.
        EXPECT_EQ(withShadow, (gdi::Rect{bar.left, bar.top, bar.right + 3, bar.bottom + 3}));
    }
    // A key higher up is drawn higher.
    EXPECT_LT(RollBars::barRect(view, noteRecord(0, 480, 72, 64)).bottom,
        RollBars::barRect(view, noteRecord(0, 480, 60, 64)).bottom);
}

// Each pass must finish before the next begins. If shadow and bar were drawn note by note, the
// shadow of the note at 240 would darken the bar that runs from 0 to 480.
TEST_F(RollBarsTest, AllLinesShownDrawNoFramesAndEveryShadowBeforeEveryBar)
{
    TestMidiView view(*doc);
    colors.setLineColor(0, gdi::rgb(255, 0, 0));
    colors.setLineColor(17, gdi::rgb(0, 0, 255));
    // Overlapping notes: a later note's shadow falls on an earlier bar.
    add(noteRecord(0, 480, 60, 100, 0));
    add(noteRecord(240, 480, 61, 100, 17));
    add(noteRecord(480, 480, 62, 100, 0));
    RecordingScaleCanvas canvas;
    const RollBars::Outcome outcome = draw(view, canvas);
    EXPECT_EQ(outcome.readFailure, 0);
    EXPECT_TRUE(canvas.callsOf(Op::Frame3d).empty());

    const auto shadows = canvas.callsOf(Op::Fill);
    const auto bars = canvas.callsOf(Op::Rectangle);
    // The sizes are asserted first, because the order check below would pass with no bars at all:
    // firstBar would keep its starting value, the number of calls.
    ASSERT_EQ(shadows.size(), 3u);
    ASSERT_EQ(bars.size(), 3u);
    std::size_t lastShadow = 0;
    std::size_t firstBar = canvas.calls.size();
    for (std::size_t i = 0; i < canvas.calls.size(); ++i) {
        if (canvas.calls[i].op == Op::Fill)
            lastShadow = i;
        if (canvas.calls[i].op == Op::Rectangle)
            firstBar = std::min(firstBar, i);
    }
    // Comparing the last shadow with the first bar covers every pair at once.
    EXPECT_LT(lastShadow, firstBar);

    const gdi::Color lineColor[] = {gdi::rgb(255, 0, 0), gdi::rgb(0, 0, 255), gdi::rgb(255, 0, 0)};
    const tagAEFORM notes[] = {noteRecord(0, 480, 60, 100), noteRecord(240, 480, 61, 100), noteRecord(480, 480, 62, 100)};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const gdi::Rect bar = RollBars::barRect(view, notes[i]);
        EXPECT_EQ(bars[i].rect, bar);
        EXPECT_EQ(bars[i].color, lineColor[i]);
        EXPECT_EQ(bars[i].second, kOutline);
        // The shadow is the bar moved by 3 pixels both ways and not enlarged, unlike the rectangle
        // from eventRect.
        EXPECT_EQ(shadows[i].rect, (gdi::Rect{bar.left + 3, bar.top + 3, bar.right + 3, bar.bottom + 3}));
        EXPECT_EQ(shadows[i].color, RollBars::kShadowColor);
    }
    // The drawing stays in the note area and puts the clipping back.
    EXPECT_EQ(canvas.calls.front().op, Op::IntersectClip);
    EXPECT_EQ(canvas.calls.front().rect, (gdi::Rect{0, 0, 540, 300}));
    EXPECT_EQ(canvas.calls.back().op, Op::ResetClip);
}

// A note on a hidden line keeps its place and size but gets neither shadow nor fill. The three
// counts add up to five calls for three notes: one frame, two shadows and two bars.
TEST_F(RollBarsTest, HiddenLinesAreHollowFramesDrawnFirst)
{
    TestMidiView view(*doc);
    add(noteRecord(0, 480, 60, 100, 0));
    add(noteRecord(0, 480, 64, 100, 1));
    add(noteRecord(480, 480, 67, 100, 0));
    RecordingScaleCanvas canvas;
    // Clears bit 1 alone, giving 0xFFFFFFFD.
    const std::uint32_t allButLine1 = ~(1u << 1);
    const RollBars::Outcome outcome = draw(view, canvas, allButLine1);
    EXPECT_EQ(outcome.frames, 1);
    EXPECT_EQ(outcome.shadows, 2);
    EXPECT_EQ(outcome.bars, 2);
    const auto frames = canvas.callsOf(Op::Frame3d);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].rect, RollBars::barRect(view, noteRecord(0, 480, 64, 100)));
    EXPECT_EQ(frames[0].color, RollBars::kHiddenLightColor);
    EXPECT_EQ(frames[0].second, RollBars::kShadowColor);
    // Call 0 sets the clipping, so index 1 is the first real drawing.
    EXPECT_EQ(canvas.calls[1].op, Op::Frame3d);
    for (const auto& bar : canvas.callsOf(Op::Rectangle))
        EXPECT_NE(bar.rect, frames[0].rect);
}

// With a simple clip the walk is limited in time. The note at 4320 ends at 4800, past the widened
// left edge of 4752, and is drawn; the one at 3840 ends at 4320 and is not.
TEST_F(RollBarsTest, OnlyTheRepaintedColumnsAreWalked)
{
    TestMidiView view(*doc);
    // A quarter on every beat for 40 measures; 24 ticks a pixel.
    for (int i = 0; i < 160; ++i)
        add(noteRecord(i * 480, 480, 60 + i % 12, 100));
    RecordingScaleCanvas canvas;
    canvas.clipKind = ScaleCanvas::ClipKind::Simple;
    const int left = view.TickToPix(4800);
    canvas.clip = {left, 0, left + 40, 300};  // ticks 4800 .. 5760
    const RollBars::Outcome outcome = draw(view, canvas);
    // Widened by 2 pixels: ticks 4752 .. 5856. The notes that sound there
    // (4320 .. 5760), then the first that starts beyond (6240) ends the pass.
    std::vector<std::int32_t> starts;
    // Turning the left edge back into a tick is exact here, because each start is a multiple of
    // 24, the ticks in a pixel: 4320 is 180 pixels.
    for (const auto& bar : canvas.callsOf(Op::Rectangle))
        starts.push_back(view.PixToTick(bar.rect.left));
    EXPECT_EQ(starts, (std::vector<std::int32_t>{4320, 4800, 5280, 5760, 6240}));
    EXPECT_EQ(outcome.shadows, 5);

    // A clip of several rectangles repaints the whole note area.
    RecordingScaleCanvas complex;
    complex.clipKind = ScaleCanvas::ClipKind::Complex;
    // The rectangle is the same narrow one as before, so only the clip kind can account for the
    // larger number of bars.
    complex.clip = canvas.clip;
    EXPECT_GT(draw(view, complex).bars, 20);
}

// A search that went back only a fixed distance from the left edge at 28800 would miss the note
// that starts at 0 and sounds until 40000. The bottom edges identify the notes, as they depend on
// the key alone. The exact list also shows that the note on key 50, over at tick 490, is passed
// by.
TEST_F(RollBarsTest, ALongNoteSoundingAtTheLeftEdgeIsDrawn)
{
    TestMidiView view(*doc);
    add(noteRecord(0, 40000, 48, 100));     // sounds far past the look-behind
    add(noteRecord(10, 480, 50, 100));      // ended long before
    add(noteRecord(30000, 480, 52, 100));   // visible
    view.oldSet.origin = 28800;
    RecordingScaleCanvas canvas;
    draw(view, canvas);
    std::vector<int> bottoms;
    for (const auto& bar : canvas.callsOf(Op::Rectangle))
        bottoms.push_back(bar.rect.bottom);
    EXPECT_EQ(bottoms, (std::vector<int>{view.VertNote2Pix(48, view.VertCenter()), view.VertNote2Pix(52, view.VertCenter())}));
}

// Records whose reading fails at a given record.
class FailingRecords : public RollBars::Records {
public:
    // failAt is an index into the records, counted from 0. The records must be in tick order,
    // since the seek stops at the first one that is not earlier than its tick.
    FailingRecords(std::vector<tagAEFORM> records, std::size_t failAt) : m_records(std::move(records)), m_failAt(failAt) {}
    // Starts again from the first record each time, so a pass can be repeated after a failure.
    // Seeking past the end still returns Ok; the following next then reports OffBottom.
    int seekTick(long* tick) override
    {
        m_next = 0;
        while (m_next < m_records.size() && m_records[m_next].tick() < *tick)
            ++m_next;
        return MmsStatus::Ok;
    }
    // Hands out a pointer into m_records, which stays valid because the vector is not changed
    // after construction.
    int next(tagAEFORM** record) override
    {
        // Tested before the end of the records and without moving on, so every further call fails
        // in the same way until the next seek.
        if (m_next == m_failAt)
            return MmsStatus::BadPage;
        if (m_next >= m_records.size())
            return MmsStatus::OffBottom;
        *record = &m_records[m_next++];
        return MmsStatus::Ok;
    }

private:
    std::vector<tagAEFORM> m_records;
    std::size_t m_failAt;
    std::size_t m_next = 0;
};

// Two records are read and the third fails, in each pass. Two bars after two shadows show that a
// failure ends only the pass it happens in: the bars are still drawn, and the clipping is still
// reset at the end.
TEST_F(RollBarsTest, ARecordThatCannotBeReadIsReportedAndEndsEachPass)
{
    TestMidiView view(*doc);
    FailingRecords records({noteRecord(0, 480, 60, 100), noteRecord(480, 480, 62, 100), noteRecord(960, 480, 64, 100)}, 2);
    RollBars::Scene scene;
    scene.colors = &colors;
    scene.noteArea = {0, 0, 540, 300};
    RecordingScaleCanvas canvas;
    const RollBars::Outcome outcome = RollBars::draw(view, scene, records, canvas);
    EXPECT_EQ(outcome.readFailure, MmsStatus::BadPage);
    EXPECT_EQ(outcome.shadows, 2);
    EXPECT_EQ(outcome.bars, 2);
    EXPECT_EQ(canvas.calls.back().op, Op::ResetClip);
}

// An empty song gives 0. The longest gate is put in the middle, so returning the first or the last
// note's gate would fail.
TEST_F(RollBarsTest, LongestNote)
{
    EXPECT_EQ(RollBars::longestNote(doc->song), 0);
    add(noteRecord(0, 480, 60, 100));
    add(noteRecord(100, 9000, 60, 100));
    add(noteRecord(200, 30, 60, 100));
    EXPECT_EQ(RollBars::longestNote(doc->song), 9000);
}

} // namespace
