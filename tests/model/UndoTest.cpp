/*
 * Drives the undo engine with edits of a small score and checks that undo and redo put back the
 * score and the caret. An edit opens a step, records the pieces it is about to change, changes
 * them and, where needed, lays the lines out again. The step stays pending until the next step or
 * an undo closes it, so the history count can lag one behind the edits made. The fixture's helpers
 * follow this order, while tests that need other pieces call the recording methods themselves.
 */
#include "model/files/Backup.h"
#include "model/lines/CaretMan.h"
#include "model/score/CurrentScore.h"
#include "model/lines/ScBPrinterLayout.h"
#include "model/lines/ScTempLineName.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/undo/Undo.h"

#include "support/FakeScoreView.h"
#include "support/FixtureDictionary.h"
#include "support/ScoreBuilder.h"
#include "support/ScoreSnapshot.h"
#include "support/ScopedEnvironment.h"
#include "support/TempSettingsFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

// Edits made the way the editing engine makes them: one step, every piece
// recorded before it changes, then the line layout rebuilt.
class UndoTest : public testing::Test {
protected:
    // Makes two parts and three header lines of two symbols each, numbers the tests below count
    // on. The extra relayout gives the first snapshot the same laid-out form as those taken after
    // an edit.
    void SetUp() override
    {
        builder = std::make_unique<ScoreBuilder>(std::vector<int>{0, 0}, &view);
        builder->header({codes::letter(0), codes::LineChange})
            .header({codes::letter(1), codes::LineChange})
            .header({codes::letter(2), codes::LineChange})
            .lines(3)
            .layout();
        relayout();
        undo.setContext(&score(), &caret);
    }
    void TearDown() override
    {
        builder.reset();
    }

    Score& score() { return builder->score(); }
    void relayout()
    {
        score().updateLineLayout(-2);
        view.relayout(score());
    }
    // Opens the step and records the layout and the header, which the edits share; a helper then
    // adds the pieces special to its own edit.
    void begin()
    {
        undo.beginStep();
        undo.recordLayout(CurrentScore::layoutIndex(), *CurrentScore::layout());
        undo.recordAllHeader(score().getHeader());
    }

    void typeCell(int measure, int part, int index, SymbolCode code)
    {
        // The caret moves before the step begins, since the step remembers the caret's place at
        // that moment. Measure -1 addresses the header lines.
        caret.moveToPart(measure, part, false, false);
        begin();
        undo.recordParts(measure, part, 1);
        ScPart& target = *score().getPart(measure, part);
        target.createSymbol(SymbolDictionary::instance().entryForCode(code), index);
        target.markChanged();
        relayout();
    }
    // A bar line typed inside a measure: the rest of the part moves one measure on.
    void splitMeasure(int measure, int part, int index)
    {
        begin();
        // The shift moves the part's measures from here to the end, so all of them are recorded.
        undo.recordParts(measure, part, score().getMeasureCount() - measure);
        score().shiftPart(part, measure + 1, 1);
        ScPart& first = *score().getPart(measure, part);
        ScPart& second = *score().getPart(measure + 1, part);
        // Symbols leave from the end and enter at the front, which keeps their order: with b and c
        // behind the split, c goes first and b is then put before it.
        while (first.getSymbolCount() > index)
            second.insertSymbol(first.takeSymbolAt(first.getSymbolCount() - 1), 0);
        first.createSymbol(SymbolDictionary::instance().entryForCode(codes::BarLine));
        relayout();
    }
    // begin() has already recorded all header lines, so nothing more is needed for this edit.
    void mergeHeader(int index)
    {
        begin();
        score().mergeHeaderLines(index);
        relayout();
    }
    void changeClef(int part, int clef)
    {
        begin();
        undo.recordPartType(score().getPartTypes(), part);
        score().setPartClef(part, clef);
    }
    void changeEmbosser(int lines)
    {
        begin();
        undo.recordBPrinterLayout(score().getBPrinterLayout());
        ScBPrinterLayout layout(score().getBPrinterLayout());
        layout.setLayout(5, 0, 30, lines);
        score().setBPrinterLayout(layout);
        relayout();
    }
    // Language, texts and a part's measures change together, so the step records the whole score
    // instead of single pieces.
    void changeWholeScore()
    {
        begin();
        undo.recordScore(score());
        score().setLanguage(1);
        score().getTextList(0).push_back("Title");
        score().shiftPart(1, 1, -1);
        relayout();
    }
    void startAssignment()
    {
        begin();
        // Taken before the rebuild, so the step holds the earlier lines and flag.
        undo.recordTempLineNames(score().getTempLineNames());
        score().rebuildTempLineNames();
        score().getTempLineNames().m_assignmentFlag = 1;
    }

