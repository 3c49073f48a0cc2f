// The new-score wizard, answered as a user would, makes the score the
// document starts with: the parts, layout type and blank lines chosen, the
// title block typed, and the embosser layout of the settings.
#include "AppFixture.h"

#include "app/common/AppSettings.h"
#include "app/documents/CDotwenDoc.h"
#include "dialogs/newscore/DgEditStart.h"
#include "dialogs/newscore/DgFileNew.h"
#include "dialogs/newscore/DgFileStart.h"
#include "dialogs/DialogServices.h"
#include "model/score/PartKind.h"
#include "platform/profile/Profile.h"

#include "support/ui/ModalScript.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Finds a button by its object name, which is the id in decimal, so 1690 looks for "1690". A
// missing button ends only this helper: the test is marked failed but the calling step goes on.
void press(QWidget& dialog, int id)
{
    QAbstractButton* button = dialog.findChild<QAbstractButton*>(QString::number(id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

} // namespace

// The wizard runs inside start(), so the settings, the dialog services and the scripted answers
// must all be in place before that call.
TEST_F(AppFixture, NewScoreWizardMakesTheChosenParts)
{
    platform::Profile::useApplicationTitle("Dotwen Writer");
    // No embosser model: the cells and lines are the user's own.
    platform::Profile::WriteProfileString("Settings", "BPrinterLayout", "5:0");
    // The first number is the cell count that the finished score's embosser layout must show, 28.
    platform::Profile::WriteProfileString("Settings", "BPrinterColLine", "28:25");
    // Held in a named variable so that the services live until the test ends, past the wizard's
    // run.
    const std::unique_ptr<DialogServices> dialogs = installDialogServices();
    ModalScript script;
    // The steps are listed in the order the pages appear, each tied to the page type it answers.
    script.then<DgFileStart>([](DgFileStart& page) { press(page, 1690); });
    script.then<DgEditStart>([](DgEditStart& page) {
        // The line break matters: the typed text becomes two entries of the score's text list.
        page.textBox(DgEditStart::Title)->setPlainText("Etude\nNo. 3");
        page.chordButton(1)->click();
        page.partButton(1)->click();
        page.okButton()->click();
    });
    // The order of the presses is the order of the parts. One staff, a piano of two hands and one
    // lyric line give 1 + 2 + 1 = 4 parts.
    script.then<DgFileNew>([](DgFileNew& page) {
        press(page, 1238);   // a staff in the F clef
        press(page, 1072);   // a piano
        press(page, 10001);  // a lyric line under its left hand
        page.radio(1567)->click();
        page.checkBox(1268)->click();
        press(page, 1);
    });
    ASSERT_TRUE(start());
    ASSERT_NE(app->scoreDocument, nullptr);
    const Score& score = *app->scoreDocument->score;
    ASSERT_EQ(score.getPartCount(), 4);
    // The piano's right hand comes before its left, and the lyric line follows the left hand it
    // was added under.
    const int kinds[] = {kStaffPart, kPianoRightHand, kPianoLeftHand, kLyricPart};
    for (int part = 0; part < 4; ++part)
        EXPECT_EQ(score.getPartType(part)->m_kind, kinds[part]) << part;
    EXPECT_EQ(score.getPartType(0)->m_clef, 1);
    EXPECT_EQ(score.getPartType(1)->m_chord_direction, 1);
    EXPECT_EQ(score.getChordWritingMethod(), 1);
    EXPECT_EQ(score.getLayout(1).getLayoutMode(), 0); // bar over bar
    EXPECT_EQ(score.getAutoBlankLines(), 1);
    EXPECT_EQ(score.getBlankLinesBetweenBlocks(), 1);
    EXPECT_EQ(score.getChannel10Allowed(), 1);
    EXPECT_EQ(score.getTextList(0), (std::vector<std::string>{"Etude", "No. 3"}));
    EXPECT_EQ(score.getBPrinterLayout().m_cells, AppSettings::instance().embosserCells());
    EXPECT_EQ(score.getBPrinterLayout().m_lines, AppSettings::instance().embosserLines());
    // The comparison with the settings would also pass if both sides held the same wrong number,
    // so the value written above is checked directly.
    EXPECT_EQ(score.getBPrinterLayout().m_cells, 28);
    EXPECT_EQ(score.getMeasureCount(), 1);
}

TEST_F(AppFixture, NewScoreWizardBackReturnsToTheSettingsAndOneStaffSkipsTheParts)
{
    const std::unique_ptr<DialogServices> dialogs = installDialogServices();
    ModalScript script;
    script.then<DgFileStart>([](DgFileStart& page) { press(page, 1690); });
    // Part choice 1 leads on to the parts page, as in the test above.
    script.then<DgEditStart>([](DgEditStart& page) {
        page.partButton(1)->click();
        page.okButton()->click();
    });
    // Button 1685 goes back without adding a part, so the settings page is shown again and needs a
    // second step of its own.
    script.then<DgFileNew>([](DgFileNew& page) { press(page, 1685); });
    script.then<DgEditStart>([](DgEditStart& page) {
        // Part choice 0 finishes from this page, so no further parts step is scripted and the
        // score gets its single staff from the choice alone.
        page.partButton(0)->click();
        page.okButton()->click();
    });
    ASSERT_TRUE(start());
    const Score& score = *app->scoreDocument->score;
    ASSERT_EQ(score.getPartCount(), 1);
    EXPECT_EQ(score.getPartType(0)->m_kind, kStaffPart);
}
