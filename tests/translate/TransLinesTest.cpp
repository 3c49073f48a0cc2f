/*
 * Covers the commands that act on whole lines: line, block and page changes, and the toggles that
 * keep braille out of embossing or out of translation. Output state sits in a mask on each symbol
 * and translation state in a value on each symbol, while flags on each part say whether it must be
 * translated again. Block changes depend on those flags, so tests mark parts as translated before
 * asking for one. Tests that change masks by hand lay the lines out again where the command looks
 * at the line. Refusals show a message and leave the history empty.
 */
#include "TransFixture.h"

#include "model/lines/ScBPrinterLayout.h"
#include "platform/msgbox/DialogResult.h"

using namespace trans_test;

namespace {

inline constexpr SymbolCode bc = codes::BlockChange;

// Sets the whole mask of every symbol, line ends included, so the line counts as non-output
// throughout and not just in a few cells.
void setOutput(ScPart& part, bool output)
{
    for (const auto& symbol : part.getSymbols())
        symbol->m_output_mask = output ? 0xffff : 0;
}

// Clears the flags of every part in one measure. A block change is refused while parts of the
// measure are still untranslated.
void markTranslated(Score& score, int measure)
{
    for (int p = 0; p < score.getPartCount(); ++p)
        score.getPart(measure, p)->setFlags(0);
}

} // namespace

class TransLinesTest : public TransFixture {
protected:
    // Two parts: c d | e | on one line each, then an empty last measure; all translated.
    void startTwoParts()
    {
        // Part 0 reads c8 d8 bar g8 bar and part 1 reads e8 f8 bar a8 bar, each on one line.
        // Column 1 lies inside the first measure, column 2 is its bar line, and column 3 is the
        // start of the second measure.
        begin({0, 0});
        builder().measure({{c8, d8, bar}, {e8, f8, bar}}).measure({{g8, bar, lc}, {a8(), bar, lc}}).measure({});
        start();
        for (int m = 0; m < score().getMeasureCount(); ++m)
            markTranslated(score(), m);
    }
    static constexpr SymbolCode a8() { return codes::note(5, 3); }

    bool outputBit(int measure, int part, int index)
    {
        // Bit 0 stands for the symbol's first cell, which is all there is for the one-cell signs
        // used here.
        return (score().getSymbol(measure, part, index)->m_output_mask & 1) != 0;
    }
};

TEST_F(TransLinesTest, EnterInANonOutputLineGivesTwoNonOutputLines)
{
    begin();
    builder().measure({{c8, d8, e8, bar, lc}}).measure({});
    start();
    setOutput(*score().getPart(0, 0), false);
    editor.relayout();
    caretAt(0, 1);
    const int line = caret().getLine();
    // The first argument asks for a block change and the second for a page change. With both false
    // this is a plain line change.
    trans->insertLineBreak(false, false);
    // The first spoken line is compared, since more may be spoken once the caret has moved.
    EXPECT_EQ(talker.lines.front(), "lang: change line");
    EXPECT_EQ(partCodes(0)[0], (Codes{c8, lc, d8, e8, bar, lc}));
    // Index 1 is the new line change and index 5 the old one. Both must be off, or one of the two
    // lines would end in an embossed sign.
    EXPECT_FALSE(outputBit(0, 0, 1));
    EXPECT_FALSE(outputBit(0, 0, 5));
    EXPECT_EQ(caret().getLine(), line + 1);
    EXPECT_EQ(caret().getColumn(), 0);
    EXPECT_TRUE(editor.modified);
    trans->undo();
    EXPECT_EQ(partCodes(0)[0], (Codes{c8, d8, e8, bar, lc}));
}

