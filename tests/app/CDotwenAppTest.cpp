// Starting the application: no arguments, a score file, a MIDI file, the
// automation switch; the settings the start writes; exiting with a modified
// score; a damaged or newer file opened over the current score.

#include "AppFixture.h"

#include "app/score/CDWSplitter.h"
#include "app/voice/DeviceNotices.h"
#include "app/documents/CDotwenDoc.h"
#include "app/shell/CMainFrame.h"
#include "app/score/CTenjiFrame.h"
#include "model/score/CurrentScore.h"
#include "model/score/Score.h"
#include "platform/profile/Profile.h"
#include "platform/msgbox/DialogResult.h"
#include "platform/speech/SpeechBackend.h"
#include "platform/speech/Zorod.h"
#include "platform/strings/StringTable.h"
#include "support/RecordingSpeech.h"

#include <QApplication>
#include <QFileDialog>
#include <QMdiArea>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTimer>
#include <QToolBar>

#include <fstream>
#include <functional>
#include <map>

namespace {

using platform::IDCANCEL;
using platform::IDNO;
using platform::IDYES;

// A start without a file has to leave a usable document behind: one part, not modified, and
// registered as the current score. The document and CurrentScore must hold the same object, not
// two equal ones.
TEST_F(AppFixture, StartWithoutArgumentsShowsAnEmptyScore)
{
    ASSERT_TRUE(start());
    EXPECT_TRUE(app->mainFrame()->isVisible());
    ASSERT_NE(app->scoreDocument, nullptr);
    ASSERT_NE(app->scoreDocument->score, nullptr);
    EXPECT_EQ(CurrentScore::score(), app->scoreDocument->score.get());
    EXPECT_EQ(app->scoreDocument->score->getPartCount(), 1);
    EXPECT_FALSE(app->scoreDocument->isModified());
    // The list window is created as well but stays behind the score window, which is the active
    // child and decides the frame's menu.
    EXPECT_TRUE(app->listFrame);
    EXPECT_EQ(app->mainFrame()->mdiArea()->activeSubWindow(), app->scoreFrame.data());
    EXPECT_EQ(app->mainFrame()->frameMenu(), CMainFrame::kMenuScore);
    // (a maximized child adds its own name after the frame's text)
    EXPECT_TRUE(app->mainFrame()->windowTitle().startsWith(QStringLiteral("Dot'wenX - Untitled")));
    EXPECT_TRUE(prompter->boxes.empty());
}

// No speech server: one notice in the status bar that Dotwen's own speech
// is off, and the program goes on.
TEST_F(AppFixture, SpeechWithoutAServerIsToldOnceAtStart)
{
    // Reports itself unavailable and refuses to speak, so the start takes the silent path whatever
    // speech server the machine has.
    class NoServer : public platform::SpeechBackend {
    public:
        bool isAvailable() const override { return false; }
        bool speak(std::string_view, long) override { return false; }
        void cancel() override { }
    };
    // The backend has to be in place before start(), because the notice is given during the start.
    platform::Zorod::useBackend(std::make_shared<NoServer>());
    ASSERT_TRUE(start());
    EXPECT_TRUE(app->mainFrame()->isVisible());
    EXPECT_TRUE(prompter->boxes.empty());
    const std::string told = app->mainFrame()->messagePane()->text().toStdString();
    EXPECT_EQ(told, "No speech server answers: Dotwen's own speech is off in this run.");
    app->mainFrame()->messagePane()->clear();
    // The first notice was given by start(), so this direct call is the second and must answer
    // false. The pane's text was copied into a string before the pane was cleared.
    EXPECT_FALSE(device_notices::tellWhenSpeechIsOff()) << "told once a run";
    // The speech backend is shared by the whole process, so NoServer is taken out and recording
    // speech installed for what runs after this test.
    platform::Zorod::resetState();
    RecordingSpeech::install();
}

TEST_F(AppFixture, ScoreFileArgumentOpensIt)
{
    // Two parts, because the empty score of a plain start has one: a count of 2 can come only from
    // the file.
    const auto path = writeScoreFile("two.tdo", 2, 3);
    ASSERT_TRUE(start({QString::fromStdString(path.string())}));
    ASSERT_NE(app->scoreDocument, nullptr);
    EXPECT_EQ(app->scoreDocument->getPathName(), path.string());
    EXPECT_EQ(app->scoreDocument->score->getPartCount(), 2);
    EXPECT_EQ(app->mainFrame()->mdiArea()->activeSubWindow(), app->scoreFrame.data());
    EXPECT_TRUE(prompter->boxes.empty()) << prompter->lastText();
}

// The song goes into the document's stream while the score stays the empty one with one part, and
// the list window comes to the top instead of the score window. The upper-case extension must be
// recognised too.
TEST_F(AppFixture, MidiFileArgumentOpensTheSongWithAnEmptyScore)
{
    const auto path = writeMidiFile("SONG.MID");
    ASSERT_TRUE(start({QString::fromStdString(path.string())}));
    ASSERT_NE(app->scoreDocument, nullptr);
    EXPECT_GT(app->scoreDocument->stream.MmsDataRecCount(), 0);
    EXPECT_EQ(app->scoreDocument->score->getPartCount(), 1);
    ASSERT_TRUE(app->listFrame);
    EXPECT_EQ(app->mainFrame()->mdiArea()->activeSubWindow(), app->listFrame.data());
}

TEST_F(AppFixture, AutomationStartsHiddenWithoutSettingsOrScore)
{
    ASSERT_TRUE(start({QStringLiteral("/Automation")}));
    EXPECT_TRUE(app->isAutomation());
    EXPECT_FALSE(app->mainFrame()->isVisible());
    EXPECT_EQ(app->scoreDocument, nullptr);
    // A normal start writes this key, so its absence shows that an automation start leaves the
    // settings alone.
    EXPECT_EQ(setting("BPrinterLayout"), "<absent>");
}

// Parsing is static and needs no running application. The first argument is the program name and
// is passed over; -Embedding counts as an automation switch just as /Automation does.
TEST_F(AppFixture, CommandLineTakesFilesAndSwitches)
{
    const auto line = CDotwenApp::parseCommandLine({"Dotwen", "-Embedding"});
    EXPECT_TRUE(line.automation);
    const auto file = CDotwenApp::parseCommandLine({"Dotwen", "/home/user/song.tdm"});
    EXPECT_FALSE(file.automation);
    EXPECT_EQ(file.file, "/home/user/song.tdm");
}

TEST_F(AppFixture, FirstStartWritesEveryStartUpKeyInItsForm)
{
    ASSERT_TRUE(start());
    // The stored text of each key after a start with no earlier settings. Compound values are
    // fields joined by colons, and their number and order are part of the stored form: ViewColors,
    // for one, has twelve fields.
    const std::pair<const char*, const char*> expected[] = {
        {"BPrinterLayout", "3:1"},
        {"BPrinterColLine", "32:22"},
        {"TransMessageLevel", "3:1"},
        {"InputDotsMode", "0"},
        {"InputDotsFreeKey", ""},
        {"BackupFile", "1:10:_backup"},
        {"TransHeaderAuto", "1"},
        {"BPrinterPortNo", "0"},
        {"ViewColors", "255:0:0:0:6579400:16737380:65280:16744703:6579455:65280:16711680:255"},
        {"COM1", "0:0:0:0:0"},
        {"COM10", "0:0:0:0:0"},
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(setting(key), value) << key;
    EXPECT_EQ(platform::Profile::applicationFile().filename(), "Dotwen Writer.ini");
}

TEST_F(AppFixture, AnEmbosserSettingOutsideTheTableIsReadAsNoEmbosser)
{
    // The title selects the settings file, so it is set before the values are written. Otherwise
    // they could land in a file that the start does not read.
    platform::Profile::useApplicationTitle("Dotwen Writer");
    platform::Profile::WriteProfileString("Settings", "BPrinterLayout", "42:9");
    platform::Profile::WriteProfileString("Settings", "BPrinterColLine", "99:0");
    ASSERT_TRUE(start());
    // The two keys fall back differently. The layout 42:9 becomes 5:0, not the 3:1 of a first
    // start, while 99:0 goes back to the first-start value 32:22.
    EXPECT_EQ(setting("BPrinterLayout"), "5:0");
    EXPECT_EQ(setting("BPrinterColLine"), "32:22");
}

TEST_F(AppFixture, StoredValuesAreReadAndWrittenBackNormalised)
{
    platform::Profile::useApplicationTitle("Dotwen Writer");
    // The start raises the first field by one, so 99 is written back as 100, and the name ends at
    // its first space, so "my name" becomes "my".
    platform::Profile::WriteProfileString("Settings", "BackupFile", "99:5:my name");
    // Three of the twelve fields are given; the other nine are filled with 0 when the value is
    // written back.
    platform::Profile::WriteProfileString("Settings", "ViewColors", "1:2:3");
    platform::Profile::WriteProfileString("Settings", "BPrinterLayout", "2");
    // Reading stops at the field that is not a number. The x becomes 0, and so does the 1 after
    // it, although that field is valid by itself.
    platform::Profile::WriteProfileString("Settings", "COM3", "4:1:2:x:1");
    ASSERT_TRUE(start());
    EXPECT_EQ(setting("BackupFile"), "100:5:my");
    EXPECT_EQ(setting("ViewColors"), "1:2:3:0:0:0:0:0:0:0:0:0");
    EXPECT_EQ(setting("BPrinterLayout"), "2:1");
    EXPECT_EQ(setting("COM3"), "4:1:2:0:0");

    // A second start in the same process needs the first application gone and the process-wide
    // current score cleared. It then reads the 100 written above, and the counter goes round to 0
    // instead of on to 101.
    app.reset();
    CurrentScore::reset();
    ASSERT_TRUE(start());
    EXPECT_EQ(setting("BackupFile"), "0:5:my");
}

TEST_F(AppFixture, EachInterfaceLanguageKeepsItsOwnSettings)
{
    // The language decides the name of the settings file, so it is chosen before the start. The
    // English file must not appear beside the Japanese one.
    platform::StringTable::setLanguage(platform::UiLanguage::Japanese);
    ASSERT_TRUE(start());
    EXPECT_EQ(platform::Profile::applicationFile().filename(), "Dot'wen.ini");
    EXPECT_TRUE(std::filesystem::exists(settingsFolder.file("Dot'wen.ini")));
    EXPECT_FALSE(std::filesystem::exists(settingsFolder.file("Dotwen Writer.ini")));
}

// Starts each test with a modified score, the state in which leaving asks a question. If the start
// fails, the fatal failure in SetUp makes googletest skip the test body, which uses the document
// without checking it.
class ExitTest : public AppFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(start());
        app->scoreDocument->setModifiedFlag(true);
    }
};

