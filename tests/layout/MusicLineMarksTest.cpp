// The own marks of a music line: the key signature in force where the line
// starts, the score's time signature on the first line of a part, and the line
// that joins the staves of the parts, with the print's brackets and braces.

#include "LayoutFixture.h"

#include "layout/marks/GlMark_Staff.h"
#include "layout/marks/StaffGeometry.h"
#include "layout/print/FineLayout.h"

#include "model/dictionary/SymbolDictionary.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "support/ExtendedDictionary.h"
#include "support/FakePrinterPages.h"

#include <optional>

namespace {

using codes::BarLine;
using codes::LineChange;

// One staff space in drawing units. The five lines of a staff span 4 * s = 64.
constexpr int s = 16;
// 21 * 16 = 336, the distance left of the origin at which the join stands in the ordinary view.
// The staff print takes its own width from the fine layout instead.
constexpr int kLeftArea = 21 * s;
// The last two arguments match the {0, 2} key of the "3/4" entry the fixture puts in the
// dictionary, so this code finds the text "34".
constexpr SymbolCode kThreeFour = makeSymbolCode(eDTime, 0, 2);

// Builds one dictionary line for a sign. The text is what the tests later read back from the
// strings of the line's marks.
std::string sign(const char* name, const char* text)
{
    return fixtureEntryLine(name, "13", name, name, 1, false, text, 0);
}

class MusicLineMarksTest : public LayoutTest {
protected:
    // Lays the translated score out for the staff print (two measures a line).
    void layOutForPrint()
    {
        translateAll();
        builder->layout();
        ASSERT_EQ(layoutForPrint(builder->score(), fine, 1, 4, 0, 2), 1);
        view.staffPrint = true;
        root = std::make_unique<GlLayout>(&view);
        root->setFineLayout(&fine);
        document.layout = root.get();
        root->relayout();
    }

    // Swaps in a dictionary with key, time and bar line signs. The base fixture is already built
    // when this body runs, so the reset here discards what was loaded before and the tests see the
    // extended entries.
    MusicLineMarksTest()
    {
        std::map<int, ReplacedKind> kinds;
        kinds[eDKey] = {2, 1, {{{0, 0}, sign("sharps", "#")}, {{1, 0}, sign("flats", "b")}}};
        kinds[eDTime] = {1, 3, {{{0, 2}, sign("3/4", "34")}}};
        kinds[eDEndLine] = {1, 2, {{{0, 0}, sign("double", "D")}, {{0, 1}, sign("final", "F")}}};
        m_files.writeDictionary(extendedFixtureCsv(kinds));
        m_files.writeExplanations();
        SymbolDictionary::reset();
        EXPECT_EQ(SymbolDictionary::instance().loadFrom(m_files.folder()), 1);
    }

    // Every part-measure translated.
    void translateAll()
    {
        Score& score = builder->score();
        for (int m = 0; m < score.getMeasureCount(); ++m)
            for (int p = 0; p < score.getPartCount(); ++p)
                score.setPartChanged(m, p, false);
    }
    // The index-th music line in document order.
    GlL_Music& musicLine(std::size_t index)
    {
        std::vector<GlL_Music*> music;
        for (GlLine* line : lines())
            if (line->getKind() == GlLine::kMusicLine)
                music.push_back(static_cast<GlL_Music*>(line));
        // Records a readable failure; at() below then throws for a missing line instead of reading
        // past the end.
        EXPECT_LT(index, music.size());
        return *music.at(index);
    }
    // The strings of the line's own marks, in order.
    static std::vector<const GlM_String*> strings(GlL_Music& line)
    {
        std::vector<const GlM_String*> found;
        for (const auto& mark : line.marks().marks())
            for (GlM_Elem* elem = mark ? mark->firstElem() : nullptr; elem; elem = elem->next())
                if (auto* text = dynamic_cast<const GlM_String*>(elem))
                    found.push_back(text);
        return found;
    }
    // The vertical lines of the line's own marks.
    static std::vector<const GlM_Line*> verticals(GlL_Music& line)
    {
        std::vector<const GlM_Line*> found;
        for (const auto& mark : line.marks().marks())
            for (GlM_Elem* elem = mark ? mark->firstElem() : nullptr; elem; elem = elem->next())
                if (auto* stroke = dynamic_cast<const GlM_Line*>(elem); stroke && stroke->from().x == stroke->to().x)
                    found.push_back(stroke);
        return found;
    }

