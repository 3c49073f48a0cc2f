// Staff marks drawn on a recording canvas: notes with their stems, flags,
// beams and ledger lines, and the signs that span notes (slurs on one and on
// two lines, hairpins, tuplets, octave shifts). The layout is real; the marks
// and the bar pieces are set up by hand as the mark builder would.

#include "LayoutFixture.h"

#include "layout/marks/GlMark_Note.h"
#include "layout/marks/GlMark_Spanning.h"
#include "layout/marks/GlMark_Staff.h"

#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/state/SNoteAttrMode.h"
#include "model/symbols/Symbol.h"
#include "platform/gdi/RecordingDrawContext.h"

#include <algorithm>

namespace {

using codes::BarLine;
using codes::LineChange;
using gdi::DrawCall;
using gdi::Point;

constexpr int s = 16;  // staff space at zoom 1.0
constexpr int H = 19;  // note head width: int(1.2 s)

// Document to logical units of the fake view (margin 100 and a left area of 21 s).
int lx(int x)
{
    return x + 100 + 21 * s;
}
int ly(int y)
{
    return y + 100;
}

class StaffMarksTest : public LayoutTest {
protected:
    // One part: measure 0 (G4, D5 quarters) on the first music line,
    // measure 1 (G4) on the second.
    void layOutTwoLines()
    {
        makeScore()
            .measure({{codes::note(4, 2), codes::note(1, 2), BarLine, LineChange}})
            .measure({{codes::note(4, 2), BarLine, LineChange}});
        layOut();
    }
    // Lays the score out as translated (its part-measures unchanged), so
    // that its symbols are in the bars.
    void layOut()
    {
        Score& score = builder->score();
        for (int m = 0; m < score.getMeasureCount(); ++m)
            if (ScPart* part = score.getPart(m, 0))
                part->setFlags(part->getFlags() & ~1U);
        relayout();
        dc.clear();
        root->setOutput(&view, dc);
    }
    GlL_Music& musicLine(int number) { return static_cast<GlL_Music&>(*root->findLine(number)); }
    GlSymbol& placedAt(int line, int index) { return *root->findLine(line)->getSymbol(index); }
    // The bar of the measure, with one piece on the line at x (the builder's work).
    GlBar& barOf(int measure, int line, int x, int cells = 4)
    {
        GlBar& bar = *root->findBar(0, measure);
        GlBarPiece& piece = *bar.getPiece(0);
        piece.x = x;
        piece.line = root->findLine(line);
        piece.cells = cells;
        piece.drawnSteps = 0;
        return bar;
    }
    // A note mark of a placed symbol with its head string at (x, y).
    std::shared_ptr<GlMark_Note> noteMark(GlSymbol& placed, GlBar& bar, int x, int y, int stemKind,
                                          std::string head = "o")
    {
        auto mark = std::make_shared<GlMark_Note>();
        mark->m_symbol = &placed;
        mark->m_word = placed.getEntry();
        auto string = std::make_unique<GlM_String>(head);
        string->setPos(x, y);
        mark->addElem(std::move(string));
        mark->setStemKind(stemKind);
        mark->computeBounds();
        mark->layoutStem();
        mark->m_pieceIndex = 0;
        mark->setBar(&bar);
        placed.setMark(mark);
        return mark;
    }
    int staffTop(int line) { return ly(staffTopOf(*root->findLine(line))); }
    std::vector<DrawCall> linesDrawn() const { return dc.callsOf(DrawCall::Kind::Line); }
    bool hasLine(Point a, Point b) const
    {
        for (const DrawCall& call : linesDrawn())
            if ((call.points[0] == a && call.points[1] == b) || (call.points[0] == b && call.points[1] == a))
                return true;
        return false;
    }

