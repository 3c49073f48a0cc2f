// The drawing primitives of staff marks and the geometry rules the marks and
// music lines share: slur curves, key-signature positions, line styles and
// measured strings.

#include "LayoutFixture.h"

#include "layout/marks/GlMark.h"
#include "layout/marks/GlMarkPool.h"
#include "layout/marks/StaffGeometry.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/RecordingDrawContext.h"

namespace {

using gdi::DrawCall;
using gdi::Point;

constexpr int s = 16;

TEST(GlMCurveTest, ASlurRisesAndInsetsByItsLengthSideAndMeasure)
{
    struct Case {
        const char* name;
        int x1, y1, x2, y2, top, bottom, side, sameMeasure;
        Point p1, p2;
    };
    const std::vector<Case> cases{
        {"long, above", 0, 0, 200, 0, 0, 0, 1, 1, {s, -2 * s}, {200 - s, -2 * s}},
        {"long, below", 0, 0, 200, 0, 0, 0, 0, 0, {s, 2 * s}, {200 - s, 2 * s}},
        // 5 s within one measure: half the rise, s/2 from the ends.
        {"short, one measure", 0, 0, 5 * s, 0, 0, 0, 1, 1, {s / 2, -s}, {5 * s - s / 2, -s}},
        {"short, two measures", 0, 0, 5 * s, 0, 0, 0, 1, 0, {s, -2 * s}, {4 * s, -2 * s}},
        // Ends 3 s apart, the second lower: both inner points lean left by m/2.
        {"falling", 0, 0, 200, 3 * s, 0, 0, 0, 1, {s - s / 2, 2 * s}, {200 - s - s / 2, 5 * s}},
        {"rising", 0, 3 * s, 200, 0, 0, 0, 1, 1, {s + s / 2, s}, {200 - s + s / 2, -2 * s}},
        // A note reaching 4 s above the top line lifts a long slur 2 s over it.
        {"top limit", 0, 0, 200, 0, -4 * s, 0, 1, 1, {s, -6 * s}, {200 - s, -6 * s}},
        {"bottom limit", 0, 0, 200, 0, 0, 6 * s, 0, 1, {s, 8 * s}, {200 - s, 8 * s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlM_Curve curve;
        curve.setSlur(c.x1, c.y1, c.x2, c.y2, c.top, c.bottom, c.side, c.sameMeasure);
        EXPECT_EQ(curve.p(0), (Point{c.x1, c.y1}));
        EXPECT_EQ(curve.p(1), c.p1);
        EXPECT_EQ(curve.p(2), c.p2);
        EXPECT_EQ(curve.p(3), (Point{c.x2, c.y2}));
    }
}

TEST(StaffGeometryTest, KeySignatureAccidentalsStandInTheirClefsRange)
{
    const int h = s / 2;
    struct Case {
        int flats, clef, index, count;
        Point expected;
    };
    const std::vector<Case> cases{
        {0, 0, 2, 3, {-(s / 2) - 4 * s, -h}},     // the third sharp of the treble clef: above the top line
        {1, 0, 6, 7, {-(s / 2) - 4 * s, 7 * h}},  // the seventh flat
        {0, 1, 0, 1, {-(s / 2) - 4 * s, 2 * h}},  // the first sharp of the bass clef
        {0, 0, 0, 3, {-(s / 2) - 6 * s, 0}},      // three accidentals: the first leftmost
        {0, 0, 1, 3, {-(s / 2) - 5 * s, 3 * h}},
        {1, 0, 0, 1, {-(s / 2) - 4 * s, 4 * h}},
        {0, 3, 4, 5, {-(s / 2) - 4 * s, 3 * h}},  // soprano: 10 h, below its range, folded up an octave
        {0, 11, 0, 1, {-(s / 2) - 4 * s, 7 * h}}, // sub-bass: 0, above its range, folded down
        {0, 99, 2, 3, {-(s / 2) - 4 * s, -h}},    // an unknown clef is placed as the treble clef
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flats << " " << c.clef << " " << c.index);
        EXPECT_EQ(keySignatureAccidentalPos(c.flats, 0, c.clef, c.index, h, c.count), c.expected);
    }
    EXPECT_EQ(diatonicIndex(4, 0), 29);
    EXPECT_EQ(diatonicIndex(5, 3), 39);
}

class MarkElementsTest : public LayoutTest {
protected:
    void SetUp() override
    {
        root = std::make_unique<GlLayout>(&view);
        root->setOutput(&view, dc);
    }
    gdi::RecordingDrawContext dc;
};

TEST_F(MarkElementsTest, LinesDrawByStyleAndSkipUnsetPoints)
{
    GlM_Line unset;
    unset.draw(*root);
    GlM_Line halfUnset(0, -999, 40, 0);
    halfUnset.draw(*root);
    EXPECT_EQ(dc.drawingCount(), 0u);

    // Dotted and thick lines use their pens and hand the staff pen back.
    GlM_Line dotted(0, 10, 40, 10, GlM_Line::kDotted);
    dotted.drawAt(*root, 5, 0);
    const auto lines = dc.callsOf(DrawCall::Kind::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].pen.style, gdi::PenStyle::Dot);
    EXPECT_EQ(dc.currentPen(), *root->pens().pen(5));

    // A dashed line draws moved, but not at its own coordinates.
    GlM_Line dashed(0, 10, 40, 10, GlM_Line::kDashed);
    dc.clear();
    dashed.draw(*root);
    EXPECT_EQ(dc.drawingCount(), 0u);
    dashed.drawAt(*root, 0, 0);
    EXPECT_EQ(dc.callsOf(DrawCall::Kind::Line)[0].pen.style, gdi::PenStyle::Dash);

    // Bars are filled boxes, a third or a fifth of a staff space past their end.
    dc.clear();
    GlM_Line bar(0, 0, 0, 4 * s, GlM_Line::kThickBar);
    bar.draw(*root);
    const auto boxes = dc.callsOf(DrawCall::Kind::Rectangle);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rect.right - boxes[0].rect.left, 3 * s / 5);

