/*
 * Tests caret moves, selection, search, jumps and speech output in Trans. The tests lay out a
 * small score, place the caret, call commands and then read the caret's position, the selected
 * codes and what the test doubles for talker, prompter, editor and speech received. A selection
 * runs from an anchor column to the caret, so the order of moves matters: a move with the select
 * flag extends or shortens it, and a plain move drops it. The last test makes a Trans of its own
 * to show the speech commands while speech is off.
 */
#include "TransFixture.h"

#include "platform/speech/Zorod.h"

using namespace trans_test;

class TransMovesTest : public TransFixture {
protected:
    // Two parts: c d e | f | on one line each, g | under it, then an empty last measure.
    void startTwoParts()
    {
        // On the line of part 0, c d e | takes columns 0 to 3 and f | columns 4 and 5, with the
        // line end at 6. The columns expected in the tests below follow from this.
        begin({0, 0});
        builder().measure({{c8, d8, e8, bar}, {c8, bar}}).measure({{f8, bar, lc}, {g8, bar, lc}}).measure({});
        start();
    }

    int lineOf(int part) const { return editor.findLineOfKind(ViewLine::MusicKind, part)->getLineNumber(); }
};

TEST_F(TransMovesTest, ShiftRightThreeTimesThenShiftLeftKeepsTheAnchorWithTwoSelected)
{
    startTwoParts();
    caretAt(0, 0);
    // The result is 1 when the caret moved and 0 when it had to stay.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(trans->moveRight(&caret(), true), 1);
    EXPECT_EQ(trans->getSelectedCount(), 3);
    // A step back towards the anchor gives up e. c and d stay selected, two cells wide, so the
    // highlight ends at twice the cell pitch.
    EXPECT_EQ(trans->moveLeft(&caret(), true), 1);
    EXPECT_EQ(trans->getAnchorColumn(), 0);
    EXPECT_EQ(caret().getColumn(), 2);
    EXPECT_EQ(std::vector<SymbolCode>(trans->getSelectedCodes().begin(), trans->getSelectedCodes().end()),
        (Codes{c8, d8}));
    EXPECT_EQ(trans->getSelectedLength(), 2);
    ASSERT_TRUE(editor.highlight.has_value());
    EXPECT_EQ(editor.highlight->left, 0);
    EXPECT_EQ(editor.highlight->right, 2 * scoreView.getCellPitch());
}

TEST_F(TransMovesTest, ShiftLeftOnAnotherLineDropsTheOldSelectionAndStartsAtTheCaret)
{
    startTwoParts();
    caretAt(0, 3);
    trans->moveLeft(&caret(), true);
    EXPECT_EQ(trans->getSelectedCount(), 1);
    caretAt(1, 2);
    // From column 2 the step passes over the bar line in column 1. The e selected on the line of
    // part 0 must be gone, as the new selection has its anchor on this line.
    trans->moveLeft(&caret(), true);
    EXPECT_EQ(trans->getAnchorColumn(), 2);
    EXPECT_EQ(std::vector<SymbolCode>(trans->getSelectedCodes().begin(), trans->getSelectedCodes().end()),
        (Codes{bar}));
    EXPECT_EQ(caret().getColumn(), 1);
}

TEST_F(TransMovesTest, AMoveWithoutShiftDropsTheSelectionAndItsHighlight)
{
    startTwoParts();
    caretAt(0, 0);
    trans->moveRight(&caret(), true);
    trans->moveRight(&caret(), false);
    EXPECT_FALSE(trans->hasSelection());
    EXPECT_FALSE(editor.highlight.has_value());
    // One step on from column 1: dropping the selection does not use up the move.
    EXPECT_EQ(caret().getColumn(), 2);
    EXPECT_EQ(talker.last(), "symbol0: ");
}

TEST_F(TransMovesTest, RightAtTheEndOfTheLastLineSpeaksEndOfLineAndStays)
{
    startTwoParts();
    const ViewLine* last = editor.findLineOfKind(ViewLine::MusicKind, 1);
    // The cell count is the column just behind the last cell, which is a valid place for the
    // caret.
    ASSERT_TRUE(caret().moveTo(last->getLineNumber(), last->getCellCount()));
    EXPECT_EQ(trans->moveRight(&caret(), false), 0);
    EXPECT_EQ(talker.last(), "lang: end of line");
    EXPECT_EQ(caret().getLine(), last->getLineNumber());
    EXPECT_GE(speech->count(RecordingSpeech::Kind::Cancel), 1) << "speech in progress is cut off first";
}

