#include "model/lines/CaretMan.h"
#include "model/score/CurrentScore.h"
#include "model/lines/ScBPrinterLayout.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"

#include "support/FakeScoreView.h"
#include "support/FixtureDictionary.h"
#include "support/ScoreBuilder.h"

#include <gtest/gtest.h>

namespace {

constexpr SymbolCode kThreeCells = makeSymbolCode(eDKana, 1, 2);
constexpr SymbolCode kTwoCells = makeSymbolCode(eDOctave, 0, 0);

ScoreBuilder::Codes notes(int count)
{
    return ScoreBuilder::Codes(static_cast<std::size_t>(count), codes::note(0, 3));
}

ScoreBuilder::Codes operator+(ScoreBuilder::Codes a, const ScoreBuilder::Codes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Line 0 is the top line of page 0; then music lines:
//   1: eight one-cell notes and a line change (8 cells before the line change)
//   2: a note and a line change (1 cell)
//   3: six notes, a three-cell sign at columns 6-8, a note, a line change (10 cells)
//   4: a two-cell sign, two notes, a line change, a note and a line change: two lines of one measure
class CaretManTest : public testing::Test {
protected:
    void SetUp() override
    {
        builder = std::make_unique<ScoreBuilder>(std::vector<int>{0}, &view);
        builder->measure({notes(8) + ScoreBuilder::Codes{codes::LineChange}})
            .measure({notes(1) + ScoreBuilder::Codes{codes::LineChange}})
            .measure({notes(6) + ScoreBuilder::Codes{kThreeCells, codes::note(1, 3), codes::LineChange}})
            .measure({{kTwoCells, codes::note(2, 3), codes::note(3, 3), codes::LineChange, codes::note(4, 3),
                       codes::LineChange}})
            .layout();
        view.relayout(builder->score());
        caret.setBrailleDisplay(&display);
    }
    void TearDown() override
    {
        builder.reset();
    }

    FixtureDictionary dictionary;
    FakeScoreView view;
    std::unique_ptr<ScoreBuilder> builder;
    CountingBrailleDisplay display;
    CaretMan caret;
};

TEST_F(CaretManTest, MovingByCellsCrossesLineEndsUpToTheLimits)
{
    ASSERT_TRUE(caret.moveTo(2, 0));
    EXPECT_TRUE(caret.moveByCells(-1));
    EXPECT_EQ(caret.getLine(), 1);
    EXPECT_EQ(caret.getColumn(), 8); // the end of the line: on its line change
    EXPECT_EQ(caret.getCaretPoint().x, 8 * 48);
    ASSERT_TRUE(caret.moveTo(0, 0));
    EXPECT_FALSE(caret.moveByCells(-1));

    const int last = view.getLineCount() - 1;
    ASSERT_TRUE(caret.moveTo(last, 99));
    EXPECT_EQ(caret.getLine(), last);
    EXPECT_FALSE(caret.moveByCells(1));
    ASSERT_TRUE(caret.moveTo(1, 8));
    EXPECT_FALSE(caret.moveByCells(2));
    const int refreshes = display.refreshes;
    EXPECT_TRUE(caret.moveByCells(1));
    EXPECT_EQ(display.refreshes, refreshes + 1);
    EXPECT_TRUE(caret.moveByCells(0));
}

TEST_F(CaretManTest, MovingByLinesKeepsTheColumnOnTheSymbolThere)
{
    ASSERT_TRUE(caret.moveTo(1, 7));
    EXPECT_TRUE(caret.moveByLines(2));
    EXPECT_EQ(caret.getLine(), 3);
    EXPECT_EQ(caret.getColumn(), 6); // the start of the three-cell sign covering column 7
    ASSERT_TRUE(caret.moveTo(3, 7));
    EXPECT_TRUE(caret.moveByLines(-1));
    EXPECT_EQ(caret.getCaretPoint().x, 1 * 48); // the end of a line of one note
    EXPECT_FALSE(caret.moveByLines(-3));
    EXPECT_FALSE(caret.moveByLines(view.getLineCount()));
}

TEST_F(CaretManTest, MoveToRefusesMissingLinesAndClampsPastTheEnd)
{
    EXPECT_FALSE(caret.moveTo(-1, 0));
    EXPECT_TRUE(caret.moveTo(1000, 0));
    EXPECT_EQ(caret.getLine(), view.getLineCount() - 1);
    EXPECT_TRUE(caret.moveTo(1, -4));
    EXPECT_EQ(caret.getColumn(), 0);
}

TEST_F(CaretManTest, PlacingTheCaretDerivesThePositionInTheScore)
{
    ASSERT_TRUE(caret.moveTo(3, 7));
    EXPECT_EQ(caret.getPage(), 0);
    EXPECT_EQ(caret.getLineInPage(), 3);
    EXPECT_EQ(caret.getPart(), 0);
    EXPECT_EQ(caret.getMeasure(), 2);
    EXPECT_EQ(caret.getSymbolIndex(), 6);
    EXPECT_EQ(caret.getColumn(), 7);

    // The second line of measure 3 counts the symbols of the measure on the line before.
    ASSERT_TRUE(caret.moveTo(5, 0));
    EXPECT_EQ(caret.getMeasure(), 3);
    EXPECT_EQ(caret.getSymbolIndex(), 4);
    EXPECT_EQ(caret.getLineInPart(), 2);
    EXPECT_EQ(caret.getCellInLine(), 1);
    EXPECT_EQ(caret.getCellInPart(), 6);

    ASSERT_TRUE(caret.moveTo(4, 3)); // the third symbol after signs of 2 and 1 cells
    EXPECT_EQ(caret.getSymbolIndex(), 2);
    EXPECT_EQ(caret.getCellInPart(), 4);
    EXPECT_EQ(caret.getLineInPart(), 1);

    ASSERT_TRUE(caret.moveTo(0, 3)); // the page top line
    EXPECT_EQ(caret.getMeasure(), -2);
    EXPECT_EQ(caret.getSymbolIndex(), 3);
    EXPECT_EQ(caret.getCellInPart(), 3); // outside a measure: the column
    EXPECT_EQ(view.caretPositions.back().x, 3 * 48);
}

TEST_F(CaretManTest, APositionPastTheSymbolsKeepsItsXButReportsTheLastCell)
{
    auto* line = static_cast<FakeScoreView::Line*>(view.pages[0][1].get());
    line->cellCountOverride = 12; // symbols cover columns 0 to 8
    ASSERT_TRUE(caret.moveTo(1, 10));
    EXPECT_EQ(caret.getCaretPoint().x, 10 * 48);
    EXPECT_EQ(caret.getColumn(), 8);
    EXPECT_EQ(caret.getSymbolIndex(), 8);
}

TEST_F(CaretManTest, ASavedPositionIsRestoredOnce)
{
    ASSERT_TRUE(caret.moveTo(3, 4));
    caret.savePosition();
    EXPECT_TRUE(caret.hasSavedPosition());
    ASSERT_TRUE(caret.moveTo(1, 0));
    builder->score().updateLineLayout(-2);
    view.relayout(builder->score());
    caret.restorePosition();
    EXPECT_EQ(caret.getLine(), 3);
    EXPECT_EQ(caret.getColumn(), 4);
    EXPECT_FALSE(caret.hasSavedPosition());
    ASSERT_TRUE(caret.moveTo(1, 0));
    caret.restorePosition();
    EXPECT_EQ(caret.getLine(), 1);
}

TEST_F(CaretManTest, MovingToPartMeasuresAndSymbols)
{
    EXPECT_TRUE(caret.moveToPart(2, 0, false, false));
    EXPECT_EQ(caret.getLine(), 3);
    EXPECT_EQ(caret.getColumn(), 0);
    EXPECT_TRUE(caret.moveToPart(2, 0, false, true));
    EXPECT_EQ(caret.getColumn(), 9); // the start of the last sign before the line change
    EXPECT_TRUE(caret.moveToPart(-2, 0, false, true));
    EXPECT_EQ(caret.getLine(), 0);
    EXPECT_EQ(caret.getCaretPoint().x, 29 * 48);
    EXPECT_FALSE(caret.moveToPart(-3, 0, false, false));
    EXPECT_FALSE(caret.moveToPart(9, 0, false, false));

    const Symbol& sign = *builder->score().getSymbol(2, 0, 6);
    EXPECT_TRUE(caret.moveToSymbol(sign));
    EXPECT_EQ(caret.getLine(), 3);
    EXPECT_EQ(caret.getColumn(), 6);

    EXPECT_TRUE(caret.moveToPoint(ViewPoint{7 * 48 + 5, 3 * 48 + 10}));
    EXPECT_EQ(caret.getLine(), 3);
    EXPECT_EQ(caret.getColumn(), 6);
}

TEST_F(CaretManTest, ABlankLineBetweenBlocksHasMeasureMinusThree)
{
    builder.reset();
    ScoreBuilder blocks({kStaffPart, kStaffPart}, &view);
    blocks.blankLines(1)
        .measure({{codes::note(0, 3), codes::BlockChange}, {codes::note(1, 3), codes::BlockChange}})
        .measure({{codes::note(0, 3), codes::LineChange}, {codes::note(1, 3), codes::LineChange}})
        .layout();
    view.relayout(blocks.score());
    ASSERT_TRUE(caret.moveTo(3, 0));
    EXPECT_EQ(caret.getMeasure(), -3);
    EXPECT_EQ(caret.getSymbolIndex(), 0);
    EXPECT_FALSE(caret.moveToPart(caret.getMeasure(), caret.getPart(), false, false));
}

TEST_F(CaretManTest, TheViewScrollsOnlyWhenTheCaretLeavesTheMargins)
{
    caret.createCaret();
    EXPECT_EQ(view.caretWidth, 3); // cell pitch 48 / 15
    EXPECT_EQ(view.caretHeight, 48);
    view.scrolls.clear();
    ASSERT_TRUE(caret.moveTo(3, 0)); // y 144: inside the 20-unit margins of a 400-unit client
    EXPECT_TRUE(view.scrolls.empty());

    view.clientRect = ViewRect{0, 0, 800, 250};
    ASSERT_TRUE(caret.moveTo(5, 0)); // y 240, margin 12: below
    ASSERT_EQ(view.scrolls.size(), 1u);
    const int newBottom = view.scrolls[0].y + 250;
    EXPECT_EQ(newBottom - 3 * 48, 240 + 12); // the point below the caret lies 3 pitches above the bottom
    EXPECT_EQ(view.scrolls[0].x, 0);
    EXPECT_EQ(view.caretPositions.back().y, 240 - view.scrolls[0].y);
    EXPECT_GT(view.followCount, 0);
}

TEST_F(CaretManTest, AClonedCaretKeepsThePositionButNotTheLine)
{
    ASSERT_TRUE(caret.moveTo(3, 7));
    caret.savePosition(1, 2);
    auto clone = caret.copy();
    EXPECT_EQ(clone->getLine(), 3);
    EXPECT_EQ(clone->getColumn(), 7);
    EXPECT_EQ(clone->getMeasure(), 2);
    EXPECT_EQ(clone->getSymbolIndex(), 6);
    EXPECT_EQ(clone->getSavedLine(), 1);
    EXPECT_EQ(clone->getLineInPage(), 0);
    EXPECT_EQ(clone->getCurrentLine(), nullptr);
    EXPECT_EQ(clone->getBrailleDisplay(), &display);
    EXPECT_EQ(CaretMan::getPartLabel(0), builder->score().getPartType(0)->m_label);
}

} // namespace