    gdi::RecordingDrawContext dc;
};

TEST_F(StaffMarksTest, AQuarterNoteDrawsItsHeadAndAStemUpOrDown)
{
    layOutTwoLines();
    GlBar& bar = barOf(0, 1, 48);
    auto g4 = noteMark(placedAt(1, 0), bar, 40, 3 * s, GlMark_Note::kStemUp);     // G4: 3 s below the top line
    auto d5 = noteMark(placedAt(1, 1), bar, 100, s, GlMark_Note::kStemDown);      // D5: s below the top line
    EXPECT_EQ(g4->m_stemEndY, 3 * s - 4 * s);
    EXPECT_EQ(g4->m_top, -4 * s);
    EXPECT_EQ(d5->m_stemEndY, s + 4 * s);
    EXPECT_EQ(d5->m_bottom, 4 * s);

    const int top = staffTop(1);
    g4->draw(*root);
    d5->draw(*root);
    const auto texts = dc.callsOf(DrawCall::Kind::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].points[0], (Point{lx(48 + 40), top + 3 * s}));
    EXPECT_EQ(texts[0].text, "o");
    EXPECT_EQ(texts[0].font.face, gdi::FontFace::QvMusic);
    EXPECT_EQ(texts[1].points[0], (Point{lx(48 + 100), top + s}));
    // Up: half a head right of the head, from the head to 4 s above it;
    // down: half a head left, 4 s below.
    ASSERT_EQ(linesDrawn().size(), 2u);
    EXPECT_TRUE(hasLine({lx(48 + 40 + H / 2), top + 3 * s}, {lx(48 + 40 + H / 2), top - s}));
    EXPECT_TRUE(hasLine({lx(48 + 100 - H / 2), top + s}, {lx(48 + 100 - H / 2), top + 5 * s}));
}

TEST_F(StaffMarksTest, LedgerLinesFollowTheHeadAboveAndBelowTheStaff)
{
    struct Case {
        int headY;
        std::vector<int> ledgers;
    };
    const std::vector<Case> cases{
        {-5 * s / 2, {-s, -2 * s}}, {11 * s / 2, {5 * s}}, {9 * s / 2, {}}, {2 * s, {}}, {-s, {-s}},
    };
    layOutTwoLines();
    GlBar& bar = barOf(0, 1, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headY);
        dc.clear();
        auto note = noteMark(placedAt(1, 0), bar, 60, c.headY, GlMark_Note::kStemUp);
        note->setStemDrawn(0);
        note->draw(*root);
        std::vector<int> found;
        for (const DrawCall& call : linesDrawn()) {
            EXPECT_EQ(std::abs(call.points[0].x - call.points[1].x), 2 * H);
            found.push_back(call.points[0].y - staffTop(1));
        }
        EXPECT_EQ(found, c.ledgers);
    }
}

TEST_F(StaffMarksTest, FlagsBeamsAndStemShiftsFollowTheNoteAndItsGroup)
{
    makeScore().measure({{codes::note(4, 3), codes::note(1, 3), BarLine, LineChange}});
    layOut();
    GlBar& bar = barOf(0, 1, 0);
    const int top = staffTop(1);

    // An eighth alone draws its up flag (second glyph) at the stem's right.
    auto eighth = noteMark(placedAt(1, 0), bar, 60, 3 * s, GlMark_Note::kStemUp, "oeE");
    eighth->draw(*root);
    auto texts = dc.callsOf(DrawCall::Kind::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].text, "e");
    EXPECT_EQ(texts[1].points[0], (Point{lx(60 + H / 2 + H / 2), top - s}));

    // In a beam group of two the first note draws one beam to the last stem;
    // neither draws a flag.
    auto second = noteMark(placedAt(1, 1), bar, 120, 2 * s, GlMark_Note::kStemUp, "oeE");
    eighth->m_beamCount = second->m_beamCount = 2;
    eighth->m_beamIndex = 1;
    second->m_beamIndex = 2;
    second->m_beam_prev_note = eighth.get();
    eighth->m_lastStemX = 120;
    eighth->m_lastStemEndY = second->m_stemEndY;
    dc.clear();
    eighth->draw(*root);
    second->draw(*root);
    EXPECT_EQ(dc.callsOf(DrawCall::Kind::Text).size(), 2u);
    const auto bands = dc.callsOf(DrawCall::Kind::Polygon);
    ASSERT_EQ(bands.size(), 1u);
    // A sloped band: half thickness s/3 around the line between the stem ends.
    EXPECT_EQ(bands[0].points[0], (Point{lx(60 + H / 2), top - s - s / 3}));
    EXPECT_EQ(bands[0].points[1], (Point{lx(120 + H / 2), top - 2 * s - s / 3}));

    // A head set beside the stem (shift 1) puts an up stem on its left.
    dc.clear();
    eighth->m_beamCount = 0;
    eighth->m_beamIndex = 0;
    eighth->m_stemShift = 1;
    eighth->draw(*root);
    ASSERT_FALSE(linesDrawn().empty());
    EXPECT_EQ(linesDrawn()[0].points[0].x, lx(60 - H + H / 2));
}