    TempSettingsFolder settings;
    FixtureDictionary dictionary;
    FakeScoreView view;
    std::unique_ptr<ScoreBuilder> builder;
    CaretMan caret;
    Undo undo;
};

// states[0] is the score before the first edit and states[i] the score after edit i. The nine
// edits are undone one by one, redone one by one, and the last three undone again, with the whole
// model compared at each stop.
TEST_F(UndoTest, UndoAndRedoOfASequenceOfEditsReturnTheWholeModel)
{
    std::vector<std::unique_ptr<ScoreSnapshot>> states;
    std::vector<std::unique_ptr<CaretMan>> carets;
    auto remember = [&] {
        states.push_back(std::make_unique<ScoreSnapshot>(score()));
        carets.push_back(caret.copy());
    };
    const std::vector<std::function<void()>> edits{
        [&] { typeCell(1, 0, 0, codes::note(4, 3)); },
        [&] { typeCell(-1, 1, 1, codes::letter(5)); },
        [&] { splitMeasure(1, 0, 1); },
        [&] { mergeHeader(0); },
        [&] { changeClef(1, 1); },
        [&] { changeEmbosser(4); },
        [&] { changeWholeScore(); },
        [&] { startAssignment(); },
        [&] { typeCell(0, 1, 1, codes::Dot); },
    };
    remember();
    for (const auto& edit : edits) {
        edit();
        remember();
        // An edit that changed nothing would let the undo checks pass without proving anything.
        ASSERT_FALSE(*states[states.size() - 2] == *states.back()) << "edit " << states.size() - 1 << " changed nothing";
    }

    auto expectState = [&](std::size_t i, const char* when) {
        relayout();
        const auto difference = ScoreSnapshot(score()).differenceFrom(*states[i]);
        EXPECT_FALSE(difference) << when << " state " << i << ": " << difference.value_or("");
    };
    // The index drops before the body runs, so the first pass expects state 8, the one before the
    // ninth edit, and the last expects state 0.
    for (std::size_t i = edits.size(); i-- > 0;) {
        ASSERT_TRUE(undo.canUndo());
        undo.undo();
        expectState(i, "undo to");
    }
    EXPECT_FALSE(undo.canUndo());
    for (std::size_t i = 1; i <= edits.size(); ++i) {
        ASSERT_TRUE(undo.canRedo());
        undo.redo();
        expectState(i, "redo to");
    }
    EXPECT_FALSE(undo.canRedo());
    // Stops at states 8, 7 and 6.
    for (std::size_t i = edits.size(); i-- > edits.size() - 3;) {
        undo.undo();
        expectState(i, "second undo to");
    }
}

TEST_F(UndoTest, UndoPutsTheCaretBackWhereTheStepBegan)
{
    ASSERT_TRUE(caret.moveTo(5, 0));
    begin();
    undo.recordParts(0, 0, 1);
    score().getPart(0, 0)->removeAllSymbols();
    ASSERT_TRUE(caret.moveTo(6, 0));
    relayout();
    const auto before = caret.copy();
    undo.undo();
    EXPECT_EQ(caret.getLine(), 5);
    undo.redo();
    EXPECT_EQ(caret, *before);
}