TEST_F(TransLinesTest, EnterOnTheLastHeaderLineOfAPageGoesBelowTheNextTopLine)
{
    // Set before the score is built. With four lines to a page, the top line and three header
    // lines fill the first page, so the third header line is its last.
    currentBPrinterSettings().lines = 4;
    begin();
    builder()
        .header({codes::letter(0), lc})
        .header({codes::letter(1), lc})
        .header({codes::letter(2), codes::letter(3), lc})
        .measure({{c8, bar, lc}})
        .measure({});
    start();
    const ViewLine* third = nullptr;
    // The search by kind would stop at the first header line, so the lines are walked to find the
    // header line with part number 2.
    for (int n = 0; n < scoreView.getLineCount(); ++n)
        if (const ViewLine* line = scoreView.findLine(n); line->getKind() == ViewLine::HeaderKind && line->getPartNumber() == 2)
            third = line;
    ASSERT_NE(third, nullptr);
    // Column 1 lies between the two letters of that line, so the second letter is the one that
    // moves to the new line.
    ASSERT_TRUE(caret().moveTo(third->getLineNumber(), 1));
    const int line = caret().getLine();
    trans->insertLineBreak(false, false);
    EXPECT_EQ(talker.lines.front(), "lang: change line. input header line");
    ASSERT_EQ(score().getHeaderCount(), 4);
    EXPECT_EQ(score().getPart(Score::HeaderMeasure, 3)->getSymbol(0)->code(), codes::letter(3));
    // The moved letter needs an id that names its new header part, 3, and not the part it came
    // from.
    EXPECT_EQ(score().getPart(Score::HeaderMeasure, 3)->getSymbol(0)->m_id.getPartIndex(), 3);
    // The new line starts the second page, whose own top line comes first, so the caret moves down
    // by two lines and not one.
    EXPECT_EQ(caret().getLine(), line + 2);
    EXPECT_EQ(caret().getMeasure(), Score::HeaderMeasure);
    EXPECT_EQ(caret().getPart(), 3);
    trans->undo();
    EXPECT_EQ(score().getHeaderCount(), 3);
}

