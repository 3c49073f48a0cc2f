// The staff view's drawing, read back from a recording canvas: the units of
// the glyph painter, notes and chords with their ledger lines, dots and
// accidentals, and the system of staves laid out from a song.

#include "StaffSongFixture.h"

#include "libs/dwscore/StaffDrawer.h"
#include "libs/dwscore/StaffList.h"
#include "libs/dwscore/StaffPainter.h"
#include "libs/dwscore/StaffRenderer.h"
#include "platform/gdi/RecordingDrawContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using gdi::DrawCall;

// A painter on a recording canvas at 96 dots per inch: a step of `size`
// pixels, a staff space of twice that.
struct Canvas {
    explicit Canvas(int size = 8)
    {
        painter.setResolutions(96, 96);
        painter.begin(dc, size);
    }
    // Compares the whole text of a call with the one-character string, so a longer text that
    // merely contains the code is not counted. The result keeps the drawing order, which the tests
    // rely on when they index it.
    std::vector<DrawCall> texts(char faceCode) const
    {
        std::vector<DrawCall> found;
        for (const DrawCall& call : dc.callsOf(DrawCall::Kind::Text))
            if (call.text == std::string(1, faceCode))
                found.push_back(call);
        return found;
    }
    // Equal y at both ends picks out ledger lines and staff lines and leaves upright stems out.
    std::vector<DrawCall> horizontalLines() const
    {
        std::vector<DrawCall> found;
        for (const DrawCall& call : dc.callsOf(DrawCall::Kind::Line))
            if (call.points[0].y == call.points[1].y)
                found.push_back(call);
        return found;
    }

    gdi::RecordingDrawContext dc;
    StaffPainter painter;
    StaffList staves;
    // Declared last because it is built from painter and staves, and members are constructed in
    // the order of their declaration.
    StaffDrawer drawer{painter, staves};
};

// A chord entry of the parser: duration id 4 (a quarter) unless told.
tagPARSETBL noteEntry(int degree, int accidental = 0, int durId = 4, int dots = 0)
{
    // The entry starts zeroed and describes a single note. A test that builds a chord overwrites
    // the chord-wide fields, such as noteCount, in the first entry only. The degree counts steps
    // from the middle line, upwards positive.
    tagPARSETBL entry{};
    entry.flags = 1;
    entry.degree = degree;
    entry.accidental = accidental;
    entry.noteCount = 1;
    entry.durId = durId;
    entry.dots = dots;
    return entry;
}

// The y of the middle line in pixels. Since y grows downwards, a note of degree d has its head at
// kMiddle - d * step, so with a step of 8 degree -2 lies at 216.
constexpr int kMiddle = 200;

TEST(StaffPainter, HeadWidthsFollowTheStep)
{
    // Fractions are cut off: 1.64 * 4 = 6.56 gives 6, and 1.32 * 60 = 79.2 gives 79. At size 10
    // the formula would give 26 where the table gives 25, so that case tells the two apart. At
    // size 30 whole and black heads share one width.
    struct Case {
        int size;
        int head;
        int width;
    };
    // 96 dots on the screen and the device: a step is `size` pixels.
    const Case cases[] = {
        {2, StaffPainter::kBlackHead, 4},   // from the table
        {2, StaffPainter::kHalfHead, 4},
        {10, StaffPainter::kBlackHead, 25},
        {2, StaffPainter::kWholeHead, 6},   // space(1.64) of a 4-pixel space
        {30, StaffPainter::kBlackHead, 79}, // space(1.32) from a step of 26 up
        {30, StaffPainter::kWholeHead, 79},
    };
    for (const Case& c : cases) {
        Canvas canvas(c.size);
        EXPECT_EQ(canvas.painter.headWidth(c.head), c.width) << "size " << c.size << " head " << c.head;
    }
    // A printer at 360 dots draws the same staff 3.75 times larger.
    gdi::RecordingDrawContext dc;
    StaffPainter printer;
    // A size of 4 becomes 4 * 360 / 96 = 15 device pixels a step, from which the space of two
    // steps is 30 and the four steps are 60.
    printer.setResolutions(96, 360);
    printer.begin(dc, 4);
    EXPECT_EQ(printer.step(1), 15);
    EXPECT_EQ(printer.space(1), 30);
    EXPECT_EQ(printer.fourSteps(), 60);
}