TEST_F(ExitTest, UnchangedScoreExitsWithoutAsking)
{
    app->scoreDocument->setModifiedFlag(false);
    // queryExit only answers whether leaving is allowed; the tests below go through onAppExit,
    // which also requests the exit.
    EXPECT_TRUE(app->queryExit());
    EXPECT_TRUE(prompter->boxes.empty());
}

TEST_F(ExitTest, CancelKeepsDotwenOpen)
{
    prompter->answers = {IDCANCEL};
    app->onAppExit();
    // The fixture sets exitCode to -1 and it changes only when an exit is requested, so -1 means
    // that the program is still running.
    EXPECT_EQ(exitCode, -1);
    EXPECT_TRUE(app->mainFrame()->isVisible());
    EXPECT_NE(prompter->lastText().find("Untitled is not saved"), std::string::npos);
}

TEST_F(ExitTest, CancelledOrFailedSaveKeepsDotwenOpen)
{
    prompter->answers = {IDYES};
    // An empty result from the chooser is a cancelled file dialog. The answer was Yes, but with
    // nothing saved the exit has to be dropped and the score must stay modified.
    app->setSavePathChooser([](const std::string&) { return std::nullopt; });
    app->onAppExit();
    EXPECT_EQ(exitCode, -1);
    EXPECT_TRUE(app->scoreDocument->isModified());

    // Each exit attempt asks again, so the answer is supplied again. This second round relies on
    // the first having left the score modified.
    prompter->answers = {IDYES};
    // The folders in this path are never created, so the file cannot be opened for writing and the
    // save itself fails.
    const std::string unwritable = (files.path() / "missing" / "folder" / "score.tdo").string();
    app->setSavePathChooser([unwritable](const std::string&) { return unwritable; });
    app->onAppExit();
    EXPECT_EQ(exitCode, -1);
    EXPECT_TRUE(app->mainFrame()->isVisible());
    EXPECT_TRUE(app->scoreDocument->isModified());
}

