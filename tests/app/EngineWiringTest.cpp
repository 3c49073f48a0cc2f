// The score window reaches the engine through the program's own wiring (the
// services installed as the program installs them): the staff-print check,
// the translation message level, the new-score wizard's header, the general
// settings and structure commands.
#include "app/common/AppStrings.h"
#include "AppFixture.h"

#include "app/common/AppSettings.h"
#include "app/documents/CDotwenDoc.h"
#include "app/score/CDotwenView.h"
#include "app/shell/CMainFrame.h"
#include "dialogs/DialogServices.h"
#include "dialogs/newscore/NewScoreDialogs.h"
#include "dialogs/tables/SignatureLists.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "translate/TranslateServices.h"
#include "translate/edit/EditScore.h"

#include "support/RecordingConverters.h"
#include "support/RecordingSpeech.h"
#include "support/ScoreBuilder.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace {

using codes::BarLine;
using codes::LineChange;
using codes::note;

// These ids go through run() to the main frame's runCommand, so each test takes the program's own
// command path instead of calling a handler directly.
constexpr int kTranslate = 42477;
constexpr int kPrintPreview = 57609;
constexpr int kGeneralSettings = 42798;
constexpr int kPartFormation = 42801;
constexpr SymbolCode kFourthOctave = makeSymbolCode(eDOctave, 0, 4);

// Adds the dialog services to AppFixture. They are installed when the fixture is constructed, so
// they are in place before a test body starts the program, and they go before AppFixture's own
// members do. A test opens a score first: score() follows scoreDocument and its score without
// checking either.
class EngineWiringTest : public AppFixture {
protected:
    // The program's dialogs, as main installs them.
    std::unique_ptr<DialogServices> dialogServices = installDialogServices();

    // Writes a small score to a file and starts the program on it, so that the score comes in
    // through the program's own loading. The result is null when the file cannot be saved, so the
    // callers assert it before they use score().
    CDotwenView* startOnMelody()
    {
        const std::filesystem::path path = files.file("melody.tdo");
        ScoreBuilder builder({0});
        builder.header({codes::letter(0), LineChange});
        // The one measure with notes, for the single part: the octave sign, four notes and the bar
        // line. Tests that translate mark this measure, number 0, as changed.
        builder.measure({{kFourthOctave, note(0, 3), note(1, 3), note(2, 3), note(3, 3), BarLine}});
        // The closing measure holds a line change and neither notes nor a bar line.
        builder.measure({{LineChange}});
        if (!saveBuiltScore(builder, path))
            return nullptr;
        return startOnSavedScore(path);
    }
    void run(int id) { app->mainFrame()->runCommand(id); }
    Score& score() { return *app->scoreDocument->score; }
};

TEST_F(EngineWiringTest, StaffPrintIsRefusedWhenNoPartIsChosenForIt)
{
    ASSERT_TRUE(startOnMelody());
    // Clears the choice in each part, since a single part still chosen would give the print
    // something to show.
    for (int p = 0; p < score().getPartCount(); ++p)
        score().getPartType(p)->m_staffPrint = 0;
    // Drops the messages shown while the score was opened, so that front() below is the first one
    // the command itself raised.
    prompter->boxes.clear();
    run(kPrintPreview);
    ASSERT_FALSE(prompter->boxes.empty());
    EXPECT_EQ(prompter->boxes.front().request.text, "Choose the parts to print.");
}

TEST_F(EngineWiringTest, TheChosenMessageLevelDecidesWhatReachesTheTranslationWindow)
{
    ASSERT_TRUE(startOnMelody());
    ASSERT_TRUE(TranslateServices::settings.installed()) << "the program installs its settings";
    RecordingTranslationInfo window;
    // A reference to the shared settings, not a copy: what the lambda writes here is what the
    // program's translation reads.
    AppSettings& record = AppSettings::instance();
    // Each level in turn on the same measure: (level, messages switch) -> items.
    const auto itemsAt = [&](int level, int messagesOn) {
        record.messageLevel = static_cast<std::uint16_t>(level);
        app->scoreDocument->translationMessagesOn = messagesOn;
        window.items.clear();
        // The run before has already translated this measure, so it is marked as changed again.
        // Without that, a later level could list nothing merely because there was no work left.
        score().setPartChanged(0, 0, true);
        run(kTranslate);
        return window.items.size();
    };
    // Checked before the test changes anything: the level the translation sees comes from the
    // program's settings record.
    EXPECT_EQ(translationMessageLevel(), record.messageLevel);
    // The highest level of the test with the switch off: an empty list here shows that the switch
    // outranks the level.
    const std::size_t off = itemsAt(9, 0);
    const std::size_t one = itemsAt(1, 1);
    const std::size_t three = itemsAt(3, 1);
    const std::size_t nine = itemsAt(9, 1);
    EXPECT_EQ(off, 0u) << "no messages while the score's messages are switched off";
    EXPECT_GT(three, 0u) << "the default level lists the translated notes";
    // Neighbouring levels may list equally many items, so only a drop in the count fails. With the
    // check above, level 9 must list something too.
    EXPECT_LE(one, three);
    EXPECT_LE(three, nine);
}

