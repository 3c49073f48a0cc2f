// Opening and saving through the score view: the open command with its file
// dialog and import options, every kind by its extension, the save under a
// name and by kind, the progress window, and what a failed open or save
// leaves behind.

#include "AppFixture.h"

#include "app/documents/CDotwenDoc.h"
#include "app/score/CDotwenFileDialog.h"
#include "app/score/CDotwenView.h"
#include "app/shell/CMainFrame.h"
#include "app/score/ScoreFileDialogs.h"
#include "app/documents/ScoreFiles.h"
#include "dialogs/kit/CommandDialogs.h"
#include "layout/LayoutRoomServices.h"
#include "layout/page/GlLayout.h"
#include "model/ModelServices.h"
#include "model/files/CDWArchive.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "platform/msgbox/DialogResult.h"
#include "platform/strings/StringTable.h"

#include "support/RecordingConverters.h"
#include "support/ScoreBuilder.h"
#include "support/ui/ModalScript.h"

#include <deque>
#include <fstream>
#include <iterator>
#include <optional>

namespace {

// The open dialog and the import options answer from scripts and count what was asked.
class ScriptedFileDialogs : public ScoreFileDialogs {
public:
    std::optional<std::string> openPath(bool importOnly) override
    {
        importOnlyAsked.push_back(importOnly);
        if (paths.empty())
            return std::nullopt;
        std::optional<std::string> path = paths.front();
        paths.pop_front();
        return path;
    }
    int importOptions(CDotwenDoc& document) override
    {
        ++optionsAsked;
        const int answer = optionAnswers.empty() ? kImportOk : optionAnswers.front();
        if (!optionAnswers.empty())
            optionAnswers.pop_front();
        if (answer == kImportOk)
            document.importLanguage = 1;
        return answer;
    }

    std::deque<std::optional<std::string>> paths;
    std::deque<int> optionAnswers;
    std::vector<bool> importOnlyAsked;
    int optionsAsked = 0;
};

// The progress window of the dialogs room, as far as the file work shows it.
class RecordingProgressDialogs : public CommandDialogs, public FileProgress {
public:
    bool chooseInputMethod(int&, std::string&) override { return false; }
    bool inputText(int, const Score*, const ScPart*, std::vector<SymbolCode>&) override { return false; }
    bool reflectPartChange(ReflectPartChoice&) override { return false; }
    bool generalSettings(EditStartValues&, FileNewValues&) override { return false; }
    bool partFormation(FileNewValues&) override { return false; }
    bool printLayout(PrintLayoutValues&, std::function<void()>, std::function<void()>) override { return false; }
    bool translationLevel(TranslationLevelChoice&) override { return false; }
    void showKeyBinding() override {}
    bool soundAlarm(int&) override { return false; }
    FileProgress& beginProgress() override
    {
        ++shown;
        return *this;
    }
    void endProgress() override { ++closed; }
    EmbossProgress& beginEmbossing(int) override { return m_noEmbossing; }
    void endEmbossing() override {}
    void showCheckResults(const std::vector<std::string>&, std::function<void()>, std::function<void()>) override {}
    void closeCheckResults() override {}
    void toggleTranslationWindow() override {}
    bool isTranslationWindowVisible() const override { return false; }

    void setTotal(int units) override { totals.push_back(units); }
    void reset() override {}
    void rescale(int) override {}
    void step() override { ++steps; }

    int shown = 0;
    int closed = 0;
    int steps = 0;
    std::vector<int> totals;

private:
    struct : EmbossProgress {
        bool pagesSent(int) override { return true; }
    } m_noEmbossing;
};

class ScoreViewFilesTest : public AppFixture {
protected:
    // Starts the program on a score of two parts with a header line and three measures.
    void startOnScore()
    {
        const std::filesystem::path path = files.file("view.tdo");
        {
            ScoreBuilder builder({0, 0});
            builder.header({codes::letter(0), codes::letter(1), codes::LineChange});
            for (int m = 0; m < 3; ++m)
                builder.measure({{codes::note(m, 3), codes::note(m + 1, 3), codes::BarLine, codes::LineChange},
                    {codes::note(4, 2), codes::BarLine, codes::LineChange}});
            ASSERT_TRUE(saveBuiltScore(builder, path));
        }
        view = startOnSavedScore(path);
        ASSERT_TRUE(view);
        view->useFileDialogs(fileDialogs);
        prompter->boxes.clear();
    }