TEST_F(TransLinesTest, BlockChangeRefusalsChangeNothing)
{
    struct Case {
        const char* name;
        int part;
        int column;
        const char* text;
    };
    // Only part 0 of the first measure is marked as translated below. The first case fails on part
    // 1 of that measure, the second on the untranslated sign before the caret in part 1, and the
    // third on the second measure, where part 1 has no symbols at all.
    const Case cases[] = {
        {"untranslated parts of the measure", 0, 1,
         "Cannot insert change-block to pre-translation measures.\n Insert change-block after Translation."},
        {"untranslated symbol before the caret", 1, 1,
         "Input till barline and Tranlate and change-block in turn.\n\nThe brailles needed for change-line must add at last."},
        {"another part empty after a bar line", 0, 3, "Input all parts of measure before insert change-block."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The score is built again for each case, so that no case depends on what the one before
        // it did.
        begin({0, 0});
        builder().measure({{c8, d8, bar}, {e8, f8, bar}}).measure({{g8, bar}, {}}).measure({{lc}, {lc}});
        start();
        score().getPart(0, 0)->setFlags(0);
        caretAt(c.part, c.column);
        trans->insertLineBreak(true, false);
        EXPECT_EQ(prompter->lastText(), c.text);
        EXPECT_EQ(partCodes(0)[0], (Codes{c8, d8, bar}));
        EXPECT_TRUE(historyEmpty());
        EXPECT_FALSE(editor.modified);
    }
}

TEST_F(TransLinesTest, BlockChangeWithASelectionIsRefused)
{
    startTwoParts();
    caretAt(0, 0);
    // The second argument extends the selection while the caret moves, so c8 is selected when the
    // block change is asked for.
    trans->moveRight(&caret(), true);
    trans->insertBlockChange();
    EXPECT_EQ(prompter->lastText(), "Cannot delete and insert change-line at once.");
    EXPECT_TRUE(historyEmpty());
}

TEST_F(TransLinesTest, BlockChangeAfterABarLineEndsTheBlockInEveryPart)
{
    startTwoParts();
    caretAt(0, 3);
    // The column just after a bar line already belongs to the next measure.
    ASSERT_EQ(caret().getMeasure(), 1);
    trans->insertLineBreak(true, false);
    EXPECT_EQ(talker.lines.front(), "lang: change block");
    // The block change goes to the front of the second measure and not to the end of the first,
    // and it does so in both parts although the caret was in part 0.
    EXPECT_EQ(partCodes(0)[1], (Codes{bc, g8, bar, lc}));
    EXPECT_EQ(partCodes(1)[1], (Codes{bc, a8(), bar, lc}));
    EXPECT_EQ(caret().getPart(), 0);
    EXPECT_EQ(caret().getMeasure(), 1);
    EXPECT_EQ(caret().getColumn(), 0);
    // The first block has one line for each part. The line after part 1 is therefore part 0 of the
    // next block.
    EXPECT_EQ(caret().getLine(), editor.findLineOfKind(ViewLine::MusicKind, 1)->getLineNumber() + 1)
        << "the line of part 0 in the next block";
    trans->undo();
    EXPECT_EQ(partCodes(0)[1], (Codes{g8, bar, lc}));
    EXPECT_EQ(partCodes(1)[1], (Codes{a8(), bar, lc}));
}

TEST_F(TransLinesTest, BlockChangeInsideAMeasureMeetsTheOtherPartsAtTheSameTime)
{
    startTwoParts();
    // Gives the first two notes of each part the same timing: start 0 and start 240, each lasting
    // 240. A break before d8 at 240 can then be matched with the place before f8 in the other
    // part.
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < 2; ++i) {
            score().getSymbol(0, p, i)->setStartStep(240.0 * i);
            score().getSymbol(0, p, i)->setDuration(240.0);
        }
    caretAt(0, 1);
    trans->insertBlockChange();
    EXPECT_EQ(partCodes(0)[0], (Codes{c8, bc, d8, bar}));
    EXPECT_EQ(partCodes(1)[0], (Codes{e8, bc, f8, bar}));
    // In the caret's part the place is known exactly, so it stays translated. Only the part where
    // the place was worked out from the timing is marked.
    EXPECT_FALSE(score().getPart(0, 0)->isChanged());
    EXPECT_TRUE(score().getPart(0, 1)->isChanged()) << "the guessed place is translated again";
}

TEST_F(TransLinesTest, PageBreaksAreSetAndClearedOnLineChangesOnly)
{
    begin();
    builder().measure({{c8, bar, lc}}).measure({{d8, bar, lc}}).measure({});
    start();
    // Column 2 is the line change after c8 and the bar line.
    caretAt(0, 2);
    trans->insertLineBreak(false, true);
    // The sign is replaced where it stands, so index 2 now holds a page change and no symbol is
    // added.
    EXPECT_EQ(score().getSymbol(0, 0, 2)->code(), codes::PageChange);
    EXPECT_EQ(talker.last(), "lang: insert page changing");
    EXPECT_TRUE(editor.modified);
    // The caret is put back on the sign before the toggle, which now finds a page change and turns
    // it into a line change again.
    caretAt(0, 2);
    trans->togglePageBreak();
    EXPECT_EQ(score().getSymbol(0, 0, 2)->code(), lc);
    EXPECT_EQ(talker.last(), "lang: clear page changing");

    caretAt(0, 0);
    trans->togglePageBreak();
    EXPECT_EQ(prompter->lastText(), "Set change-page at change-line or change-block.");

    const ViewLine* last = editor.findLineOfKind(ViewLine::MusicKind, 0);
    // Walks on from the first music line to the last line of the view, whatever its kind.
    for (int n = last->getLineNumber() + 1; n < scoreView.getLineCount(); ++n)
        last = scoreView.findLine(n);
    ASSERT_TRUE(caret().moveTo(last->getLineNumber(), last->getCellCount()));
    // Emptied so that the check for silence below covers only the refused command.
    talker.lines.clear();
    trans->togglePageBreak();
    EXPECT_EQ(prompter->lastText(), "Cannot set change-page to last line.\nAdd line by change-line and set change-page.");
    EXPECT_TRUE(talker.lines.empty()) << "nothing is said after a refusal";
    EXPECT_EQ(score().getSymbol(1, 0, 2)->code(), lc);
}

