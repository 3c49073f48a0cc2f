/*
 * Runs whole commands of the editing engine on a small score and looks at their traces: the codes
 * or settings of the score, the undo history, the modified flag, and the calls noted by recording
 * services. Each test builds its score with startSimple, which ends with an empty history and a
 * cleared modified flag, so a later step or flag comes from the command under test. Commands that
 * edit are followed by an undo in most tests, to show that one step takes the whole effect back.
 * Refused or cancelled commands must leave the history empty.
 */
#include "TransFixture.h"

#include "model/score/CurrentScore.h"
#include "model/score/ScPartType.h"
#include "translate/check/TestGlobal.h"
#include "model/ModelServices.h"
#include "platform/profile/Profile.h"
#include "support/RecordingConverters.h"

using namespace trans_test;

class TransCommandsTest : public TransFixture {
protected:
    // Gives every part the same codes: c8 d8 bar in the first measure, e8 bar and a line change in
    // the second, then an empty last measure. Columns 0, 1 and 2 of a part's first music line are
    // therefore c8, d8 and the bar line.
    void startSimple(const std::vector<int>& kinds = {0})
    {
        begin(kinds);
        builder().header({codes::letter(0), codes::LineChange});
        std::vector<Codes> first(kinds.size(), Codes{c8, d8, bar});
        std::vector<Codes> second(kinds.size(), Codes{e8, bar, codes::LineChange});
        builder().measure(first).measure(second).measure({});
        start();
    }

    // Inserts one g8 before the given column of part 0 and adds one undo step. The caret is placed
    // anew on each call because an inserted sign moves it.
    void typeAt(int column)
    {
        caretAt(0, column);
        trans->inputSymbol(&score(), &caret(), eDNote, 4, 3);
    }
};

TEST_F(TransCommandsTest, UndoWithAnEmptyHistoryChangesNothing)
{
    startSimple();
    trans->undo();
    trans->redo();
    EXPECT_FALSE(editor.modified);
    EXPECT_EQ(partCodes(0)[0], (Codes{c8, d8, bar}));
}

TEST_F(TransCommandsTest, TheDocumentIsModifiedExactlyWhenItDiffersFromTheLastSave)
{
    RecordingTranslationInfo info;
    startSimple();
    typeAt(0);
    EXPECT_TRUE(editor.modified);
    trans->undo();
    EXPECT_FALSE(editor.modified) << "undoing the only step";
    // One clear in total is expected by now, counted over both the edit and its undo.
    EXPECT_EQ(info.clears, 1);
    trans->redo();
    EXPECT_TRUE(editor.modified);

    trans->markSavePoint(); // saved with the first edit
    typeAt(0);
    // With the save made after step one, the history goes from 2 back to 1 and the flag drops. The
    // next undo reaches 0, which is older than the saved state, so the flag rises again until the
    // redo returns to 1.
    trans->undo();
    EXPECT_FALSE(editor.modified) << "back at the saved state";
    trans->undo();
    EXPECT_TRUE(editor.modified) << "undone past the save point";
    trans->redo();
    EXPECT_FALSE(editor.modified);

    trans->undo();
    typeAt(1); // a new edit below the save point cuts off the way back to it
    // The history is back at its start, a state older than the save, and the step that led to the
    // saved state has been replaced. No undo or redo can reach that state any more, so the flag
    // has to stay set.
    trans->undo();
    EXPECT_TRUE(editor.modified);
}

TEST_F(TransCommandsTest, EmbosserLayoutIsStoredAsTheNewDefaultsAndUndone)
{
    startSimple();
    // The last two arguments are cells and lines, in the order of the stored text \"32:27\". The
    // new values must reach three places: the profile, the score's own layout and the current
    // embosser settings.
    trans->applyBPrinterLayout(&score(), 5, 0, 32, 27);
    EXPECT_EQ(platform::Profile::GetProfileString("Settings", "BPrinterColLine"), "32:27");
    EXPECT_EQ(platform::Profile::GetProfileString("Settings", "BPrinterLayout"), "5:0");
    EXPECT_EQ(score().getBPrinterLayout().m_lines, 27);
    EXPECT_EQ(currentBPrinterSettings().lines, 27);
    EXPECT_TRUE(editor.modified);
    trans->undo();
    // The score goes back to the 22 lines it was built with. Only the score's layout is checked
    // after the undo, not the stored profile values.
    EXPECT_EQ(score().getBPrinterLayout().m_lines, 22);
}

