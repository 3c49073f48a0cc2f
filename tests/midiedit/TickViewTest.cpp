// The tick view's redraw decisions: which requests move only a marker, which
// scroll the cached picture and which draw it anew, the markers themselves,
// and the keys and clicks of the time-axis views.

#include "libs/dwmms/CMeasure.h"
#include "midiedit/CTickView.h"
#include "midiedit/core/CGraphUpd.h"
#include "platform/keys/VirtualKeys.h"
#include "support/MemoryMidiDocument.h"
#include "support/SongStore.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <mutex>
#include <optional>

namespace {

class TestRoll : public CTickView {
public:
    explicit TestRoll(MemoryMidiDocument& document) : CTickView(kPianoRoll)
    {
        setDocument(&document);
        createStores();
        CreateHorzBar(1);
        CreateVertBar(1);
        CreateSizeBar();
        setClock([this] { return now; });
        resize(656, 416);  // a 640 x 400 client area beside the bars
    }
    ~TestRoll() override { setDocument(nullptr); }

    void drawEvents(ScaleCanvas&) override { ++eventDraws; }
    // Paints until nothing is pending, as the event loop would.
    void settle()
    {
        for (int i = 0; i < 4; ++i)
            repaint();
    }
    int eventDraws = 0;
    std::uint32_t now = 1000;
};

class TickViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        store.emplace("TickViewTest");
        ASSERT_TRUE(store->available());
        doc.emplace();
        doc->measure.OpenBeatMan(&doc->song);
        roll.emplace(*doc);
        roll->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(roll.operator->()));
        roll->settle();
    }
    void TearDown() override
    {
        roll.reset();
        doc.reset();
        store.reset();
    }
    void send(std::uint16_t kind, int direction = 0, std::int32_t tick = 0)
    {
        CGraphUpd request;
        request.kind = kind;
        request.direction = static_cast<std::int16_t>(direction);
        request.tick = tick;
        roll->sendRequest(request);
    }

    std::optional<ScopedSongStore> store;
    std::optional<MemoryMidiDocument> doc;
    std::optional<TestRoll> roll;
};

TEST_F(TickViewTest, ThePictureIsDrawnOnceAndTheMarkersOverIt)
{
    EXPECT_EQ(roll->redrawState, CTickView::kIdle);
    EXPECT_TRUE(roll->cursorShown);
    EXPECT_EQ(roll->cursorX, roll->TickToPix(0));
    EXPECT_EQ(roll->area.right, 640);
    const int draws = roll->pictureDraws;
    roll->settle();
    EXPECT_EQ(roll->pictureDraws, draws);  // showing the cache draws nothing
}

