/*
 * Checks how the layout cuts a score's symbols into lines, pages and blocks, and how finished
 * lines answer questions about their symbols and cells. A test builds a small score with
 * ScoreBuilder, calls layout() on it, and then reads the result through CurrentScore, so the
 * builder's score has to be the current one while the assertions run. The later tests change
 * symbols after a layout: some lay the score out again and compare the outcome with expected ids
 * or with a full re-read, others ask the existing lines without a new cut. Line numbers run on
 * through page-top, header and music lines, which is why the expected numbers skip one at a page
 * start.
 */
#include "model/score/CurrentScore.h"
#include "model/lines/ScBPrinterLayout.h"
#include "model/lines/ScLayout.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"
#include "model/dictionary/SymbolDictionary.h"

#include "support/FixtureDictionary.h"
#include "support/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// googletest makes a new fixture object for each test, and the dictionary member is built before
// the test body runs and destroyed after it. A ScoreBuilder local to the body therefore never
// outlives the dictionary its symbols take their entries from.
class ScLayoutTest : public testing::Test {
protected:
    // Returns a reference to the live layout, not a snapshot. A test that wants to compare two
    // builds must copy the first one before it lays out again.
    static const ScLayout& layout() { return *CurrentScore::layout(); }
    static std::vector<const ScLayoutLine*> musicLines()
    {
        // The pointers lead into the blocks of the live layout, so they should be fetched again
        // after a new layout. Header and page-top lines are left out, while a blank line between
        // blocks is included because it belongs to a block.
        std::vector<const ScLayoutLine*> lines;
        for (const ScLayoutBlock& block : layout().getBlocks())
            for (const ScLayoutLine& line : block.lines())
                lines.push_back(&line);
        return lines;
    }
    // page counts from 0. lineInPage is 0 for the page's top line and from 1 on for the lines
    // below it, while number counts through the whole score without starting again on a new page.
    static void expectLine(const ScLayoutLine& line, int page, int lineInPage, int number)
    {
        EXPECT_EQ(line.getPage(), page) << "line " << number;
        EXPECT_EQ(line.getLineInPage(), lineInPage) << "line " << number;
        EXPECT_EQ(line.getLineNumber(), number);
    }

    // Every test starts from the embosser's default page: 22 lines of 32 cells.
    FixtureDictionary dictionary;
};

TEST_F(ScLayoutTest, LinesFillThePageAndTheNextPageBeginsWithItsTopLine)
{
    ScoreBuilder builder;
    builder.header({codes::letter(0), codes::LineChange}).header({codes::letter(1), codes::LineChange}).lines(30).layout();

    ASSERT_EQ(layout().getHeaderLines().size(), 2u);
    expectLine(layout().getHeaderLines()[0], 0, 1, 1);
    expectLine(layout().getHeaderLines()[1], 0, 2, 2);
    const auto lines = musicLines();
    ASSERT_EQ(lines.size(), 30u);
    for (int i = 0; i < 19; ++i)
        expectLine(*lines[static_cast<std::size_t>(i)], 0, 3 + i, 3 + i);
    for (int i = 19; i < 30; ++i)
        expectLine(*lines[static_cast<std::size_t>(i)], 1, i - 18, i + 4);

    ASSERT_EQ(layout().getPageTopLines().size(), 2u);
    expectLine(layout().getPageTopLines()[0], 0, 0, 0);
    expectLine(layout().getPageTopLines()[1], 1, 0, 22);
    EXPECT_EQ(builder.score().getPageTopCount(), 2);
    // A music line names its first and last symbol.
    EXPECT_EQ(lines[0]->getFirstId(), (SymbolID{0, 0, 1}));
    EXPECT_EQ(lines[0]->getLastId(), (SymbolID{0, 0, 2}));
}