TEST_F(TransLinesTest, NonOutputRangeMakesAllNonOutputWhenAnyCellIsOutput)
{
    struct Case {
        const char* name;
        std::vector<bool> output;
        int result;
        bool after;
    };
    // A mixed range counts as output, so it is switched off as a whole with result 6. Only a range
    // with no output cell at all is switched on again, with result 7.
    const Case cases[] = {
        {"partly", {true, false, true}, 6, false},
        {"all output", {true, true, true}, 6, false},
        {"none output", {false, false, false}, 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        begin();
        builder().measure({{c8, d8, e8, bar, lc}}).measure({});
        start();
        // Both values leave the upper bits set and differ only in bit 0, the one that outputBit
        // reads.
        for (int i = 0; i < 3; ++i)
            score().getSymbol(0, 0, i)->m_output_mask = c.output[static_cast<std::size_t>(i)] ? 0xffff : 0xfffe;
        // Both end symbols belong to the range: all three notes change, while the bar line after
        // them keeps its state.
        EXPECT_EQ(trans->toggleNonOutputRange(score().getSymbol(0, 0, 0), score().getSymbol(0, 0, 2)), c.result);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(outputBit(0, 0, i), c.after);
        EXPECT_TRUE(outputBit(0, 0, 3)) << "outside the range";
    }
}

TEST_F(TransLinesTest, NonOutputBrailleTogglesTheSelectionInOneStep)
{
    begin();
    builder().measure({{c8, d8, e8, bar, lc}}).measure({});
    start();
    // With d8 already off, the selection of c8 and d8 is mixed. The toggle must switch both off
    // and not flip each one.
    score().getSymbol(0, 0, 1)->m_output_mask = 0xfffe;
    caretAt(0, 0);
    trans->moveRight(&caret(), true);
    trans->moveRight(&caret(), true);
    trans->toggleNonOutputBraille();
    EXPECT_FALSE(outputBit(0, 0, 0));
    EXPECT_FALSE(outputBit(0, 0, 1));
    EXPECT_TRUE(outputBit(0, 0, 2));
    EXPECT_EQ(talker.last(), "lang: non output braille");
    EXPECT_FALSE(trans->hasSelection());
    EXPECT_TRUE(editor.modified);
    trans->undo();
    EXPECT_TRUE(outputBit(0, 0, 0));
    // The undo restores each mask as it was: c8 on and d8 still off, not one common state for the
    // selection.
    EXPECT_FALSE(outputBit(0, 0, 1));
}

TEST_F(TransLinesTest, ANonOutputLineAsksBeforeItBecomesOutputAgain)
{
    begin();
    builder().measure({{c8, d8, bar, lc}}).measure({});
    start();
    caretAt(0, 3);
    trans->toggleNonOutputBraille();  // a line change in the selection: the whole line
    EXPECT_EQ(talker.last(), "lang: set as non output line");
    EXPECT_FALSE(outputBit(0, 0, 3));
    EXPECT_TRUE(editor.modified) << "the line toggle marks the document modified";

    caretAt(0, 0);
    // Answering no must leave the line as it is but still drop the selection that the command had
    // made.
    prompter->answers = {platform::IDNO};
    trans->toggleNonOutputBraille();
    EXPECT_EQ(prompter->lastText(), "Do you want to set this line do output line?");
    EXPECT_FALSE(outputBit(0, 0, 0));
    EXPECT_FALSE(trans->hasSelection());
    prompter->answers = {platform::IDYES};
    trans->toggleNonOutputBraille();
    // A yes switches the whole line back on, from the note at the caret to the line change at its
    // end.
    EXPECT_TRUE(outputBit(0, 0, 0));
    EXPECT_TRUE(outputBit(0, 0, 3));
    EXPECT_EQ(talker.last(), "lang: set as output line");
}

TEST_F(TransLinesTest, TopAndBlankLinesCannotBeNonOutput)
{
    begin();
    builder().blankLines(1).measure({{c8, bar, bc}}).measure({{d8, bar, lc}}).measure({});
    start();
    ASSERT_TRUE(caret().moveTo(0, 0));
    trans->toggleNonOutputLine();
    EXPECT_EQ(prompter->lastText(), "Top line cannot be specified as a non output line.");
    const ViewLine* blank = editor.findLineOfKind(ViewLine::BlankKind);
    ASSERT_NE(blank, nullptr);
    ASSERT_TRUE(caret().moveTo(blank->getLineNumber(), 0));
    // On a blank line the toggle for single braille ends in the refusal meant for whole lines, as
    // there is no braille to pick.
    trans->toggleNonOutputBraille();
    EXPECT_EQ(prompter->lastText(), "Blank line cannot be specified as a non output line. ");
    trans->toggleNoTranslateLine();
    EXPECT_EQ(prompter->lastText(), "Blank line cannot be specified as a no translation line. ");
    EXPECT_TRUE(historyEmpty());
}

TEST_F(TransLinesTest, NoTranslationTogglesSkipBarLinesAndMarkPartsUntranslated)
{
    startTwoParts();
    caretAt(0, 2);
    trans->toggleNoTranslateBraille();
    EXPECT_EQ(prompter->lastText(), "Cannot set barline, change-line to not-translate symbols.");
    // Drops what the refused command had selected, so that the next toggle works on c8 alone.
    trans->clearSelection();
    caretAt(0, 0);
    trans->toggleNoTranslateBraille();
    // A value of 0 keeps the sign out of translation, and 1 lets it take part. The part is marked
    // as changed because its translation no longer fits.
    EXPECT_EQ(score().getSymbol(0, 0, 0)->m_translate, 0);
    EXPECT_TRUE(score().getPart(0, 0)->isChanged());
    EXPECT_EQ(talker.last(), "lang: set braille not translate");
    EXPECT_TRUE(editor.modified);

    // Reset by hand so that the flag checked after the line toggles cannot stem from the toggle
    // above.
    editor.modified = false;
    caretAt(0, 0);
    trans->toggleNoTranslateLine();
    EXPECT_EQ(score().getSymbol(0, 0, 0)->m_translate, 0) << "some braille was still translated: all of it is left out";
    EXPECT_EQ(score().getSymbol(0, 0, 1)->m_translate, 0);
    EXPECT_EQ(score().getSymbol(0, 0, 2)->m_translate, 1) << "bar lines stay";
    EXPECT_EQ(talker.last(), "lang: set line not translate");
    // All notes of the line are out now, so the same command turns them on again: c8 goes from 0
    // back to 1.
    caretAt(0, 0);
    trans->toggleNoTranslateLine();
    EXPECT_EQ(score().getSymbol(0, 0, 0)->m_translate, 1);
    EXPECT_EQ(talker.last(), "lang: set line do translate");
    EXPECT_TRUE(editor.modified) << "the line toggle marks the document modified";

    editor.modified = false;
    caretAt(0, 0);
    // Starts with the caret's own line and goes on to the lines after it, so the second measure of
    // part 1 is reached although the caret is in part 0.
    trans->toggleNoTranslateBelow();
    EXPECT_EQ(score().getSymbol(0, 0, 0)->m_translate, 0);
    EXPECT_EQ(score().getSymbol(1, 1, 0)->m_translate, 0) << "every line below the caret";
    EXPECT_EQ(score().getSymbol(1, 1, 1)->m_translate, 1) << "bar lines stay";
    EXPECT_TRUE(score().getPart(1, 1)->isChanged());
    EXPECT_TRUE(editor.modified) << "the toggle below marks the document modified";
    trans->undo();
    // One undo covers every line the command had touched.
    EXPECT_EQ(score().getSymbol(1, 1, 0)->m_translate, 1);
}