TEST_F(ExitTest, SavedScoreExits)
{
    prompter->answers = {IDYES};
    const std::string target = files.file("saved.tdm").string();
    // A score that has no file yet proposes its title as the file name. The exit code becomes 0
    // only after the save has succeeded and cleared the modified flag.
    app->setSavePathChooser([target](const std::string& proposed) {
        EXPECT_EQ(proposed, "Untitled");
        return target;
    });
    app->onAppExit();
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_FALSE(app->scoreDocument->isModified());
}

TEST_F(ExitTest, NoExitsWithoutSaving)
{
    prompter->answers = {IDNO};
    app->onAppExit();
    EXPECT_EQ(exitCode, 0);
}

TEST_F(AppFixture, DamagedOrNewerFileKeepsTheCurrentScore)
{
    ASSERT_TRUE(start());
    // The address is kept so that the checks prove the very same score object survives each failed
    // open, not a rebuilt copy of it.
    Score* before = app->scoreDocument->score.get();

    const auto damaged = files.file("damaged.tdo");
    // The header has the form of a data file, but what follows is no score, so the failure comes
    // after the file type has been recognised.
    writeFileBytes(damaged, "DotwenDataFile Version=4.96 FVersion=4.60 D5.0495 garbage here");
    EXPECT_FALSE(app->scoreDocument->OnOpenDocument(damaged.string()));
    const std::string damagedText = "This file is damaged and was not opened. The current score is kept.";
    EXPECT_EQ(prompter->lastText(), damagedText);
    EXPECT_EQ(app->scoreDocument->score.get(), before);
    EXPECT_EQ(CurrentScore::score(), before);

    // A good file cut short.
    const auto good = writeScoreFile("cut.tdm", 2, 4);
    std::string bytes;
    {
        // The inner block closes the stream before the same file is written again below.
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The first half of the bytes is kept: the file begins correctly and ends too early.
    writeFileBytes(good, std::string_view(bytes).substr(0, bytes.size() / 2));
    prompter->boxes.clear();
    EXPECT_FALSE(app->scoreDocument->OnOpenDocument(good.string()));
    // The boxes were cleared just before, so this counts the messages of this one open: a single
    // box, not one for each level that notices the failure.
    EXPECT_EQ(prompter->boxes.size(), 1u);
    EXPECT_EQ(prompter->lastText(), damagedText);
    EXPECT_EQ(app->scoreDocument->score.get(), before);

    const auto newer = files.file("newer.tdm");
    // The header is well formed but its version, 9.99, is far above the 4.96 used above. Only the
    // number of boxes is checked here, not their text.
    writeFileBytes(newer, "DotwenMusicFile Version=9.99 FVersion=9.00 D9.0000 ");
    prompter->boxes.clear();
    EXPECT_FALSE(app->scoreDocument->OnOpenDocument(newer.string()));
    EXPECT_EQ(prompter->boxes.size(), 1u);
    EXPECT_EQ(app->scoreDocument->score.get(), before);
    EXPECT_TRUE(app->mainFrame()->isVisible());
}

TEST_F(AppFixture, MissingAndEmptyFilesAreRefused)
{
    ASSERT_TRUE(start());
    // This file was never created, while empty.tdo exists with no bytes; each case has its own
    // message.
    EXPECT_FALSE(app->scoreDocument->OnOpenDocument(files.file("none.tdo").string()));
    EXPECT_EQ(prompter->lastText(), "File not found");
    writeFileBytes(files.file("empty.tdo"), "");
    EXPECT_FALSE(app->scoreDocument->OnOpenDocument(files.file("empty.tdo").string()));
    EXPECT_EQ(prompter->lastText(), "File size is 0");
}

TEST_F(AppFixture, OpeningWhenADocumentExistsKeepsTheOneDocument)
{
    ASSERT_TRUE(start());
    // Opening a file replaces the score inside the existing document, so pointers to the document
    // stay valid but pointers to its old score do not. The two child windows are the score and
    // list windows of the start; no third is added.
    CDotwenDoc* document = app->scoreDocument.get();
    const auto path = writeScoreFile("next.tdm", 3, 2);
    EXPECT_EQ(app->OpenDocumentFile(path.string()), document);
    EXPECT_EQ(app->scoreDocument.get(), document);
    EXPECT_EQ(document->score->getPartCount(), 3);
    EXPECT_EQ(app->mainFrame()->mdiArea()->subWindowList().size(), 2);
}

// With no score document, File > Open asks through the score file types; a
// cancel opens nothing.
TEST_F(AppFixture, FileOpenWithoutAScoreOffersTheScoreFileTypes)
{
    // The application is constructed without start(), which would create a score document.
    app = std::make_unique<CDotwenApp>();
    QStringList filters;
    // The dialog runs its own event loop inside onFileOpen, so the timer is queued first and fires
    // within that loop. If no file dialog appears, the filters stay empty and the comparison below
    // fails.
    QTimer::singleShot(0, [&filters] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            filters = dialog->nameFilters();
            dialog->reject();
        }
    });
    app->onFileOpen();
    EXPECT_EQ(filters, (QStringList{"Dot's Wen Files (*.tdo)", "Standard MIDI Files (*.mid)", "All Files (*.*)"}));
    EXPECT_EQ(app->scoreDocument, nullptr);
}