TEST_F(ScLayoutTest, ANonOutputLineLetsItsPageHoldOneMoreLine)
{
    ScoreBuilder builder;
    builder.header({codes::letter(0), codes::LineChange}).header({codes::letter(1), codes::LineChange}).lines(30);
    // The mask 0xfffe clears the lowest bit of the line change that ends the first header line,
    // which takes that line out of the output. It has to be set before layout(), since it changes
    // how the page is filled.
    builder.score().getPart(-1, 0)->getSymbols().back()->m_output_mask = 0xfffe;
    builder.layout();
    const auto lines = musicLines();
    expectLine(*lines[19], 0, 22, 22);
    expectLine(*lines[20], 1, 1, 24);
    expectLine(layout().getPageTopLines()[1], 1, 0, 23);
    EXPECT_FALSE(layout().getHeaderLines()[0].isOutputLine());
    EXPECT_TRUE(layout().getHeaderLines()[1].isOutputLine());
}

TEST_F(ScLayoutTest, APageChangeEndsThePage)
{
    ScoreBuilder builder;
    builder.lines(4).measure({{codes::note(1, 3), codes::PageChange}}).lines(2).layout();
    const auto lines = musicLines();
    expectLine(*lines[4], 0, 5, 5);
    expectLine(*lines[5], 1, 1, 7); // number 6 is the top line of page 1
    expectLine(layout().getPageTopLines()[1], 1, 0, 6);
    EXPECT_EQ(layout().findPageEndLine(builder.score(), 1), 5);
    EXPECT_EQ(layout().findPageEndLine(builder.score(), 6), 8); // none after: the last block line
}

TEST_F(ScLayoutTest, ABlankLineSeparatesBlocksUnlessABlockEndsThePage)
{
    const std::vector<ScoreBuilder::Codes> firstBlock{{codes::note(0, 3), codes::BlockChange},
                                                      {codes::note(1, 3), codes::BlockChange}};
    const std::vector<ScoreBuilder::Codes> secondBlock{{codes::note(2, 3), codes::LineChange},
                                                       {codes::note(3, 3), codes::LineChange}};
    {
        ScoreBuilder builder({kStaffPart, kStaffPart});
        builder.blankLines(1).measure(firstBlock).measure(secondBlock).layout();
        ASSERT_EQ(layout().getBlocks().size(), 2u);
        // Two music lines, one for each part, and the blank line as third. The blank line is kept
        // at the end of the block it follows, not at the start of the next one.
        const auto& block = layout().getBlocks()[0].lines();
        ASSERT_EQ(block.size(), 3u);
        EXPECT_EQ(block[0].getPartNumber(), 0);
        EXPECT_EQ(block[1].getPartNumber(), 1);
        EXPECT_TRUE(block[2].isBlank());
        EXPECT_EQ(block[2].getFirstId(), SymbolID{});
        expectLine(block[2], 0, 3, 3);
        expectLine(layout().getBlocks()[1].lines()[0], 0, 4, 4);
        EXPECT_TRUE(layout().getBlocks()[0].isFirstLineOfPart(1, false));
    }
    // Three lines a page leave room for the top line and two music lines, just what the first
    // block needs. The setting is read when a score is laid out, so it must change before the next
    // builder's layout().
    currentBPrinterSettings().lines = 3;
    {
        ScoreBuilder builder({kStaffPart, kStaffPart});
        builder.blankLines(1).measure(firstBlock).measure(secondBlock).layout();
        // The block ends the page, so no blank line is added: the second block opens page 1 at
        // number 4, directly after that page's top line, number 3.
        EXPECT_EQ(layout().getBlocks()[0].lines().size(), 2u);
        expectLine(layout().getBlocks()[1].lines()[0], 1, 1, 4);
        expectLine(layout().getPageTopLines()[1], 1, 0, 3);
    }
}