TEST_F(UndoTest, AnEditAfterUndoDiscardsTheUndoneSteps)
{
    typeCell(0, 0, 0, codes::note(1, 3));
    typeCell(0, 0, 0, codes::note(2, 3));
    typeCell(0, 0, 0, codes::note(3, 3));
    undo.undo(); // closes the pending step and applies it
    EXPECT_EQ(undo.getHistory().count(), 3);
    // The index names the last step still in force: of steps 0, 1 and 2 the newest is undone,
    // which leaves 1.
    EXPECT_EQ(undo.getCurrent(), 1);
    undo.undo();
    EXPECT_EQ(undo.getCurrent(), 0);
    EXPECT_EQ(undo.getRedoSet().count(), 2);
    // Opening a new step drops the two undone ones. Symbols go in at index 0, so note 4 ends up in
    // front of note 1.
    typeCell(0, 0, 0, codes::note(4, 3));
    EXPECT_EQ(undo.getHistory().count(), 1); // one step before the pending new one
    EXPECT_TRUE(undo.hasPendingStep());
    EXPECT_FALSE(undo.canRedo());
    EXPECT_EQ(score().getPart(0, 0)->getSymbol(0)->code(), codes::note(4, 3));
    EXPECT_EQ(score().getPart(0, 0)->getSymbol(1)->code(), codes::note(1, 3));
}

TEST_F(UndoTest, RedoingTheLastUndoneStepEndsRedo)
{
    typeCell(0, 0, 0, codes::note(1, 3));
    undo.undo();
    EXPECT_TRUE(undo.canRedo());
    undo.redo();
    EXPECT_FALSE(undo.canRedo());
    EXPECT_EQ(undo.getCurrent(), 0);
    EXPECT_TRUE(undo.canUndo());
}

TEST_F(UndoTest, AMeasureThatNoLongerExistsIsSkippedWithoutStoppingTheStep)
{
    builder->lines(1);
    relayout();
    undo.beginStep();
    undo.recordAllHeader(score().getHeader());
    // This measure is recorded and then removed by the two shifts. Undo does not make it again,
    // yet still restores the header line to its two symbols.
    undo.recordMeasure(score().getMeasure(3));
    score().getPart(-1, 0)->removeAllSymbols();
    score().shiftPart(0, 4, -1);
    score().shiftPart(1, 4, -1);
    ASSERT_EQ(score().getMeasureCount(), 3);
    undo.undo();
    EXPECT_EQ(score().getMeasureCount(), 3);
    EXPECT_EQ(score().getPart(-1, 0)->getSymbolCount(), 2);
}

TEST_F(UndoTest, PartMeasuresRestoredAfterEveryMeasureWasRemovedBringTheMeasuresBack)
{
    const int count = score().getMeasureCount();
    std::vector<std::unique_ptr<ScPart>> before;
    for (int m = 0; m < count; ++m)
        before.push_back(score().getPart(m, 0)->copy());
    undo.beginStep();
    // Unlike the recorded measure above, recorded parts bring back the measures they need. Part 1
    // is emptied without being recorded, so just part 0 is compared.
    undo.recordParts(0, 0, count);
    for (int m = 0; m < count; ++m)
        for (int p = 0; p < 2; ++p)
            score().getPart(m, p)->removeAllSymbols();
    score().removePartMeasures(0, 0, count);
    ASSERT_EQ(score().getMeasureCount(), 0);

    ASSERT_NO_THROW(undo.undo());
    ASSERT_EQ(score().getMeasureCount(), count);
    for (int m = 0; m < count; ++m)
        EXPECT_TRUE(score().getPart(m, 0)->equals(*before[static_cast<std::size_t>(m)])) << "measure " << m;
}

TEST_F(UndoTest, DiscardingAStepThatRecordedNothingKeepsThePreviousEdit)
{
    typeCell(0, 0, 0, codes::note(1, 3));
    const ScoreSnapshot edited(score());
    // Beginning a step closes the typed one, so discardStep has an empty step to drop and must
    // leave the typed note alone.
    undo.beginStep(); // an edit that is refused before it records anything
    undo.discardStep();
    relayout();
    EXPECT_FALSE(ScoreSnapshot(score()).differenceFrom(edited));
    ASSERT_TRUE(undo.canUndo());
    undo.undo();
    EXPECT_EQ(score().getPart(0, 0)->getSymbolCount(), 2); // the typed note is undone as usual
}

TEST_F(UndoTest, DiscardingAStepRollsBackWhatItRecorded)
{
    typeCell(0, 0, 0, codes::note(1, 3));
    const ScoreSnapshot edited(score());
    begin();
    undo.recordParts(0, 1, 1);
    score().getPart(0, 1)->removeAllSymbols();
    // The recorded part goes back at once, and the dropped step neither joins the history nor
    // becomes redoable; the count of 1 is the typed note.
    undo.discardStep();
    relayout();
    EXPECT_FALSE(ScoreSnapshot(score()).differenceFrom(edited));
    EXPECT_EQ(undo.getHistory().count(), 1);
    EXPECT_FALSE(undo.canRedo());
}