    // Stretched: the first point by one anchor, the second by the other.
    dc.clear();
    GlM_Line plain(0, 0, 10, 0);
    plain.drawBetween(*root, 100, 20, 300, 20);
    const auto stretched = dc.callsOf(DrawCall::Kind::Line);
    ASSERT_EQ(stretched.size(), 1u);
    EXPECT_EQ(std::abs(stretched[0].points[0].x - stretched[0].points[1].x), 300 + 10 - 100);
}

TEST_F(MarkElementsTest, AStringIsMeasuredWhenDrawnAndAnEmptyOneDrawsNothing)
{
    GlM_String text("8va", 16);
    text.setPos(10, 20);
    text.draw(*root);
    EXPECT_GT(text.getWidth(), 0);
    EXPECT_GT(text.getHeight(), 0);
    const int width = text.getWidth();

    GlM_String empty(static_cast<const char*>(nullptr));
    empty.setPos(0, 0);
    dc.clear();
    empty.draw(*root);
    empty.drawAt(*root, 5, 5);
    EXPECT_EQ(dc.drawingCount(), 0u);
    EXPECT_EQ(empty.getWidth(), 0);

    // A framed string is drawn in a box when moved.
    text.setFramed(1);
    text.drawAt(*root, 0, 0);
    EXPECT_EQ(dc.count(DrawCall::Kind::Rectangle), 1u);
    EXPECT_EQ(text.getWidth(), width);
    // A music string starting with "g" is boxed by its last measured size.
    GlM_String boxed("g", 4);
    boxed.setPos(100, 100);
    dc.clear();
    boxed.draw(*root);
    ASSERT_EQ(dc.count(DrawCall::Kind::TextInRect), 1u);
    EXPECT_EQ(dc.callsOf(DrawCall::Kind::TextInRect)[0].rect.right - dc.callsOf(DrawCall::Kind::TextInRect)[0].rect.left,
              0);
    dc.clear();
    boxed.draw(*root);
    EXPECT_EQ(dc.callsOf(DrawCall::Kind::TextInRect)[0].rect.right - dc.callsOf(DrawCall::Kind::TextInRect)[0].rect.left,
              boxed.getWidth() / 2 * 2);
}