TEST_F(ScLayoutTest, TheAutomaticBlankLineWordIsDecidedByThePartStructure)
{
    // word is the value the score holds after the layout. A right hand followed by a left hand
    // gives 0, as does a single part, while the same two hands in reverse order give 1, so the
    // order of the parts matters and not just their kinds.
    struct Case {
        std::vector<int> kinds;
        int word;
    } cases[] = {
        {{kPianoRightHand, kPianoLeftHand}, 0},
        {{kStaffPart, kStaffPart, kStaffPart}, 1},
        {{kStaffPart}, 0},
        {{kPianoLeftHand, kPianoRightHand}, 1},
    };
    for (const Case& c : cases) {
        ScoreBuilder builder(c.kinds);
        std::vector<ScoreBuilder::Codes> block(c.kinds.size(), {codes::note(0, 3), codes::BlockChange});
        // The value 2 asks for the automatic choice. It doesn't survive the layout: the score then
        // reads back 0 or 1, and the end of the first block has to agree with it.
        builder.blankLines(2).measure(block).measure(block).layout();
        EXPECT_EQ(builder.score().getBlankLinesBetweenBlocks(), c.word) << c.kinds.size() << " parts";
        EXPECT_EQ(layout().getBlocks()[0].lines().back().isBlank(), c.word == 1);
    }
}

TEST_F(ScLayoutTest, PageTopPartsFollowThePagesAndCountThePageNumber)
{
    currentBPrinterSettings().lines = 10;
    ScoreBuilder builder;
    builder.lines(40).layout();
    Score& score = builder.score();
    const int pages = musicLines().back()->getPage() + 1;
    // Ten lines a page hold one top line and nine music lines. Forty music lines fill four pages
    // with 36 and leave four for a fifth.
    EXPECT_EQ(pages, 5);
    EXPECT_EQ(score.getPageTopCount(), pages);
    EXPECT_EQ(static_cast<int>(layout().getPageTopLines().size()), pages);

    // Measure -2 holds the page-top parts, with the page index as part index, so getPart(-2, 4) is
    // the top line of the fifth page.
    const ScPart& first = *score.getPart(-2, 0);
    ASSERT_EQ(first.getSymbolCount(), 27 + 3); // 32 cells: 27 spaces, number sign, 1, line change
    EXPECT_EQ(first.countSymbolsOfKind(eDSpace), 27);
    const ScPart& fifth = *score.getPart(-2, 4);
    const int n = fifth.getSymbolCount();
    EXPECT_EQ(fifth.getSymbol(n - 3)->kind(), eDNumberMode);
    EXPECT_EQ(fifth.getSymbol(n - 2)->code(), codes::digit(5));
    EXPECT_EQ(fifth.getSymbol(n - 1)->kind(), eDChangeLine);
    // The part number in the id is not the index by which getPart finds the part: the index is 4
    // here, the id holds 0x4004.
    EXPECT_EQ(fifth.getId().m_part, 0x4004);

    // Fewer pages drop the surplus top-line parts; a rebuild without page
    // fitting leaves them.
    for (int m = score.getMeasureCount() - 1; m >= 12; --m)
        score.getPart(m, 0)->removeAllSymbols();
    score.updateLineLayout(0);
    EXPECT_EQ(score.getPageTopCount(), 5);
    // Measures 0 to 11 still hold one line each: nine fit on page 0 and three go to page 1, which
    // leaves two top lines. Starting at measure -2 brings in the page fitting that the call with 0
    // left out.
    score.updateLineLayout(-2);
    EXPECT_EQ(score.getPageTopCount(), 2);
    EXPECT_EQ(layout().getPageTopLines().size(), 2u);
}

