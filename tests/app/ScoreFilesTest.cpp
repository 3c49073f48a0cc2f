/*
 * Saves and opens one small score as the different file kinds and checks the bytes on disk, the
 * message shown and the state of the document. Braille kinds are written from the page layout
 * through a writer made for the current layout and score, while the music archives store the score
 * itself and become the document's file. Opening replaces the document's score, so the layout has
 * to be made anew before the next braille export. Refused saves and opens must leave the old file
 * or the old score in place.
 */
#include "AppFixture.h"

#include "app/documents/CDotwenDoc.h"
#include "app/documents/FileKinds.h"
#include "app/documents/ScoreFiles.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/locale/Locale.h"
#include "platform/strings/StringTable.h"
#include "layout/LayoutFixture.h"
#include "model/score/CurrentScore.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include <sys/stat.h>

namespace {

// A document holding a small score (a header line and two music lines), its
// page layout over a fake view, and the writers the score view would give.
class ScoreFilesTest : public AppFixture {
protected:
    ScoreFilesTest()
    {
        ScoreBuilder builder({0}, &layoutDocument);
        builder.header({codes::letter(0), codes::letter(1), codes::LineChange}).lines(2).layout();
        document = std::make_unique<CDotwenDoc>();
        document->score = builder.take();
        document->score->makeCurrent();
        // The document starts out modified, so a test can tell a save that clears the flag from an
        // export that leaves it alone.
        document->setModifiedFlag(true);
        // This comes last because the layout and the braille writer are made from the score the
        // document has just been given.
        relayout();
    }
    ~ScoreFilesTest() override
    {
        document.reset();
        CurrentScore::reset();
        // The layout is destroyed as a member after this body, so the pointer to it is cleared
        // first.
        layoutDocument.layout = nullptr;
    }

    // Call this after every open that is followed by a braille save: the old layout and writer
    // belong to the score that was replaced.
    void relayout()
    {
        layout = std::make_unique<GlLayout>(&glView);
        layoutDocument.layout = layout.get();
        layout->relayout();
        score_files::SaveServices services;
        // The check reads checkPasses when a save runs, so a test can flip it without installing
        // the services again.
        services.globalCheck = [this] { return checkPasses; };
        services.writeBrailleText = score_files::brailleTextWriter(*layout, *document->score);
        document->setSaveServices(services);
    }

    // The services are built for each save, so the writer always gets the layout and score of that
    // moment.
    bool save(std::string_view name) { return score_files::saveByKind(*document, files.file(name).string(), services()); }
    score_files::SaveServices services()
    {
        score_files::SaveServices s;
        s.globalCheck = [this] { return checkPasses; };
        s.writeBrailleText = score_files::brailleTextWriter(*layout, *document->score);
        return s;
    }
    std::string expected(std::string_view name) { return readFileBytes(testDataPath(std::string("score-files/") + std::string(name))); }

    LayoutDocument layoutDocument;
    FakeGlView glView;
    std::unique_ptr<GlLayout> layout;
    std::unique_ptr<CDotwenDoc> document;
    bool checkPasses = true;
};

} // namespace

TEST(FileKindsTest, ExtensionsAndKinds)
{
    // In these names the extension is the three characters after the first dot, with their case
    // kept: a.tdm.x gives tdm and a.xmlz gives xml. Finding the kind then ignores case.
    EXPECT_EQ(extensionOf("a.tdm.x"), "tdm");
    EXPECT_EQ(extensionOf("a.xmlz"), "xml");
    EXPECT_EQ(extensionOf("SONG.MID"), "MID");
    EXPECT_EQ(extensionOf("score"), "");
    EXPECT_EQ(extensionOf(".tdm"), "tdm");
    EXPECT_EQ(fileKindOfPath("X.XML"), kFileXml);
    EXPECT_EQ(fileKindOfPath("a.xyz"), kFileOther);
    EXPECT_TRUE(score_files::needsImportOptions("X.XML")) << "the MusicXML test ignores case";
    EXPECT_FALSE(score_files::needsImportOptions("a.tdm"));
}

TEST(FileKindsTest, UntitledRuleComparesCharacters)
{
    EXPECT_TRUE(score_files::isUntitledPath(""));
    EXPECT_TRUE(score_files::isUntitledPath("/home/u/無題.tdm"));
    EXPECT_TRUE(score_files::isUntitledPath("無題.tdm"));
    EXPECT_TRUE(score_files::isUntitledPath("noname.tdm"));
    // The rule looks at how the path ends, so letters before noname.tdm still count as untitled,
    // while the same name with another extension does not.
    EXPECT_TRUE(score_files::isUntitledPath("/tmp/mynoname.tdm"));
    EXPECT_FALSE(score_files::isUntitledPath("題.tdm")) << "a part of the name's bytes is not the name";
    EXPECT_FALSE(score_files::isUntitledPath("無題.tdo"));
    EXPECT_FALSE(score_files::isUntitledPath("song.tdm"));
}

