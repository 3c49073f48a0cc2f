/*
 * Drives the three ways to enter braille: one typed cell, one symbol by its code, and a sequence
 * of symbols. All of them work at the caret, and a test reads the codes back by measure because a
 * bar line entered in the middle divides its measure. Refused input must show a message and leave
 * the codes, the history and the modified flag as they were. Accepted input moves the caret past
 * the new sign and replaces a selection if there is one.
 */
#include "TransFixture.h"

#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolDictionary.h"

using namespace trans_test;

class TransInputTest : public TransFixture {
protected:
    // One part on one line: c d e | f | and a line change; the last measure is empty.
    void startOneLine(const std::vector<int>& kinds = {0})
    {
        begin(kinds);
        // On the first line of each part c8, d8 and e8 take columns 0 to 2, the bar line column 3
        // and f8 column 4.
        std::vector<Codes> first(kinds.size(), Codes{c8, d8, e8, bar});
        std::vector<Codes> second(kinds.size(), Codes{f8, bar, codes::LineChange});
        builder().measure(first).measure(second).measure({});
        start();
    }
};

TEST_F(TransInputTest, RefusalsShowTheirMessageAndLeaveNoUndoStep)
{
    begin({0, 0});
    builder()
        .measure({{c8, bar, codes::BlockChange}, {d8, bar, codes::BlockChange}})
        .measure({{e8, bar, codes::LineChange}, {f8, bar, codes::LineChange}})
        .measure({})
        .blankLines(1);
    start();
    const ViewLine* blank = editor.findLineOfKind(ViewLine::BlankKind);
    ASSERT_NE(blank, nullptr);
    ASSERT_TRUE(caret().moveTo(blank->getLineNumber(), 0));
    // A blank line belongs to no real measure. The caret reports this special measure there, and
    // all three ways of input are tried at that position.
    ASSERT_EQ(caret().getMeasure(), Score::BlankLineMeasure);
    const auto before = partCodes(0);

    // A result of 0 means the cell was refused, and 1 means it was entered.
    EXPECT_EQ(trans->inputBrailleCell(&score(), &caret(), kC8Dots, 0, 0, 0), 0);
    EXPECT_EQ(prompter->lastText(), "Cannot input any in blank line.");
    trans->inputSymbol(&score(), &caret(), eDNote, 0, 3);
    const SymbolCode one[] = {c8};
    trans->inputSymbols(&score(), &caret(), 1, one);
    // Each of the three calls showed one box, so none of them failed silently.
    EXPECT_EQ(prompter->boxes.size(), 3U);

    caretAt(0, 0);
    // This refusal depends on the symbol's values and not on the place, since the caret is now on
    // an ordinary music line.
    trans->inputSymbol(&score(), &caret(), eDNote, 8, 8);
    EXPECT_EQ(prompter->lastText(), "Stem Note cannot be Group Note.");

    // Clearing the mask of the line's last sign alone is enough for input to treat the whole line
    // as non-output, although c8 before it still has its mask.
    score().getPart(0, 0)->getSymbol(2)->m_output_mask = 0; // the block change ending the line
    editor.relayout();
    caretAt(0, 0);
    EXPECT_EQ(trans->inputBrailleCell(&score(), &caret(), kC8Dots, 0, 0, 0), 0);
    EXPECT_EQ(prompter->lastText(), "You cannot input to non output line.");
    trans->inputSymbol(&score(), &caret(), eDNote, 0, 3);
    EXPECT_EQ(prompter->lastText(), "you cannot input in non output line");
    trans->inputSymbols(&score(), &caret(), 1, one);
    EXPECT_EQ(prompter->lastText(), "You cannot input anything in non output line.");

    EXPECT_TRUE(historyEmpty());
    EXPECT_EQ(partCodes(0), before);
    EXPECT_FALSE(editor.modified);
}

TEST_F(TransInputTest, ABarLineTypedInAHeaderIsRefusedBeforeAnUndoStepOpens)
{
    begin();
    builder().header({codes::letter(0), codes::LineChange}).measure({{c8, bar, codes::LineChange}}).measure({});
    start();
    const ViewLine* header = editor.findLineOfKind(ViewLine::HeaderKind);
    ASSERT_NE(header, nullptr);
    ASSERT_TRUE(caret().moveTo(header->getLineNumber(), 0));

    EXPECT_EQ(trans->inputBrailleCell(&score(), &caret(), kBlankDots, 1, 0, 0), 0);
    EXPECT_EQ(prompter->lastText(), "Cannot input Barline in header, top.");
    // This also looks for a pending step, so a step opened before the refusal and never closed
    // would be found here.
    EXPECT_TRUE(historyEmpty());
    EXPECT_EQ(score().getPart(Score::HeaderMeasure, 0)->getSymbolCount(), 2);
}

TEST_F(TransInputTest, ATypedCellIsInsertedAtTheCaretMovesItAndIsSpoken)
{
    startOneLine();
    caretAt(0, 1);
    EXPECT_EQ(trans->inputBrailleCell(&score(), &caret(), kC8Dots, 0, 0, 0), 1);
    EXPECT_EQ(partCodes(0)[0], (Codes{c8, c8, d8, e8, bar}));
    EXPECT_EQ(caret().getColumn(), 2);
    EXPECT_EQ(talker.last(), "typed: c8");
    EXPECT_TRUE(editor.modified);
    // One layout was made by start, so at least one more must follow the typed cell.
    EXPECT_GE(editor.relayouts, 2);
    EXPECT_TRUE(score().getPart(0, 0)->isChanged());
}

