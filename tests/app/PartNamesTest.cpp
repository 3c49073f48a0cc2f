// The part-name dialog with the program's own dialogs: Set stores the names
// of the chosen part as one undo step, rebuilds the part-name header line
// from them and marks the document modified.
#include "AppFixture.h"

#include "app/documents/CDotwenDoc.h"
#include "app/score/CDotwenView.h"
#include "app/score/CTenjiFrame.h"
#include "app/shell/CMainFrame.h"
#include "dialogs/editing/DgEditPartName.h"
#include "layout/page/GlLayout.h"
#include "layout/page/GlLine.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "translate/edit/EditScore.h"

#include "support/ScoreBuilder.h"
#include "support/ScoreSnapshot.h"
#include "support/ui/ModalScript.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QPlainTextEdit>

namespace {

// Counts the part-name lines among the score's header lines, passing over those with no header
// type. The test below uses the count before the command and after the undo, around a pass through
// the part-name dialog that is scripted before the command runs. The caret has to stand on the
// second staff first, because the dialog preselects the part from it.
int partNameLines(const Score& score)
{
    int count = 0;
    for (const auto& line : score.getHeader().getHeaderParts())
        if (line->getHeaderType() && *line->getHeaderType() == EditScore::kPartNameLine)
            ++count;
    return count;
}

} // namespace

TEST_F(AppFixture, PartNamesAreSetAsOneUndoStepWithTheirHeaderLine)
{
    ScoreBuilder builder({kStaffPart, kLyricPart, kStaffPart});
    builder.lines(1);
    ASSERT_TRUE(saveBuiltScore(builder, files.file("names.tdo")));
    CDotwenView* view = startOnSavedScore(files.file("names.tdo"));
    ASSERT_NE(view, nullptr);
    Score& score = *app->scoreDocument->score;
    // Looks for the first music line of part 2 and moves the caret there. findLine may return null
    // for a number, which is skipped; if no line fits, the caret stays put and the assertion after
    // the loop stops the test.
    for (int n = 0; n < view->layout()->getLineCount(); ++n) {
        const GlLine* line = view->layout()->findLine(n);
        if (line && line->getKind() == GlLine::kMusicLine && line->getPart() == 2) {
            ASSERT_TRUE(view->caret()->moveTo(line->getNumber(), 0));
            break;
        }
    }
    ASSERT_EQ(view->caret()->getPart(), 2);
    app->scoreDocument->setModifiedFlag(false);
    const ScoreSnapshot before(score);
    // Taken as a baseline because the undo must restore this count, whatever it is.
    const int headerLinesBefore = partNameLines(score);

    ModalScript script;
    script.then<DgEditPartName>([](DgEditPartName& dialog) {
        EXPECT_EQ(dialog.shownParts, (std::vector<int>{0, 2})); // no lyric line
        // The box leaves out lyric parts, so its index is not the part number: with parts 0 and 2
        // shown, the caret's part 2 sits at index 1.
        EXPECT_EQ(dialog.partBox()->currentIndex(), 1);
        EXPECT_TRUE(dialog.styleGroup()->button(DgEditPartName::Free)->isChecked());
        dialog.field(DgEditPartName::Name)->setPlainText("Flute");
        dialog.field(DgEditPartName::Abbreviation)->setPlainText("Fl.");
        dialog.field(DgEditPartName::BrailleName)->setPlainText("fl");
        dialog.field(DgEditPartName::BrailleAbbreviation)->setPlainText("f");
        dialog.findChild<QAbstractButton*>("10056")->click();
        // Storing the names does not close the dialog, so a separate click on button 2 ends it.
        EXPECT_TRUE(dialog.isVisible());
        dialog.findChild<QAbstractButton*>("2")->click();
    });
    app->mainFrame()->runCommand(42668);
    EXPECT_EQ(script.remaining(), 0);
    const ScPartInfo& info = score.getPartType(2)->m_info;
    EXPECT_EQ(info.m_part_name, "Flute");
    EXPECT_EQ(info.m_part_abbreviation, "Fl.");
    std::vector<const DiWord*> name;
    std::vector<const DiWord*> abbreviation;
    // The expected braille is made with EditScore from the typed text, and the stored words must
    // equal it pointer for pointer.
    EditScore::instance().appendTextSymbols(name, "fl");
    EditScore::instance().appendTextSymbols(abbreviation, "f");
    // Without this, two empty word lists would compare equal and the braille check would pass with
    // nothing stored.
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(info.m_part_name_braille, name);
    EXPECT_EQ(info.m_part_abbreviation_braille, abbreviation);
    EXPECT_GE(partNameLines(score), 1);
    EXPECT_TRUE(app->scoreDocument->isModified());

    app->mainFrame()->runCommand(57643); // undo
    // One undo has to take back all four names and the header line together, since the snapshot
    // covers the whole score.
    EXPECT_EQ(ScoreSnapshot(score).differenceFrom(before), std::nullopt);
    EXPECT_EQ(partNameLines(score), headerLinesBefore);
}