TEST_F(ScLayoutTest, LookupsFindLinesByPositionNumberAndSymbol)
{
    currentBPrinterSettings().lines = 10;
    ScoreBuilder builder;
    builder.header({codes::letter(0), codes::LineChange}).lines(30).layout();
    const Score& score = builder.score();

    const ScLayoutLine* top = layout().findLineAt(3, 0);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->getPage(), 3);
    EXPECT_EQ(top->getLineInPage(), 0);
    EXPECT_EQ(layout().findLineAt(0, 1), nullptr); // header lines are not searched
    ASSERT_NE(layout().findLineAt(1, 2), nullptr);
    // The header line is number 1 and measures 0 to 7 are numbers 2 to 9. The top line of page 1
    // is 10, so place 2 on that page is number 12 and holds measure 9.
    EXPECT_EQ(layout().findLineAt(1, 2)->getLineNumber(), 12);

    EXPECT_EQ(layout().findLineByNumber(1), &layout().getHeaderLines()[0]);
    // The lookup by number does find header and top lines, unlike the lookup by position, which
    // passes over header lines. A number beyond the last line gives null.
    EXPECT_EQ(layout().findLineByNumber(10), &layout().getPageTopLines()[1]);
    EXPECT_EQ(layout().findLineByNumber(12)->getFirstId().m_measure, 9);
    EXPECT_EQ(layout().findLineByNumber(999), nullptr);

    const Symbol& symbol = *score.getPart(9, 0)->getSymbol(0);
    EXPECT_EQ(layout().findLineOfSymbol(score, symbol), layout().findLineByNumber(12));
    const Symbol& headerSymbol = *score.getPart(-1, 0)->getSymbol(0);
    EXPECT_EQ(layout().findLineOfSymbol(score, headerSymbol), &layout().getHeaderLines()[0]);
    EXPECT_EQ(layout().getLinesOfPartMeasure(score, 9, 0), std::vector<int>{12});
    // For measure -2 the part index is a page index: page 2 begins at number 20. A part the score
    // doesn't have gives an empty list.
    EXPECT_EQ(layout().getLinesOfPartMeasure(score, -2, 2), std::vector<int>{20});
    EXPECT_TRUE(layout().getLinesOfPartMeasure(score, 9, 1).empty());

    std::vector<UpdateLine> updates;
    EXPECT_TRUE(layout().appendUpdateLine(7, 12, 10, 0, 5, updates));
    EXPECT_FALSE(layout().appendUpdateLine(8, 10, 0, 0, 0, updates)); // a top line is no block line
    EXPECT_TRUE(layout().appendUpdateLine(1, 12, 10, 0, 5, updates));
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[0].m_line, 2); // the first line of its block
    EXPECT_EQ(updates[1].m_line, 12);
}

TEST_F(ScLayoutTest, TheSymbolsOfALineRunFromItsFirstToItsLastId)
{
    ScoreBuilder builder;
    // One line over two measures, the next over one.
    builder.measure({{codes::note(0, 3), codes::BarLine}})
        .measure({{codes::note(1, 3), codes::LineChange, codes::note(2, 3)}})
        .measure({{codes::LineChange}})
        .layout();
    const Score& score = builder.score();
    const auto lines = musicLines();
    ASSERT_EQ(lines.size(), 2u);
    // No line change ends measure 0, so the first line runs on into measure 1: note and bar line,
    // then note and line change.
    EXPECT_EQ(lines[0]->getSymbols(score).size(), 4u);
    score.getPart(0, 0)->getSymbol(1)->m_translate = 0;
    // With the second argument true, symbols whose m_translate is 0 are skipped, here the bar
    // line. The line itself is not cut again.
    EXPECT_EQ(lines[0]->getSymbols(score, true).size(), 3u);
    const auto second = lines[1]->getSymbols(score);
    // The second line starts in the middle of measure 1, after its line change, and ends with the
    // line change that is alone in measure 2.
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0]->code(), codes::note(2, 3));
    EXPECT_EQ(lines[1]->getCellCount(), 2);
    EXPECT_TRUE(layout().getBlocks()[0].isFirstLineOfPart(0, true));
}

