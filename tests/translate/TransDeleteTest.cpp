/*
 * Covers deletion by backspace, by the delete command at the caret and by the delete command over
 * a selection. Each test places the caret by line and column, runs one command, and reads the
 * codes back measure by measure, because deleting a bar line or a line end also changes how
 * symbols are grouped. Deletions that would take away a line end the score needs are refused with
 * a message and leave no undo step. Accepted ones are undone in a single step, including side
 * effects in other parts or on output masks.
 */
#include "TransFixture.h"

using namespace trans_test;

class TransDeleteTest : public TransFixture {
protected:
    // Two parts in two blocks: c | d | (block change) then e | f | (line change).
    void startTwoBlocks()
    {
        begin({0, 0});
        builder()
            .measure({{c8, bar}, {c8, bar}})
            .measure({{d8, bar, codes::BlockChange}, {d8, bar, codes::BlockChange}})
            .measure({{e8, bar}, {e8, bar}})
            .measure({{f8, bar, codes::LineChange}, {f8, bar, codes::LineChange}})
            .measure({});
        start();
    }
};

TEST_F(TransDeleteTest, BackspaceDeletesTheSymbolBeforeTheCaretInOneStep)
{
    startTwoBlocks();
    // Column 1 lies between c8 and the bar line, so c8 is the sign that goes and the caret ends at
    // column 0.
    caretAt(0, 1);
    trans->backSpace();
    EXPECT_EQ(partCodes(0)[0], (Codes{bar}));
    EXPECT_EQ(caret().getColumn(), 0);
    EXPECT_EQ(talker.last(), "plain: back space c8");
    EXPECT_TRUE(editor.modified);
    trans->undo();
    EXPECT_EQ(partCodes(0)[0], (Codes{c8, bar}));
    // An empty history after one undo shows that the deletion had not been split into several
    // steps.
    EXPECT_TRUE(historyEmpty());
}

TEST_F(TransDeleteTest, BackspaceAtTheStartOfTheScoreChangesNothingAndLeavesNoStep)
{
    startTwoBlocks();
    ASSERT_TRUE(caret().moveTo(0, 0));
    trans->backSpace();
    EXPECT_TRUE(historyEmpty());
    EXPECT_EQ(talker.last(), "lang: top of score");
    EXPECT_FALSE(editor.modified);
}

TEST_F(TransDeleteTest, TheLastReturnsOfTopLinesHeadersAndPartsAreKept)
{
    begin({0, 0});
    builder()
        .header({codes::letter(0), codes::LineChange})
        .measure({{c8, bar, codes::LineChange}, {d8, bar, codes::LineChange}})
        .measure({});
    start();
    struct Case {
        int kind;
        int part;
        const char* text;
    };
    const Case cases[] = {
        {ViewLine::PageTopKind, -1, "Cannot delete last return of tho and header."},
        {ViewLine::HeaderKind, -1, "Cannot delete last return of tho and header."},
        {ViewLine::MusicKind, 0, "Cannot delete last return of a part."},
        {ViewLine::MusicKind, 1, "Cannot delete last return of a part."},
    };
    for (const Case& c : cases) {
        const ViewLine* line = editor.findLineOfKind(c.kind, c.part);
        ASSERT_NE(line, nullptr);
        // The cell count of a line is the column just past its last braille, which is where its
        // return is met.
        ASSERT_TRUE(caret().moveTo(line->getLineNumber(), line->getCellCount()));
        // Earlier messages are dropped so that the text compared below can only come from this
        // case.
        prompter->boxes.clear();
        trans->deleteSymbol();
        EXPECT_EQ(prompter->lastText(), c.text);
        EXPECT_TRUE(historyEmpty());
    }
    EXPECT_EQ(partCodes(0)[0], (Codes{c8, bar, codes::LineChange}));
    EXPECT_FALSE(editor.modified);
}

TEST_F(TransDeleteTest, DeletingABlockChangeRemovesItFromEveryLineOfTheBlockInOneStep)
{
    startTwoBlocks();
    // The first line of part 0 reads c8, bar, d8, bar in columns 0 to 3, so column 4 is the block
    // change.
    caretAt(0, 4);
    trans->deleteSymbol();
    EXPECT_EQ(partCodes(0)[1], (Codes{d8, bar}));
    EXPECT_EQ(partCodes(1)[1], (Codes{d8, bar}));
    trans->undo();
    EXPECT_EQ(partCodes(0)[1], (Codes{d8, bar, codes::BlockChange}));
    EXPECT_EQ(partCodes(1)[1], (Codes{d8, bar, codes::BlockChange}));
}

TEST_F(TransDeleteTest, DeleteWithASelectionDeletesTheSelectedSymbols)
{
    startTwoBlocks();
    caretAt(0, 0);
    trans->addToSelection(caret(), score().getSymbol(0, 0, 0)->m_id, 1);
    trans->addToSelection(caret(), score().getSymbol(0, 0, 1)->m_id, 1);
    trans->deleteSymbol();
    // The selection held c8 and its bar line. Without that bar line the first measure has no end
    // of its own, so the symbols of the second measure move up into it.
    EXPECT_EQ(partCodes(0)[0], (Codes{d8, bar, codes::BlockChange}));
    EXPECT_EQ(caret().getColumn(), 0);
    EXPECT_FALSE(trans->hasSelection());
}

TEST_F(TransDeleteTest, JoiningAnOutputLineWithANonOutputLineMakesTheWholeLineNonOutput)
{
    begin();
    builder().measure({{c8, bar, codes::LineChange}}).measure({{d8, bar, codes::LineChange}}).measure({});
    start();
    for (const auto& symbol : score().getPart(1, 0)->getSymbols())
        symbol->m_output_mask = 0;
    // The masks were changed behind the view's back, so the lines are laid out again before the
    // caret is placed.
    editor.relayout();
    // Column 2 is the line change after c8 and the bar line. Deleting it joins the embossed first
    // line with the second one, whose masks are all 0.
    caretAt(0, 2);
    trans->deleteSymbol();
    EXPECT_EQ(prompter->lastText(), "after delete change line, marged line will be non output line.");
    EXPECT_EQ(partCodes(0), (std::vector<Codes>{{c8, bar}, {d8, bar, codes::LineChange}, {}}))
        << "the measure stays closed by its bar line";
    for (const auto& symbol : score().getPart(0, 0)->getSymbols())
        EXPECT_EQ(symbol->m_output_mask & 1, 0);
    trans->undo();
    // The undo has to bring back the masks of the joined line as well as the deleted line change.
    EXPECT_EQ(score().getPart(0, 0)->getSymbol(0)->m_output_mask & 1, 1);
}