    DictionaryFiles m_files;
    FakePrinterPages printer;
    // Declared after the printer so that it is destroyed first, and the slot never points at a
    // dead fake.
    seams::ServiceSlot<PrinterPages>::Scoped printerGuard = layout_services::printer().scopedInstall(printer);
    FineLayout fine;
};

TEST_F(MusicLineMarksTest, EachLineStartsWithTheKeyInForceAndOnlyThePartsFirstLineWithTheTime)
{
    makeScore().header({kThreeFour, LineChange});
    builder->measure({{codes::note(4, 2), BarLine, LineChange}}).measure({{codes::note(4, 2), BarLine, LineChange}});
    Score& score = builder->score();
    for (int m = 0; m < 2; ++m) {
        // Set on both measures, since each ends in a line change and so starts a music line of its
        // own.
        score.getPart(m, 0)->getStartMode().m_key_kind = 1;  // flats
        score.getPart(m, 0)->getStartMode().m_key_count = 2;
    }
    translateAll();
    relayout();
    ASSERT_EQ(root->getMusicLineCount(), 2);

    // The first line: two flats, then the time signature's halves at -2S.
    const auto first = strings(musicLine(0));
    // Two flats plus two halves of the time: its text "34" is split into a string for "3" and one
    // for "4".
    ASSERT_EQ(first.size(), 2u + 2u);  // flats, time (this dictionary has no clef glyphs)
    for (int i = 0; i < 2; ++i) {
        const gdi::Point at = keySignatureAccidentalPos(1, 0, 0, i, s / 2, 2);
        EXPECT_EQ(first[i]->getText(), "b");
        EXPECT_EQ(first[i]->pos(), at) << i;
    }
    // With two accidentals the first stands at -8 - 80 = -88 and the second one space further
    // right, at -72.
    EXPECT_EQ(first[0]->pos().x, -(s / 2) - 5 * s) << "the first of two accidentals stands leftmost";
    EXPECT_EQ(first[2]->getText(), "3");
    EXPECT_EQ(first[2]->pos(), (gdi::Point{-2 * s, s}));
    EXPECT_EQ(first[3]->getText(), "4");
    EXPECT_EQ(first[3]->pos(), (gdi::Point{-2 * s, 3 * s}));

    // The second line: indented by 5S, the key again, no time signature.
    const auto second = strings(musicLine(1));
    ASSERT_EQ(second.size(), 2u);
    // The indent moves the first flat from -88 to -88 + 80 = -8; heights stay the same.
    EXPECT_EQ(second[0]->pos().x, first[0]->pos().x + 5 * s);
    EXPECT_EQ(second[1]->pos().y, first[1]->pos().y);
}

TEST_F(MusicLineMarksTest, AChangedMeasureOrAKeyWithoutAccidentalsDrawsNoKeySignature)
{
    struct Case {
        int keyKind;
        bool changed;
        std::size_t strings;  // the sharps (this dictionary has no clef glyphs)
    };
    // Three sharps are drawn only once the measure is translated. Kind 2 draws nothing, even with
    // the count set to 3.
    const Case cases[] = {{0, false, 3}, {0, true, 0}, {2, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyKind);
        makeScore();
        builder->measure({{codes::note(4, 2), BarLine, LineChange}});
        builder->score().getPart(0, 0)->getStartMode().m_key_kind = static_cast<std::uint16_t>(c.keyKind);
        builder->score().getPart(0, 0)->getStartMode().m_key_count = 3;
        // Skipping this leaves the measure flagged as changed.
        if (!c.changed)
            translateAll();
        relayout();
        EXPECT_EQ(strings(musicLine(0)).size(), c.strings);
    }
}

TEST_F(MusicLineMarksTest, TheFirstPartsStaffIsJoinedToTheLastStaffBelowIt)
{
    makeScore({0, 0});
    builder->measure({{codes::note(4, 2), BarLine, LineChange}, {codes::note(4, 2), BarLine, LineChange}});
    translateAll();
    relayout();
    GlL_Music& upper = musicLine(0);
    GlL_Music& lower = musicLine(1);
    ASSERT_EQ(upper.getPart(), 0);
    ASSERT_EQ(lower.getPart(), 1);
    const auto joins = verticals(upper);
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins[0]->from(), (gdi::Point{-kLeftArea, 0}));
    // From this staff's top line to the bottom line of the lower staff.
    EXPECT_EQ(joins[0]->to().y, lower.lineY() + 4 * s - upper.lineY());
    EXPECT_TRUE(verticals(lower).empty());