TEST(StaffDrawer, LedgerLinesStartAboveDegreeFiveAndBelowMinusFive)
{
    // Degree 4 is the top line and degree 5 the space resting on it, so the first ledger line
    // belongs to degree 6, three spaces from the middle. Degree 7 sits on that same line, and
    // degree 8 adds a second. The lists are compared in order, so the line nearest the staff has
    // to be drawn first.
    struct Case {
        int degree;
        std::vector<int> ledgers; // y of each, in staff spaces from the middle line
    };
    const Case cases[] = {
        {5, {}}, {6, {-3}}, {7, {-3}}, {8, {-3, -4}}, {-5, {}}, {-6, {3}}, {-8, {3, 4}},
    };
    for (const Case& c : cases) {
        Canvas canvas;
        canvas.drawer.drawSingleNote(100, kMiddle, noteEntry(c.degree, 0, 2)); // a whole note: no stem
        std::vector<int> ys;
        for (const DrawCall& line : canvas.horizontalLines())
            ys.push_back((line.points[0].y - kMiddle) / canvas.painter.space(1));
        EXPECT_EQ(ys, c.ledgers) << "degree " << c.degree;
    }
}

TEST(StaffDrawer, ADotStandsInTheSpaceOfItsNote)
{
    Canvas canvas;
    const int step = canvas.painter.step(1);
    // Even degrees are lines and odd ones spaces. For -3 the remainder is -1 and not 0, so the
    // test below still takes it for a space. The half note's head is the glyph 'O'.
    for (const int degree : {0, 1, -3, 4}) {
        // Drops the calls of the previous degree; otherwise the counts of one head and one dot
        // would fail from the second round on.
        canvas.dc.clear();
        canvas.drawer.drawSingleNote(100, kMiddle, noteEntry(degree, 0, 3, 1));
        const auto heads = canvas.texts('O');
        const auto dots = canvas.texts('.');
        ASSERT_EQ(heads.size(), 1u);
        ASSERT_EQ(dots.size(), 1u);
        const int headY = heads[0].points[0].y;
        const int dotY = dots[0].points[0].y;
        EXPECT_EQ(headY, kMiddle - degree * step);
        // With a step of 8, a note on the middle line has its head at 200, and its dot must lie
        // above 196. A note in a space allows its dot 4 pixels up or down.
        if (degree % 2 == 0) {
            EXPECT_LT(dotY, headY - step / 2) << "a note on a line has its dot in the space above, degree " << degree;
        } else {
            EXPECT_LE(std::abs(dotY - headY), step / 2) << "a note in a space has its dot beside it, degree " << degree;
        }
        EXPECT_GT(dots[0].points[0].x, heads[0].points[0].x);
    }
}

TEST(StaffDrawer, StemsHangFromTheHeadAndTheFlagFromTheStem)
{
    Canvas canvas;
    const int right = canvas.drawer.drawSingleNote(100, kMiddle, noteEntry(-2, 0, 5)); // an eighth on G4
    const auto lines = canvas.dc.callsOf(DrawCall::Kind::Line);
    // Degree -2 needs no ledger line and the flag is a glyph, so the stem is the only line
    // recorded.
    ASSERT_EQ(lines.size(), 1u);
    const int headY = kMiddle + 2 * canvas.painter.step(1);
    EXPECT_EQ(lines[0].points[0].x, 100) << "stems stand at the head's left edge";
    EXPECT_EQ(lines[0].points[0].y, headY + canvas.painter.space(1.0 / 6));
    // The stem runs downwards: the head lies at 216 and the stem ends 3.5 spaces of 16 pixels
    // below it, at 272.
    EXPECT_EQ(lines[0].points[1].y, headY + canvas.painter.space(3.5));
    const auto flags = canvas.texts('E');
    ASSERT_EQ(flags.size(), 1u);
    // The returned right edge lies beyond the bare head.
    EXPECT_GT(right, 100 + canvas.painter.headWidth(StaffPainter::kBlackHead));
}