// The cut finds each part-measure's line and block changes from what the
// part keeps of them; a symbol turned into or out of one in place (its entry
// changed or another symbol assigned over it) and a part with more changes
// than it keeps must cut as a fresh score does.
TEST_F(ScLayoutTest, AWholeCutFollowsSymbolsTurnedIntoOrOutOfLineChangesInPlace)
{
    using Ends = std::vector<std::pair<SymbolID, SymbolID>>;
    const auto entry = [](SymbolCode code) { return SymbolDictionary::instance().entryForCode(code); };
    const struct {
        const char* name;
        std::function<void(Score&)> edit;
        Ends lines;
    } cases[] = {
        {"nothing changed", [](Score&) {}, {{{0, 0, 1}, {0, 0, 3}}, {{1, 0, 1}, {1, 0, 4}}}},
        {"a note made a line change",
         [&](Score& score) { score.getPart(1, 0)->getSymbol(1)->setEntry(entry(codes::LineChange)); },
         {{{0, 0, 1}, {0, 0, 3}}, {{1, 0, 1}, {1, 0, 2}}, {{1, 0, 3}, {1, 0, 4}}}},
        {"a line change made a note",
         [&](Score& score) { score.getPart(0, 0)->getSymbol(2)->setEntry(entry(codes::note(4, 3))); },
         {{{0, 0, 1}, {1, 0, 4}}}},
        {"a line change assigned over a note",
         [&](Score& score) {
             Symbol& note = *score.getPart(0, 0)->getSymbol(0);
             Symbol change(0, entry(codes::LineChange));
             change.m_id = note.m_id;
             note = change;
         },
         {{{0, 0, 1}, {0, 0, 1}}, {{0, 0, 2}, {0, 0, 3}}, {{1, 0, 1}, {1, 0, 4}}}},
        {"more line changes in a part than it keeps",
         [&](Score& score) {
             // Each line change goes in at index 0, so the newest stands first: serials 8, 7, 6, 5
             // precede the old 1 to 4. Each new one makes a line of its own, hence the falling ids
             // in the expected list.
             for (int i = 0; i < 4; ++i)
                 score.getPart(1, 0)->createSymbol(entry(codes::LineChange), 0);
         },
         {{{0, 0, 1}, {0, 0, 3}},
          {{1, 0, 8}, {1, 0, 8}},
          {{1, 0, 7}, {1, 0, 7}},
          {{1, 0, 6}, {1, 0, 6}},
          {{1, 0, 5}, {1, 0, 5}},
          {{1, 0, 1}, {1, 0, 4}}}},
    };
    for (const auto& [name, edit, expected] : cases) {
        ScoreBuilder builder;
        // This layout before the edit matters: it lets the parts take note of their line changes,
        // so that the second layout would go wrong if an edit in place left those notes stale.
        builder.measure({{codes::note(0, 3), codes::note(1, 3), codes::LineChange}})
            .measure({{codes::note(2, 3), codes::note(3, 3), codes::BarLine, codes::LineChange}})
            .layout();
        edit(builder.score());
        builder.layout();
        Ends lines;
        for (const ScLayoutLine* line : musicLines())
            lines.emplace_back(line->getFirstId(), line->getLastId());
        EXPECT_EQ(lines, expected) << name;
    }
}