// Narrower or wider paper moves the page number along with the line's end, so
// that the page-number line still fits and the embossing check lets it pass.
TEST_F(TransCommandsTest, ThePageNumberLineIsRefittedWhenThePaperChanges)
{
    startSimple();
    ASSERT_EQ(score().getPageTopCount(), 1);
    // Counts the cells that the page-number line fills. The line change is left out because it
    // ends the line and takes no room in its width.
    auto topCells = [&] {
        int cells = 0;
        for (const auto& symbol : score().getHeader().getPageTopParts()[0]->getSymbols())
            cells += symbol->kind() == eDChangeLine ? 0 : static_cast<int>(symbol->braille().size());
        return cells;
    };
    // The check object is handed the score and the current layout on every call, so that it judges
    // the paper just applied and not an earlier one. A result of 1 means the check passed.
    auto embossingCheckPasses = [&] {
        TestGlobal& check = trans->getTestGlobal();
        check.setScore(&score());
        check.setLayout(CurrentScore::layout());
        return check.check(TestGlobal::kPrintCheck) == 1;
    };
    // The line stops three cells short of the paper's width, here at 29 cells. The loop below
    // expects the same gap at each width: 25 cells for 28, 37 for 40 and 29 for 32.
    ASSERT_EQ(topCells(), 32 - 3);

    // The widths shrink, grow and return, so refitting is tried in both directions, each time from
    // the result of the pass before.
    for (const int cells : {28, 40, 32}) {
        SCOPED_TRACE(cells);
        trans->applyBPrinterLayout(&score(), 5, 0, cells, 22);
        EXPECT_EQ(topCells(), cells - 3);
        EXPECT_TRUE(embossingCheckPasses()) << prompter->lastText();
    }
    // Each pass was a step of its own, so one undo takes back only the change to 32 and leaves the
    // paper at 40 cells.
    trans->undo();
    EXPECT_EQ(score().getBPrinterLayout().m_cells, 40);
    EXPECT_EQ(topCells(), 40 - 3);
}

TEST_F(TransCommandsTest, ChoosingTheSameLanguageChangesNothing)
{
    RecordingEditorSettings settingsRecord;
    startSimple({0, 5});
    const int language = score().getLanguage();
    trans->changeLanguage(language);
    EXPECT_TRUE(historyEmpty());

    // Picks a language that differs from the current one whatever the fixture starts with: 0 if it
    // is 1, otherwise 1.
    const int other = language == 1 ? 0 : 1;
    // Flags of 0 mark the part as translated, so the changed state seen below must come from the
    // language change.
    score().getPart(0, 1)->setFlags(0);
    trans->changeLanguage(other);
    EXPECT_EQ(score().getLanguage(), other);
    EXPECT_EQ(settingsRecord.languages, std::vector<int>{other});
    EXPECT_EQ(platform::Profile::GetProfileInt("Settings", "Language", -1), other);
    EXPECT_TRUE(score().getPart(0, 1)->isChanged()) << "lyric parts are translated again";
    // A header line is translated again within the command, so its flag is already clear here,
    // while the lyric part is only marked and waits for the next translation.
    EXPECT_FALSE(score().getPart(Score::HeaderMeasure, 0)->isChanged()) << "header lines are translated again";
    trans->undo();
    EXPECT_EQ(score().getLanguage(), language);
}