TEST_F(UndoTest, AHeaderLineRestoredAfterMeasuresWereRemovedKeepsItsPlace)
{
    undo.beginStep();
    // Just the middle header line is recorded. It must return to index 1, between its neighbours,
    // although the number of measures has changed since.
    undo.recordParts(-1, 1, 1);
    score().getPart(-1, 1)->removeAllSymbols();
    score().shiftPart(0, 3, -1);
    score().shiftPart(1, 3, -1);
    ASSERT_EQ(score().getMeasureCount(), 2);
    undo.undo();
    ASSERT_EQ(score().getHeaderCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(score().getPart(-1, i)->getPartIndex(), i);
        EXPECT_EQ(score().getSymbol(-1, i, 0)->code(), codes::letter(i));
    }
}

// An edit's step keeps the template's lines only while an assignment of
// lines is in progress; otherwise undo and redo put back its words and the
// lines stay for the relayout to make again. The flag always comes back.
TEST_F(UndoTest, AnEditsStepKeepsTheTemplateLinesOnlyWhileAnAssignmentIsInProgress)
{
    for (const int assigning : {0, 1}) {
        SCOPED_TRACE(assigning);
        score().rebuildTempLineNames();
        ScTempLineName& names = score().getTempLineNames();
        names.m_assignmentFlag = assigning;
        // A copy by value, because names refers to the score's live object, which changes below.
        const ScTempLineName before = names;
        ASSERT_FALSE(before.m_lines.empty());

        undo.beginStep();
        undo.recordTempLineNamesOfEdit(names);
        // The flag, the word and the lines all change after the record. With 0 recorded, undo puts
        // back the flag and the word and leaves the shortened lines; with 1 it puts back all
        // three.
        names.m_assignmentFlag = 1 - assigning;
        names.m_blankLineWord = 7;
        names.m_lines.pop_back();
        const ScTempLineName::LineVector laidOut = names.m_lines;

        undo.undo();
        EXPECT_EQ(names.m_assignmentFlag, assigning);
        EXPECT_EQ(names.m_blankLineWord, before.m_blankLineWord);
        EXPECT_EQ(names.m_lines, assigning ? before.m_lines : laidOut);
        undo.redo();
        EXPECT_EQ(names.m_assignmentFlag, 1 - assigning);
        EXPECT_EQ(names.m_blankLineWord, 7);
        undo.clear();
    }
}

// Undoing one of the two edits first leaves a step on both sides, so clear has something to remove
// from undo and from redo.
TEST_F(UndoTest, ClearEmptiesTheHistory)
{
    typeCell(0, 0, 0, codes::note(1, 3));
    typeCell(0, 0, 0, codes::note(1, 3));
    undo.undo();
    undo.clear();
    EXPECT_FALSE(undo.canUndo());
    EXPECT_FALSE(undo.canRedo());
    EXPECT_TRUE(undo.getHistory().isEmpty());
}

} // namespace

namespace {

TEST_F(UndoTest, EveryStepBegunCountsOneEditForTheBackup)
{
    // The process id keeps test runs at the same time from sharing a folder.
    const auto data = std::filesystem::temp_directory_path() / ("dotwen-undo-backup-" + std::to_string(::getpid()));
    ScopedEnvironment environment;
    environment.set("XDG_DATA_HOME", data.string());
    Backup& backup = Backup::instance();
    // The backup object is shared by the whole program, so it is reset both before and after use.
    backup.reset();
    backup.setPath("_undo", 1);
    backup.setInterval(50);
    typeCell(0, 0, 0, codes::note(1, 3));
    typeCell(0, 0, 0, codes::note(1, 3));
    undo.undo();
    undo.redo();
    EXPECT_EQ(backup.counter(), 2); // undo and redo are counted by the engine
    EXPECT_TRUE(backup.exists());   // the first edit wrote the backup
    backup.reset();
    std::error_code ignored;
    // This overload reports a failure through the error code instead of throwing, so a failed
    // removal does not fail the test.
    std::filesystem::remove_all(data, ignored);
}

} // namespace
