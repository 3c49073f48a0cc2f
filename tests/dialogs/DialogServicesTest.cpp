// The engine, the translation and the view reach the dialogs through the
// services the dialogs room installs, without Qt on their side.
#include "dialogs/keyboards/Dg6Dots.h"
#include "dialogs/editing/DgJump.h"
#include "dialogs/kit/DgMessageBoxWithCheckYesNo.h"
#include "dialogs/translation/DgShowTransInfo.h"
#include "dialogs/translation/DgShowTransLevel.h"
#include "dialogs/kit/DgToolProgress.h"
#include "dialogs/translation/DgTransResult.h"
#include "dialogs/translation/DgXMLResult.h"
#include "dialogs/DialogServices.h"
#include "dialogs/translation/TransInfoDlg.h"
#include "dialogs/kit/CommandDialogs.h"
#include "model/ModelServices.h"
#include "musicxml/MusicXmlServices.h"
#include "platform/msgbox/DialogResult.h"
#include "translate/TranslateServices.h"
#include "translate/tree/Leaf.h"

#include "DialogTestSupport.h"
#include "support/RecordingConverters.h"
#include "support/ui/ModalScript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

class DialogServicesTest : public DialogTest {
protected:
    UiLanguage english{platform::UiLanguage::English};
    RecordingEditorSettings editorSettings;
    // The services stay installed as long as this object lives. Members are destroyed in reverse
    // order, so they are withdrawn before the settings and the language above them go.
    std::unique_ptr<DialogServices> services = installDialogServices();
    ModalScript script;
};

TEST_F(DialogServicesTest, InstallsEveryServiceAndWithdrawsThemAtTheEnd)
{
    EXPECT_TRUE(TranslateServices::dialogs.installed());
    EXPECT_TRUE(TranslateServices::translationInfo.installed());
    EXPECT_TRUE(CommandDialogs::slot.installed());
    // Destroying the owner must empty the slots, so that later callers find no service instead of
    // a pointer to a destroyed one.
    services.reset();
    EXPECT_FALSE(TranslateServices::dialogs.installed());
    EXPECT_FALSE(TranslateServices::translationInfo.installed());
    EXPECT_FALSE(CommandDialogs::slot.installed());
    // Without the window a report still lands on its object.
    Leaf leaf;
    // This has to follow the reset: it shows that the text is written to the leaf itself and does
    // not depend on an installed window.
    addTranslationInfoItem(nullptr, &leaf, "report", 1);
    EXPECT_EQ(leaf.getText(), "report");
}

TEST_F(DialogServicesTest, TheEngineAsksYesOrNoWithACheckBox)
{
    // Steps are queued before the call that opens the dialog, because that call returns only once
    // the dialog has been answered. Each step handles one dialog of the named type, in the order
    // queued.
    script.then<DgMessageBoxWithCheckYesNo>([](DgMessageBoxWithCheckYesNo& box) {
        EXPECT_EQ(box.checkBox()->accessibleName(), "Do not ask again");
        box.checkBox()->click();
        press(box, DgMessageBoxWithCheckYesNo::kYes);
    });
    // The box opens with the caller's value, which is true after the first question, so one click
    // clears it. Escape counts as No, yet the new state of the box is still handed back.
    script.then<DgMessageBoxWithCheckYesNo>([](DgMessageBoxWithCheckYesNo& box) {
        box.checkBox()->click();
        QTest::keyClick(&box, Qt::Key_Escape);
    });
    EditorDialogs& dialogs = *TranslateServices::dialogs.get();
    bool checked = false;
    EXPECT_EQ(dialogs.askYesNoWithCheck("Beats do not fit. Translate anyway?", "Do not ask again", checked),
        platform::IDYES);
    EXPECT_TRUE(checked);
    EXPECT_EQ(dialogs.askYesNoWithCheck("Again?", "Do not ask again", checked), platform::IDNO);
    EXPECT_FALSE(checked);
}

TEST_F(DialogServicesTest, TheEngineJumpsToTheTypedMeasureAndPart)
{
    // The dialog opens on the caller's values, measure 0 and part 1, and OK writes both back. The
    // second step cancels, so runJump returns false and the measure stays 8.
    script.then<DgJump>([](DgJump& jump) {
        EXPECT_EQ(jump.measureBox()->value(), 0);
        EXPECT_EQ(jump.partBox()->value(), 1);
        jump.measureBox()->setValue(8);
        jump.partBox()->setValue(2);
        press(jump, 1);
    });
    script.then<DgJump>([](DgJump& jump) { press(jump, 2); });
    EditorDialogs& dialogs = *TranslateServices::dialogs.get();
    int part = 1;
    int measure = 0;
    EXPECT_TRUE(dialogs.runJump(part, measure));
    EXPECT_EQ(part, 2);
    EXPECT_EQ(measure, 8);
    EXPECT_FALSE(dialogs.runJump(part, measure));
    EXPECT_EQ(measure, 8);
}

TEST_F(DialogServicesTest, TranslationReportsReachTheTranslationWindow)
{
    // The level is read through the installed settings at the time of the call, so a value set
    // after installation is seen.
    editorSettings.messageLevel = 9;
    EXPECT_EQ(translationMessageLevel(), 9);
    Leaf leaf;
    CommandDialogs& view = *CommandDialogs::slot.get();
    EXPECT_FALSE(view.isTranslationWindowVisible());
    view.toggleTranslationWindow();
    EXPECT_TRUE(view.isTranslationWindowVisible());
    // One report goes two ways: its text is stored on the leaf, and a top-level item appears in
    // the tree. Clearing removes only what the tree shows.
    addTranslationInfoItem(nullptr, &leaf, "1[note] ○", 1);
    EXPECT_EQ(leaf.getText(), "1[note] ○");
    ASSERT_EQ(services->transInfo().tree()->topLevelItemCount(), 1);
    TranslateServices::translationInfo.get()->clear();
    EXPECT_EQ(services->transInfo().tree()->topLevelItemCount(), 0);
}