TEST(StaffDrawer, ASecondsChordSetsItsMiddleNoteLeft)
{
    // C4, D4 and E4 on a treble staff, lowest first.
    Canvas canvas;
    std::vector<tagPARSETBL> chord = {noteEntry(-6), noteEntry(-5), noteEntry(-4)};
    // The first entry speaks for the whole chord: it holds the number of notes and the mark that
    // the chord contains a second.
    chord[0].noteCount = 3;
    chord[0].seconds = 1;
    canvas.drawer.drawChord(100, kMiddle, chord);
    const auto heads = canvas.texts('o');
    ASSERT_EQ(heads.size(), 3u);
    const int step = canvas.painter.step(1);
    const int head = canvas.painter.headWidth(StaffPainter::kBlackHead);
    // Finds a head by its height, which differs for each note of the chord: C at 248, D at 240, E
    // at 232. A missing head gives -1, which matches none of the expected positions.
    auto xAt = [&](int degree) {
        for (const DrawCall& call : heads)
            if (call.points[0].y == kMiddle - degree * step)
                return call.points[0].x;
        return -1;
    };
    EXPECT_EQ(xAt(-4), 100 + head) << "E in the main column";
    EXPECT_EQ(xAt(-6), 100 + head) << "C in the main column";
    EXPECT_EQ(xAt(-5), 100) << "D one head to the left";
    const auto stems = canvas.dc.callsOf(DrawCall::Kind::Line);
    ASSERT_FALSE(stems.empty());
    // C4 also has a ledger line, which is recorded as a line too. The stem is therefore taken as
    // the last line, which holds as long as it is drawn after the ledger lines.
    EXPECT_EQ(stems.back().points[0].x, 100 + head) << "the stem stands at the main column";
}

TEST(StaffDrawer, AccidentalsOfAChordStepAsideOnlyWhenTheyMeet)
{
    Canvas canvas;
    const int step = canvas.painter.step(1);
    {
        // Two sharps a third apart: the lower moves one sharp to the left.
        std::vector<tagPARSETBL> chord = {noteEntry(0, 1), noteEntry(2, 1)};
        // drawChord reads the chord's size and its accidental mark from the first entry, so both
        // are set before the chord is drawn.
        chord[0].noteCount = 2;
        chord[0].accidentals = 1;
        std::vector<StaffDrawer::Box> boxes;
        const int end = canvas.drawer.placeAccidentals(100, kMiddle, chord, boxes);
        // The boxes stand in the order of the chord's entries, lowest note first. A column is 2.5
        // steps wide, 20 pixels here, so the sharps stand at 100 and 120 and the placing ends at
        // 140.
        EXPECT_EQ(boxes[0].left, 100);
        EXPECT_EQ(boxes[1].left, 100 + canvas.painter.step(2.5));
        EXPECT_EQ(end, 100 + 2 * canvas.painter.step(2.5));
        canvas.drawer.drawChord(100, kMiddle, chord);
        const auto sharps = canvas.texts('#');
        ASSERT_EQ(sharps.size(), 2u);
        EXPECT_EQ(sharps[0].points[0], (gdi::Point{100, kMiddle}));
        EXPECT_EQ(sharps[1].points[0], (gdi::Point{100 + canvas.painter.step(2.5), kMiddle - 2 * step}));
    }
    {
        // An octave apart they share one column.
        std::vector<tagPARSETBL> chord = {noteEntry(0, 1), noteEntry(7, 1)};
        // Seven steps, or 56 pixels, separate these two sharps, against 16 pixels for the third
        // above. That is enough height for both to stand at the same x.
        std::vector<StaffDrawer::Box> boxes;
        canvas.drawer.placeAccidentals(100, kMiddle, chord, boxes);
        EXPECT_EQ(boxes[0].left, 100);
        EXPECT_EQ(boxes[1].left, 100);
    }
}

