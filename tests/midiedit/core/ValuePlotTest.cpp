// The value view's plot on a recording canvas over a song of our own: every
// kind draws each of its values where the value puts it on that kind's
// scale, in its line's colour, and nothing of the other kinds.

#include "MidiViewFixture.h"

#include "midiedit/core/CUsrColor.h"
#include "midiedit/core/ValuePlot.h"
#include "support/RecordingScaleCanvas.h"

#include <map>

namespace {

using Op = RecordingScaleCanvas::Op;
constexpr gdi::Color kBlack = gdi::rgb(0, 0, 0);

tagAEFORM record(std::uint8_t kind, std::int32_t tick, int line)
{
    tagAEFORM r{};
    r.setKind(kind);
    r.setTick(tick);
    r.setLine(static_cast<std::uint8_t>(line));
    return r;
}

tagAEFORM note(std::int32_t tick, std::int32_t gate, int velocity, int line)
{
    tagAEFORM r = record(AeKind::Note, tick, line);
    r.setGate(gate);
    r.setNoteNumber(60);
    r.setVelocity(static_cast<std::uint8_t>(velocity));
    return r;
}

tagAEFORM withValue(std::uint8_t kind, std::int32_t tick, double value, int line)
{
    tagAEFORM r = record(kind, tick, line);
    r.setF64(4, value);
    return r;
}

tagAEFORM controller(std::int32_t tick, int number, int value, int line)
{
    tagAEFORM r = record(AeKind::ControlChange, tick, line);
    r.setU8(4, static_cast<std::uint8_t>(number));
    r.setI8(8, static_cast<std::int8_t>(value));
    return r;
}

class ValuePlotTest : public MidiSongTest {
protected:
    void SetUp() override
    {
        MidiSongTest::SetUp();
        for (const tagAEFORM& r : {withValue(AeKind::Tempo, 0, 120.0, 0), note(0, 480, 100, 0),
                 controller(240, 1, 64, 2), controller(240, 7, 100, 2), controller(240, 10, -32, 2),
                 controller(240, 11, 127, 2), controller(240, 91, 40, 2), controller(240, 93, 0, 2),
                 controller(240, 94, 10, 2), controller(240, 64, 127, 2), note(480, 240, 40, 1),
                 withValue(AeKind::PitchBend, 960, 600.0, 0), withValue(AeKind::PitchBend, 1200, -1200.0, 1),
                 withValue(AeKind::Tempo, 1920, 60.0, 0)})
            add(r);
    }
    void add(const tagAEFORM& r)
    {
        tagAEFORM copy = r;
        std::scoped_lock lock(doc->song);
        long t = copy.tick();
        doc->song.MmsSeekTickLast(&t);
        doc->song.MmsInsRec(&copy);
    }
    // Plots the kind on a view whose data area is x 40-540, y 20-300.
    RecordingScaleCanvas plot(int valueKind, ValuePlot::Outcome& outcome)
    {
        TestMidiView view(*doc, MidiViewCore::kValueView);
        view.valueKind = static_cast<std::uint16_t>(valueKind);
        view.setValueDensity();
        view.setCenteredDensity();
        ValuePlot::Scene scene;
        scene.colors = &colors;
        scene.dataArea = {40, 20, 540, 300};
        scene.longestNote = RollBars::longestNote(doc->song);
        RollBars::StreamRecords records(doc->song);
        RecordingScaleCanvas canvas;
        outcome = ValuePlot::draw(view, *ValuePlot::kindOf(valueKind), scene, records, canvas);
        return canvas;
    }
    static gdi::Color line(int n) { return CUsrColor::defaultColor(n); }

