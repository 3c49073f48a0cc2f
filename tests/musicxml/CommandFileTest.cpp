// The command files of the conversion tools: what the converter writes is
// what the tools read, whatever the paths hold, and a file that cannot be
// written or read says so.

#include "musicxml/zuvo/CommandFile.h"
#include "musicxml/zuvo/LayoutCommand.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// GoogleTest builds a new fixture for each test, so no command file is carried from one test to
// another.
class CommandFileTest : public testing::Test {
protected:
    TempFolder folder;
};

} // namespace

TEST_F(CommandFileTest, WhatIsWrittenIsReadBack)
{
    struct Case {
        const char* name;
        zuvo::CommandFile command;
    };
    // The first row has outer blanks, quotes, CR LF and a tab, which a reader that trims or
    // normalises white space would lose. The second has "]]>", which would end a CDATA section,
    // and a literal "&amp;", which must come back as those five characters and not as a bare
    // ampersand.
    const Case cases[] = {
        { "import", { " /m/Song & <Dance> \"1\" 'a'\r\n\t.xml ", "/w/__IMPORT_ZUVO.xml", "/w/log.txt", false, true,
                        { "lyric", "slur", "octave-shift" } } },
        { "export in Japanese, on line", { "/home/楽譜 ]]> 1.xml", "/w/a&amp;b.xml", "/w/ログ.txt", true, false, {} } },
    };
    // All writes in this test go to the same file, so each one must fully replace what the one
    // before it left.
    const std::string path = folder.file("com.xml").string();
    for (const Case& c : cases) {
        std::string error;
        ASSERT_TRUE(c.command.write(path, error)) << c.name << ": " << error;
        zuvo::CommandFile read;
        ASSERT_TRUE(zuvo::CommandFile::read(path, read, error)) << c.name << ": " << error;
        EXPECT_EQ(read.musicXml, c.command.musicXml) << c.name;
        EXPECT_EQ(read.zuvo, c.command.zuvo) << c.name;
        EXPECT_EQ(read.log, c.command.log) << c.name;
        EXPECT_EQ(read.japanese, c.command.japanese) << c.name;
        EXPECT_EQ(read.standalone, c.command.standalone) << c.name;
        EXPECT_EQ(read.deleteTags, c.command.deleteTags) << c.name;
    }

    // The trailing empty list is measuresPerLine. The writer stores only the text, and the reader
    // works out the numbers: "2, 3 ,1" gives 2, 3 and 1, with the blanks around the commas ignored
    // but kept in the text.
    zuvo::LayoutCommand layout { "/w/a&b.xml", "/w/a&b_LSIDM.xml", "/w/log.txt", true, 40, 25, "2, 3 ,1", {} };
    std::string error;
    ASSERT_TRUE(layout.write(path, error)) << error;
    zuvo::LayoutCommand read;
    ASSERT_TRUE(zuvo::LayoutCommand::read(path, read, error)) << error;
    EXPECT_EQ(read.zuvo, layout.zuvo);
    EXPECT_EQ(read.laidOut, layout.laidOut);
    EXPECT_EQ(read.log, layout.log);
    EXPECT_TRUE(read.japanese);
    EXPECT_EQ(read.pageWidth, 40);
    EXPECT_EQ(read.pageLength, 25);
    EXPECT_EQ(read.measures, "2, 3 ,1");
    EXPECT_EQ(read.measuresPerLine, (std::vector<int> { 2, 3, 1 }));
}

TEST_F(CommandFileTest, AMissingFolderFailsTheWrite)
{
    const zuvo::CommandFile command { "/m/a.xml", "/w/z.xml", "/w/log.txt", false, true, {} };
    std::string error;
    EXPECT_FALSE(command.write(folder.file("missing/com.xml").string(), error));
    // The return value alone is not enough, since the caller needs a reason to show.
    EXPECT_FALSE(error.empty());
}

TEST_F(CommandFileTest, AFileThatIsNoCommandFileIsRefused)
{
    struct Case {
        const char* text;
        const char* error;
    };
    // In turn: a root element that is never closed, a root with the wrong name, and a proper root
    // that lacks two of its three required entries. The last two must be told apart by their
    // messages.
    const Case cases[] = {
        { "<using-file><MusicXML>x</MusicXML>", "" },
        { "<other><MusicXML>x</MusicXML></other>", "\"using-file\"" },
        { "<using-file><MusicXML>x</MusicXML></using-file>", "MusicXML, ZUVO and log" },
    };
    for (const Case& c : cases) {
        writeFileBytes(folder.file("com.xml"), c.text);
        zuvo::CommandFile read;
        std::string error;
        EXPECT_FALSE(zuvo::CommandFile::read(folder.file("com.xml").string(), read, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
    }
}

TEST(CommandFileTextTest, AWholeFullWidthMarkBecomesItsPlainForm)
{
    struct Case {
        const char* text;
        const char* utf8;
    };
    // A mark is replaced only when it is the entire text: one full-width stop becomes ".", but two
    // of them, or one after a letter, stay as they are. The invalid byte FF becomes U+FFFD,
    // written here as EF BF BD. The literal is split after \x01 because the following "e" would
    // otherwise be read as a further hex digit.
    const Case cases[] = {
        { "．", "." }, { "，", "," }, { "；", ";" }, { "：", ":" }, { "’", "'" }, { "“", "" }, { "”", "" },
        { "．．", "．．" }, { "a．", "a．" }, { "ア", "\xe3\x82\xa2" }, { "", "" },
        { "/home/user/曲 1.xml", "/home/user/曲 1.xml" },
        { "bad\xff", "bad\xef\xbf\xbd" },
        // Line ends and tabs reach the tool; the other control characters,
        // which XML cannot carry, as U+FFFD.
        { "a\rb\nc\td\x01" "e\x1f", "a\rb\nc\td\uFFFDe\uFFFD" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(zuvo::toUtf8Text(c.text), c.utf8) << c.text;
}
