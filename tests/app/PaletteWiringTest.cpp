// The score window's palette commands open the dialogs room's palettes (never
// the message that a part of the program was not started), a palette's sign reaches the score through the engine as
// one undo step, and the windows that stay beside the score open once.
#include "app/common/AppStrings.h"
#include "AppFixture.h"
#include "app/score/CDotwenView.h"
#include "app/shell/CMainFrame.h"
#include "dialogs/DialogServices.h"
#include "support/ScoreBuilder.h"
#include "translate/engine/Trans.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTimer>

namespace {

using codes::BarLine;
using codes::LineChange;
using codes::note;

// The fixture saves a small melody, opens it in the program and sends command numbers to the main
// frame. A modal palette holds up the command that opened it, so its answer is queued before the
// command runs and the caption it saw is handed back for checking. Windows that stay beside the
// score don't hold anything up; their commands are run directly and the open windows are counted
// afterwards.
class PaletteWiringTest : public AppFixture {
protected:
    // Held as a member so that what the call returns lives through the whole test body and is
    // destroyed before the AppFixture base.
    std::unique_ptr<DialogServices> dialogServices = installDialogServices();

    CDotwenView* startOnMelody()
    {
        const std::filesystem::path path = files.file("melody.tdo");
        ScoreBuilder builder({0});
        builder.header({codes::letter(0), LineChange});
        builder.measure({{makeSymbolCode(eDOctave, 0, 4), note(0, 3), note(1, 3), BarLine}});
        builder.measure({{LineChange}});
        if (!saveBuiltScore(builder, path))
            return nullptr;
        return startOnSavedScore(path);
    }
    void run(int id) { app->mainFrame()->runCommand(id); }

    // Runs the command and answers its modal dialog with `answer`; the title
    // of the dialog shown, or "" when none was.
    QString runAndAnswer(int id, const std::function<void(QDialog&)>& answer)
    {
        QString shown;
        // The zero timer can only fire once an event loop runs, which is the modal dialog's own
        // loop inside run(). It has to be queued first, because run() does not come back until the
        // dialog is closed.
        QTimer::singleShot(0, [&shown, &answer] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                shown = dialog->windowTitle();
                answer(*dialog);
                // An answer that leaves the dialog open would keep the modal loop, and with it
                // run(), from returning.
                if (dialog->isVisible())
                    dialog->reject();
            }
        });
        run(id);
        return shown;
    }
};

TEST_F(PaletteWiringTest, PaletteCommandsOpenTheirPalettes)
{
    ASSERT_TRUE(startOnMelody());
    struct Case {
        int command;
        const char* title;
    };
    for (const Case& test : {Case{42470, "Bracket"}, Case{42528, "Number"}, Case{42529, "Measure Number"},
             Case{42499, "Staccato"}, Case{42509, "Felmata"}, Case{42941, "特別行"}, Case{42467, "Repeat Measure"},
             Case{42419, "Ornaments"}, Case{42519, "Partname"}, Case{42527, "Kana"}, Case{42526, "Alphabet"},
             Case{42586, "Pitch Change"}, Case{42723, "Position"}}) {
        prompter->boxes.clear();
        EXPECT_EQ(runAndAnswer(test.command, [](QDialog&) {}), QString::fromUtf8(test.title)) << test.command;
        // Other messages are tolerated here; only the text of kServiceNotStarted fails a command.
        for (const auto& box : prompter->boxes)
            EXPECT_EQ(box.request.text.find(app_strings::load(app_strings::kServiceNotStarted)), std::string::npos) << test.command;
    }
}

TEST_F(PaletteWiringTest, ASignFromAPaletteIsOneUndoStep)
{
    CDotwenView* view = startOnMelody();
    ASSERT_TRUE(view);
    const bool before = view->trans().getUndo().canUndo();
    // The freshly opened score has nothing to undo, so the step found at the end comes from the
    // palette.
    EXPECT_FALSE(before);
    const QString title = runAndAnswer(42528, [](QDialog& dialog) {
        // The button is looked up by its number as object name. If it is missing nothing is
        // clicked, and the undo check below fails.
        if (auto* nine = dialog.findChild<QAbstractButton*>(QStringLiteral("1387")))
            nine->click();
    });
    EXPECT_EQ(title, "Number");
    EXPECT_TRUE(view->trans().getUndo().canUndo());
}

TEST_F(PaletteWiringTest, WindowsBesideTheScoreOpenOnce)
{
    ASSERT_TRUE(startOnMelody());
    auto shownWith = [](const QString& title) {
        int count = 0;
        // Hidden windows are top-level widgets too, hence the check for visibility.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && widget->windowTitle() == title)
                ++count;
        return count;
    };
    for (const auto& [command, title] : std::vector<std::pair<int, QString>>{
             {42510, "Slur"}, {42503, "Octave"}, {42480, "Chord Type"}, {42406, "Dictionary"}}) {
        prompter->boxes.clear();
        run(command);
        // The second run must neither add a window nor bring up a message, so the count stays at
        // 1.
        run(command);
        EXPECT_EQ(shownWith(title), 1) << command;
        EXPECT_TRUE(prompter->boxes.empty()) << prompter->lastText();
    }
}

} // namespace