    // One staff, or a staff and its lyrics, are not joined.
    for (const std::vector<int>& kinds : {std::vector<int>{0}, std::vector<int>{0, 5}}) {
        // Gives each part the same measure, so only the part kinds decide whether a join appears.
        makeScore(kinds);
        builder->measure(std::vector<ScoreBuilder::Codes>(kinds.size(), {codes::note(4, 2), BarLine, LineChange}));
        translateAll();
        relayout();
        EXPECT_TRUE(verticals(musicLine(0)).empty()) << kinds.size();
    }
}

TEST_F(MusicLineMarksTest, InTheStaffPrintTheJoinCarriesTheSystemsBracketsAndBraces)
{
    makeScore({0, 0, 2, 3});
    builder->measure(std::vector<ScoreBuilder::Codes>(4, {codes::note(4, 2), BarLine, LineChange}));
    layOutForPrint();
    ASSERT_EQ(fine.braces().size(), 2u);

    GlL_Music* first = nullptr;
    std::vector<GlL_Music*> others;
    for (GlLine* line : lines()) {
        if (line->getKind() != GlLine::kMusicLine)
            continue;
        // Only the first line of part 0 is expected to carry the join; the other music lines are
        // collected to check that they have no vertical strokes.
        if (line->getPart() == 0 && !first)
            first = static_cast<GlL_Music*>(line);
        else
            others.push_back(static_cast<GlL_Music*>(line));
    }
    ASSERT_NE(first, nullptr);
    const int left = fine.leftAreaWidth();
    // The first staff draws the join, each bracket as a thick bar with its two
    // end glyphs, and each brace as two glyphs sized by its height.
    const auto joins = verticals(*first);
    // The plain join comes first, then the bracket's bar. The brace adds no vertical stroke
    // because it is made of glyphs alone.
    ASSERT_EQ(joins.size(), 2u);
    EXPECT_EQ(joins[0]->from(), (gdi::Point{-left, 0}));
    EXPECT_EQ(joins[0]->to(), (gdi::Point{-left, fine.lastStaffBottom()}));
    const Brace& bracket = fine.braces()[0];
    const Brace& brace = fine.braces()[1];
    EXPECT_EQ(joins[1]->getStyle(), GlM_Line::kThickBar);
    EXPECT_EQ(joins[1]->from(), (gdi::Point{-left - s, bracket.top}));
    EXPECT_EQ(joins[1]->to(), (gdi::Point{-left - s, bracket.bottom}));

    std::vector<const GlM_String*> glyphs;
    for (const GlM_String* text : strings(*first))
        if (static_cast<unsigned char>(text->getText()[0]) >= 181)
            glyphs.push_back(text);
    ASSERT_EQ(glyphs.size(), 4u);
    EXPECT_EQ(static_cast<unsigned char>(glyphs[0]->getText()[0]), 182);
    EXPECT_EQ(glyphs[0]->pos(), (gdi::Point{-left - s / 4, bracket.top}));
    EXPECT_EQ(static_cast<unsigned char>(glyphs[1]->getText()[0]), 181);
    EXPECT_EQ(glyphs[1]->pos(), (gdi::Point{-left - s / 4, bracket.bottom}));
    // The two brace glyphs stand a quarter of the height in from its ends. For a brace 160 high
    // they are at top + 40 and bottom - 40, and the upper one is 80 wide and 20 high.
    const int d = brace.bottom - brace.top;
    EXPECT_EQ(static_cast<unsigned char>(glyphs[2]->getText()[0]), 183);
    EXPECT_EQ(glyphs[2]->pos(), (gdi::Point{-left - s / 2, brace.top + d / 4}));
    EXPECT_EQ(glyphs[2]->getWidth(), d / 2);
    EXPECT_EQ(glyphs[2]->getHeight(), d / 8);
    EXPECT_EQ(static_cast<unsigned char>(glyphs[3]->getText()[0]), 184);
    EXPECT_EQ(glyphs[3]->pos(), (gdi::Point{-left - s / 2, brace.bottom - d / 4}));
    for (GlL_Music* other : others)
        EXPECT_TRUE(verticals(*other).empty()) << other->getPart();
    // The staff lines run across the printed line.
    const GlM_Line* staffLine = dynamic_cast<const GlM_Line*>(first->marks().marks().front()->firstElem());
    ASSERT_NE(staffLine, nullptr);
    EXPECT_EQ(staffLine->to().x, -left + fine.getLineWidth());
}