TEST(GlMarkTest, AMarkOwnsItsElementsAndAnswersTheFirstOneAppended)
{
    GlMark mark;
    EXPECT_EQ(mark.getKind(), eUnsetMark);
    auto first = std::make_unique<GlM_Line>(0, 0, 1, 1);
    GlM_Elem* firstElem = first.get();
    EXPECT_EQ(mark.addElem(std::move(first)), firstElem);
    EXPECT_EQ(mark.addElem(std::make_unique<GlM_String>("x")), nullptr);
    EXPECT_EQ(mark.elemCount(), 2);
    mark.moveElemsY(5);
    EXPECT_EQ(mark.elemAt(1)->point(0), (Point{-999, -994}));
    EXPECT_EQ(mark.firstElem()->point(1), (Point{1, 6}));
    mark.clearElems();
    EXPECT_EQ(mark.elemCount(), 0);
    EXPECT_EQ(markKindName(eOctaveShift), "eOctaveShift");
    EXPECT_EQ(markKindDescription(eCres), "eCres クレシェンド・デクレシェンド");
}

// A block handed back holds the pool's link to the next one of its size
// until it is taken again: no live block may be touched by that link, and a
// block is only ever taken again for its own size.
TEST(GlMarkPoolTest, LiveBlocksKeepTheirBytesWhileOthersComeAndGo)
{
    struct Taken {
        unsigned char* block;
        std::size_t bytes;
        unsigned char fill;
    };
    const std::size_t sizes[] = {8, 16, 24, 48, 80, 200, 512, 600};
    const std::size_t before = GlMarkPool::liveBlocks();
    std::vector<Taken> live;
    auto take = [&](std::size_t i) {
        const std::size_t bytes = sizes[i % std::size(sizes)];
        auto* block = static_cast<unsigned char*>(GlMarkPool::allocate(bytes));
        const auto fill = static_cast<unsigned char>(i);
        std::memset(block, fill, bytes);
        live.push_back({block, bytes, fill});
    };
    for (std::size_t i = 0; i < 200; ++i)
        take(i);
    // Every other block goes back, then as many come again in other sizes.
    std::vector<Taken> kept;
    for (std::size_t i = 0; i < live.size(); ++i) {
        if (i % 2 == 0)
            GlMarkPool::deallocate(live[i].block, live[i].bytes);
        else
            kept.push_back(live[i]);
    }
    live = kept;
    for (std::size_t i = 0; i < 100; ++i)
        take(i * 3 + 1);

    std::sort(live.begin(), live.end(), [](const Taken& a, const Taken& b) { return a.block < b.block; });
    for (std::size_t i = 0; i < live.size(); ++i) {
        const Taken& t = live[i];
        EXPECT_TRUE(std::all_of(t.block, t.block + t.bytes, [&](unsigned char c) { return c == t.fill; }))
            << "block " << i << " of " << t.bytes << " bytes";
        if (i + 1 < live.size()) {
            EXPECT_LE(t.block + t.bytes, live[i + 1].block) << "blocks " << i << " and " << i + 1 << " overlap";
        }
    }
    // Blocks of more than 512 bytes come from the allocator.
    const auto pooled = std::count_if(live.begin(), live.end(), [](const Taken& t) { return t.bytes <= 512; });
    EXPECT_EQ(GlMarkPool::liveBlocks(), before + static_cast<std::size_t>(pooled));
    for (const Taken& t : live)
        GlMarkPool::deallocate(t.block, t.bytes);
    EXPECT_EQ(GlMarkPool::liveBlocks(), before);
}

} // namespace
