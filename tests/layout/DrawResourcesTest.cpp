/*
 * Checks the zoomable sizes, fonts and pens the layout draws with, against a recording draw
 * context instead of a screen. The metrics are shared state: a zoom call changes what metrics()
 * returns, and fonts created afterwards take their heights from it. Font and pen sets are created
 * first, then selected into the context; restore puts back what the context held before. Pens take
 * their colours from a shared table, and refreshPens recreates those that no longer match it.
 */
#include "layout/LayoutState.h"
#include "layout/draw/GlFontSet.h"
#include "layout/draw/GlPenSet.h"
#include "layout/draw/LayoutMetrics.h"
#include "layout/draw/ViewColors.h"

#include "platform/gdi/RecordingDrawContext.h"

#include "support/RecordingPrompter.h"

#include <gtest/gtest.h>

namespace {

using gdi::DrawCall;

// Resets the shared layout state before and after each test, as the tests change the zoom without
// undoing it themselves.
class DrawResourcesTest : public testing::Test {
protected:
    DrawResourcesTest() { layout_state::reset(); }
    ~DrawResourcesTest() override { layout_state::reset(); }
};

// One zoom setting and the sizes expected of it; percent is read only when steps is 0.
struct ZoomCase {
    const char* name;
    int steps;       // zoom steps from 1.0 (negative: out)
    int percent;     // or a percentage (steps 0)
    int cellPitch;
    int brailleHeight;
    int staffSpace;
};

TEST_F(DrawResourcesTest, ZoomScalesEveryMetricFromTheDefaultsAndKeepsTheStaffSpaceEven)
{
    // The cell pitch is cut to a whole number, while the staff space lands on an even one: at 1.1,
    // 52.8 gives 52 and 17.6 gives 18; at 1.2, 19.2 gives 20. Five steps down leave the float
    // factor just under 0.5, so 48 gives 23, not 24.
    const ZoomCase cases[] = {
        {"1.0", 0, 100, 48, 48, 16},   {"1.1", 1, 0, 52, 52, 18},     {"1.2", 2, 0, 57, 57, 20},
        {"0.9", -1, 0, 43, 43, 14},    {"150%", 0, 150, 72, 72, 24},  {"0.5", -5, 0, 23, 23, 8},
    };
    for (const ZoomCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Steps add up from the current zoom, so without this the 1.2 case would start from the
        // 1.1 the case before it left.
        resetMetrics();
        if (c.steps == 0)
            setZoomPercent(c.percent);
        for (int i = 0; i < c.steps; ++i)
            ASSERT_TRUE(stepZoom(1));
        // Zero zooms out here and -1 does so in the next test: both directions are accepted.
        for (int i = 0; i > c.steps; --i)
            ASSERT_TRUE(stepZoom(0));
        EXPECT_EQ(metrics().cellPitch, c.cellPitch);
        EXPECT_EQ(metrics().brailleFontHeight, c.brailleHeight);
        EXPECT_EQ(metrics().staffSpace, c.staffSpace);
    }
}

TEST_F(DrawResourcesTest, ZoomingOutStopsBelowHalfAndZoomingBackRestoresTheDefaults)
{
    const auto prompter = RecordingPrompter::install();
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(stepZoom(-1));
    EXPECT_FLOAT_EQ(zoomFactor(), 0.49999991F);
    // The sixth step out is refused with one message box, and the metrics keep the values of the
    // fifth.
    EXPECT_FALSE(stepZoom(-1));
    ASSERT_EQ(prompter->boxes.size(), 1u);
    EXPECT_EQ(metrics().cellPitch, 23);
    for (int i = 0; i < 5; ++i)
        stepZoom(1);
    // This holds because each step scales the defaults: scaling the already cut 23 back up to 1.0
    // would give about 46 instead of 48.
    EXPECT_EQ(metrics().cellPitch, kDefaultMetrics.cellPitch);
    EXPECT_EQ(metrics().staffSpace, kDefaultMetrics.staffSpace);
    EXPECT_EQ(metrics().lyricGap, kDefaultMetrics.lyricGap);
}

TEST_F(DrawResourcesTest, DerivedHeightsFollowTheMetrics)
{
    EXPECT_EQ(leftAreaWidth(), 21 * 16);
    EXPECT_EQ(musicRowHeight(), 26 + 14 * 16 + 10 + 48 + 30);
    EXPECT_EQ(plainLineHeight(false), 10 + 26 + 10 + 48 + 30 + 80);
}

TEST_F(DrawResourcesTest, FontKindsSelectTheirFontAndAlignmentOnceAndRestoreTheSavedFont)
{
    GlFontSet fonts;
    ASSERT_EQ(fonts.create(), 1);
    gdi::RecordingDrawContext dc;
    const gdi::Font original = dc.currentFont();
    fonts.select(&dc, 1);
    EXPECT_EQ(dc.currentFont().face, gdi::FontFace::Braille);
    EXPECT_EQ(dc.currentFont().height, 48);
    const auto calls = dc.calls().size();
    fonts.select(&dc, 1);  // the same kind again touches nothing
    EXPECT_EQ(dc.calls().size(), calls);
    fonts.select(&dc, 14);
    EXPECT_EQ(dc.currentFont().face, gdi::FontFace::DotwenMusic);
    EXPECT_EQ(dc.currentFont().height, 160);
    EXPECT_EQ(dc.callsOf(DrawCall::Kind::TextAlign).back().alignment, gdi::align::kBaseline | gdi::align::kRight);
    fonts.select(&dc, 30);  // no such kind: nothing selected, but it is current
    EXPECT_EQ(fonts.getKind(), 30);
    fonts.restore(&dc);
    EXPECT_EQ(dc.currentFont(), original);
    EXPECT_EQ(fonts.getKind(), GlFontSet::kNoKind);
}

TEST_F(DrawResourcesTest, FontHeightsFollowTheZoom)
{
    setZoomPercent(150);
    GlFontSet fonts;
    fonts.create();
    EXPECT_EQ(fonts.font(0)->height, 72);           // braille
    // Half the staff space times three, 36 at this zoom.
    EXPECT_EQ(fonts.font(4)->height, (24 / 2) * 3); // Gothic bold
    EXPECT_EQ(fonts.font(11)->height, 72 * 2 / 3);  // Gothic small
    EXPECT_EQ(fonts.font(9)->height, 30);           // system fixed keeps its size
    fonts.setMusicFontHeight(-40);
    EXPECT_EQ(fonts.font(GlFontSet::kStaffMusicFont)->face, gdi::FontFace::QvMusic);
}

TEST_F(DrawResourcesTest, PensFollowTheColourTableAndTheFirstSelectionSavesPenAndBrush)
{
    GlPenSet pens;
    pens.createPens();
    EXPECT_EQ(pens.pen(4)->color, view_colors::kDefaults[view_colors::kBlankLineRule]);
    EXPECT_EQ(pens.pen(9)->style, gdi::PenStyle::Dot);
    EXPECT_FALSE(pens.pen(7).has_value());

    gdi::RecordingDrawContext dc;
    const gdi::Pen original = dc.currentPen();
    pens.select(&dc, 5);
    EXPECT_EQ(dc.currentPen().width, 2);
    EXPECT_EQ(dc.callsOf(DrawCall::Kind::SelectBrush).size(), 1u);
    pens.select(&dc, 7);  // kind 7 has no pen
    EXPECT_EQ(dc.currentPen().width, 2);
    pens.select(&dc, 1);
    // Still one brush call after three selections: only the first one touches the brush.
    EXPECT_EQ(dc.callsOf(DrawCall::Kind::SelectBrush).size(), 1u);
    pens.restore(&dc);
    EXPECT_EQ(dc.currentPen(), original);
}

TEST_F(DrawResourcesTest, AColourChangeRecreatesItsPensAndAResetWithUnchangedColoursRecreatesNone)
{
    GlPenSet pens;
    pens.createPens();
    EXPECT_EQ(pens.refreshPens(), 0);

    // The colour goes to the pens but not to the table, so pen 9, which also uses the staff
    // colour, keeps the default, and the later refresh finds pen 5 out of step.
    pens.setPenColor(view_colors::kStaff, gdi::rgb(1, 2, 3));
    EXPECT_EQ(pens.pen(5)->color, gdi::rgb(1, 2, 3));
    // The thick staff pen becomes geometric, 10 wide.
    EXPECT_TRUE(pens.pen(6)->geometric);
    EXPECT_EQ(pens.pen(6)->width, 10);
    EXPECT_EQ(pens.pen(9)->color, view_colors::kDefaults[view_colors::kStaff]);

    view_colors::table()[view_colors::kMusicLineRule] = gdi::rgb(9, 9, 9);
    EXPECT_EQ(pens.refreshPens(), 2);  // the staff pen back to the table, the music rule pen to its new colour
    EXPECT_EQ(pens.pen(3)->color, gdi::rgb(9, 9, 9));
    EXPECT_EQ(pens.pen(5)->color, view_colors::kDefaults[view_colors::kStaff]);
}

} // namespace