TEST_F(TransCommandsTest, DividingSymbolsIntoCells)
{
    startSimple();
    trans->divideToBraille();
    EXPECT_TRUE(historyEmpty()) << "one-cell symbols only";

    // The last argument tells the two forms apart: 0 takes two cells and 1 takes one. Dividing
    // replaces one sign of the first form by two of the second.
    const SymbolCode twoCells = makeSymbolCode(eDOctave, 0, 0);
    const SymbolCode oneCell = makeSymbolCode(eDOctave, 0, 1);
    caretAt(0, 0);
    trans->inputSymbol(&score(), &caret(), eDOctave, 0, 0);
    score().getPart(0, 0)->getSymbol(0)->m_output_mask = 0xfffe; // first cell not embossed
    ASSERT_EQ(partCodes(0)[0], (Codes{twoCells, c8, d8, bar}));
    caretAt(0, 0);
    trans->divideToBraille();
    EXPECT_EQ(partCodes(0)[0], (Codes{oneCell, oneCell, c8, d8, bar}));
    // The old mask had bit 0 off and bit 1 on. Each new sign finds the state of its own cell in
    // bit 0, so the first stays unembossed and the second is embossed.
    EXPECT_EQ(score().getPart(0, 0)->getSymbol(0)->m_output_mask & 1, 0);
    EXPECT_EQ(score().getPart(0, 0)->getSymbol(1)->m_output_mask & 1, 1);
    trans->undo();
    EXPECT_EQ(partCodes(0)[0], (Codes{twoCells, c8, d8, bar}));
}

TEST_F(TransCommandsTest, PartQuickSettingsAreUndone)
{
    startSimple();
    // This is a copy, not a reference, so the command cannot alter the values that the undo is
    // compared with.
    const ScPartType before = *score().getPartType(0);
    trans->applyPartQuickSettings(0, 90, 12);
    const ScPartType& type = *score().getPartType(0);
    EXPECT_EQ(type.m_sound[ScPartType::Volume].value, 90);
    EXPECT_EQ(type.m_sound[ScPartType::Program].value, 12);
    EXPECT_NE(type.m_sound[ScPartType::Program].position, -1);
    trans->undo();
    // The type is fetched again instead of read through the reference above, so the check does not
    // rely on undo keeping the same object.
    EXPECT_EQ(score().getPartType(0)->m_sound, before.m_sound);
}

TEST_F(TransCommandsTest, MarkingEverythingProvisionalIsOneStep)
{
    startSimple();
    // New parts start out untranslated. Their flags are cleared first, or the command would have
    // nothing visible to change.
    for (const auto& measure : score().getMeasures())
        for (const auto& part : measure->parts())
            part->setFlags(0);
    trans->setAllProvisional();
    EXPECT_TRUE(score().getPart(0, 0)->isChanged());
    EXPECT_TRUE(score().getPart(1, 0)->isChanged());
    EXPECT_TRUE(editor.modified);
    trans->undo();
    EXPECT_FALSE(score().getPart(0, 0)->isChanged());
}

TEST_F(TransCommandsTest, AutomaticLayoutRunsTheConverterOnlyAfterItsChecksAndDialog)
{
    RecordingMusicXml musicXml;
    startSimple();
    musicXml.exportable = false;
    trans->autoLayout();
    // The check for export comes first and stops the command when it fails, so neither the dialog
    // nor the converter is reached.
    EXPECT_EQ(musicXml.calls, (std::vector<std::string>{"make export auto", "preExportCheck"}));
    EXPECT_TRUE(editor.dialogsShown.empty());

    // The recorder keeps adding to its list, so it is emptied before each round to let the exact
    // order of calls be compared.
    musicXml.calls.clear();
    musicXml.exportable = true;
    editor.autoLayoutAnswer = false;
    trans->autoLayout();
    EXPECT_TRUE(historyEmpty()) << "cancelled";

    musicXml.calls.clear();
    editor.autoLayoutAnswer = true;
    trans->autoLayout();
    EXPECT_EQ(musicXml.calls,
        (std::vector<std::string>{"make export auto", "preExportCheck", "buildPartNameList", "autoLayout"}));
    ASSERT_EQ(editor.autoLayoutParts.size(), 1U);
    EXPECT_EQ(editor.autoLayoutParts.front().name, "Piano");
    EXPECT_FALSE(historyEmpty());
    EXPECT_TRUE(editor.modified);
}