TEST_F(EngineWiringTest, TranslationOkeyIsSpokenAndStaysInTheStatusBar)
{
    // The recorder is in place before the program starts and is held to the end of the test, so
    // the speech of the command reaches it.
    const auto speech = RecordingSpeech::install();
    ASSERT_TRUE(startOnMelody());
    QLabel* message = app->mainFrame()->messagePane();
    score().setPartChanged(0, 0, true);
    run(kTranslate);
    EXPECT_EQ(speech->lastText(), "translation okey");
    // The same text is expected in both places: speaking it must not clear or replace it in the
    // pane.
    EXPECT_EQ(message->text(), QStringLiteral("translation okey"));
}

// A measure that lacks its bar line is refused in a message; no earlier
// success stays behind in the status bar.
TEST_F(EngineWiringTest, AFailedTranslationLeavesNoSuccessInTheStatusBar)
{
    const std::filesystem::path path = files.file("nobar.tdo");
    ScoreBuilder builder({0});
    // Ends after the second note with no BarLine, which is the only reason this measure is meant
    // to fail.
    builder.measure({{kFourthOctave, note(0, 3), note(1, 3)}});
    ASSERT_TRUE(saveBuiltScore(builder, path));
    ASSERT_TRUE(startOnSavedScore(path));
    QLabel* message = app->mainFrame()->messagePane();
    // The success text is set by hand, as an earlier translation would leave it. An empty pane at
    // the end then proves that the failed command cleared it, not that nothing was ever written
    // there.
    message->setText(QStringLiteral("translation okey"));
    score().setPartChanged(0, 0, true);
    prompter->boxes.clear();
    run(kTranslate);
    EXPECT_FALSE(prompter->boxes.empty());
    EXPECT_TRUE(message->text().isEmpty()) << message->text().toStdString();
}

// The wizard's pages as a user fills them: key of three sharps, 3/4 and a tempo mark.
class FilledWizard : public NewScoreDialogs {
public:
    int fileStart() override { return kChoiceNew; }
    EditStart editStart(bool) override
    {
        EditStart answer;
        answer.language = 0;
        EditStartValues values;
        values.language = 0;
        // The argument is a position in the list of key signatures and the result is the code
        // stored in the score: position 4 gives code 2, as the test below confirms.
        values.keyCode = keySignatureFromIndex(4);
        values.timeColumn = timeSignatureFromIndex(8);
        values.tempoNoteValue = 2;
        values.tempoBpm = 96;
        values.brailleTitle = "song";
        answer.values = values;
        return answer;
    }
    FileNew fileNew() override { return {}; }
};

TEST_F(EngineWiringTest, ANewScoreOpensWithTheHeaderTheWizardDescribes)
{
    FilledWizard wizard;
    // Puts the scripted wizard in the slot before start(), which is when the program asks for a
    // new score. The guard is declared after the wizard and so is destroyed first, which keeps the
    // slot from pointing at a wizard that is gone.
    seams::ServiceSlot<NewScoreDialogs>::Scoped guard(NewScoreDialogs::slot, &wizard);
    ASSERT_TRUE(start());
    ASSERT_TRUE(app->scoreDocument && app->scoreDocument->score);
    // These two lines check the tables the wizard's answers rely on, so a reordered list fails
    // here and is not mistaken for a badly written header.
    EXPECT_EQ(keySignatureFromIndex(4), 2) << "three sharps";
    EXPECT_EQ(kTimeSignatureNames[8].english, "3/4");
    // Reads the values back out of the open score, so the header must survive both being written
    // and being read.
    const HeaderValues header = EditScore::instance().readHeader();
    EXPECT_EQ(header.keyCode, 2);
    EXPECT_EQ(header.timeColumn, timeSignatureFromIndex(8));
    EXPECT_EQ(header.tempoNoteValue, 2);
    EXPECT_EQ(header.tempoBpm, 96);
    EXPECT_GE(score().getHeaderCount(), 3) << "the title, tempo and key and time lines";
}

// The general settings and structure commands open their pages (closed here
// at once, as a user who cancels).
TEST_F(EngineWiringTest, GeneralSettingsAndStructureCommandsOpenTheirPages)
{
    ASSERT_TRUE(startOnMelody());
    // The structure of a score changes only once it is translated.
    run(kTranslate);
    for (int id : {kGeneralSettings, kPartFormation}) {
        QStringList shown;
        // Queued before the command because run() does not return while a modal dialog is open.
        // The dialog's own event loop fires the timer, which notes the page's class and closes it.
        QTimer::singleShot(0, [&shown] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                shown << dialog->metaObject()->className();
                dialog->close();
            }
        });
        prompter->boxes.clear();
        run(id);
        // Stops the test when no page was shown, since front() below needs an entry.
        ASSERT_EQ(shown.size(), 1) << id << ": a page was shown; " << prompter->lastText();
        EXPECT_EQ(shown.front(), id == kGeneralSettings ? "DgEditStart" : "DgFileNew");
        // A command may still show a message, but not the one that says its service was not
        // started.
        for (const auto& box : prompter->boxes)
            EXPECT_EQ(box.request.text.find(app_strings::load(app_strings::kServiceNotStarted)), std::string::npos) << id;
    }
}

} // namespace