TEST_F(TickViewTest, RequestsGetTheCheapestRedraw)
{
    struct Case {
        const char* name;
        std::uint16_t kind;
        int direction;
        std::int32_t tick;
        bool pictureDrawn;  // the cached picture was drawn again (wholly or a strip)
    };
    const Case cases[] = {
        {"a click moves the cursor only", GraphRequest::SetTick, 0, 960, false},
        {"a grid step inside the page", GraphRequest::GridLine, 1, 0, false},
        {"ticks inside the page", GraphRequest::MoveTicks, 0, 480, false},
        {"a minor step that scrolls", GraphRequest::MinorStep, 1, 0, true},
        {"thumb scrolling", GraphRequest::ScrollTicks, 0, 1920, true},
        {"a zoom", GraphRequest::HorzZoom, -1, 0, true},
        {"to the end", GraphRequest::ToEnd, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int draws = roll->pictureDraws;
        const std::int32_t before = roll->oldSet.cursorTick;
        send(c.kind, c.direction, c.tick);
        roll->settle();
        EXPECT_EQ(roll->pictureDraws != draws, c.pictureDrawn);
        EXPECT_EQ(roll->redrawState, CTickView::kIdle);
        EXPECT_EQ(roll->pendingKind, 0);
        // The cursor stands where the request put it.
        EXPECT_EQ(roll->oldSet.cursorTick, roll->newSet.cursorTick);
        if (roll->cursorShown) {
            EXPECT_EQ(roll->cursorX, roll->TickToPix(roll->oldSet.cursorTick));
        }
        (void)before;
    }
    EXPECT_EQ(roll->oldSet.zoom, 3);
}

TEST_F(TickViewTest, RequestsDuringAPendingRepaintAreFoldedIntoOne)
{
    send(GraphRequest::HorzZoom, -1);
    EXPECT_EQ(roll->redrawState, CTickView::kRepaintPending);
    send(GraphRequest::MoveTicks, 0, 480);
    EXPECT_EQ(roll->pendingKind, GraphRequest::MoveTicks);
    roll->settle();
    EXPECT_EQ(roll->pendingKind, 0);
    EXPECT_EQ(roll->redrawState, CTickView::kIdle);
    EXPECT_EQ(roll->cursorX, roll->TickToPix(480));
}

TEST_F(TickViewTest, MarkersAtOneColumn)
{
    const int x = roll->cursorX;
    roll->drawPlayMarker(x);
    EXPECT_TRUE(roll->playMarkerShown);
    roll->eraseCursor();
    EXPECT_FALSE(roll->cursorShown);
    EXPECT_TRUE(roll->playMarkerShown);  // erasing the cursor leaves the play marker
    roll->drawPlayMarker(5);             // left of the data area: not drawn
    EXPECT_EQ(roll->playMarkerX, -1);
    EXPECT_FALSE(roll->playMarkerShown);
}

TEST_F(TickViewTest, CursorLabel)
{
    // Measure 12, beat 3 (2 from 0), tick 240 in 4/4, beats numbered from 1.
    EXPECT_EQ(roll->cursorLabel(12 * 1920 + 2 * 480 + 240), "12.3.240");
}

TEST_F(TickViewTest, ClicksAndKeys)
{
    const int y = 200;
    const int x = roll->TickToPix(1920);
    roll->now = 1000;
    roll->OnSetFocus();
    roll->now = 1050;  // the click that gave the focus
    QTest::mouseClick(roll.operator->(), Qt::LeftButton, {}, QPoint(x, y));
    EXPECT_EQ(roll->oldSet.cursorTick, 0);
    roll->now = 1200;
    QTest::mouseClick(roll.operator->(), Qt::LeftButton, {}, QPoint(10, y));  // on the value scale
    EXPECT_EQ(roll->oldSet.cursorTick, 0);
    QTest::mouseClick(roll.operator->(), Qt::LeftButton, {}, QPoint(x, y));
    EXPECT_EQ(roll->oldSet.cursorTick, roll->PixToTick(x));
    roll->now = 1210;
    roll->OnSetFocus();
    QTest::mouseDClick(roll.operator->(), Qt::LeftButton, {}, QPoint(roll->TickToPix(960), y));
    EXPECT_EQ(roll->oldSet.cursorTick, roll->PixToTick(roll->TickToPix(960)));

    // Ctrl+Page Up zooms in; Ctrl+Shift+Page Up zooms the value scale of this view.
    QTest::keyClick(roll.operator->(), Qt::Key_PageUp, Qt::ControlModifier);
    roll->settle();
    EXPECT_EQ(roll->oldSet.zoom, 3);
    const int valueZoom = CVertScale::valueKindAt(0).shownZoom;
    QTest::keyClick(roll.operator->(), Qt::Key_PageUp, Qt::ControlModifier | Qt::ShiftModifier);
    roll->settle();
    EXPECT_EQ(CVertScale::valueKindAt(0).shownZoom, valueZoom - 1);
    // Up moves the value scale by three notes.
    QTest::keyClick(roll.operator->(), Qt::Key_Up);
    roll->settle();
    EXPECT_EQ(CVertScale::valueKindAt(0).shownReference, 63);
    EXPECT_EQ(roll->vertBar()->value(), 127 - 63);
    // Home goes to the start, End to the end.
    QTest::keyClick(roll.operator->(), Qt::Key_End);
    EXPECT_TRUE(roll->pastEnd);
    QTest::keyClick(roll.operator->(), Qt::Key_F2);
    EXPECT_TRUE(roll->beforeFirst);
}

TEST_F(TickViewTest, ThePlayMarkerFollowsThePlayPosition)
{
    roll->followPlayPosition(1920);
    EXPECT_EQ(roll->playMarkerX, roll->TickToPix(1920));
    EXPECT_TRUE(roll->playMarkerShown);
    // Beyond 85 % of the page the view jumps: the picture is drawn from the follow origin.
    const int draws = roll->pictureDraws;
    roll->followPlayPosition(40000);
    roll->settle();
    EXPECT_TRUE(CHorzScale::s_follow);
    EXPECT_NE(roll->pictureDraws, draws);
    EXPECT_GE(roll->PixToTick(roll->area.left + roll->leftMargin), 40000 - 2000);
}

} // namespace