TEST_F(StaffMarksTest, AColumnEightNoteTakesItsBeamsFromTheNextNoteOrDrawsSix)
{
    // Column 8 notes are not in the fixture dictionary: the entry is borrowed.
    makeScore().measure({{codes::note(4, 3), codes::note(1, 3), BarLine, LineChange}});
    layOut();
    GlBar& bar = barOf(0, 1, 0);
    DiWord column8 = *placedAt(1, 0).getEntry();
    column8.code = makeSymbolCode(eDNote, 4, 8);
    auto note = noteMark(placedAt(1, 0), bar, 60, 3 * s, GlMark_Note::kStemUp);
    note->m_word = &column8;
    note->m_beamCount = 2;
    note->m_beamIndex = 1;
    note->m_lastStemX = 120;
    note->m_lastStemEndY = -s;
    note->draw(*root);
    // The next note is an eighth (column 3): one beam.
    EXPECT_EQ(dc.count(DrawCall::Kind::Polygon), 1u);

    builder->score().getPart(0, 0)->removeSymbolAt(1);
    dc.clear();
    note->draw(*root);
    EXPECT_EQ(dc.count(DrawCall::Kind::Polygon), 6u);
}

TEST_F(StaffMarksTest, ANoteOutsideTheBarsIsDrawnFromXZeroOfItsOwnLine)
{
    makeScore().measure({{codes::note(4, 2), BarLine, LineChange}});
    builder->score().getPart(0, 0)->markChanged();
    relayout();
    root->setOutput(&view, dc);
    GlSymbol& placed = placedAt(1, 0);
    ASSERT_TRUE(placed.getFlags() & GlSymbol::kChangedFlag);
    GlBar& bar = barOf(0, 1, 480);
    auto note = noteMark(placed, bar, 30, 2 * s, GlMark_Note::kStemUp);
    note->draw(*root);
    const auto texts = dc.callsOf(DrawCall::Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].points[0], (Point{lx(30), staffTop(1) + 2 * s}));
}

TEST_F(StaffMarksTest, ASlurOnOneLineIsOneCurveBetweenTheHeads)
{
    layOutTwoLines();
    GlBar& bar = barOf(0, 1, 48);
    auto first = noteMark(placedAt(1, 0), bar, 40, 3 * s, GlMark_Note::kStemUp);
    auto second = noteMark(placedAt(1, 1), bar, 200, 3 * s, GlMark_Note::kStemUp);
    GlMark_Slur slur;
    slur.setNotes(first.get(), second.get());
    slur.layout();
    // Stems up: the slur goes below, from the notes' bottom bounds.
    const GlM_Curve& curve = *dynamic_cast<GlM_Curve*>(slur.firstElem());
    EXPECT_EQ(curve.p(0), (Point{40, 3 * s + s / 2}));
    EXPECT_EQ(curve.p(3), (Point{200, 3 * s + s / 2}));
    EXPECT_EQ(curve.p(1).y, 3 * s + s / 2 + 2 * s);

    slur.draw(*root);
    const auto paths = dc.callsOf(DrawCall::Kind::Path);
    ASSERT_EQ(paths.size(), 1u);
    const int top = staffTop(1);
    EXPECT_EQ(paths[0].points[0], (Point{lx(48 + 40), top + 3 * s + s / 2}));
    EXPECT_EQ(paths[0].points[3], (Point{lx(48 + 200), top + 3 * s + s / 2}));
}