    CDotwenDoc& document() { return *app->scoreDocument; }
    std::string title() const { return app->mainFrame()->windowTitle().toStdString(); }
    bool saveAs(std::string_view name) { return view->saveByKind(files.file(name).string()); }
    // The laid-out braille of the document as a .brl file.
    std::string brailleNow(std::string_view name = "now.brl")
    {
        EXPECT_TRUE(saveAs(name)) << prompter->lastText();
        return readFileBytes(files.file(name));
    }
    bool open(std::string_view name)
    {
        fileDialogs.paths = {files.file(name).string()};
        return view->openCommand(0);
    }

    ScriptedFileDialogs fileDialogs;
    CDotwenView* view = nullptr;
};

} // namespace

TEST(ScoreFileNamesTest, TheSaveDialogProposesTheTitleOrThePathWithoutTdm)
{
    platform::StringTable::setLanguage(platform::UiLanguage::English);
    const struct {
        std::string path, title, proposed;
    } cases[] = {
        {"", "Untitled", "Untitled"},
        {"Untitled", "my song#2", "my"},
        {"", "a;b", "a"},
        {"", "song.tdm", "song"},
        {"/scores/song.tdm", "song.tdm", "/scores/song"},
        {"/scores/song.tdo", "song.tdo", "/scores/song.tdo"},
        {"", ".tdm", ".tdm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(score_files::proposedSaveName(c.path, c.title), c.proposed) << c.path << " / " << c.title;
    platform::StringTable::setLanguage(std::nullopt);
}

TEST_F(ScoreViewFilesTest, EveryReadableKindIsOpenedByItsExtensionAndLaidOutAgain)
{
    startOnScore();
    const std::string before = brailleNow("before.brl");
    for (std::string_view name : {"round.tdm", "round.tdo", "ROUND.BSE", "round.nab"}) {
        ASSERT_TRUE(saveAs(name)) << name << ": " << prompter->lastText();
        document().setModifiedFlag(false);
        prompter->answers = {platform::IDNO}; // keep the embosser layout when asked
        const Score* old = document().score.get();
        ASSERT_TRUE(open(name)) << name << ": " << prompter->lastText();
        prompter->answers.clear();
        EXPECT_NE(document().score.get(), old) << name;
        EXPECT_EQ(view->openedFileName, name);
        EXPECT_TRUE(title().starts_with("Dot'wenX - " + std::string(name))) << title();
        // A braille file is read back with the closing empty line the reader ends every read with.
        const bool brailleFile = name.ends_with(".BSE") || name.ends_with(".nab");
        EXPECT_EQ(brailleNow(), brailleFile ? before + "\r\n" : before) << name;
    }
    EXPECT_EQ(fileDialogs.importOnlyAsked, std::vector<bool>(4, false));
    EXPECT_EQ(fileDialogs.optionsAsked, 0);
}

TEST_F(ScoreViewFilesTest, AnOpenedScoreComesUpTranslated)
{
    startOnScore();
    document().setModifiedFlag(false);
    {
        // Two parts the engine translates cleanly: each measure opens with its
        // octave mark and a line of its own, and the closing measure ends the score.
        constexpr SymbolCode fourthOctave = makeSymbolCode(eDOctave, 0, 4);
        ScoreBuilder builder({0, 0});
        builder.header({codes::letter(0), codes::LineChange});
        for (int m = 0; m < 3; ++m) {
            ScoreBuilder::Codes first{fourthOctave, codes::note(m, 3), codes::note(m + 1, 3), codes::BarLine};
            ScoreBuilder::Codes second{fourthOctave, codes::note(4, 2), codes::BarLine};
            if (m > 0) {
                first.insert(first.begin(), codes::LineChange);
                second.insert(second.begin(), codes::LineChange);
            }
            builder.measure({first, second});
        }
        builder.measure({{codes::LineChange}, {codes::LineChange}});
        builder.layout();
        // The file holds part-measures that wait for their translation.
        ASSERT_TRUE(builder.score().hasUntranslatedChanges());
        CDWArchive archive(nullptr);
        ASSERT_TRUE(archive.createDataFile(files.file("fresh.tdo")));
        ASSERT_TRUE(archive.writeScore(builder.score()));
        ASSERT_TRUE(archive.flushAndClose());
    }
    const Score* before = document().score.get();
    ASSERT_TRUE(open("fresh.tdo")) << prompter->lastText();
    EXPECT_TRUE(prompter->boxes.empty()) << prompter->lastText();
    EXPECT_NE(document().score.get(), before);
    EXPECT_FALSE(document().score->hasUntranslatedChanges());
}

TEST_F(ScoreViewFilesTest, ASongFileBringsItsSongAndAnEmptyScore)
{
    startOnScore();
    writeMidiFile("SONG.MID");
    ASSERT_TRUE(open("SONG.MID")) << prompter->lastText();
    EXPECT_EQ(document().score->getPartCount(), 1);
    EXPECT_EQ(document().score->getMeasureCount(), 1);

    // The song of the score is written back as a MIDI file and read again.
    ASSERT_TRUE(saveAs("again.mid")) << prompter->lastText();
    ASSERT_TRUE(open("again.mid")) << prompter->lastText();
}

TEST_F(ScoreViewFilesTest, ASongFileWithTooManyTracksSaysSo)
{
    startOnScore();
    const Score* before = document().score.get();
    // A header of 300 tracks: more than a song can hold.
    const unsigned char header[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0x01, 0x2C, 0x01, 0xE0};
    writeFileBytes(files.file("wide.mid"), std::string_view(reinterpret_cast<const char*>(header), sizeof header));
    EXPECT_FALSE(open("wide.mid"));
    EXPECT_EQ(prompter->lastText(), "The MIDI file has too many tracks to be read (at most 256).");
    EXPECT_EQ(document().score.get(), before);
    EXPECT_EQ(view->openFailed, 1);
}

// A damaged MIDI file is not opened, and the message says what is wrong and
// where, in the interface's language; the score on screen stays.
TEST_F(ScoreViewFilesTest, ADamagedSongFileSaysWhatIsWrongAndWhere)
{
    startOnScore();
    const Score* before = document().score.get();
    std::string good;
    {
        const std::filesystem::path path = writeMidiFile("good.mid");
        std::ifstream in(path, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_EQ(good.size(), 53u);  // a header, then one track of 31 bytes from byte 22 on
    std::string badStatus = good;
    badStatus[23] = static_cast<char>(0xF4);
    struct Case {
        const char* name;
        std::string bytes;
        const char* english;
        const char* japanese;
    };
    const Case cases[] = {
        {"cut.mid", good.substr(0, 40),
         "The MIDI file could not be read.\nThe file is cut off at byte 40: track 1 is shorter than its header "
         "says (18 of 31 bytes).",
         "MIDIファイルを読み込めませんでした。\nファイルが 40 バイト目で切れています。トラック 1 はヘッダーでは 31 "
         "バイトですが、18 バイトしかありません。"},
        {"header.mid", good.substr(0, 14),
         "The MIDI file could not be read.\nThe file is cut off at byte 14: its header gives a track count of 1, "
         "but the file holds 0.",
         "MIDIファイルを読み込めませんでした。\nファイルが 14 バイト目で切れています。ヘッダーではトラックが 1 "
         "個ですが、0 個しかありません。"},
        {"status.mid", badStatus, "The MIDI file could not be read.\nTrack 1 has a damaged event at byte 23.",
         "MIDIファイルを読み込めませんでした。\nトラック 1 の 23 バイト目のイベントが壊れています。"},
        {"riff.mid", "RIFF and more",
         "The MIDI file could not be read.\nIt is not a Standard MIDI File: it does not begin with \"MThd\".",
         "MIDIファイルを読み込めませんでした。\n標準MIDIファイルではありません（先頭が「MThd」ではありません）。"},
    };
    for (const Case& c : cases) {
        writeFileBytes(files.file(c.name), c.bytes);
        EXPECT_FALSE(open(c.name)) << c.name;
        EXPECT_EQ(prompter->lastText(), c.english) << c.name;
        platform::StringTable::setLanguage(platform::UiLanguage::Japanese);
        EXPECT_FALSE(open(c.name)) << c.name;
        EXPECT_EQ(prompter->lastText(), c.japanese) << c.name;
        platform::StringTable::setLanguage(platform::UiLanguage::English);
    }
    EXPECT_EQ(document().score.get(), before);
}

TEST_F(ScoreViewFilesTest, AnUnknownKindIsRefusedAndTheDialogAsksAgain)
{
    startOnScore();
    writeFileBytes(files.file("notes.xyz"), "x");
    const Score* before = document().score.get();
    fileDialogs.paths = {files.file("notes.xyz").string(), std::nullopt};
    EXPECT_FALSE(view->openCommand(0));
    EXPECT_EQ(fileDialogs.importOnlyAsked.size(), 2u);
    ASSERT_EQ(prompter->boxes.size(), 1u);
    EXPECT_EQ(prompter->lastText(), "Incorrect File Type.");
    EXPECT_EQ(view->openFailed, 1);
    EXPECT_EQ(document().score.get(), before);

    // A path given to the view (a dropped file) is refused the same way.
    EXPECT_FALSE(view->openPath(files.file("notes.xyz").string()));
    EXPECT_EQ(prompter->lastText(), "Incorrect File Type.");
    EXPECT_EQ(document().score.get(), before);
}

TEST_F(ScoreViewFilesTest, MusicXmlAsksForItsImportOptionsWhateverTheCaseAndGoesThroughTheConverter)
{
    startOnScore();
    writeFileBytes(files.file("X.XML"), "<score-partwise/>");
    const Score* before = document().score.get();

    // The program's own converter runs the import tool, which finds no part
    // in the file; the score stays as it was.
    EXPECT_FALSE(open("X.XML"));
    EXPECT_EQ(fileDialogs.optionsAsked, 1);
    EXPECT_NE(prompter->lastText().find("The MusicXML file could not be read."), std::string::npos)
        << prompter->lastText();
    EXPECT_EQ(document().score.get(), before);

    // Back in the options returns to the file dialog; the options serve one import.
    RecordingMusicXml converter;
    fileDialogs.optionsAsked = 0;
    fileDialogs.paths = {files.file("X.XML").string(), files.file("X.XML").string()};
    fileDialogs.optionAnswers = {ScoreFileDialogs::kImportBack, ScoreFileDialogs::kImportOk};
    ASSERT_TRUE(view->openCommand(1)) << prompter->lastText();
    EXPECT_EQ(fileDialogs.optionsAsked, 2);
    EXPECT_EQ(fileDialogs.importOnlyAsked.back(), true);
    EXPECT_EQ(converter.calls, (std::vector<std::string>{"make import", "import " + files.file("X.XML").string()}));
    EXPECT_EQ(document().score->getLanguage(), 1);
    EXPECT_EQ(document().importLanguage, 99);
    EXPECT_TRUE(title().starts_with("Dot'wenX - X.XML")) << title();

    // A file the converter cannot read keeps the score it had.
    const Score* imported = document().score.get();
    converter.reads = false;
    EXPECT_FALSE(open("X.XML"));
    EXPECT_NE(prompter->lastText().find("The MusicXML file could not be read."), std::string::npos);
    EXPECT_EQ(document().score.get(), imported);

    // Closing the options opens nothing.
    fileDialogs.optionAnswers = {ScoreFileDialogs::kImportClosed};
    EXPECT_FALSE(open("X.XML"));
    EXPECT_EQ(document().score.get(), imported);
}

TEST_F(ScoreViewFilesTest, SavingAsMusicXmlWritesTheFileOrFails)
{
    startOnScore();
    const std::filesystem::path xml = files.file("score.xml");
    writeFileBytes(xml, "old");
    document().setModifiedFlag(true);

    RecordingMusicXml converter;
    converter.writes = false;
    EXPECT_FALSE(saveAs("score.xml"));
    EXPECT_NE(prompter->lastText().find("no export tool"), std::string::npos) << prompter->lastText();
    EXPECT_EQ(readFileBytes(xml), "old");

    converter.writes = true;
    EXPECT_TRUE(saveAs("fresh.xml")) << prompter->lastText();
    EXPECT_EQ(readFileBytes(files.file("fresh.xml")), "<score-partwise/>");
    EXPECT_TRUE(document().isModified()) << "an export is not the document's file";
}

TEST_F(ScoreViewFilesTest, AFailedSaveKeepsTheOldFileAndTheDocumentModified)
{
    startOnScore();
    // The document is stored as MusicXML, which cannot be written here.
    const std::filesystem::path xml = files.file("kept.xml");
    writeFileBytes(xml, "old");
    document().setPathName(xml.string(), false);
    document().setTitle("kept.xml");
    document().setModifiedFlag(true);
    std::vector<std::string> proposed;
    app->setSavePathChooser([&proposed](const std::string& name) -> std::optional<std::string> {
        proposed.push_back(name);
        return std::nullopt;
    });
    app->mainFrame()->runCommand(57603);
    EXPECT_EQ(readFileBytes(xml), "old");
    EXPECT_TRUE(document().isModified());
    // The save under its name failed with a message; the dialog then offers another name.
    EXPECT_NE(prompter->lastText().find("could not be written"), std::string::npos) << prompter->lastText();
    EXPECT_EQ(proposed, std::vector<std::string>{xml.string()});

    // Under a chosen name the score is saved, and the title shows it.
    const std::string target = files.file("chosen.tdm").string();
    app->setSavePathChooser([target](const std::string&) { return target; });
    app->mainFrame()->runCommand(57604);
    EXPECT_FALSE(document().isModified());
    EXPECT_EQ(document().getPathName(), target);
    EXPECT_TRUE(title().starts_with("Dot'wenX - chosen.tdm")) << title();
}

// After a failed save the save dialog offers the score's own kind, not the
// kind chosen last in the run: Enter must not turn the braille score into MIDI.
TEST_F(ScoreViewFilesTest, SaveAsAfterAFailedSaveOffersTheScoresOwnKind)
{
    startOnScore();
    CDotwenFileDialog::lastFileType = 5;  // an earlier dialog of the run chose MIDI
    const std::filesystem::path gone = files.file("gone") / "score.tdm";
    document().setPathName(gone.string(), false);
    document().setModifiedFlag(true);
    ModalScript script;
    script.then<CDotwenFileDialog>([](CDotwenFileDialog& dialog) {
        EXPECT_EQ(dialog.selectedNameFilter(), dialog.nameFilters().front());
        EXPECT_TRUE(dialog.nameFilters().front().endsWith(QStringLiteral("(*.tdm)")));
        dialog.reject();
    });
    app->mainFrame()->runCommand(57603);
    EXPECT_EQ(script.remaining(), 0);
    EXPECT_NE(prompter->lastText().find("could not be saved"), std::string::npos) << prompter->lastText();
    EXPECT_TRUE(document().isModified());
    CDotwenFileDialog::lastFileType = 0;
}

TEST_F(ScoreViewFilesTest, TheProgressWindowIsShownWhileAFileIsReadOrWritten)
{
    startOnScore();
    RecordingProgressDialogs dialogs;
    auto guard = CommandDialogs::slot.scopedInstall(dialogs);
    ASSERT_TRUE(saveAs("shown.tdm"));
    EXPECT_EQ(dialogs.shown, 1);
    EXPECT_EQ(dialogs.closed, 1);
    ASSERT_FALSE(dialogs.totals.empty());
    EXPECT_EQ(dialogs.totals.front(), 1000);
    const int writeSteps = dialogs.steps;
    EXPECT_GT(writeSteps, 0) << "the archive writer advances it";

    ASSERT_TRUE(open("shown.tdm"));
    EXPECT_EQ(dialogs.shown, 2);
    EXPECT_EQ(dialogs.closed, 2);
    EXPECT_GT(dialogs.steps, writeSteps) << "the reader advances it";

    // Braille text is painted by the layout, which counts its lines on the window.
    dialogs.totals.clear();
    ASSERT_TRUE(saveAs("shown.brl"));
    EXPECT_EQ(dialogs.totals.size(), 2u);
    EXPECT_EQ(dialogs.closed, 3);
    EXPECT_EQ(layout_services::progress().get(), nullptr);
}

TEST_F(ScoreViewFilesTest, ADroppedFileOpensIntoTheDocumentWithItsName)
{
    startOnScore();
    ASSERT_TRUE(saveAs("dropped.tdm"));
    ASSERT_TRUE(saveAs("other.tdo"));
    const Score* saved = document().score.get();
    const std::string path = files.file("dropped.tdm").string();
    app->OpenDocumentFile(path);
    EXPECT_NE(document().score.get(), saved);
    EXPECT_EQ(document().getPathName(), path);
    EXPECT_EQ(document().getTitle(), "dropped.tdm");
    EXPECT_TRUE(title().starts_with("Dot'wenX - dropped.tdm")) << title();

    // A changed score is asked about first; Cancel keeps it.
    document().setModifiedFlag(true);
    const Score* before = document().score.get();
    prompter->answers = {platform::IDCANCEL};
    EXPECT_FALSE(view->openPath(files.file("other.tdo").string()));
    EXPECT_EQ(document().score.get(), before);
    EXPECT_EQ(view->openFailed, 1);
}