TEST_F(DialogServicesTest, TheViewChoosesTheInputMethod)
{
    // Code 1 arrives as button 1114 checked, and button 1093 goes back as code 6. The keys pass
    // through unchanged because a fixed layout was chosen.
    script.then<Dg6Dots>([](Dg6Dots& dialog) {
        EXPECT_TRUE(control<QAbstractButton>(dialog, 1114)->isChecked());
        control<QAbstractButton>(dialog, 1093)->click();
        press(dialog, 1);
    });
    int code = 1;
    std::string keys = "ASDGHJ";
    ASSERT_TRUE(CommandDialogs::slot.get()->chooseInputMethod(code, keys));
    EXPECT_EQ(code, 6);
    EXPECT_EQ(keys, "ASDGHJ");
}

TEST_F(DialogServicesTest, TheViewLearnsTheChosenMessageLevel)
{
    script.then<DgShowTransLevel>([](DgShowTransLevel& dialog) {
        EXPECT_EQ(dialog.levelBox()->currentIndex(), 1);
        dialog.levelBox()->setCurrentIndex(0);
        press(dialog, 1);
    });
    // The choice carries values both ways. Level 1 opens the list at index 1, and choosing index 0
    // sets position and level to 0. The tie confirmation also comes back as 0, although the script
    // never touches it.
    TranslationLevelChoice choice;
    choice.level = 1;
    choice.confirmBrokenTie = 1;
    ASSERT_TRUE(CommandDialogs::slot.get()->translationLevel(choice));
    EXPECT_EQ(choice.position, 0);
    EXPECT_EQ(choice.level, 0);
    EXPECT_EQ(choice.confirmBrokenTie, 0);
}

TEST_F(DialogServicesTest, TheViewShowsProgressAndCheckResults)
{
    CommandDialogs& view = *CommandDialogs::slot.get();
    // The run ends after one of four steps, which must be allowed: a caller may stop before
    // reaching the total.
    FileProgress& progress = view.beginProgress();
    progress.setTotal(4);
    progress.step();
    view.endProgress();

    int checks = 0;
    int closes = 0;
    // Both calls use the same window, so the reference taken after the first stays good for the
    // second. The second call replaces the lines, two becoming one, and also the callbacks: if the
    // earlier ones were kept, a single click would count twice.
    view.showCheckResults({"measure 1: beats", "1 error"}, [&] { ++checks; }, [&] { ++closes; });
    DgTransResult& results = services->checkResults();
    EXPECT_TRUE(results.isVisible());
    EXPECT_EQ(results.list()->count(), 2);
    view.showCheckResults({"no errors"}, [&] { ++checks; }, [&] { ++closes; });
    EXPECT_EQ(results.list()->count(), 1);
    results.checkButton()->click();
    EXPECT_EQ(checks, 1);
    results.closeButton()->click();
    EXPECT_EQ(closes, 1);
    view.closeCheckResults();
    EXPECT_FALSE(results.isOpen());
}

// Without a script: the window stays up while the tool runs and nothing is
// pressed when it appears.
TEST(ToolProgressWindow, ShowsTheRunUntilItEndsAndCancelStopsTheWaiting)
{
    UiLanguage english{platform::UiLanguage::English};
    std::unique_ptr<DialogServices> services = installDialogServices();
    ToolProgress* progress = musicxml_services::progress().get();
    ASSERT_NE(progress, nullptr);
    // The slot offers only the plain progress interface, without Qt. The cast reaches the window
    // behind it, so that its label and button can be examined.
    auto* window = dynamic_cast<DgToolProgress*>(progress);
    ASSERT_NE(window, nullptr);
    progress->begin("Result of Importing MusicXML ");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->titleLabel()->text(), "Result of Importing MusicXML ");
    EXPECT_FALSE(window->cancelButton()->accessibleName().isEmpty());
    // A running tool polls keepWaiting, which answers true until the user cancels. Cancelling
    // changes only that answer as far as the caller is concerned; the caller still finishes with
    // end, after which the window must be gone.
    EXPECT_TRUE(progress->keepWaiting());
    QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(progress->keepWaiting());
    progress->end();
    EXPECT_FALSE(window->isVisible());
    // A new run starts uncancelled; Escape cancels as the button does.
    progress->begin("again");
    EXPECT_TRUE(progress->keepWaiting());
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(progress->keepWaiting());
    progress->end();
    services.reset();
    EXPECT_FALSE(musicxml_services::progress().installed());
}

TEST_F(DialogServicesTest, AToolRunsLogIsShownInTheResultDialog)
{
    ToolResults* results = musicxml_services::results().get();
    ASSERT_NE(results, nullptr);
    script.then<DgXMLResult>([](DgXMLResult& dialog) {
        EXPECT_EQ(dialog.title, "Result of Exporting");
        EXPECT_EQ(dialog.outcome, 1);
        EXPECT_EQ(dialog.logLines, (std::vector<std::string> { "line 1", "line 2" }));
        dialog.accept();
    });
    // The call returns only after the scripted step has accepted the dialog. The check of
    // remaining steps matters, because if no dialog opened, the expectations inside the step would
    // never run and the test would pass unnoticed.
    results->showToolLog({ 1, "Result of Exporting", "/w/log.txt", { "line 1", "line 2" } });
    EXPECT_EQ(script.remaining(), 0);
    services.reset();
    EXPECT_FALSE(musicxml_services::results().installed());
}