TEST(StaffDrawer, KeySignaturesFollowTheClef)
{
    Canvas canvas;
    const int step = canvas.painter.step(1);
    // Two sharps: F and C, on the treble staff and a third lower on the bass staff.
    canvas.drawer.drawKey(100, kMiddle, 2, StaffPainter::kTrebleClef);
    canvas.drawer.drawKey(100, kMiddle, 2, StaffPainter::kBassClef);
    const auto sharps = canvas.texts('#');
    // The canvas is not cleared between the two clefs, so the first two sharps belong to the
    // treble staff and the last two to the bass staff, in drawing order.
    ASSERT_EQ(sharps.size(), 4u);
    // On the treble staff F is the top line, degree 4, and C the third space, degree 1. The bass
    // staff has its F two steps lower, at degree 2.
    EXPECT_EQ(sharps[0].points[0].y, kMiddle - 4 * step);
    EXPECT_EQ(sharps[1].points[0], (gdi::Point{100 + canvas.painter.step(2.5), kMiddle - step}));
    EXPECT_EQ(sharps[2].points[0].y, kMiddle - 2 * step);
    // Three flats: B, E, A.
    canvas.dc.clear();
    const int end = canvas.drawer.drawKey(100, kMiddle, -3, StaffPainter::kTrebleClef);
    const auto flats = canvas.texts('b');
    ASSERT_EQ(flats.size(), 3u);
    // The third flat, A, lies one step below the middle line and 4.2 steps in from the start. The
    // returned end leaves two more steps after the signature.
    EXPECT_EQ(flats[2].points[0], (gdi::Point{100 + canvas.painter.step(4.2), kMiddle + step}));
    EXPECT_EQ(end, 100 + canvas.painter.step(6.2) + canvas.painter.step(2));
}

// ---- the system ----

class StaffSystemTest : public StoreTest {
protected:
    // The song's stream takes its pages from the store, so the store has to exist before the song
    // is made, and the song has to be gone before the store is closed and removed.
    void SetUp() override
    {
        StoreTest::SetUp();
        song = std::make_unique<StaffTestSong>();
    }
    void TearDown() override
    {
        song.reset();
        StoreTest::TearDown();
    }
    std::unique_ptr<StaffTestSong> song;
};

TEST_F(StaffSystemTest, MiddleLinesFollowTheRoomsOfEachPart)
{
    song->staff(0, 10, 0, 10, 0);
    song->staff(1, 10, 0, 10, 1);
    song->staff(2, 12, 8, 10, 0, 1);
    song->add(0, 60, 480);
    const StaffSong staffSong = song->open();
    Canvas canvas;
    StaffRenderer renderer(canvas.painter, canvas.staves, staffSong);
    renderer.buildStaffList();
    ASSERT_EQ(canvas.staves.count(), 3u);
    // With a step of 8, ten steps are 80 pixels. The rooms add up from the top: staff 0 has its
    // middle at 80, staff 1 at 80 + 80 + 80 = 240, and staff 2 after 40 + 12 steps at 416. Its
    // second staff lies 8 steps further down, at 480. A distance of 0 makes both middles of a part
    // equal.
    const int step10 = canvas.painter.step(10);
    EXPECT_EQ(canvas.staves[0].middle1, step10);
    EXPECT_EQ(canvas.staves[0].middle2, step10);
    EXPECT_EQ(canvas.staves[1].middle1, 3 * step10);
    EXPECT_EQ(canvas.staves[2].middle1, 4 * step10 + canvas.painter.step(12));
    EXPECT_EQ(canvas.staves[2].middle2, canvas.staves[2].middle1 + canvas.painter.step(8));
    EXPECT_EQ(canvas.staves[1].clef1, 1);
    EXPECT_EQ(canvas.staves[1].part, 1);
}