TEST_F(ScoreFilesTest, BrailleKindsAreWrittenByteForByte)
{
    for (std::string_view name : {"score.brl", "score.bse", "score.nab", "score.txt"}) {
        ASSERT_TRUE(save(name)) << name << ": " << prompter->lastText();
        EXPECT_EQ(readFileBytes(files.file(name)), expected(name)) << name;
    }
    EXPECT_TRUE(document->isModified()) << "a braille export is not the document's file";
    EXPECT_EQ(document->getPathName(), "");
}

TEST_F(ScoreFilesTest, EveryReadableKindRoundTrips)
{
    const std::string brl = expected("score.brl");
    // Each round starts from the score the round before opened. The .nab file is thus written from
    // a score that already has the closing empty line, and still only one extra line is expected.
    for (std::string_view name : {"round.tdm", "round.tdo", "round.bse", "round.nab"}) {
        ASSERT_TRUE(save(name)) << name << ": " << prompter->lastText();
        prompter->answers = {platform::IDNO}; // keep the embosser layout when asked
        ASSERT_TRUE(score_files::openPath(*document, files.file(name).string())) << name << ": " << prompter->lastText();
        // A braille file's lines stay held as cells through opening: only what
        // is painted or read makes their symbols.
        const bool brailleFile = name.ends_with(".bse") || name.ends_with(".nab");
        // This has to be checked before relayout(), since painting the lines would turn the held
        // cells into symbols.
        if (brailleFile)
            for (const auto& line : document->score->getHeader().getHeaderParts()) {
                const auto ends = line->getSymbolEnds();
                ASSERT_TRUE(ends.has_value()) << name;
                EXPECT_TRUE(line->getHeldCellCount(ends->first, ends->last).has_value()) << name;
            }
        relayout();
        ASSERT_TRUE(save("again.brl"));
        // A braille file is read back with the closing empty line the reader ends every read with.
        EXPECT_EQ(readFileBytes(files.file("again.brl")), brailleFile ? brl + "\r\n" : brl) << name;
    }
}

TEST_F(ScoreFilesTest, ArchivesBecomeTheDocumentsFile)
{
    const std::string path = files.file("song.tdm").string();
    ASSERT_TRUE(score_files::saveByKind(*document, path, services()));
    // Unlike a braille export, an archive save gives the document its path and clears the modified
    // flag.
    EXPECT_EQ(document->getPathName(), path);
    EXPECT_FALSE(document->isModified());
}

// A read-only file is not replaced, and the user is told why, with the path,
// in the interface's language.
TEST_F(ScoreFilesTest, AReadOnlyTargetIsKeptAndTheMessageSaysWhy)
{
    // The cases cover both archives and two braille kinds, since both ways of writing must refuse
    // with the same message: the text, the path and the system's reason, each on its own line.
    struct Case {
        platform::UiLanguage language;
        const char* name;
        std::string_view text;
    };
    const Case cases[] = {
        {platform::UiLanguage::English, "read-only.tdo", "The file could not be saved."},
        {platform::UiLanguage::English, "read-only.brl", "The file could not be saved."},
        {platform::UiLanguage::Japanese, "read-only.tdm", "保存できませんでした。"},
        {platform::UiLanguage::Japanese, "read-only.bse", "保存できませんでした。"},
    };
    // The language is shared by the whole process, so it is put back for the tests that run later.
    const platform::UiLanguage before = platform::StringTable::language();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::StringTable::setLanguage(c.language);
        const auto target = files.file(c.name);
        writeFileBytes(target, "old");
        ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
        EXPECT_FALSE(save(c.name));
        EXPECT_EQ(prompter->lastText(), std::string(c.text) + "\n" + target.string() + "\n" + std::strerror(EACCES));
        EXPECT_EQ(readFileBytes(target), "old");
        EXPECT_TRUE(document->isModified());
    }
    platform::StringTable::setLanguage(before);
}

TEST_F(ScoreFilesTest, RefusedAndFailedSavesKeepTheOldFile)
{
    const auto brl = files.file("kept.brl");
    writeFileBytes(brl, "old");
    // The save runs while the arguments are evaluated, so the body sees the state after it.
    // Whatever name was saved, kept.brl must still hold its old bytes.
    const auto check = [&](bool saved, std::string_view message) {
        EXPECT_FALSE(saved);
        EXPECT_NE(prompter->lastText().find(message), std::string::npos) << prompter->lastText();
        EXPECT_EQ(readFileBytes(brl), "old");
        EXPECT_TRUE(document->isModified());
    };
    check(save("無題.tdm"), "Set Filename to save");
    check(save("score.xyz"), "Choose Suffix of Filename");

    checkPasses = false;
    // The fixture's check fails silently, so an unchanged number of boxes shows that the save adds
    // no message of its own.
    const std::size_t boxes = prompter->boxes.size();
    EXPECT_FALSE(save("kept.brl"));
    EXPECT_EQ(prompter->boxes.size(), boxes) << "the failing check shows its own message";
    EXPECT_EQ(readFileBytes(brl), "old");
    // Without this the saves below would stop at the check and never reach the failures they are
    // meant to show.
    checkPasses = true;

    // A braille file that cannot be created fails the save.
    const std::string missing = (files.path() / "no" / "such" / "folder" / "a.brl").string();
    check(score_files::saveByKind(*document, missing, services()), "could not be saved");

    // MusicXML is written through the converter or the save fails: never success with no file.
    check(save("score.xml"), "MusicXML file could not be written");
    EXPECT_FALSE(std::filesystem::exists(files.file("score.xml")));
    score_files::SaveServices withConverter = services();
    withConverter.writeMusicXml = [](const std::string& path, std::string&) {
        writeFileBytes(path, "<score-partwise/>");
        return true;
    };
    EXPECT_TRUE(score_files::saveByKind(*document, files.file("score.xml").string(), withConverter));
    EXPECT_TRUE(std::filesystem::exists(files.file("score.xml")));
}