TEST_F(StaffMarksTest, ASlurOverTwoLinesIsDrawnInAPiecePerLine)
{
    layOutTwoLines();
    GlBar& firstBar = barOf(0, 1, 48, 4);
    GlBar& secondBar = barOf(1, 2, 0);
    auto first = noteMark(placedAt(1, 1), firstBar, 40, s, GlMark_Note::kStemDown);
    auto last = noteMark(placedAt(2, 0), secondBar, 60, s, GlMark_Note::kStemDown);
    GlMark_Slur slur;
    slur.setNotes(first.get(), last.get());
    slur.layout();
    slur.draw(*root);

    const auto paths = dc.callsOf(DrawCall::Kind::Path);
    ASSERT_EQ(paths.size(), 2u);
    // Stems down: above the notes, from their top bounds (s/2 above the heads).
    const int y = s - s / 2;
    const GlM_Curve& curve = *dynamic_cast<GlM_Curve*>(slur.firstElem());
    // On the first line from the note to the end of its bar (4 cells after
    // its piece); the third point lands there and the last keeps its distance.
    EXPECT_EQ(paths[0].points[0], (Point{lx(48 + 40), staffTop(1) + y}));
    EXPECT_EQ(paths[0].points[2].x, lx(48 + 4 * 48));
    EXPECT_EQ(paths[0].points[3].x - paths[0].points[2].x, curve.p(3).x - curve.p(2).x);
    // On the second line from 5 s before the line start to the note.
    EXPECT_EQ(paths[1].points[0], (Point{lx(-5 * s), staffTop(2) + y}));
    EXPECT_EQ(paths[1].points[3], (Point{lx(0 + 60), staffTop(2) + y}));
}

TEST_F(StaffMarksTest, ACrescendoOpensFromTheStartNoteToTheEndNote)
{
    layOutTwoLines();
    GlBar& bar = barOf(0, 1, 48);
    auto first = noteMark(placedAt(1, 0), bar, 40, 3 * s, GlMark_Note::kStemUp);
    auto second = noteMark(placedAt(1, 1), bar, 200, s, GlMark_Note::kStemDown);
    GlMark_Cres cres;
    cres.m_symbol = &placedAt(1, 0);
    cres.setNotes(first.get(), second.get(), 40);
    cres.layout();
    cres.draw(*root);
    // y: the lower of the two bottoms (D5: s + 4 s) plus 2 s; the end lengthened by 3/4 of 40.
    const int y = staffTop(1) + 5 * s + 2 * s;
    ASSERT_EQ(linesDrawn().size(), 2u);
    EXPECT_TRUE(hasLine({lx(48 + 40), y + s}, {lx(48 + 200 + 30), y}));
    EXPECT_TRUE(hasLine({lx(48 + 40), y + s}, {lx(48 + 200 + 30), y + 2 * s}));
}