TEST_F(StaffSystemTest, ABraceJoinsItsStavesAndABracketClosesThem)
{
    song->staff(0, 10, 0, 10, 0);
    song->staff(1, 10, 0, 10, 1);
    song->staff(2, 10, 0, 10, 0);
    song->staff(3, 10, 0, 10, 0);
    song->bracket(0, 1, 0);
    song->bracket(2, 3, 1);
    song->bracket(2, 9, 1); // a part outside the list: nothing
    song->add(0, 60, 480);
    const StaffSong staffSong = song->open();
    Canvas canvas;
    StaffRenderer renderer(canvas.painter, canvas.staves, staffSong);
    renderer.buildStaffList();
    const int x = renderer.drawBrackets(100);
    EXPECT_EQ(x, 100) << "the staves start at the last record's result";
    const StaffList& staves = canvas.staves;
    const int space = canvas.painter.space(1);
    // The brace's halves meet between the two staves and reach their outer lines.
    const auto upper = canvas.texts('\xB7');
    const auto lower = canvas.texts('\xB8');
    ASSERT_EQ(upper.size(), 1u);
    ASSERT_EQ(lower.size(), 1u);
    // The four middles are 80, 240, 400 and 560 and a space is 16, so the brace reaches from 48 to
    // 272. Each half is 112 high and is placed at its own centre, the upper at 104 and the lower
    // at 216.
    const int top = staves[0].middle1 - 2 * space;
    const int bottom = staves[1].middle1 + 2 * space;
    EXPECT_EQ(upper[0].font.height, (bottom - top) / 2);
    EXPECT_EQ(upper[0].points[0], (gdi::Point{100, top + (bottom - top) / 4}));
    EXPECT_EQ(lower[0].points[0].y, bottom - (bottom - top) / 4);
    // The bracket's ends half a space beyond the outer lines, its bar between.
    const auto upperEnd = canvas.texts('\xB6');
    const auto lowerEnd = canvas.texts('\xB5');
    ASSERT_EQ(upperEnd.size(), 1u);
    ASSERT_EQ(lowerEnd.size(), 1u);
    // For the middles at 400 and 560 the ends stand at 360 and 600: two spaces to the outer line
    // and half a space more.
    EXPECT_EQ(upperEnd[0].points[0].y, staves[2].middle1 - canvas.painter.space(2.5));
    EXPECT_EQ(lowerEnd[0].points[0].y, staves[3].middle1 + canvas.painter.space(2.5));
    const auto bar = canvas.dc.callsOf(DrawCall::Kind::Rectangle);
    ASSERT_FALSE(bar.empty());
    // The bar may consist of several rectangles, so its top is read from the first and its bottom
    // from the last.
    EXPECT_EQ(bar.front().rect.top, upperEnd[0].points[0].y);
    EXPECT_EQ(bar.back().rect.bottom, lowerEnd[0].points[0].y);
    EXPECT_EQ(bar.front().rect.left, 100);
    EXPECT_LE(bar.front().rect.right, 100 + space);
}

