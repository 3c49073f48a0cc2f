// The scale of the MIDI views: tick and pixel mappings, the grid of the time
// ruler by time signature, the cursor requests and the play-position follow.

#include "MidiViewFixture.h"

#include "libs/dwmms/CMeasure.h"
#include "midiedit/core/ScaleCanvas.h"

#include <string>

namespace {

struct RecordingCanvas : ScaleCanvas {
    struct Line {
        gdi::Point from, to;
        ScaleCanvas::Line style;
    };
    void drawLine(gdi::Point from, gdi::Point to, ScaleCanvas::Line style, gdi::Color) override
    {
        lines.push_back({from, to, style});
    }
    void drawText(const gdi::Rect& rect, std::string_view text, TextAlign, gdi::Color) override
    {
        texts.emplace_back((rect.left + rect.right) / 2, std::string(text));
    }
    void fillRect(const gdi::Rect&, gdi::Color) override {}
    gdi::Size textExtent(std::string_view text) const override
    {
        return {static_cast<int>(text.size()) * 8, 15};
    }
    void excludeClip(const gdi::Rect&) override {}
    void resetClip() override {}

    std::vector<Line> lines;
    std::vector<std::pair<int, std::string>> texts;
};

using ScaleTest = MidiSongTest;

TEST_F(ScaleTest, ZoomMapsTicksToPixels)
{
    TestMidiView view(*doc);
    // Zoom 4: 24 ticks a pixel, 20 pixels a quarter; tick 0 one measure in.
    EXPECT_EQ(view.oldSet.origin, -1920);
    const int x0 = view.TickToPix(0);
    EXPECT_EQ(x0, 40 + 1920 / 24);
    EXPECT_EQ(view.TickToPix(480) - x0, 20);
    EXPECT_EQ(view.PixToTick(x0 + 20), 480);
    view.oldSet.zoom = 0;
    EXPECT_EQ(view.TickToPix(481) - view.TickToPix(480), 1);
    view.oldSet.zoom = 7;
    EXPECT_EQ(view.TickToPix(1920) - view.TickToPix(0), 10);
}

TEST_F(ScaleTest, RoundToPixelRoundsDownToWholePixels)
{
    TestMidiView view(*doc);
    EXPECT_EQ(view.roundToPixel(-1), -24);
    EXPECT_EQ(view.roundToPixel(0), 0);
    EXPECT_EQ(view.roundToPixel(47), 24);
    EXPECT_EQ(view.roundToPixel(-1920), -1920);
}

TEST_F(ScaleTest, GridStepsFollowTheTimeSignature)
{
    struct Case {
        int beatLength, beats, zoom;
        std::int32_t major, minor;
    };
    const Case cases[] = {
        {480, 4, 4, 1920, 480},   // 4/4: table E
        {240, 3, 4, 720, 240},    // 3/8: table A
        {480, 6, 4, 1440, 480},   // 6/4: table D
        {480, 5, 4, 2400, 480},   // 5/4: table E scaled to the measure
        {240, 5, 5, 2400, 1200},  // 5/8: table B scaled
        {240, 9, 7, 4320, 2160},  // 9/8: table C
        {960, 3, 6, 2880, 960},   // 3/2: table F
        {960, 7, 7, 6720, 3360},  // 7/2: table E scaled
        {480, 13, 4, 6240, 480},  // 13 beats: scaled as for 5
        {100, 3, 4, 1920, 480},   // an odd beat length: table E
        {480, 3, 0, 30, 7},       // zoom 0 is the same everywhere
    };
    TestMidiView view(*doc);
    for (const Case& c : cases) {
        doc->measure.m_nBeatLen = static_cast<unsigned short>(c.beatLength);
        doc->measure.m_nBeatNum = static_cast<unsigned short>(c.beats);
        std::int32_t major = 0;
        std::int32_t minor = 0;
        view.gridSteps(&doc->measure, &major, &minor, c.zoom);
        EXPECT_EQ(major, c.major) << c.beats << "/" << c.beatLength << " zoom " << c.zoom;
        EXPECT_EQ(minor, c.minor) << c.beats << "/" << c.beatLength << " zoom " << c.zoom;
    }
    std::int32_t major = 0;
    view.gridSteps(nullptr, &major, nullptr);
    EXPECT_EQ(major, 1920);
}

TEST_F(ScaleTest, CursorLeavingThePageJumpsToAGridLine)
{
    doc->measure.OpenBeatMan(&doc->song);
    TestMidiView view(*doc);
    // The page is 500 pixels, 12000 ticks, from -1920: 85 % is 8280.
    view.moveByTicks(8280);
    EXPECT_EQ(view.oldSet.origin, -1920);
    view.moveByTicks(480);  // 8760: past 85 %, lands near 10 %
    EXPECT_EQ(view.oldSet.cursorTick, 8760);
    EXPECT_EQ(view.oldSet.origin, 5760);  // 8760 - 1200 rounded down to a measure
    view.moveByTicks(-1800);  // 6960: 10 % of the page, no jump
    EXPECT_EQ(view.oldSet.origin, 5760);
    view.moveByTicks(-960);  // 6000: before 10 %, lands near 70 %
    EXPECT_EQ(view.oldSet.origin, -3840);  // 6000 - 8400 rounded down to a measure
}

TEST_F(ScaleTest, GridLineStepsAndPages)
{
    doc->measure.OpenBeatMan(&doc->song);
    TestMidiView view(*doc);
    CGraphUpd request;
    request.kind = GraphRequest::GridLine;
    request.direction = 1;
    view.sendRequest(request);
    EXPECT_EQ(view.oldSet.cursorTick, 480);
    view.moveByTicks(100);  // 580, off the grid: one step back goes to 480 first
    request.direction = -1;
    view.sendRequest(request);
    EXPECT_EQ(view.oldSet.cursorTick, 480);
    CGraphUpd page;
    page.kind = GraphRequest::PageTicks;
    page.direction = 1;
    page.tickLength = 12000;  // six whole measures of the page
    view.sendRequest(page);
    EXPECT_EQ(view.oldSet.cursorTick, 480 + 11520);
    EXPECT_EQ(view.oldSet.origin, -1920 + 11520);
}

TEST_F(ScaleTest, ZoomKeepsTheCursorWhereItIs)
{
    doc->measure.OpenBeatMan(&doc->song);
    TestMidiView view(*doc);
    view.moveByTicks(2400);
    const int x = view.TickToPix(2400);
    CGraphUpd zoom;
    zoom.kind = GraphRequest::HorzZoom;
    zoom.direction = -1;
    view.sendRequest(zoom);
    EXPECT_EQ(view.oldSet.zoom, 3);
    EXPECT_EQ(view.TickToPix(2400), x);
    zoom.direction = 1;
    view.sendRequest(zoom);
    view.sendRequest(zoom);
    EXPECT_EQ(view.oldSet.zoom, 5);
    EXPECT_NEAR(view.TickToPix(2400), x, 1);
}

TEST_F(ScaleTest, ToStartAndToEnd)
{
    addNote(doc->song, 960, 60);
    addNote(doc->song, 4800, 62);
    doc->measure.OpenBeatMan(&doc->song);
    TestMidiView view(*doc);
    view.moveToEnd(+1);
    EXPECT_EQ(view.oldSet.cursorTick, 4800);
    EXPECT_EQ(view.oldSet.index, 3);  // after the last record
    EXPECT_TRUE(view.pastEnd);
    view.moveToEnd(-1);
    EXPECT_EQ(view.oldSet.cursorTick, 0);  // the first event is later than 0
    EXPECT_EQ(view.oldSet.index, 1);
}

TEST_F(ScaleTest, FollowingThePlayPositionJumpsAtEightyFivePercent)
{
    doc->measure.OpenBeatMan(&doc->song);
    TestMidiView view(*doc);
    TestMidiView other(*doc);
    view.followPlayPosition(8280);  // inside the page: only the marker moves
    EXPECT_EQ(other.hints, (std::vector<int>{MidiHint::PlayPosition}));
    view.followPlayPosition(8400);
    EXPECT_EQ(other.hints,
        (std::vector<int>{MidiHint::PlayPosition, MidiHint::OriginJumped, MidiHint::PlayPosition}));
    EXPECT_EQ(view.newSet.followOrigin, 7680);  // a grid step before the tick's grid line
    EXPECT_EQ(CHorzScale::s_playTick, 8400);
    // The next request ends the follow state: the views return to their origin.
    other.hints.clear();
    view.moveByTicks(480);
    EXPECT_EQ(other.hints.front(), MidiHint::OriginJumped);
    EXPECT_FALSE(CHorzScale::s_follow);
}

TEST_F(ScaleTest, AViewOpenedDuringPlaybackLeavesTheFollowStateAlone)
{
    doc->measure.OpenBeatMan(&doc->song);
    TestMidiView view(*doc);
    view.followPlayPosition(20000);
    ASSERT_TRUE(CHorzScale::s_follow);
    TestMidiView opened(*doc);
    EXPECT_TRUE(CHorzScale::s_follow);
    EXPECT_EQ(CHorzScale::s_playTick, 20000);
}

TEST_F(ScaleTest, RowViewsKeepTheCursorRow)
{
    for (int i = 0; i < 30; ++i)
        addNote(doc->song, i * 120, 60);
    TestMidiView list(*doc, MidiViewCore::kEventList);
    CGraphUpd down;
    down.kind = GraphRequest::OneRecord;
    down.direction = 1;
    for (int i = 0; i < 12; ++i)
        list.sendRequest(down);
    EXPECT_EQ(list.oldSet.index, 13);
    EXPECT_EQ(list.oldSet.topIndex, 4);  // the cursor stays on the last row
    list.moveToEnd(+1);
    EXPECT_EQ(list.oldSet.index, 31);
    EXPECT_EQ(list.oldSet.topIndex, 22);  // after the last record on the last row
    list.gotoIndex(25);  // the cursor keeps its screen row (the last)
    EXPECT_EQ(list.oldSet.topIndex, 16);
    list.gotoIndex(5);
    EXPECT_EQ(list.oldSet.topIndex, 1);
}

TEST_F(ScaleTest, TimeRulerNumbersMeasuresAndBeats)
{
    addTimeSignature(doc->song, 0, 3, 480);
    doc->measure.OpenBeatMan(&doc->song);
    TestMidiView view(*doc);
    view.newSet.origin = view.oldSet.origin = 0;
    RecordingCanvas canvas;
    view.drawTimeRuler(canvas);
    // Zoom 4 in 3/4 (table D): a line every 1440 ticks, 72 pixels, a whole measure.
    ASSERT_GE(canvas.texts.size(), 3u);
    // Measures are counted from 0 as the measure map counts them.
    EXPECT_EQ(canvas.texts[0], (std::pair<int, std::string>{40, "0"}));
    EXPECT_EQ(canvas.texts[1], (std::pair<int, std::string>{100, "1"}));
    EXPECT_EQ(canvas.lines[0].style, ScaleCanvas::Line::Solid);
    // Zoom 3 (table D: 480): beats numbered from the display offset.
    view.oldSet.zoom = 3;
    RecordingCanvas beats;
    view.drawTimeRuler(beats);
    ASSERT_GE(beats.texts.size(), 4u);
    EXPECT_EQ(beats.texts[0].second, "0.1");
    EXPECT_EQ(beats.texts[1].second, "0.2");
    EXPECT_EQ(beats.texts[3].second, "1.1");
    EXPECT_EQ(beats.lines[1].style, ScaleCanvas::Line::Dotted);
}

TEST_F(ScaleTest, NoteScaleAndValueMappings)
{
    TestMidiView view(*doc);
    RecordingCanvas canvas;
    view.drawVertScale(canvas);
    std::vector<std::string> labels;
    for (const auto& [x, text] : canvas.texts)
        labels.push_back(text);
    EXPECT_EQ(labels, (std::vector<std::string>{"0", "12", "24", "36", "48", "60", "72", "84", "96", "108", "120"}));
    // Kind 0 at zoom 3: three pixels a note around the centre's note 60.
    const int centre = view.VertCenter();
    EXPECT_EQ(view.VertNote2Pix(60, centre), centre);
    EXPECT_EQ(view.VertNote2Pix(72, centre), centre - 36);
    EXPECT_EQ(view.VertPix2Note(centre - 36, centre), 72);
    view.setValueDensity();
    EXPECT_EQ(view.valueToY(127), view.valueToY(128));
    EXPECT_EQ(view.valueToY(-5), view.baseline());
    EXPECT_DOUBLE_EQ(CVertScale::labelValueOfIndex(60 * 6), 60.0);
    EXPECT_DOUBLE_EQ(CVertScale::labelValueOfIndex(60 * 11), 1920.0);
}

} // namespace