TEST_F(StaffMarksTest, ATripletBracketsItsNotesAndBeamsThem)
{
    makeScore().measure({{codes::note(4, 3), codes::note(5, 3), codes::note(6, 3), BarLine, LineChange}});
    layOut();
    GlBar& bar = barOf(0, 1, 0);
    std::vector<std::shared_ptr<GlMark_Note>> notes;
    std::vector<GlSymbol*> placed;
    // The first head stands at x 0: a real position, which keeps its bracket.
    for (int i = 0; i < 3; ++i) {
        placed.push_back(&placedAt(1, i));
        notes.push_back(noteMark(placedAt(1, i), bar, i * 60, 3 * s - i * s / 2, GlMark_Note::kStemUp, "oeE"));
    }
    auto triplet = std::make_shared<GlMark_Triplet>();
    triplet->m_symbol = placed[0];
    triplet->setNote(notes[0].get());
    ASSERT_EQ(triplet->setNotes(placed, 3, 3), 1);
    triplet->layout();
    EXPECT_EQ(triplet->m_placement, 1);
    EXPECT_TRUE(triplet->m_notes.empty());
    // One beam group of three; the first holds the last stem.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(notes[static_cast<std::size_t>(i)]->m_beamCount, 3);
        EXPECT_EQ(notes[static_cast<std::size_t>(i)]->m_beamIndex, i + 1);
    }
    EXPECT_EQ(notes[0]->m_lastStemX, 120);
    // The number, two hooks and two segments.
    ASSERT_EQ(triplet->elemCount(), 5);
    triplet->draw(*root);
    const auto texts = dc.callsOf(DrawCall::Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "3");
    EXPECT_EQ(linesDrawn().size(), 4u);
    // The bracket stays above the staff: both ends at or above -s.
    const auto& hook = *dynamic_cast<GlM_Line*>(triplet->elemAt(1));
    EXPECT_LE(hook.from().y, -s);
    EXPECT_EQ(hook.to().y, hook.from().y + s);
    // Stems end s below the bracket line.
    EXPECT_EQ(notes[0]->m_stemEndY, hook.from().y + s);
}

TEST_F(StaffMarksTest, ATupletWhoseCountDiffersFromItsNumberKeepsItsFlags)
{
    makeScore().measure({{codes::note(4, 3), codes::note(5, 3), BarLine, LineChange}});
    layOut();
    GlBar& bar = barOf(0, 1, 0);
    std::vector<GlSymbol*> placed{&placedAt(1, 0), &placedAt(1, 1)};
    auto a = noteMark(*placed[0], bar, 0, 3 * s, GlMark_Note::kStemDown, "oeE");
    auto b = noteMark(*placed[1], bar, 60, 3 * s, GlMark_Note::kStemDown, "oeE");
    GlMark_Triplet triplet;
    ASSERT_EQ(triplet.setNotes(placed, 2, 3), 1);
    triplet.layout();
    EXPECT_EQ(triplet.m_placement, 0);
    EXPECT_EQ(a->m_beamCount, 0);
    EXPECT_EQ(b->m_beamIndex, 2);
    EXPECT_EQ(a->m_lastStemX, GlMark::kUnset);
    // Below the notes: the bracket is at or below the bottom line.
    EXPECT_GE(dynamic_cast<GlM_Line*>(triplet.elemAt(1))->from().y, 4 * s);
    // A missing placed symbol refuses the group.
    std::vector<GlSymbol*> missing{placed[0], nullptr};
    EXPECT_EQ(GlMark_Triplet().setNotes(missing, 2, 3), 0);
}

