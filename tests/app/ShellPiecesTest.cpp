// The small pieces of the shell: the splitter's panes, the file dialog's
// extensions, the MIDI document's titles and regions, the print preview flag.

#include "AppFixture.h"

#include "app/score/CDWSplitter.h"
#include "app/score/CDotwenFileDialog.h"
#include "app/output/CDotwenPrintPreview.h"
#include "midiedit/document/CDwScrDoc.h"
#include "app/documents/FileKinds.h"

#include "platform/paths/Paths.h"

#include <QPrinter>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The shares are rounded down separately, so an odd height can lose a pixel: 101 gives 60 and 40,
// which add up to 100. With false the first pane takes the whole height and the second gets 0.
TEST(CDWSplitter, PanesTakeThreeAndTwoFifthsOrAll)
{
    EXPECT_EQ(CDWSplitter::paneHeights(500, true), std::make_pair(300, 200));
    EXPECT_EQ(CDWSplitter::paneHeights(500, false), std::make_pair(500, 0));
    EXPECT_EQ(CDWSplitter::paneHeights(101, true), std::make_pair(60, 40));
}

TEST(CDotwenFileDialog, TypeChangeSwapsTheExtension)
{
    struct Case {
        const char* name;
        int type;
        const char* result;
    };
    // Only the last extension is replaced, so my.song.tdm keeps its inner dot. Type 9 has no
    // extension of its own and just removes the old one.
    const Case cases[] = {
        {"song", 5, "song.mid"},
        {"song.mid", 6, "song.txt"},
        {"my.song.tdm", 5, "my.song.mid"},
        {"score.tdo", 9, "score"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDotwenFileDialog::nameForType(QString::fromUtf8(c.name), c.type), QString::fromUtf8(c.result));

    CDotwenFileDialog dialog(false, "tdm", "song", CDotwenFileDialog::scoreFilter());
    // OnTypeChange counts the types from 1, while lastFileType and nameForType count from 0. So 1
    // means type 0, which is already selected, and 6 means type 5, the MIDI entry.
    dialog.OnTypeChange(1); // the type offered: nothing changes
    EXPECT_EQ(CDotwenFileDialog::lastFileType, 0);
    dialog.OnTypeChange(6);
    EXPECT_EQ(CDotwenFileDialog::lastFileType, 5);
    // lastFileType is static and outlives the dialog, so it is put back to 0 for the tests that
    // run later in the same process.
    CDotwenFileDialog::lastFileType = 0;
}

// Each save dialog offers the kind of the name it proposes (a name without an
// extension is a music file), whatever kind an earlier dialog of the run chose.
TEST(CDotwenFileDialog, OffersTheKindOfTheProposedName)
{
    // The filter list is taken from a throwaway dialog, so the expected entry can be looked up by
    // index without repeating its text here.
    const QStringList filters = CDotwenFileDialog(false, "tdm", "", CDotwenFileDialog::scoreFilter()).nameFilters();
    const std::pair<const char*, int> cases[] = {{"song", 0}, {"song.tdo", 1}, {"PAGES.BSE", 3}, {"song.mid", 5}};
    for (const auto& [name, type] : cases) {
        // Set anew for each case, so that the constructor has to replace a leftover choice. For
        // song it must go from 5 back to 0.
        CDotwenFileDialog::lastFileType = 5; // MIDI chosen for another document
        CDotwenFileDialog dialog(false, "tdm", name, CDotwenFileDialog::scoreFilter());
        EXPECT_EQ(dialog.selectedNameFilter(), filters[type]) << name;
        EXPECT_EQ(CDotwenFileDialog::lastFileType, type) << name;
    }
    CDotwenFileDialog::lastFileType = 0;
}

TEST(FileKinds, ExtensionsIgnoreCase)
{
    EXPECT_EQ(fileKindOfPath("SONG.MID"), kFileMid);
    EXPECT_EQ(fileKindOfPath("a.Tdm"), kFileTdm);
    EXPECT_EQ(fileKindOfPath("a.bse"), kFileBse);
    // A bare tdm is a name without an extension and so is no known kind. fileKindOf, in contrast,
    // takes the extension alone.
    EXPECT_EQ(fileKindOfPath("tdm"), kFileOther);
    EXPECT_EQ(fileKindOf("xml"), kFileXml);
}

TEST_F(AppFixture, NewSongsAreNumberedInTheRun)
{
    CDwScrDoc document;
    // The first title has no number and the second starts at 2. Calling OnNewDocument again on the
    // same object is enough to advance the count.
    for (const char* title : {"Untitled.mid", "Untitled2.mid", "Untitled3.mid"}) {
        ASSERT_TRUE(document.OnNewDocument());
        EXPECT_EQ(document.getTitle(), title);
    }
}

TEST_F(AppFixture, RegionMovesByItsLength)
{
    CDwScrDoc document;
    ASSERT_TRUE(document.OnNewDocument());
    document.region.start = 480;
    document.region.end = 1920;
    document.region.pointer = 960;
    document.region.active = 1;
    document.region.includeEnd = 1;
    // The length is 1920 - 480 = 1440, and start, end and pointer each move on by it: 480 to 1920,
    // 1920 to 3360 and 960 to 2400. The new start is the old end, and includeEnd is cleared by the
    // move.
    EXPECT_EQ(document.moveRegionForward(), 1);
    EXPECT_EQ(document.region.start, 1920);
    EXPECT_EQ(document.region.end, 3360);
    EXPECT_EQ(document.region.pointer, 2400);
    EXPECT_EQ(document.region.includeEnd, 0);

    // The region is now empty and inactive. Setting the start to the value it already has returns
    // 0, and so does moving back.
    document.region.start = document.region.end = 480;
    document.region.active = 0;
    EXPECT_EQ(document.setRegionStart(480, 1), 0);
    EXPECT_EQ(document.moveRegionBackward(), 0);
}

TEST_F(AppFixture, SongSavedAndLoadedAgain)
{
    CDwScrDoc document;
    ASSERT_TRUE(document.OnNewDocument());
    // loadSong and storeSong return 0 for success. The round trip compares the number of records,
    // not the bytes of the two files.
    ASSERT_EQ(document.loadSong(writeMidiFile("in.mid")), 0);
    const long events = document.stream.MmsDataRecCount();
    EXPECT_GT(events, 0);
    const auto out = files.file("out.mid");
    ASSERT_EQ(document.storeSong(out), 0);
    CDwScrDoc again;
    ASSERT_TRUE(again.OnNewDocument());
    ASSERT_EQ(again.loadSong(out), 0);
    EXPECT_EQ(again.stream.MmsDataRecCount(), events);

    // The data begins like a MIDI file but has no valid header after that. The load must fail
    // without emptying the stream that again already holds.
    writeFileBytes(files.file("bad.mid"), "MThd not really");
    EXPECT_NE(again.loadSong(files.file("bad.mid")), 0);
    EXPECT_EQ(again.stream.MmsDataRecCount(), events); // the song stays as it was
}

TEST_F(AppFixture, PreviewFlagIsClearedHoweverThePreviewEnds)
{
    ASSERT_TRUE(start());
    QPrinter printer;
    {
        // The constructor raises the flag. Here the destructor has to lower it, because done() is
        // not called; the second preview lowers it through done() while the object still exists.
        CDotwenPrintPreview preview(&printer);
        EXPECT_EQ(app->previewActive, 1);
    }
    EXPECT_EQ(app->previewActive, 0);
    CDotwenPrintPreview preview(&printer);
    preview.done(0);
    EXPECT_EQ(app->previewActive, 0);
}

} // namespace

// The help page ships beside the program and teaches the keys: the six keys,
// B for a bar line and T for Translate, in both languages.
TEST(HelpPage, ShipsBesideTheProgramAndNamesTheKeys)
{
    // The rows are matched as raw bytes, tags included, so changing the markup of the key table in
    // the help page breaks this test even if the wording stays. Binary mode keeps the bytes
    // unconverted.
    const std::filesystem::path help = platform::programFolder() / "help" / "index.html";
    std::ifstream in(help, std::ios::binary);
    ASSERT_TRUE(in) << help;
    const std::string page((std::istreambuf_iterator<char>(in)), {});
    for (std::string_view row : {"<td>input bar line</td><td>B</td>", "<td>translate</td><td>T</td>",
                                 "<td>小節線入力</td><td>B</td>", "<td>翻訳</td><td>T</td>",
                                 "<td>F D S J K L</td>"})
        EXPECT_NE(page.find(row), std::string::npos) << row;
}