TEST_F(TransMovesTest, RightAtALineEndGoesToTheNextLineAndSpeaksItsHeadOrABlankLine)
{
    begin();
    builder().blankLines(1).measure({{c8, bar, codes::BlockChange}}).measure({{d8, bar, lc}}).measure({});
    start();
    CountingBrailleDisplay display;
    caret().setBrailleDisplay(&display);
    // Column 2 is the line end behind c |. The block change puts a blank line before d, so it
    // takes two moves to reach measure 1.
    caretAt(0, 2);
    EXPECT_EQ(trans->moveRight(&caret(), false), 1);
    EXPECT_EQ(caret().getMeasure(), Score::BlankLineMeasure);
    EXPECT_EQ(talker.last(), "lang: blank line");
    EXPECT_EQ(trans->moveRight(&caret(), false), 1);
    EXPECT_EQ(caret().getMeasure(), 1);
    EXPECT_EQ(talker.last(), "symbol0: line head");
    EXPECT_GE(display.refreshes, 2);
}

TEST_F(TransMovesTest, ADragOverTwoCellSymbolsSelectsWholeSymbols)
{
    begin();
    builder()
        .measure({{kTwoCellOctave, kTwoCellOctave, kTwoCellOctave, kTwoCellOctave, kTwoCellOctave, kTwoCellOctave, bar,
            lc}})
        .measure({});
    start();
    const int pitch = scoreView.getCellPitch();
    struct Case {
        const char* name;
        int from;
        int insideX;  // ends inside a symbol's cells: not followed
        int endX;
    };
    // The six octave signs take cells 0 to 11. Rightwards from 4, cell 11 is the second half of
    // the sixth sign and is ignored; cell 10 is where that sign starts, so cells 4 to 9 are
    // selected. Leftwards from 10, cell 4 is still inside the third sign and is ignored; cell 3
    // lies beyond it, so cells 4 to 9 are selected again.
    const Case cases[] = {
        {"rightwards", 4, 11 * pitch + 5, 10 * pitch},
        {"leftwards", 10, 4 * pitch + 5, 3 * pitch + 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        caretAt(0, c.from);
        trans->beginDrag(c.from, caret().getLine());
        trans->dragTo(c.insideX);
        EXPECT_EQ(caret().getColumn(), c.from);
        trans->dragTo(c.endX);
        EXPECT_NE(caret().getColumn(), c.from);
        trans->endDrag();
        EXPECT_EQ(trans->getSelectedCount(), 3);
        EXPECT_EQ(trans->getSelectedLength(), 6);
        EXPECT_EQ(trans->getAnchorColumn(), c.from);
        EXPECT_FALSE(trans->isDragging());
        // endDrag() keeps the selection, so it is dropped here before the next case starts.
        trans->clearSelection();
    }
}

TEST_F(TransMovesTest, ADoubleClickSelectsTheSymbolUnderTheCaretButNoLineChange)
{
    startTwoParts();
    caretAt(0, 1);
    const ViewRect rect = trans->selectSymbolAtCaret();
    EXPECT_EQ(trans->getSelectedCount(), 1);
    EXPECT_EQ(rect.left, scoreView.getCellPitch());
    EXPECT_EQ(rect.right, 2 * scoreView.getCellPitch());
    const ViewLine* line = editor.findLineOfKind(ViewLine::MusicKind, 0);
    // Behind the last cell stands the line change, which cannot be selected. The earlier selection
    // of d is dropped all the same, and the rectangle comes back empty.
    ASSERT_TRUE(caret().moveTo(line->getLineNumber(), line->getCellCount()));
    const ViewRect none = trans->selectSymbolAtCaret();
    EXPECT_FALSE(trans->hasSelection());
    EXPECT_EQ(none.right, 0);
}

TEST_F(TransMovesTest, PartMovesAreClampedAtTheFirstAndLastPart)
{
    startTwoParts();
    caretAt(1, 0);
    // Part 1 is the last one, so the caret stays in it. The part is still spoken, and no beep is
    // given.
    trans->moveToNextPart(&caret(), false);
    EXPECT_EQ(caret().getPart(), 1);
    EXPECT_EQ(caret().getMeasure(), 0);
    EXPECT_EQ(talker.last(), "part");
    trans->moveToPreviousPart(&caret(), false);
    EXPECT_EQ(caret().getPart(), 0);
    trans->moveToPreviousPart(&caret(), false);
    EXPECT_EQ(caret().getPart(), 0);
    EXPECT_EQ(talker.last(), "part");
    EXPECT_TRUE(prompter->beeps.empty());
}

TEST_F(TransMovesTest, MeasureMovesGoToTheHeadOrWithTheBarLineFlagTheEnd)
{
    startTwoParts();
    caretAt(0, 1);
    trans->moveToNextMeasure(&caret(), false);
    EXPECT_EQ(caret().getMeasure(), 1);
    EXPECT_EQ(caret().getColumn(), 4);
    trans->moveToPreviousMeasure(&caret(), false);
    EXPECT_EQ(caret().getMeasure(), 0);
    EXPECT_EQ(caret().getColumn(), 0);
    // The first call stops on the bar line of the current measure, in column 3. As the caret then
    // already stands at that end, the second call goes on to the next bar line, in column 5.
    trans->moveToNextMeasure(&caret(), true);
    EXPECT_EQ(caret().getMeasure(), 0) << "with the flag: the end of the current measure";
    EXPECT_EQ(caret().getColumn(), 3);
    trans->moveToNextMeasure(&caret(), true);
    EXPECT_EQ(caret().getMeasure(), 1);
    EXPECT_EQ(caret().getColumn(), 5);
}

TEST_F(TransMovesTest, UpAndDownStopAtTheFirstAndLastLine)
{
    startTwoParts();
    ASSERT_TRUE(caret().moveTo(0, 0));
    EXPECT_EQ(trans->moveUp(&caret(), false, false), 0);
    EXPECT_EQ(talker.last(), "lang: top");
    EXPECT_EQ(trans->moveDown(&caret(), false, true), 1);
    EXPECT_EQ(talker.last(), "position");
    caretAt(1, 0);
    EXPECT_EQ(trans->moveDown(&caret(), false, false), 0);
    EXPECT_EQ(talker.last(), "lang: bottom");
    // With the same-part flag there is no later line of part 1: a warning beep, nothing spoken.
    talker.lines.clear();
    EXPECT_EQ(trans->moveDown(&caret(), true, true), 0);
    ASSERT_EQ(prompter->beeps.size(), 1U);
    EXPECT_EQ(prompter->beeps.front(), platform::MbIcon::Warning);
    EXPECT_TRUE(talker.lines.empty());
}

TEST_F(TransMovesTest, LineEndAndHeadMovesSelectAndSpeak)
{
    startTwoParts();
    caretAt(0, 1);
    // The first flag selects, the second goes to the end of the whole score instead of the line.
    // Five cells from column 1 put the caret at column 6.
    trans->moveToLineEnd(true, false);
    EXPECT_EQ(std::vector<SymbolCode>(trans->getSelectedCodes().begin(), trans->getSelectedCodes().end()),
        (Codes{d8, e8, bar, f8, bar}))
        << "the line change is not selected";
    EXPECT_EQ(trans->getSelectedLength(), 5);
    EXPECT_EQ(caret().getColumn(), 6);
    EXPECT_EQ(talker.last(), "lang: select from caret to end of line");
    trans->moveToLineHead(false, false);
    EXPECT_FALSE(trans->hasSelection());
    EXPECT_EQ(caret().getColumn(), 0);
    EXPECT_EQ(talker.last(), "lang: head");
    caretAt(0, 2);
    trans->moveToLineHead(true, false);
    EXPECT_EQ(trans->getSelectedCount(), 2);
    EXPECT_EQ(trans->getAnchorColumn(), 2);
    EXPECT_EQ(talker.last(), "lang: select from caret to head");
    trans->moveToLineEnd(false, true);
    EXPECT_EQ(caret().getLine(), lineOf(1));
    EXPECT_EQ(talker.last(), "lang: file end");
    trans->moveToLineHead(false, true);
    EXPECT_EQ(caret().getLine(), 0);
    EXPECT_EQ(talker.last(), "lang: file head");
}

TEST_F(TransMovesTest, FindNextSymbolCrossesPartsAndMeasures)
{
    begin({0, 0});
    builder().measure({{c8, bar}, {c8, bar}}).measure({{rest, bar, lc}, {g8, bar, lc}}).measure({});
    start();
    // The search goes on from measure 0 to measure 1 and starts there with the first part, so the
    // rest in part 0 is found although the caret begins in part 1.
    caretAt(1, 0);
    trans->findNextSymbol(eDRest);
    EXPECT_EQ(caret().getMeasure(), 1);
    EXPECT_EQ(caret().getPart(), 0);
    EXPECT_TRUE(prompter->boxes.empty());
    // No key sign follows, so a message is shown and the caret stays in its measure.
    trans->findNextSymbol(eDKey);
    EXPECT_EQ(prompter->lastText(), "現在位置以降の、指定シンボル種別の記号はみつかりませんでした。");
    EXPECT_EQ(caret().getMeasure(), 1);
}

TEST_F(TransMovesTest, JumpTakesTheEnteredMeasureAsTheIndexWithAPickupMeasure)
{
    startTwoParts();
    editor.jumpAnswer = true;
    // Part and measure are entered counting from 1, so part 2 is index 1 and measure 1 is index 0.
    // With the pickup flag set, the measure number is taken as the index itself and the same entry
    // leads to measure 1.
    editor.jumpPart = 2;
    editor.jumpMeasure = 1;
    caretAt(0, 0);
    trans->jump();
    EXPECT_EQ(caret().getMeasure(), 0);
    EXPECT_EQ(caret().getPart(), 1);
    EXPECT_EQ(platform::Zorod::keyEcho(), platform::KeyEcho::On);
    score().setPickupFlag(1);
    caretAt(0, 0);
    trans->jump();
    EXPECT_EQ(caret().getMeasure(), 1);
    EXPECT_EQ(caret().getPart(), 1);
}

TEST_F(TransMovesTest, SpeechCommandsReachTheTalkerOrTheSpeechLibrary)
{
    startTwoParts();
    caretAt(0, 1);
    struct Case {
        const char* name;
        void (Trans::*command)();
        const char* spoken;
    };
    const Case cases[] = {
        {"key echo reading", &Trans::toggleKeyEchoReading, "toggle echo dots"},
        {"detail reading", &Trans::toggleDetailReading, "toggle read dots"},
        {"symbol in detail", &Trans::speakSymbolDetail, "symbol1: "},
        {"line by mode", &Trans::speakLineByMode, "line"},
        {"caret to line end", &Trans::speakCaretToLineEnd, "line from caret"},
        {"line head to caret", &Trans::speakLineHeadToCaret, "line to caret"},
        {"caret line", &Trans::speakCaretLine, "position"},
        {"blank", &Trans::speakBlank, "talk0:  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (trans.get()->*c.command)();
        EXPECT_EQ(talker.last(), c.spoken);
    }
    trans->setPositionReadingMode(1);
    EXPECT_EQ(talker.last(), "position mode 1");

    const platform::eLineMode mode = platform::Zorod::getLineMode();
    trans->changeSpeechLineMode();
    EXPECT_NE(platform::Zorod::getLineMode(), mode);
    trans->setKeyEchoOff();
    EXPECT_EQ(platform::Zorod::keyEcho(), platform::KeyEcho::Off);
    trans->resetKeyEcho();
    EXPECT_EQ(platform::Zorod::keyEcho(), platform::KeyEcho::ReaderSetting);
    // Counted from here, because the commands above may have cut off speech as well.
    const int cancels = speech->count(RecordingSpeech::Kind::Cancel);
    trans->cancelSpeech();
    EXPECT_EQ(speech->count(RecordingSpeech::Kind::Cancel), cancels + 1);
}

TEST(TransSpeechOffTest, SpeechCommandsDoNothingWithoutSpeech)
{
    auto speech = RecordingSpeech::install();
    Trans trans;
    EXPECT_FALSE(trans.isSpeechOn());
    trans.changeSpeechLineMode();
    trans.setKeyEchoOff();
    trans.cancelSpeech();
    EXPECT_TRUE(speech->events.empty());
    // Still the reader's setting and not Off, so setKeyEchoOff() left the echo alone.
    EXPECT_EQ(platform::Zorod::keyEcho(), platform::KeyEcho::ReaderSetting);
}