TEST_F(StaffMarksTest, AnOctaveShiftShowsItsTextADottedLineAndAHook)
{
    struct Case {
        int shift;
        std::string text;
        int dottedStart;  // after the text position
        int hook;         // the hook's direction
    };
    const std::vector<Case> cases{{-8, "8va", 3 * s, s}, {-15, "15ma", 4 * s, s}, {8, "8vb", 3 * s, -s},
                                  {15, "15mb", 4 * s, -s}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shift);
        layOutTwoLines();
        GlBar& bar = barOf(0, 1, 48);
        auto first = noteMark(placedAt(1, 0), bar, 40, 3 * s, GlMark_Note::kStemUp);
        auto last = noteMark(placedAt(1, 1), bar, 200, s, GlMark_Note::kStemDown);
        builder->score().getPart(0, 0)->getSymbol(0)->getNoteState()->m_octave_sign = c.shift;
        GlMark_OctaveShift shift;
        shift.setNotes(first.get(), last.get());
        shift.layout();
        ASSERT_EQ(shift.elemCount(), 4);
        shift.draw(*root);
        const auto texts = dc.callsOf(DrawCall::Kind::Text);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, c.text);
        const int textX = texts[0].points[0].x;
        const auto lines = linesDrawn();
        ASSERT_EQ(lines.size(), 3u);
        // The dotted line (dotted pen) from its start to the end note.
        EXPECT_EQ(lines[0].pen.style, gdi::PenStyle::Dot);
        EXPECT_EQ(std::min(lines[0].points[0].x, lines[0].points[1].x), textX + c.dottedStart);
        EXPECT_EQ(std::max(lines[0].points[0].x, lines[0].points[1].x), lx(48 + 200));
        // Above the notes for 8va and 15ma: 2 s over the highest top.
        const int lineY = lines[0].points[0].y;
        const int expectedY = c.shift < 0 ? staffTop(1) + 3 * s - 4 * s - 2 * s : staffTop(1) + s + 4 * s + 2 * s;
        EXPECT_EQ(lineY, expectedY);
        EXPECT_TRUE(hasLine({lx(48 + 200 + s), lineY}, {lx(48 + 200 + s), lineY + c.hook}));
    }
}

TEST_F(StaffMarksTest, AnOctaveShiftOverTwoLinesRepeatsItsTextInParentheses)
{
    layOutTwoLines();
    GlBar& firstBar = barOf(0, 1, 48);
    GlBar& secondBar = barOf(1, 2, 0);
    auto first = noteMark(placedAt(1, 0), firstBar, 40, 3 * s, GlMark_Note::kStemUp);
    auto last = noteMark(placedAt(2, 0), secondBar, 200, 3 * s, GlMark_Note::kStemUp);
    builder->score().getPart(0, 0)->getSymbol(0)->getNoteState()->m_octave_sign = -8;
    GlMark_OctaveShift shift;
    shift.setNotes(first.get(), last.get());
    shift.layout();
    shift.draw(*root);
    const auto texts = dc.callsOf(DrawCall::Kind::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "8va");
    EXPECT_EQ(texts[1].text, "(8va)");
    EXPECT_EQ(texts[1].points[0].x, lx(0));
    // The element keeps its laid-out text.
    EXPECT_EQ(dynamic_cast<GlM_String*>(shift.firstElem())->getText(), "8va");
    // First line: the dotted line runs to the line's end (32 cells) less s;
    // second line: from 5 s to the end note, then the end segment and hook.
    const auto lines = linesDrawn();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(std::max(lines[0].points[0].x, lines[0].points[1].x), lx(32 * 48 - s));
    EXPECT_EQ(std::min(lines[1].points[0].x, lines[1].points[1].x), lx(5 * s));
    EXPECT_EQ(std::max(lines[1].points[0].x, lines[1].points[1].x), lx(200));
}

TEST_F(StaffMarksTest, AStaffMarkDrawsAtItsLinesStaffTopAndThenTheNextMark)
{
    layOutTwoLines();
    GlMark_Staff staff;
    staff.m_line = &musicLine(1);
    staff.addElem(std::make_unique<GlM_Line>(0, 0, 100, 0));
    auto next = std::make_shared<GlMark_Staff>();
    next->m_line = &musicLine(2);
    next->addElem(std::make_unique<GlM_Line>(0, 4 * s, 100, 4 * s));
    staff.m_nextMark = next;
    staff.draw(*root);
    EXPECT_TRUE(hasLine({lx(0), staffTop(1)}, {lx(100), staffTop(1)}));
    EXPECT_TRUE(hasLine({lx(0), staffTop(2) + 4 * s}, {lx(100), staffTop(2) + 4 * s}));
}

} // namespace