TEST_F(AppFixture, ToolbarSizeChangeKeepsHiddenBarsHidden)
{
    ASSERT_TRUE(start());
    CMainFrame& frame = *app->mainFrame();
    // The first argument of bar() picks the small set when true and the large set when false; the
    // second is the index of the bar.
    frame.bar(true, 4)->setVisible(false); // notes
    // This command toggles the bar: hidden to shown here, then back to hidden before the size
    // changes. The large bar 4 must take over the hidden state, while bar 0 moves from the small
    // set to the large one.
    frame.runCommand(42571);
    EXPECT_TRUE(frame.bar(true, 4)->isVisible());
    frame.runCommand(42571);
    frame.toggleToolBarSize();
    EXPECT_FALSE(frame.bar(false, 4)->isVisible());
    EXPECT_TRUE(frame.bar(false, 0)->isVisible());
    EXPECT_FALSE(frame.bar(true, 0)->isVisible());
    EXPECT_EQ(setting("ToolBarSmall"), "0");
}

// What a screen reader reads of the menus and bars: no entry read out as a
// bare number, one entry for each letter of the Show menu (Alt+V, then the
// letter), and bars named in the interface language.
TEST_F(AppFixture, MenusAndBarsReadAsWordsWithOneShowEntryPerLetter)
{
    ASSERT_TRUE(start());
    CMainFrame& frame = *app->mainFrame();
    ASSERT_EQ(frame.frameMenu(), CMainFrame::kMenuScore);
    const QRegularExpression number(QStringLiteral("^\\d+$"));
    // Captures the character after the ampersand: "Show(&V)" gives V.
    const QRegularExpression mnemonic(QStringLiteral("&([^&])"));
    // A std::function and not a plain lambda, because it calls itself for submenus of any depth.
    std::function<void(const QMenu&)> checkNames = [&](const QMenu& menu) {
        for (const QAction* a : menu.actions()) {
            if (a->isSeparator())
                continue;
            EXPECT_FALSE(number.match(a->text()).hasMatch()) << menu.title().toStdString() << ": " << a->text().toStdString();
            if (a->menu())
                checkNames(*a->menu());
        }
    };
    const QMenu* show = nullptr;
    for (const QAction* a : frame.menuBar()->actions()) {
        ASSERT_NE(a->menu(), nullptr);
        checkNames(*a->menu());
        if (a->text() == QStringLiteral("Show(&V)"))
            show = a->menu();
    }
    ASSERT_NE(show, nullptr);
    std::map<QChar, QString> letters;
    for (const QAction* a : show->actions()) {
        if (a->isSeparator())
            continue;
        const QRegularExpressionMatch m = mnemonic.match(a->text());
        ASSERT_TRUE(m.hasMatch()) << a->text().toStdString();
        // Letters are compared in upper case, since Alt keys do not tell s from S.
        const QChar letter = m.captured(1).at(0).toUpper();
        // emplace leaves an existing entry alone, so on a clash the iterator points to the earlier
        // menu entry and the message can name both.
        const auto [it, added] = letters.emplace(letter, a->text());
        EXPECT_TRUE(added) << a->text().toStdString() << " shares its letter with " << it->second.toStdString();
    }
    EXPECT_EQ(frame.bar(true, 0)->accessibleName(), QStringLiteral("Standard Toolbar"));
    EXPECT_EQ(frame.bar(false, 2)->accessibleName(), QStringLiteral("Play Toolbar (L)"));
}