TEST_F(StaffSystemTest, AWholeNoteSharesItsMeasureWithFourQuarters)
{
    song->staff(0, 10, 0, 10, 0);
    song->staff(1, 10, 0, 10, 0);
    // No time signature is inserted, so the measure has its 1920 ticks by default. One note fills
    // it on part 0 while four fill it on part 1.
    song->add(0, 72, 1920, 0);
    for (int i = 0; i < 4; ++i)
        song->add(480 * i, 67, 480, 1);
    const StaffSong staffSong = song->open();
    Canvas canvas;
    StaffRenderer renderer(canvas.painter, canvas.staves, staffSong);
    renderer.buildStaffList();
    const int width = renderer.layoutMeasure(0);
    tagPARSETBL whole = noteEntry(0, 0, 2);
    tagPARSETBL quarter = noteEntry(0, 0, 4);
    // Each tick takes the larger demand: a quarter's width over its 480 ticks
    // or the whole note's over the measure's 1920.
    const double perTick = std::max(canvas.drawer.singleNoteWidth(whole) / 1920.0,
                                    canvas.drawer.singleNoteWidth(quarter) / 480.0);
    // The layout keeps fractions but the width is a whole number of pixels, hence a tolerance of
    // one pixel here and a much finer one for the offsets.
    EXPECT_NEAR(width, perTick * 1920, 1.0);
    const auto& offsets = renderer.offsets();
    // One offset for each tick from 0 to 1920, the end of the measure included.
    ASSERT_EQ(offsets.size(), 1921u);
    for (int i = 1; i < 4; ++i)
        EXPECT_NEAR(offsets[static_cast<std::size_t>(480 * i)], perTick * 480 * i, 1e-6) << "quarter " << i;
}

TEST_F(StaffSystemTest, NotesStandWhereTheStaffsClefPutsThem)
{
    // The notes average above middle C, so the song's own clef range is
    // treble; the staff is a bass staff, and D3 stands on its middle line.
    song->staff(0, 10, 0, 10, 1);
    song->add(0, 50, 960);
    song->add(960, 80, 960);
    const StaffSong staffSong = song->open();
    // Keys 50 and 80 average 65, above middle C at 60. The test needs this difference between the
    // song's range and the staff's clef: if both were bass, it could not tell which of them places
    // the notes.
    ASSERT_EQ(song->parser.m_nClef[0], 0);
    Canvas canvas;
    StaffRenderer renderer(canvas.painter, canvas.staves, staffSong);
    renderer.drawSystem(2000, 0);
    const auto heads = canvas.texts('O');
    ASSERT_EQ(heads.size(), 2u);
    // Both notes are halves with the same head glyph; the first one recorded is the earlier, D3.
    EXPECT_EQ(heads[0].points[0].y, canvas.staves[0].middle1) << "D3 on the bass staff's middle line";
    const auto clefs = canvas.texts('?');
    ASSERT_EQ(clefs.size(), 1u) << "and the clef drawn is the bass clef";
    EXPECT_EQ(song->parser.m_nClef[0], 0) << "the song's own clef range is left as it was";
}

TEST_F(StaffSystemTest, LaterKeyAndTimeChangesAreDrawnBeforeTheirMeasure)
{
    song->staff(0, 10, 0, 10, 0);
    song->time(0, 4);
    song->add(0, 72, 1920);
    song->key(1920, 2);
    song->time(1920, 3);
    song->add(1920, 74, 1440);
    const StaffSong staffSong = song->open();
    Canvas canvas;
    StaffRenderer renderer(canvas.painter, canvas.staves, staffSong);
    renderer.drawSystem(4000, 0);
    const auto sharps = canvas.texts('#');
    // The song begins without a key signature and in 4/4, so the sharps and the 3 can come only
    // from the changes at tick 1920.
    ASSERT_EQ(sharps.size(), 2u) << "the new key's two sharps";
    const auto threes = canvas.texts('3');
    ASSERT_EQ(threes.size(), 1u) << "the new time signature";
    // The head glyphs tell the measures apart: a whole note fills the first, and a dotted half of
    // 3 * 480 = 1440 ticks fills the second.
    const auto heads = canvas.texts('w');
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_LT(heads[0].points[0].x, sharps[0].points[0].x) << "the change follows the first measure";
    const auto dottedHalf = canvas.texts('O');
    ASSERT_EQ(dottedHalf.size(), 1u);
    EXPECT_GT(dottedHalf[0].points[0].x, threes[0].points[0].x) << "and precedes the second";
}