TEST_F(TransCommandsTest, CommandsOfOtherRoomsGoThroughTheirServices)
{
    RecordingSongConverter songs;
    RecordingTextTab textTab;
    startSimple();
    trans->changeAllPitch(&scoreView, -3);
    EXPECT_EQ(songs.transposes, std::vector<int>{-3});
    EXPECT_EQ(songs.documents, std::vector<ScoreDocument*>{&scoreView});

    const TextTabExportDialog* dialog = nullptr;
    // Every answer is 0 or false because the values play no part: the test only compares the
    // address of the options with the one the service received.
    struct NoDialog : TextTabExportDialog {
        int getTargetPart() const override { return 0; }
        int getInstrument() const override { return 0; }
        bool isTuningOn() const override { return false; }
        int getTuning(int) const override { return 0; }
        bool isChordLineOn() const override { return false; }
        int getChordLine() const override { return 0; }
        bool isNotePitchOn() const override { return false; }
        int getNotePitch() const override { return 0; }
        bool isLyricOn() const override { return false; }
        bool isFingerOn() const override { return false; }
        int getFinger() const override { return 0; }
        int getLineChange() const override { return 0; }
        int getDelimiter() const override { return 0; }
        int getMeasure() const override { return 0; }
        int getNoteValue() const override { return 0; }
        int getChordFormat() const override { return 0; }
        int getTie() const override { return 0; }
        int getSlur() const override { return 0; }
        int getStringFret() const override { return 0; }
    } options;
    dialog = &options;
    trans->exportTextTab(options);
    EXPECT_EQ(textTab.scores, std::vector<Score*>{&score()});
    EXPECT_EQ(textTab.dialogs, std::vector<const TextTabExportDialog*>{dialog});

    trans->setZoom(150);
    trans->zoomStep(-1);
    EXPECT_EQ(editor.zoomPercents, std::vector<int>{150});
    EXPECT_EQ(editor.zoomSteps, std::vector<int>{-1});
    // Setting a zoom and stepping it each rebuild the fonts once.
    EXPECT_EQ(editor.fontRebuilds, 2);
    trans->toggleToolBarSize();
    EXPECT_EQ(editor.toolBarToggles, 1);
    // Zoom and tool bar size belong to the view and not to the document, so they must not add a
    // step or mark it modified.
    EXPECT_TRUE(historyEmpty());
    EXPECT_FALSE(editor.modified);
}

TEST_F(TransCommandsTest, TranslationInformationNeedsATranslatedPartMeasure)
{
    startSimple();
    caretAt(0, 0);
    trans->showTranslationInfo();
    EXPECT_EQ(prompter->lastText(), "No translation information for pre-translation brailles.");
    // The same caret position now gives the description of its symbol, since clearing the flags
    // makes the part count as translated.
    score().getPart(0, 0)->setFlags(0);
    trans->showTranslationInfo();
    EXPECT_EQ(prompter->lastText(), score().getSymbol(0, 0, 0)->describe());
}

TEST_F(TransCommandsTest, KeyAndTimeGoBeforeTheLastSymbolOfTheLastHeaderLine)
{
    startSimple();
    trans->appendKeyTimeToHeader(&score(), -1, 0);
    const ScPart& header = *score().getPart(Score::HeaderMeasure, 0);
    // The header held a letter and a line change. Four blanks go between them, at indexes 1 to 4,
    // and the line change moves from index 1 to 5, so it still ends the line.
    ASSERT_EQ(header.getSymbolCount(), 2 + 4) << "no key and no time in the fixture dictionary: blanks only";
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(header.getSymbol(i)->kind(), eDSpace);
    EXPECT_EQ(header.getSymbols().back()->kind(), eDChangeLine);
    // Inserted signs need an id like any other, because selections refer to symbols by id.
    EXPECT_TRUE(header.getSymbol(1)->m_id.isSet());
}