    CUsrColor colors;
};

// Ticks 0, 240, 480, 960, 1200 and 1920 stand at x 120, 130, 140, 160, 170
// and 200 (24 ticks a pixel, tick 0 a major step right of the data's edge).
// The values 0 .. 128 fill the 274 pixels from 3 below the ruler band to the
// baseline 3 above the bottom (y 297) at 2.125 pixels a unit.

TEST_F(ValuePlotTest, VelocitiesAreBarsFromTheNotesStartToItsEnd)
{
    ValuePlot::Outcome outcome;
    const RecordingScaleCanvas canvas = plot(ValuePlot::kVelocity, outcome);
    EXPECT_EQ(outcome.bars, 2);
    const auto frames = canvas.callsOf(Op::Frame3d);
    ASSERT_EQ(frames.size(), 4u);
    // Velocity 100 stands 212.5 pixels high, 40 stands 85; each bar is black
    // outside and its line's colour inside.
    EXPECT_EQ(frames[0].rect, (gdi::Rect{120, 84, 141, 298}));
    EXPECT_EQ(frames[0].color, kBlack);
    EXPECT_EQ(frames[1].rect, (gdi::Rect{121, 85, 140, 297}));
    EXPECT_EQ(frames[1].color, line(0));
    EXPECT_EQ(frames[2].rect, (gdi::Rect{140, 212, 151, 298}));
    EXPECT_EQ(frames[3].rect, (gdi::Rect{141, 213, 150, 297}));
    EXPECT_EQ(frames[3].color, line(1));
    EXPECT_TRUE(canvas.callsOf(Op::Fill).empty());
    EXPECT_EQ(canvas.callsOf(Op::IntersectClip).front().rect, (gdi::Rect{40, 20, 540, 300}));
}

TEST_F(ValuePlotTest, ControllersAndPitchBendsAreSquaresAtTheirValues)
{
    struct Case {
        int valueKind;
        gdi::Rect square;
        int line;
    };
    const Case cases[] = {
        {ValuePlot::kModulation, {128, 159, 133, 164}, 2},  // 64 at y 161
        {ValuePlot::kVolume, {128, 82, 133, 87}, 2},        // 100 at y 84
        {ValuePlot::kPan, {128, 227, 133, 232}, 2},         // -32 on the -64 .. +64 scale: y 229
        {ValuePlot::kExpression, {128, 23, 133, 28}, 2},    // 127 stands as high as 128: y 25
        {ValuePlot::kReverb, {128, 210, 133, 215}, 2},      // 40 at y 212
        {ValuePlot::kChorus, {128, 295, 133, 300}, 2},      // 0 on the baseline
        {ValuePlot::kCeleste, {128, 273, 133, 278}, 2},     // 10 at y 275
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ValuePlot::kindOf(c.valueKind)->name);
        ValuePlot::Outcome outcome;
        const RecordingScaleCanvas canvas = plot(c.valueKind, outcome);
        const auto fills = canvas.callsOf(Op::Fill);
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0].rect, c.square);
        EXPECT_EQ(fills[0].color, line(c.line));
        EXPECT_TRUE(canvas.callsOf(Op::Frame3d).empty());
    }

    // Cents about the centre line y 160 at a tenth of a pixel a cent: +600
    // 60 pixels above it, -1200 120 below.
    ValuePlot::Outcome outcome;
    const RecordingScaleCanvas bends = plot(ValuePlot::kPitchBend, outcome);
    const auto fills = bends.callsOf(Op::Fill);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].rect, (gdi::Rect{158, 98, 163, 103}));
    EXPECT_EQ(fills[0].color, line(0));
    EXPECT_EQ(fills[1].rect, (gdi::Rect{168, 278, 173, 283}));
    EXPECT_EQ(fills[1].color, line(1));
}

TEST_F(ValuePlotTest, TheTempoIsABoxFromEachChangeToTheNext)
{
    // The logarithmic scale at 60 steps a 17-pixel line, 384 at the centre:
    // 120 a minute is 17 x 7 pixels above 0.9375, 60 is 17 x 6; so y 150 and 167.
    ValuePlot::Outcome outcome;
    const RecordingScaleCanvas canvas = plot(ValuePlot::kTempo, outcome);
    EXPECT_EQ(outcome.boxes, 2);
    const auto boxes = canvas.callsOf(Op::Rectangle);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].rect, (gdi::Rect{120, 149, 200, 152}));
    EXPECT_EQ(boxes[1].rect, (gdi::Rect{200, 166, 540, 169}));  // the last holds to the right edge
    EXPECT_EQ(boxes[1].second, kBlack);
}

TEST_F(ValuePlotTest, ATempoSetBeforeTheLeftEdgeStillShows)
{
    // Scrolled so that the data area starts at tick 2400: the 60 set at 1920 holds there.
    TestMidiView view(*doc, MidiViewCore::kValueView);
    view.oldSet.origin = 2400;
    view.valueKind = ValuePlot::kTempo;
    ValuePlot::Scene scene;
    scene.colors = &colors;
    scene.dataArea = {40, 20, 540, 300};
    RollBars::StreamRecords records(doc->song);
    RecordingScaleCanvas canvas;
    const ValuePlot::Outcome outcome = ValuePlot::draw(view, *ValuePlot::kindOf(ValuePlot::kTempo), scene, records, canvas);
    EXPECT_EQ(outcome.boxes, 1);
    ASSERT_EQ(canvas.callsOf(Op::Rectangle).size(), 1u);
    EXPECT_EQ(canvas.callsOf(Op::Rectangle)[0].rect.right, 540);
}

} // namespace