// The score keeps what a whole cut reads of its part-measures and learns of
// each edit: random edits of every kind that changes a cut, each followed by
// a whole cut, must leave the lines as a cut made after the score read every
// part-measure again.
TEST_F(ScLayoutTest, AWholeCutAfterEditsCutsAsOneAfterEveryPartMeasureIsReadAgain)
{
    const auto entry = [](SymbolCode code) { return SymbolDictionary::instance().entryForCode(code); };
    const SymbolCode kinds[] = {codes::note(0, 3), codes::note(2, 2), codes::LineChange,
                                codes::PageChange, codes::BlockChange, codes::BarLine};
    // Lines are equal by place and ids; their marks are compared besides.
    const auto marked = [](const ScLayout& lines) {
        // The two marks of each line are gathered on their own because comparing layouts doesn't
        // cover them.
        std::vector<std::pair<bool, bool>> marks;
        for (const ScLayoutBlock& block : lines.getBlocks())
            for (const ScLayoutLine& line : block.lines())
                marks.emplace_back(line.isPageBreakMarked(), line.isLastNotOutputMarked());
        return marks;
    };
    ScoreBuilder builder({kStaffPart, kStaffPart});
    for (int m = 0; m < 6; ++m)
        builder.measure({{codes::note(m % 7, 3), codes::LineChange, codes::note(1, 3)},
                         {codes::note(2, 3), m % 2 ? codes::BlockChange : codes::LineChange}});
    builder.layout();
    Score& score = builder.score();
    // A fixed seed lets a run be repeated, so the step named in a failure message can be reached
    // again.
    std::mt19937 random(20261218);
    // count must be above 0, as it is the divisor. That is why the picks of an existing symbol
    // below are guarded by the part's symbol count, while an insertion picks from count + 1 places
    // and so also works in an empty part.
    const auto pick = [&](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
    int partial = 0;
    for (int step = 0; step < 120; ++step) {
        ScPart& part = *score.getPart(pick(score.getMeasureCount()), pick(2));
        const int count = part.getSymbolCount();
        // Null when the part-measure is empty; the cases that use it then leave the score as it
        // is, and the step still compares two layouts.
        Symbol* symbol = count > 0 ? part.getSymbol(pick(count)) : nullptr;
        std::string name = "step " + std::to_string(step) + ": ";
        switch (pick(11)) {
        case 0:
        case 1:
            name += "a sign inserted";
            part.createSymbol(entry(kinds[pick(6)]), pick(count + 1));
            break;
        case 2:
            name += "a sign removed";
            if (count > 0)
                part.removeSymbolAt(pick(count));
            break;
        case 3:
            name += "a sign made another";
            if (symbol)
                symbol->setEntry(entry(kinds[pick(6)]));
            break;
        case 4:
            name += "a line change's output bit switched";
            for (int i = 0; i < count; ++i)
                if (const int kind = part.getSymbol(i)->kind(); kind == eDChangeLine || kind == eDChangeBlock) {
                    part.getSymbol(i)->m_output_mask ^= 1;
                    // Leaves the for loop, not the switch, so just the first line or block change
                    // in the part-measure is switched.
                    break;
                }
            break;
        case 5:
            name += "a sign assigned over another";
            if (symbol) {
                Symbol other(0, entry(kinds[pick(6)]));
                // The new symbol keeps the measure and part of the one it replaces but gets a
                // serial that differs from step to step, so here the id at that place changes
                // along with the entry.
                other.m_id = SymbolID{symbol->m_id.m_measure, symbol->m_id.m_part, 1000 + step};
                *symbol = other;
            }
            break;
        case 6:
            name += "a sign stamped again";
            if (symbol)
                part.assignSymbolID(*symbol);
            break;
        case 7:
            name += "a part-measure emptied";
            part.removeAllSymbols();
            break;
        case 8:
            name += "a part-measure put in place of another";
            if (score.getMeasureCount() > 1) {
                auto copy = score.getPart(pick(score.getMeasureCount()), part.getPartIndex())->copy();
                // replacePart is given nothing but the copy, so the copy must carry the indices of
                // the place it is to take before it is handed over. The references to the old part
                // and symbol are not used after this case.
                copy->renumber(part.getMeasureIndex(), part.getPartIndex());
                score.replacePart(std::move(copy));
            }
            break;
        case 9:
            name += "a measure added";
            score.appendNewMeasure(true);
            break;
        default:
            name += "a part's measures moved";
            // The direction -1 is possible only while the score has more than three measures;
            // otherwise the move is always by +1.
            score.shiftPart(pick(2), 1 + pick(score.getMeasureCount()), score.getMeasureCount() > 3 && pick(2) ? -1 : 1);
            break;
        }
        if (!score.lineCutStore().lastReadWhole())
            ++partial;
        builder.layout();
        // A copy, because the next layout() overwrites the live one. It holds the lines cut from
        // what the score learnt of this edit.
        const ScLayout kept = layout();
        // Makes the score read its part-measures again as a whole, which the assertion below
        // confirms. Without this the second layout could rest on the same kept data as the first,
        // and the comparison would prove nothing.
        score.getMeasure(0).changeParts();
        ASSERT_TRUE(score.lineCutStore().lastReadWhole()) << name;
        builder.layout();
        // ASSERT stops at the first step that differs, since later steps edit the same score and
        // would only repeat the failure.
        ASSERT_EQ(marked(kept), marked(layout())) << name;
        ASSERT_TRUE(kept.equals(layout())) << name;
    }
    // Guards the test itself: if the store read the whole score at each step, the comparisons
    // would pass without testing partial reading. More than 40 of the 120 steps must have done
    // with less.
    EXPECT_GT(partial, 40) << "most edits are learnt from the part-measures they changed";
}

// A line walks from where its first symbol stood when it was built; symbols
// inserted before that place since must not shift what the line holds.
TEST_F(ScLayoutTest, ALineKeptAcrossInsertionsBeforeItsStartHoldsWhatAFreshBuildHolds)
{
    ScoreBuilder builder;
    builder.header({codes::letter(0), codes::LineChange})
        .header({codes::letter(1), codes::letter(2), codes::LineChange})
        .measure({{codes::note(0, 3), codes::LineChange, codes::note(1, 3), codes::note(2, 3), codes::LineChange,
                   codes::note(3, 3), codes::LineChange}})
        .layout();
    Score& score = builder.score();
    // A copy of the lines as built before the insertions. It holds ids and places but walks the
    // live score, so it meets the symbols as they stand now.
    const ScLayout kept = layout();
    const auto insertDot = [&](int measure, int part) {
        score.getPart(measure, part)
            ->insertSymbol(std::make_unique<Symbol>(SymbolDictionary::instance().entryForCode(codes::Dot)), 0);
    };
    // Two dots at the front of the music part move the second line's first symbol from index 2 to
    // index 4, and one dot in header part 1 moves that line's first letter from index 0 to index
    // 1.
    insertDot(0, 0);
    insertDot(0, 0);
    insertDot(-1, 1);
    builder.layout();

    const auto walk = [&](const ScLayoutLine& line) {
        return std::make_pair(line.getSymbols(score), line.getCellCount());
    };
    ASSERT_EQ(kept.getBlocks()[0].lines().size(), 3u);
    for (std::size_t i = 1; i < 3; ++i) {
        const ScLayoutLine& old = kept.getBlocks()[0].lines()[i];
        EXPECT_EQ(old, layout().getBlocks()[0].lines()[i]) << "line " << i;
        EXPECT_EQ(walk(old), walk(layout().getBlocks()[0].lines()[i])) << "line " << i;
    }
    EXPECT_EQ(kept.getBlocks()[0].lines()[1].getSymbols(score).size(), 3u);
    // The kept header line still starts at its letter, now behind the dot.
    const ScPart& header = *score.getPart(-1, 1);
    const std::vector<Symbol*> letters{header.getSymbol(1), header.getSymbol(2), header.getSymbol(3)};
    EXPECT_EQ(kept.getHeaderLines()[1].getSymbols(score), letters);
}

// A music line walked with extend takes the rest of its last part-measure
// when a translated note or rest stands in it up to the line's last id (one
// before the line's first id counts too), whether the walk starts at the
// place the line noted or searches for its first id.
TEST_F(ScLayoutTest, AnExtendedLineTakesTheRestOfItsMeasureAfterATranslatedNoteOrRest)
{
    ScoreBuilder builder;
    builder.measure({{codes::note(0, 3), codes::LineChange, codes::Dot, codes::LineChange, codes::note(1, 3),
                      codes::BarLine}})
        .measure({{codes::note(2, 3), codes::LineChange}})
        .layout();
    Score& score = builder.score();
    // These pointers stay good through the test because the score is not laid out again; the cases
    // below change only m_translate.
    const auto lines = musicLines();
    ASSERT_GE(lines.size(), 2u);
    ScPart& part = *score.getPart(0, 0);
    const auto symbols = [&](std::initializer_list<int> indices) {
        std::vector<Symbol*> list;
        for (const int i : indices)
            list.push_back(part.getSymbol(i));
        return list;
    };
    const auto cells = [](const std::vector<Symbol*>& list) {
        int sum = 0;
        for (const Symbol* s : list)
            sum += static_cast<int>(s->braille().size());
        return sum;
    };
    struct Case {
        const char* what;
        int line;
        bool firstTranslated;
        std::vector<Symbol*> plain;
        std::vector<Symbol*> extended;
    };
    // In the two cases without a translated note up to the last id, the note at index 4 is still
    // translated. It stands after the line's last id, so it must not extend the line.
    const Case cases[] = {
        {"a note opens the line", 0, true, symbols({0, 1}), symbols({0, 1, 2, 3, 4, 5})},
        {"no translated note up to the last id", 0, false, symbols({0, 1}), symbols({0, 1})},
        {"a note before the line", 1, true, symbols({2, 3}), symbols({2, 3, 4, 5})},
        {"no note before the line", 1, false, symbols({2, 3}), symbols({2, 3})},
    };
    for (const Case& c : cases) {
        // Set anew for each case, since the cases share one score and the previous one may have
        // switched it off.
        part.getSymbol(0)->m_translate = c.firstTranslated ? 1 : 0;
        const ScLayoutLine* built = lines[static_cast<std::size_t>(c.line)];
        ScLayoutLine searched = *built;
        // Erases the noted starting place, so this copy has to search the part-measure for its
        // first id. Both ways must give the same symbols and cell counts.
        searched.setStartHint(-1, -1);
        // The cast gives both list elements the same type, without which the loop's initializer
        // list could not be deduced.
        for (const ScLayoutLine* line : {built, static_cast<const ScLayoutLine*>(&searched)}) {
            EXPECT_EQ(line->getSymbols(score), c.plain) << c.what;
            EXPECT_EQ(line->getSymbols(score, false, true), c.extended) << c.what;
            int plain = 0;
            int extended = 0;
            line->getCellCounts(plain, extended, true);
            EXPECT_EQ(plain, cells(c.plain)) << c.what;
            EXPECT_EQ(extended, cells(c.extended)) << c.what;
        }
    }
}

TEST_F(ScLayoutTest, TheFirstOutputLineOfAPartInABlock)
{
    ScoreBuilder builder({kStaffPart, kStaffPart});
    builder.measure({{codes::note(0, 3), codes::LineChange, codes::note(1, 3), codes::BlockChange},
                     {codes::note(2, 3), codes::BlockChange}})
        .layout();
    // The mask changes after the layout and no new cut follows, so the answers below have to come
    // from the symbols as they are now.
    builder.score().getSymbol(0, 0, 1)->m_output_mask = 0xfffe; // part 0's first line is not output
    const ScLayoutBlock& block = layout().getBlocks()[0];
    ASSERT_EQ(block.lines().size(), 3u);
    EXPECT_TRUE(block.isFirstLineOfPart(0, false));
    EXPECT_FALSE(block.isFirstLineOfPart(1, false));
    EXPECT_TRUE(block.isFirstLineOfPart(2, false));
    EXPECT_FALSE(block.isFirstLineOfPart(0, true));
    EXPECT_TRUE(block.isFirstLineOfPart(1, true));
    EXPECT_TRUE(block.isFirstLineOfPart(2, true));
}

TEST_F(ScLayoutTest, BrailleCellsOfALineStartInsideASymbol)
{
    ScoreBuilder builder;
    const SymbolCode threeCells = makeSymbolCode(eDKana, 1, 2);
    builder.header({codes::letter(0), threeCells, codes::LineChange}).layout();
    Score& score = builder.score();
    const std::string braille = score.getPart(-1, 0)->getBrailleText();
    // One cell for the letter, three for the middle symbol at cells 1 to 3, and one for the line
    // change. Starting at cell 2 therefore begins at the second cell of the middle symbol.
    ASSERT_EQ(braille.size(), 5u);

    char cells[4] = {};
    // Filled with 9 so that the 0 expected below must have been written by the call and can't be a
    // leftover.
    std::uint8_t attributes[4] = {9, 9, 9, 9};
    layout().getHeaderLines()[0].getBrailleCells(cells, attributes, 2, 5);
    EXPECT_EQ(std::string(cells, 3), braille.substr(2, 3));
    EXPECT_EQ(cells[3], 0); // past the line: cleared
    EXPECT_EQ(attributes[0], 0);

    score.getPart(-1, 0)->getSymbol(1)->m_translate = 0;
    layout().getHeaderLines()[0].getBrailleCells(cells, attributes, 2, 5);
    EXPECT_EQ(attributes[0], 1);
    score.setPartChanged(-1, 0, true);
    layout().getHeaderLines()[0].getBrailleCells(cells, attributes, 2, 5);
    // The symbol is still untranslated, yet the result is 16 and not 17: the mark of a changed
    // part replaces the 1 and is not added to it.
    EXPECT_EQ(attributes[0], 16);
}

} // namespace
