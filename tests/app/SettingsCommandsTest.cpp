// The settings commands of the score window with the program's own dialogs,
// answered as a user would: what they store reaches the score and the
// settings, and survives a restart.
#include "AppFixture.h"

#include "app/common/AppSettings.h"
#include "app/documents/CDotwenDoc.h"
#include "app/score/CDotwenView.h"
#include "app/score/CTenjiFrame.h"
#include "app/shell/CMainFrame.h"
#include "dialogs/settings/DgBPrint.h"
#include "dialogs/settings/DgBackup.h"
#include "dialogs/editing/DgEditHeaderCheck.h"
#include "dialogs/newscore/DgEditStart.h"
#include "dialogs/settings/DgPartProp.h"
#include "dialogs/editing/DgChannel.h"
#include "dialogs/editing/DgTempo.h"
#include "dialogs/DialogServices.h"
#include "layout/page/GlLayout.h"
#include "layout/page/GlLine.h"
#include "model/score/CurrentScore.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"

#include "support/ScoreBuilder.h"
#include "support/ui/ModalScript.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

namespace {

// Each id is handed to run(), which passes it to the main frame's runCommand, so a test enters
// through the command and not by constructing the dialog itself.
constexpr int kBraillePrinter = 42474;
constexpr int kBackup = 42531;
constexpr int kPartTone = 42633;
constexpr int kFirstTempo = 42626;
constexpr int kFirstTone = 42627;
constexpr int kGeneralSettings = 42798;

// Looks the button up by its object name, which is the decimal control id, anywhere below the
// dialog. In these dialogs 1 accepts and 2 cancels. A failed ASSERT leaves only this helper, so
// the calling script step carries on and a dialog that needed the click may stay open.
void press(QWidget& dialog, int id)
{
    QAbstractButton* button = dialog.findChild<QAbstractButton*>(QString::number(id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

class SettingsCommandsTest : public AppFixture {
protected:
    // Builds a small score, saves it and opens it through the application, so the commands meet a
    // document that came from a file. The message boxes are cleared last, so that a test counts
    // only what its own commands show. An ASSERT that fails in here ends this helper and not the
    // test that called it.
    void startOnScore()
    {
        ScoreBuilder builder({kStaffPart});
        builder.header({codes::letter(0), codes::letter(1)}).lines(2);
        ASSERT_TRUE(saveBuiltScore(builder, files.file("settings.tdo")));
        view = startOnSavedScore(files.file("settings.tdo"));
        ASSERT_NE(view, nullptr);
        dialogs = installDialogServices();
        prompter->boxes.clear();
    }
    // Goes through app each time, so it cannot be called between app.reset() and the next start().
    Score& score() { return *app->scoreDocument->score; }
    void run(int id) { app->mainFrame()->runCommand(id); }

    CDotwenView* view = nullptr;
    // Holds what installDialogServices returned for as long as the test needs real dialogs. As a
    // member of the derived fixture it is destroyed before the members of AppFixture.
    std::unique_ptr<DialogServices> dialogs;
};

} // namespace

TEST_F(SettingsCommandsTest, BraillePrinterAndBackupSettingsSurviveARestart)
{
    startOnScore();
    // The steps are queued before the command runs, because a modal dialog keeps run() from
    // returning until it is closed. remaining() being 0 afterwards proves that each expected
    // dialog did appear.
    ModalScript script;
    script.then<DgBPrint>([](DgBPrint& dialog) {
        dialog.modelBox()->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, which Qt sends only for a choice by the user,
        // so the signal is sent by hand to let the dialog react as it would to a real selection.
        // The port box below needs the same.
        emit dialog.modelBox()->activated(0);
        dialog.paperBox()->setCurrentIndex(1); // B5W, 32 cells, 34 lines
        dialog.portBox()->setCurrentIndex(4);
        emit dialog.portBox()->activated(4);
        press(dialog, 1);
    });
    script.then<DgBackup>([](DgBackup& dialog) {
        dialog.onGroup()->button(1)->click();
        dialog.countBox()->findChild<QLineEdit*>()->setText("20");
        press(dialog, 1);
    });
    run(kBraillePrinter);
    run(kBackup);
    EXPECT_EQ(script.remaining(), 0);
    EXPECT_TRUE(prompter->boxes.empty()) << prompter->lastText();
    const ScBPrinterLayout& layout = score().getBPrinterLayout();
    // The paper is stored as its own code and not as its place in the list: index 1 was chosen and
    // 3 is stored. The same values reach the settings in pairs, model and paper as 0:3, cells and
    // lines as 32:34.
    EXPECT_EQ(std::tie(layout.m_model, layout.m_paper, layout.m_cells, layout.m_lines), std::make_tuple(0, 3, 32, 34));
    EXPECT_EQ(setting("BPrinterPortNo"), "4");
    EXPECT_EQ(setting("BPrinterLayout"), "0:3");
    EXPECT_EQ(setting("BPrinterColLine"), "32:34");
    EXPECT_NE(setting("BackupFile").find(":20:"), std::string::npos) << setting("BackupFile");

    // Acts out a restart. The dialogs go before the application, and then the two shared objects
    // are reset, so that the values checked after start() have to come from the stored settings
    // and not from memory.
    dialogs.reset();
    app.reset();
    CurrentScore::reset();
    AppSettings::reset();
    ASSERT_TRUE(start());
    EXPECT_EQ(AppSettings::instance().embosserPort, 4);
    EXPECT_EQ(AppSettings::instance().embosserModel(), 0);
    EXPECT_EQ(AppSettings::instance().embosserCells(), 32);
    EXPECT_EQ(AppSettings::instance().backupInterval, 20);
}

TEST_F(SettingsCommandsTest, PartToneStoresWhatWasChosenAndKeepsUnsetSettingsUnset)
{
    startOnScore();
    ScPartType& type = *score().getPartType(0);
    // Puts the caret at the start of the first music line of part 0, because the type compared
    // below is that of part 0. findLine can return null, hence the test before the line is used.
    for (int n = 0; n < view->layout()->getLineCount(); ++n) {
        const GlLine* line = view->layout()->findLine(n);
        if (line && line->getKind() == GlLine::kMusicLine && line->getPart() == 0) {
            ASSERT_TRUE(view->caret()->moveTo(line->getNumber(), 0));
            break;
        }
    }
    // The state before the first command, against which the loop below compares each position.
    const auto before = type.m_sound;

    ModalScript script;
    // Accepts the dialog untouched. This must not turn a setting that was only displayed into one
    // that is stored.
    script.then<DgPartProp>([](DgPartProp& dialog) { press(dialog, 1); });
    script.then<DgPartProp>([](DgPartProp& dialog) {
        // Button 1 of a group switches its setting on, and the value is entered after that. The
        // list index is stored unchanged, so index 41 becomes value 41, and the pan keeps its sign
        // as -30.
        dialog.setGroup(DgPartProp::Tone)->button(1)->click();
        dialog.programBox()->setCurrentIndex(41);
        dialog.setGroup(DgPartProp::Pan)->button(1)->click();
        dialog.valueBox(DgPartProp::Pan)->findChild<QLineEdit*>()->setText("-30");
        press(dialog, 1094);
        press(dialog, 1);
    });
    run(kPartTone);
    for (int setting = 0; setting < ScPartType::SettingCount; ++setting) // nothing unset became set
        EXPECT_EQ(type.m_sound[static_cast<std::size_t>(setting)].position,
            before[static_cast<std::size_t>(setting)].position) << setting;
    run(kPartTone);
    EXPECT_EQ(script.remaining(), 0);
    // A position of -1 marks a setting as unset, so position and value are checked separately.
    // Reverb, which the script leaves alone, has to stay at -1.
    EXPECT_NE(type.m_sound[ScPartType::Program].position, -1);
    EXPECT_EQ(type.m_sound[ScPartType::Program].value, 41);
    EXPECT_NE(type.m_sound[ScPartType::Pan].position, -1);
    EXPECT_EQ(type.m_sound[ScPartType::Pan].value, -30);
    EXPECT_EQ(type.m_sound[ScPartType::PitchBendRange].value, 12);
    EXPECT_EQ(type.m_sound[ScPartType::Reverb].position, -1);
    EXPECT_TRUE(prompter->boxes.empty()) << prompter->lastText();
}

TEST_F(SettingsCommandsTest, GeneralSettingsWarnFirstWhenHeaderLinesWouldBeLost)
{
    startOnScore();
    auto& headers = score().getHeader().getHeaderParts();
    ASSERT_FALSE(headers.empty());
    ModalScript script;
    script.then<DgEditStart>([](DgEditStart& page) { page.reject(); });
    run(kGeneralSettings); // nothing to lose: straight to the settings
    EXPECT_EQ(script.remaining(), 0);

    // A header part marked as changed is enough to bring up the warning. Cancelling does not
    // remove the mark, so the third run asks again before it reaches the settings page.
    headers.front()->markChanged();
    script.then<DgEditHeaderCheck>([](DgEditHeaderCheck& dialog) { press(dialog, 2); });
    run(kGeneralSettings); // cancelled: no settings page
    EXPECT_EQ(script.remaining(), 0);
    script.then<DgEditHeaderCheck>([](DgEditHeaderCheck& dialog) { press(dialog, 1); });
    script.then<DgEditStart>([](DgEditStart& page) { page.reject(); });
    run(kGeneralSettings);
    EXPECT_EQ(script.remaining(), 0);
}

TEST_F(SettingsCommandsTest, FirstTempoIsAskedForAndAnsweredAsNotSupported)
{
    startOnScore();
    // Remembered rather than assumed to be false, since the test only claims that the command
    // leaves the flag as it found it.
    const bool modified = app->scoreDocument->isModified();
    ModalScript script;
    script.then<DgTempo>([](DgTempo& dialog) {
        dialog.tempoBox()->findChild<QLineEdit*>()->setText("96");
        press(dialog, 1);
    });
    script.then<DgTempo>([](DgTempo& dialog) { press(dialog, 2); });
    run(kFirstTempo);
    // The first, accepted dialog gives exactly one box. The count is still 1 after the second,
    // cancelled one.
    ASSERT_EQ(prompter->boxes.size(), 1u);
    EXPECT_EQ(prompter->lastText(), "Sorry, Not Support Yet!!");
    run(kFirstTempo);
    EXPECT_EQ(script.remaining(), 0);
    EXPECT_EQ(prompter->boxes.size(), 1u) << "a cancelled dialog says nothing";
    EXPECT_EQ(app->scoreDocument->isModified(), modified);
}

TEST_F(SettingsCommandsTest, FirstToneOpensTheChannelDialogAndChangesNothing)
{
    startOnScore();
    const bool modified = app->scoreDocument->isModified();
    ModalScript script;
    script.then<DgChannel>([](DgChannel& dialog) {
        dialog.channelBox()->setValue(10);
        // Visibility is checked inside the step, while the dialog is still running. The Close
        // button then has to be pressed, or run() would not return.
        press(dialog, DgChannel::kSetting);
        EXPECT_TRUE(dialog.isVisible()) << "the Setting button takes nothing yet";
        press(dialog, DgChannel::kClose);
    });
    run(kFirstTone);
    EXPECT_EQ(script.remaining(), 0);
    EXPECT_TRUE(prompter->boxes.empty());
    EXPECT_EQ(app->scoreDocument->isModified(), modified);
}
