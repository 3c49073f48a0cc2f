// The parts of the line template, assigned from the score window with the
// program's own dialog: an assignment or a clearing is one undo step over the
// whole stored score, Cancel changes nothing, the page's top line is refused;
// and renaming a part rebuilds its part-name header line.
#include "AppFixture.h"

#include "app/common/AppStrings.h"
#include "app/documents/CDotwenDoc.h"
#include "app/score/CDotwenView.h"
#include "app/score/CTenjiFrame.h"
#include "app/shell/CMainFrame.h"
#include "dialogs/editing/DgEditChangePart.h"
#include "dialogs/editing/DgEditPartName.h"
#include "layout/page/GlLayout.h"
#include "layout/page/GlLine.h"
#include "model/lines/ScTempLineName.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"
#include "translate/edit/EditScore.h"

#include "support/ScoreBuilder.h"
#include "support/ScoreSnapshot.h"
#include "support/ui/ModalScript.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>

#include <algorithm>

namespace {

// Sends the assignment and part-name commands to the main frame and answers their dialogs with
// handlers queued in a ModalScript beforehand. Results are read from the score's line template and
// header lines, not from the dialogs. A test first calls startOnTwoStaves, since the caret helpers
// use the view it sets, then places the caret that the command works from. Undo is judged by
// comparing whole-score snapshots taken before and after, so that a change outside the caret's
// line shows as well.
constexpr int kAssignLines = 42753;
constexpr int kPartNames = 42668;
constexpr int kUndo = 57643;

// Dialog buttons carry their control number as object name. The ASSERT leaves this helper only,
// not its caller, so after a missing button the failure is recorded and the script goes on with
// its next step.
void click(QWidget& dialog, int id)
{
    auto* button = dialog.findChild<QAbstractButton*>(QString::number(id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

// Takes the dictionary word of each symbol in line order. The words are compared as pointers, so a
// match means the same dictionary entry and not just the same look.
std::vector<const DiWord*> wordsOf(const ScPart& line)
{
    std::vector<const DiWord*> words;
    for (int i = 0; i < line.getSymbolCount(); ++i)
        words.push_back(line.getSymbol(i)->m_word);
    return words;
}

} // namespace

class PartAssignment : public AppFixture {
protected:
    void startOnTwoStaves()
    {
        ScoreBuilder builder({kStaffPart, kStaffPart});
        builder.lines(2);
        ASSERT_TRUE(saveBuiltScore(builder, files.file("parts.tdo")));
        view = startOnSavedScore(files.file("parts.tdo"));
        ASSERT_NE(view, nullptr);
        // Starts from an unmodified document, so a later isModified() speaks for the command under
        // test alone.
        app->scoreDocument->setModifiedFlag(false);
    }

    Score& score() { return *app->scoreDocument->score; }
    void run(int id) { app->mainFrame()->runCommand(id); }

    void caretTo(int kind, int part = -1) { caretToLine(*view, kind, part); }

    // The part number of each template line, in template order. Comparing the whole vector also
    // catches a line that changed without being asked to.
    std::vector<int> templateParts() const
    {
        std::vector<int> parts;
        for (const auto& line : app->scoreDocument->score->getTempLineNames().m_lines)
            parts.push_back(line.m_part);
        return parts;
    }

    // Finds the template line whose m_lineIndex equals the caret's line number, which need not be
    // its position in the vector. The result is -1 when none matches, so check it before using it
    // as an index.
    int caretTemplateLine() const
    {
        const auto& lines = app->scoreDocument->score->getTempLineNames().m_lines;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].m_lineIndex == view->caret()->getLine())
                return static_cast<int>(i);
        return -1;
    }

    // Null until startOnTwoStaves has opened the score.
    CDotwenView* view = nullptr;
};

TEST_F(PartAssignment, AssigningAPartToTheCaretsLineIsOneUndoStepOverTheStoredScore)
{
    startOnTwoStaves();
    caretTo(GlLine::kMusicLine, 1);
    const int caretLine = caretTemplateLine();
    ASSERT_GE(caretLine, 0);
    std::vector<int> expected = templateParts();
    // Makes sure the chosen line really belongs to part 1, so that the change to 2 further down is
    // a change.
    ASSERT_EQ(expected[static_cast<std::size_t>(caretLine)], 1);
    const ScoreSnapshot before(score());

    ModalScript script;
    script.then<DgEditChangePart>([](DgEditChangePart& dialog) {
        EXPECT_EQ(dialog.partList()->currentRow(), 2); // the caret's part
        click(dialog, 10001);                          // a lyric line joins the list as part 2
        // A list row is the part number plus one, because row 0 is the header line: the caret's
        // part 1 was row 2, and the new part 2 is row 3.
        dialog.partList()->setCurrentRow(3);
        click(dialog, 1);
    });
    run(kAssignLines);
    EXPECT_EQ(script.remaining(), 0);

    const ScTempLineName& names = score().getTempLineNames();
    EXPECT_EQ(names.m_assignmentFlag, 1);
    // The lyric part added in the dialog belongs to the template's own part types, making three
    // there, while the score keeps its two parts.
    ASSERT_EQ(names.m_partTypes.size(), 3u);
    EXPECT_EQ(names.m_partTypes[2]->m_kind, kLyricPart);
    // Only the caret's line may differ from the earlier assignment, going from 1 to 2.
    expected[static_cast<std::size_t>(caretLine)] = 2;
    EXPECT_EQ(templateParts(), expected);
    EXPECT_EQ(score().getPartCount(), 2); // the score's own parts stay as they are
    EXPECT_TRUE(app->scoreDocument->isModified());
    EXPECT_NE(ScoreSnapshot(score()).differenceFrom(before), std::nullopt);

    run(kUndo);
    EXPECT_EQ(ScoreSnapshot(score()).differenceFrom(before), std::nullopt);
}

TEST_F(PartAssignment, ClearAllClearsTheAssignmentAsOneUndoStepAndCancelChangesNothing)
{
    startOnTwoStaves();
    caretTo(GlLine::kMusicLine, 0);
    const ScoreSnapshot untouched(score());
    ModalScript script;
    script.then<DgEditChangePart>([](DgEditChangePart& dialog) {
        click(dialog, 1072); // a piano, then Cancel
        click(dialog, 2);
    });
    run(kAssignLines);
    EXPECT_EQ(ScoreSnapshot(score()).differenceFrom(untouched), std::nullopt);
    // The piano was added only inside the dialog, so after Cancel neither the score nor the
    // modified flag shows it.
    EXPECT_FALSE(app->scoreDocument->isModified());

    script.then<DgEditChangePart>([](DgEditChangePart& dialog) {
        dialog.partList()->setCurrentRow(0);
        click(dialog, 3); // the header line from here to the end
    });
    run(kAssignLines);
    ASSERT_EQ(score().getTempLineNames().m_assignmentFlag, 1);
    // A second snapshot is needed because undoing the clearing must lead back to the assigned
    // score, not to the untouched one.
    const ScoreSnapshot assigned(score());

    // Clearing sets the flag back to 0 and must give the same score as before the first
    // assignment.
    script.then<DgEditChangePart>([](DgEditChangePart& dialog) { click(dialog, 10156); });
    run(kAssignLines);
    EXPECT_EQ(script.remaining(), 0);
    EXPECT_EQ(score().getTempLineNames().m_assignmentFlag, 0);
    EXPECT_EQ(ScoreSnapshot(score()).differenceFrom(untouched), std::nullopt); // laid out anew as before
    run(kUndo);
    EXPECT_EQ(ScoreSnapshot(score()).differenceFrom(assigned), std::nullopt);
}

TEST_F(PartAssignment, ThePagesTopLineIsRefusedWithoutADialog)
{
    startOnTwoStaves();
    caretTo(GlLine::kTopLine);
    ModalScript script; // no dialog may open
    run(kAssignLines);
    ASSERT_EQ(prompter->boxes.size(), 1u);
    EXPECT_EQ(prompter->lastText(), app_strings::load(app_strings::kCannotChangeTopLine));
    EXPECT_EQ(score().getTempLineNames().m_assignmentFlag, 0);
}

TEST_F(PartAssignment, RenamingAPartRebuildsItsPartNameHeaderLine)
{
    startOnTwoStaves();
    caretTo(GlLine::kMusicLine, 1);
    // Each call scripts one pass through the dialog. Button 10056 stores the names but leaves the
    // dialog open, so button 2 has to follow to close it and let the command return.
    auto rename = [this](const std::string& braille) {
        ModalScript script;
        script.then<DgEditPartName>([braille](DgEditPartName& dialog) {
            dialog.partBox()->setCurrentIndex(1); // the second staff, wherever the caret came back to
            dialog.field(DgEditPartName::BrailleName)->setPlainText(QString::fromStdString(braille));
            dialog.field(DgEditPartName::BrailleAbbreviation)->setPlainText("a");
            click(dialog, 10056);
            click(dialog, 2);
        });
        run(kPartNames);
    };
    // The part-name lines that hold the braille text.
    auto linesHolding = [this](const std::string& braille) {
        std::vector<const DiWord*> name;
        // Turns the text into dictionary words with EditScore, so the search compares like with
        // like instead of comparing letters with symbols.
        EditScore::instance().appendTextSymbols(name, braille);
        int count = 0;
        for (const auto& line : score().getHeader().getHeaderParts()) {
            const std::vector<const DiWord*> words = wordsOf(*line);
            // The header type can be unset and is tested before it is read. The search wants the
            // words next to each other and in order; an empty word list would match each line that
            // has symbols, so the text passed in must yield some.
            if (line->getHeaderType() && *line->getHeaderType() == EditScore::kPartNameLine
                && std::search(words.begin(), words.end(), name.begin(), name.end()) != words.end())
                ++count;
        }
        return count;
    };

    rename("xy");
    EXPECT_EQ(linesHolding("xy"), 1);
    rename("zw");
    EXPECT_EQ(linesHolding("zw"), 1);
    EXPECT_EQ(linesHolding("xy"), 0); // no stale line of the old name
    // Takes back the second renaming only: "xy" returns with its line and "zw" is gone, which
    // would fail if the header line were left out of the undo step.
    run(kUndo);
    EXPECT_EQ(linesHolding("xy"), 1);
    EXPECT_EQ(linesHolding("zw"), 0);
}