// When both parts have a bar line at the same place, the upper one is drawn down to the last
// staff. A lower bar of the same kind then gets no mark, while a double bar under a single one
// keeps its own two lines on its own staff.
TEST_F(MusicLineMarksTest, InTheStaffPrintTheFirstStaffDrawsTheBarLinesThatEveryPartHas)
{
    constexpr SymbolCode kDouble = makeSymbolCode(eDEndLine, 0, 0);
    struct Case {
        const char* name;
        SymbolCode upperBar;
        std::optional<SymbolCode> lowerBar;
        int upperLines;   // vertical lines of the upper bar mark
        bool systemHigh;  // the upper bar runs through the system
        int lowerLines;   // -1: the lower bar symbol has no mark
    };
    const Case cases[] = {
        {"single bars in both", BarLine, BarLine, 1, true, -1},
        {"no bar line below", BarLine, std::nullopt, 1, false, -1},
        {"double bars in both", kDouble, kDouble, 2, true, -1},
        {"a double bar below a single one", BarLine, kDouble, 1, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeScore({0, 0});
        ScoreBuilder::Codes lower{codes::note(4, 2)};
        if (c.lowerBar)
            lower.push_back(*c.lowerBar);
        lower.push_back(LineChange);
        builder->measure({{codes::note(4, 2), c.upperBar, LineChange}, lower});
        layOutForPrint();
        const ScPart& upperPart = *builder->score().getPart(0, 0);
        // Index 1 is the bar line, after the note at index 0.
        const GlSymbol* upperPlaced = placedSymbol(*upperPart.getSymbol(1));
        ASSERT_NE(upperPlaced, nullptr);
        const GlMark* upperMark = upperPlaced->getMark();
        ASSERT_NE(upperMark, nullptr);
        int lines = 0;
        for (GlM_Elem* elem = upperMark->firstElem(); elem; elem = elem->next(), ++lines)
            EXPECT_EQ(static_cast<const GlM_Line*>(elem)->to().y, c.systemHigh ? fine.lastStaffBottom() : 4 * s);
        EXPECT_EQ(lines, c.upperLines);
        // Without this, a bar through the system and one on a single staff could end at the same
        // height, and the check above would prove nothing.
        EXPECT_GT(fine.lastStaffBottom(), 4 * s);
        // With no bar line below, index 1 of the lower part is the line change, so there is no bar
        // mark to look at.
        if (!c.lowerBar)
            continue;
        const GlSymbol* lowerPlaced = placedSymbol(*builder->score().getPart(0, 1)->getSymbol(1));
        ASSERT_NE(lowerPlaced, nullptr);
        const GlMark* lowerMark = lowerPlaced->getMark();
        if (c.lowerLines < 0) {
            EXPECT_EQ(lowerMark, nullptr);
            continue;
        }
        ASSERT_NE(lowerMark, nullptr);
        EXPECT_EQ(static_cast<const GlM_Line*>(lowerMark->firstElem())->to().y, 4 * s);
    }
}


TEST_F(MusicLineMarksTest, EveryStaffRunsAsFarAsTheLongestLineReaches)
{
    // A short first line, then a line longer than the page is wide: the
    // staff of the first line is built before the long line is, yet reaches
    // as far.
    makeScore();
    ScoreBuilder::Codes longMeasure(40, codes::note(4, 2));
    longMeasure.push_back(BarLine);
    longMeasure.push_back(LineChange);
    builder->measure({{codes::note(4, 2), BarLine, LineChange}});
    builder->measure({longMeasure});
    translateAll();
    relayout();
    const int perLine = root->getCellsPerLine();
    ASSERT_GE(root->getLongestLineExtended(), perLine) << "the fixture needs a line longer than the page";
    // Whole page widths, rounded down, plus two more. With 32 cells a line and a longest line of
    // 45, that is 32 * (1 + 2) = 96 cells, times the cell pitch.
    const int reach = perLine * (root->getLongestLineExtended() / perLine + 2) * metrics().cellPitch;
    std::size_t music = 0;
    for (GlLine* line : lines()) {
        if (line->getKind() != GlLine::kMusicLine)
            continue;
        SCOPED_TRACE(testing::Message() << "music line " << music++);
        int right = 0;
        // The furthest right end among the horizontal strokes is taken as the staff's reach.
        for (const auto& mark : static_cast<GlL_Music&>(*line).marks().marks())
            for (GlM_Elem* elem = mark ? mark->firstElem() : nullptr; elem; elem = elem->next())
                if (auto* stroke = dynamic_cast<const GlM_Line*>(elem); stroke && stroke->from().y == stroke->to().y)
                    right = std::max(right, stroke->to().x);
        EXPECT_EQ(right, reach);
    }
    // Makes sure the loop really checked both the short and the long line.
    EXPECT_EQ(music, 2u);
}

} // namespace