TEST_F(ScoreFilesTest, OpeningRefusesUnknownMissingAndEmptyFiles)
{
    writeFileBytes(files.file("empty.tdm"), "");
    writeFileBytes(files.file("a.xyz"), "x");
    // The address is kept to show that a refused open leaves the very same score object in the
    // document.
    Score* before = document->score.get();
    EXPECT_FALSE(score_files::openPath(*document, files.file("a.xyz").string()));
    EXPECT_EQ(prompter->lastText(), "Incorrect File Type.");
    EXPECT_FALSE(score_files::openPath(*document, files.file("missing.tdm").string()));
    EXPECT_EQ(prompter->lastText(), "File not found");
    EXPECT_FALSE(score_files::openPath(*document, files.file("empty.tdm").string()));
    EXPECT_EQ(prompter->lastText(), "File size is 0");
    std::filesystem::create_directory(files.file("folder.tdm"));
    // Opening a pipe for reading waits until someone writes to it, so it has to be refused before
    // it is opened or the test would hang. Both names have readable extensions, so the refusal
    // rests on what they are, not on their kind.
    ASSERT_EQ(::mkfifo(files.file("pipe.tdo").c_str(), 0600), 0);
    for (const char* name : {"folder.tdm", "pipe.tdo"}) {
        EXPECT_FALSE(score_files::openPath(*document, files.file(name).string())) << name;
        EXPECT_EQ(prompter->lastText(), "This is not a file Dotwen can open.") << name;
    }
    EXPECT_EQ(document->score.get(), before);
}

TEST_F(ScoreFilesTest, TheKindOfAPathToOpenIsDecidedOnce)
{
    struct Case {
        const char* name;
        std::optional<FileKind> kind;
        const char* message;
    };
    // Braille text can be saved but not opened, so .brl and .txt get a different message from an
    // unknown extension. An empty message means that no box may appear.
    const Case cases[] = {
        {"a.tdm", kFileTdm, ""},
        {"A.NAB", kFileNab, ""},
        {"song.mid", kFileMid, ""},
        {"score.xml", kFileXml, ""},
        {"lines.brl", std::nullopt, "Files of this kind cannot be opened."},
        {"notes.txt", std::nullopt, "Files of this kind cannot be opened."},
        {"a.xyz", std::nullopt, "Incorrect File Type."},
    };
    for (const Case& c : cases) {
        writeFileBytes(files.file(c.name), "x");
        // Old boxes are dropped in each round; otherwise a kind accepted silently would be
        // compared with the message of the case before.
        prompter->boxes.clear();
        EXPECT_EQ(score_files::openableKind(files.file(c.name).string()), c.kind) << c.name;
        EXPECT_EQ(prompter->boxes.empty() ? "" : prompter->lastText(), c.message) << c.name;
    }
}

TEST_F(ScoreFilesTest, ANewerMusicFileIsRefusedWithItsOwnMessageByTheOneOpen)
{
    writeFileBytes(files.file("newer.tdm"), "DotwenMusicFile 4.961 FVersion=4.60 D5.0495 ");
    Score* before = document->score.get();
    EXPECT_FALSE(document->OnOpenDocument(files.file("newer.tdm").string()));
    ASSERT_EQ(prompter->boxes.size(), 1u) << "the newer-version message alone, not also 'broken'";
    // This message follows the language of the locale, so the text looked for does too.
    EXPECT_NE(prompter->lastText().find(platform::isJapaneseLocale() ? "新しいバージョン" : "newer version"),
        std::string::npos);
    EXPECT_EQ(document->score.get(), before);
}

TEST_F(ScoreFilesTest, SavingAnUntitledDocumentAsksForAName)
{
    const std::string target = files.file("named.tdm").string();
    // The chooser answers with one fixed path whatever name it is offered, so the document's path
    // shows whether it was asked.
    document->setSavePathChooser([target](const std::string&) { return target; });
    ASSERT_TRUE(document->DoSave(files.file("無題.tdm").string(), false));
    EXPECT_EQ(prompter->boxes.front().request.text, "Set Filename to save");
    EXPECT_EQ(document->getPathName(), target);

    // A path without extension is saved as a music file.
    ASSERT_TRUE(document->DoSave(files.file("plain").string(), false));
    EXPECT_TRUE(std::filesystem::exists(files.file("plain.tdm")));
}