TEST_F(StaffSystemTest, TheScrollPositionMovesTheStaffToEveryMeasure)
{
    song->staff(0, 10, 0, 10, 0);
    constexpr int kMeasures = 60;
    for (int m = 0; m < kMeasures; ++m)
        song->add(1920L * m, 72, 1920);
    const StaffSong staffSong = song->open();
    constexpr int kWidth = 800;
    Canvas canvas;
    StaffRenderer renderer(canvas.painter, canvas.staves, staffSong);
    const int total = renderer.drawSystem(kWidth, 0);
    EXPECT_GT(total, 10 * kWidth) << "sixty measures are wider than the window";
    const auto first = canvas.texts('w');
    ASSERT_FALSE(first.empty());
    EXPECT_LT(first.size(), static_cast<std::size_t>(kMeasures)) << "only what the window shows is drawn";

    // Scrolled to its end, the last measure is in the window.
    canvas.dc.clear();
    const int scroll = total - kWidth;
    // The returned width is that of the whole song and does not depend on the scroll position, so
    // a caller can use it as the range for scrolling.
    EXPECT_EQ(renderer.drawSystem(kWidth, scroll), total);
    const auto last = canvas.texts('w');
    ASSERT_FALSE(last.empty());
    for (const DrawCall& head : last) {
        // Heads may lie left of the window by up to its own width, so the check admits measures
        // that are drawn although they begin before the visible part.
        EXPECT_GE(head.points[0].x, -kWidth);
        EXPECT_LE(head.points[0].x, kWidth);
    }
    // Scrolling by some pixels moves every note by as many.
    canvas.dc.clear();
    renderer.drawSystem(kWidth, 100);
    const auto moved = canvas.texts('w');
    ASSERT_FALSE(moved.empty());
    // The two first heads can be compared only because the first measure is still drawn at a
    // scroll of 100, so both belong to the same note.
    EXPECT_EQ(moved[0].points[0].x, first[0].points[0].x - 100);
}

TEST_F(StaffSystemTest, StaffSizeGrowsWithTheWindowAndTheStavesFit)
{
    song->staff(0, 24, 0, 12, 0);
    song->staff(1, 12, 0, 12, 1);
    const StaffSong staffSong = song->open();
    // The room above, the distance and the room below of both parts: 36 steps for the first and 24
    // for the second, 60 in all.
    const int steps = 24 + 12 + 12 + 12;
    int previous = 0;
    for (int height = 20; height <= 4000; height += 20) {
        const int size = StaffRenderer::staffSizeFor(height, staffSong);
        EXPECT_GE(size, previous) << "no sawtooth: " << height;
        EXPECT_GE(size, 1);
        EXPECT_LE(size, 40);
        // Size 1 is the lower limit even where it does not fit: at a height of 20 the 60 steps
        // need 60 pixels. The fit is therefore required only of larger sizes.
        if (size > 1) {
            EXPECT_LE(size * steps, height) << "the staves fit the window: " << height;
        }
        previous = size;
    }
    // The largest size needs 40 * 60 = 2400 pixels, so the loop runs well past the height at which
    // the upper limit takes hold.
    EXPECT_EQ(previous, 40);
}

TEST_F(StaffSystemTest, ASongWithoutStaffRecordsDrawsNoStaff)
{
    // The note makes the song non-empty, so an empty canvas results from the missing staff record
    // and not from a lack of notes.
    song->add(0, 60, 480);
    const StaffSong staffSong = song->open();
    Canvas canvas;
    StaffRenderer renderer(canvas.painter, canvas.staves, staffSong);
    renderer.drawSystem(1000, 0);
    EXPECT_EQ(canvas.dc.count(DrawCall::Kind::Line), 0u);
    EXPECT_EQ(canvas.dc.count(DrawCall::Kind::Text), 0u);
}

} // namespace