TEST_F(AppFixture, PreviewGreysTheFileCommandsUntilItEnds)
{
    ASSERT_TRUE(start());
    CMainFrame& frame = *app->mainFrame();
    app->setPreviewActive(1);
    // Nothing refreshes the commands between the two calls, so setPreviewActive must by itself
    // leave the enabled states up to date.
    for (int id : {57600, 57601, 57603, 57604, 57665, 57664})
        EXPECT_FALSE(frame.action(id)->isEnabled()) << id;
    app->setPreviewActive(0);
    EXPECT_TRUE(frame.action(57600)->isEnabled());
}

TEST_F(AppFixture, LowerPaneNoticeNeedsAScoreFrameAndAKnownValue)
{
    ASSERT_TRUE(start());
    CMainFrame& frame = *app->mainFrame();
    // The pane starts at 0 and must stay there after the values 0 and 2. The value 1 comes last
    // because it changes the state on which the earlier checks rest.
    frame.handleMessage(0xC02, 0, 0);
    EXPECT_EQ(app->scoreFrame->splitter()->lowerPaneShown, 0);
    frame.handleMessage(0xC02, 2, 0);
    EXPECT_EQ(app->scoreFrame->splitter()->lowerPaneShown, 0);
    frame.handleMessage(0xC02, 1, 0);
    EXPECT_EQ(app->scoreFrame->splitter()->lowerPaneShown, 1);
}

} // namespace