TEST_F(TransInputTest, ABarLineTypedMidMeasureSplitsItAndOneUndoRestoresTheSplit)
{
    startOneLine();
    score().getPart(0, 0)->setFlags(0); // translated
    const auto before = partCodes(0);
    caretAt(0, 1);
    EXPECT_EQ(trans->inputBrailleCell(&score(), &caret(), kBlankDots, 1, 0, 0), 1);
    // The bar line ends a new measure after c8 and the rest of the old one follows as the second.
    // The list still has three entries because the empty last measure is no longer in it, and the
    // undo must bring that measure back to match the codes taken before.
    EXPECT_EQ(partCodes(0), (std::vector<Codes>{{c8, bar}, {d8, e8, bar}, {f8, bar, codes::LineChange}}));

    trans->undo();
    EXPECT_EQ(partCodes(0), before);
    EXPECT_FALSE(editor.modified);
    trans->redo();
    EXPECT_EQ(partCodes(0), (std::vector<Codes>{{c8, bar}, {d8, e8, bar}, {f8, bar, codes::LineChange}}));
    EXPECT_TRUE(editor.modified);
}

TEST_F(TransInputTest, TypingWithASelectionReplacesIt)
{
    startOneLine();
    caretAt(0, 1);
    trans->addToSelection(caret(), score().getSymbol(0, 0, 1)->m_id, 1);
    trans->addToSelection(caret(), score().getSymbol(0, 0, 2)->m_id, 1);
    // The caret goes from column 1 to 3, the right end of the selected d8 and e8, as it would
    // after selecting them by keyboard.
    ASSERT_TRUE(caret().moveByCells(2));
    ASSERT_EQ(trans->getSelectedLength(), 2);

    trans->inputSymbol(&score(), &caret(), eDNote, 4, 3);
    EXPECT_EQ(partCodes(0)[0], (Codes{c8, g8, bar}));
    EXPECT_FALSE(trans->hasSelection());
    // Both selected signs are gone before g8 goes in at column 1, so the caret stands at 2 and not
    // at 4.
    EXPECT_EQ(caret().getColumn(), 2);

    trans->undo();
    // One undo takes back both the deletion and the new sign.
    EXPECT_EQ(partCodes(0)[0], (Codes{c8, d8, e8, bar}));
}

TEST_F(TransInputTest, TheMarginBellRingsOnceWhenASignCrossesTheLineWidth)
{
    begin();
    // Thirty one-cell notes fill columns 0 to 29 of a 32-cell line, so a two-cell octave sign
    // typed at column 30 ends exactly at the width.
    builder().measure({Codes(30, c8) + Codes{codes::LineChange}}).measure({});
    start();
    ASSERT_EQ(score().getBPrinterLayout().m_cells, 32);
    caretAt(0, 30);
    trans->inputSymbol(&score(), &caret(), eDOctave, 0, 0);
    EXPECT_EQ(caret().getColumn(), 32);
    ASSERT_EQ(sound->played.size(), 1U);
    EXPECT_EQ(sound->played.front().filename(), "correct.wav");
    trans->inputSymbol(&score(), &caret(), eDOctave, 0, 0);
    // The second sign starts beyond the margin already, so the bell stays silent and the count
    // remains 1.
    EXPECT_EQ(sound->played.size(), 1U);
}

TEST_F(TransInputTest, ASequenceWithABarLineTakesTheLyricFormInALyricPart)
{
    // Kind 5 makes the second part a lyric part, which has its own code for the bar line.
    startOneLine({0, 5});
    caretAt(1, 0);
    const SymbolCode sequence[] = {c8, bar};
    trans->inputSymbols(&score(), &caret(), 2, sequence);
    EXPECT_EQ(partCodes(1)[0], (Codes{c8, kLyricBarLine}));
    caretAt(0, 0);
    const SymbolCode lyricForm[] = {kLyricBarLine, d8};
    trans->inputSymbols(&score(), &caret(), 2, lyricForm);
    // The same conversion works the other way: the lyric form becomes a plain bar line in a music
    // part. It closes the first measure at once, so d8 lands at the start of the next one, before
    // the old notes.
    EXPECT_EQ(partCodes(0)[0], (Codes{bar}));
    EXPECT_EQ(partCodes(0)[1], (Codes{d8, c8, d8, e8, bar}));
}

TEST_F(TransInputTest, ASequenceWithABarLineIsRefusedInAHeaderLine)
{
    begin();
    builder().header({codes::letter(0), codes::LineChange}).measure({{c8, bar, codes::LineChange}}).measure({});
    start();
    ASSERT_TRUE(caret().moveTo(editor.findLineOfKind(ViewLine::HeaderKind)->getLineNumber(), 0));
    const SymbolCode sequence[] = {c8, bar};
    trans->inputSymbols(&score(), &caret(), 2, sequence);
    EXPECT_EQ(prompter->lastText(), "Cannot paste barline in header and top.");
    // The bar line comes second in the sequence, yet c8 before it is not entered either: the
    // sequence is refused as a whole.
    EXPECT_TRUE(historyEmpty());
}

TEST_F(TransInputTest, ASignEnteredInAHeaderLineGoesIntoItsHeaderPart)
{
    begin();
    builder().header({codes::letter(0), codes::LineChange}).measure({{c8, bar, codes::LineChange}}).measure({});
    start();
    ASSERT_TRUE(caret().moveTo(editor.findLineOfKind(ViewLine::HeaderKind)->getLineNumber(), 1));
    trans->inputSymbol(&score(), &caret(), eDLetter, 0, 1);
    EXPECT_EQ(score().getPart(Score::HeaderMeasure, 0)->getSymbolCount(), 3);
    // Unlike a music part, which stays marked as changed after typing, a header line is translated
    // within the input command.
    EXPECT_FALSE(score().getPart(Score::HeaderMeasure, 0)->isChanged()) << "translated again at once";
}
