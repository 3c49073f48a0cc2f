// The shipped tool programs as the converter runs them: found in the tools
// folder beside the program, started with the command file the converter
// writes, answering with their exit codes and a CR LF log.

#include "ConversionFixtures.h"
#include "NoteListing.h"
#include "musicxml/KyConverter.h"
#include "musicxml/KyOption.h"
#include "platform/paths/Paths.h"
#include "platform/process/ProcessRunner.h"
#include "platform/profile/Profile.h"
#include "support/RecordingPrompter.h"
#include "support/ScopedEnvironment.h"
#include "support/TempSettingsFolder.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Tests that start the tools as separate processes. Sources, hand-written command files and
// targets go into the scratch folder, while KyToolRuns hands out the paths of a run's own files.
class ConversionToolsTest : public testing::Test {
protected:
    // The members are built before this body runs, so scratch already has its folder when the data
    // path is taken from it.
    ConversionToolsTest() { environment.set("XDG_DATA_HOME", scratch.file("data").string()); }

    // An import command file as the import flow writes it: one line, the
    // paths XML-escaped, the groups to leave out as empty elements.
    // The import's command file as the converter writes it, leaving out the
    // elements of the sign groups not taken.
    static void writeImportCommand(const fs::path& command, const fs::path& musicXml, const fs::path& zuvo,
        const fs::path& log, std::vector<KyOption::Flag> off = {})
    {
        // The options begin at their defaults, and the flags in `off` are then cleared. With {
        // kSlur } just the slurs are switched off; with an empty list the defaults go into the
        // file.
        KyOption options;
        for (KyOption::Flag flag : off)
            options.setFlag(flag, 0);
        // The writer takes the document before the MusicXML, the reverse of this helper's order.
        // Both are paths, so swapping them would still compile. A failing ASSERT leaves just this
        // helper; the calling test carries on.
        ASSERT_EQ(KyConverter::writeImportCommandFile(command, zuvo, musicXml, log, options), 1);
    }

    TempSettingsFolder settings;
    // Declared before the environment: members are destroyed in reverse order, so the folder
    // outlives the object that holds the variable pointing into it.
    TempFolder scratch;
    ScopedEnvironment environment;
    std::shared_ptr<RecordingPrompter> prompter = RecordingPrompter::install();
};

} // namespace

TEST_F(ConversionToolsTest, TheProgramsLieWhereTheConverterLooksForThem)
{
    for (ConversionTool tool : { ConversionTool::Import, ConversionTool::Export }) {
        const fs::path program = KyToolRuns::toolProgram(tool);
        // Two steps up from the program must be the VKL folder, so each tool lies in a subfolder
        // of it and not directly inside.
        EXPECT_EQ(program.parent_path().parent_path(), platform::programFolder() / "VKL");
        EXPECT_EQ(::access(program.c_str(), X_OK), 0) << program;
    }
}

TEST_F(ConversionToolsTest, TheConverterRunsTheImportToolWithItsCommandFile)
{
    // A file name that would break the command file if it went in unescaped.
    const fs::path source = scratch.file("Song & <Dance> 歌.xml");
    // The name carries an ampersand, angle brackets, blanks and a non-ASCII character, so the run
    // succeeds only if escaping and reading back give the same path.
    fs::copy_file(musicXmlFixture("melody-lyrics.xml"), source);
    KyToolRuns runs;
    const ToolRunFiles files = runs.toolRunFiles(ConversionTool::Import);
    writeImportCommand(files.commandFile, source, files.zuvoOut, files.log, { KyOption::kSlur });

    const ToolRunResult result = runs.runTool(ConversionTool::Import, files, nullptr);

    ASSERT_EQ(result.end, ToolRunResult::End::Finished);
    // The log is streamed into the message, so a failed run shows the tool's own reason.
    EXPECT_EQ(result.exitCode, 0) << readFileBytes(files.log);
    EXPECT_TRUE(fs::exists(files.log));
    // A run with nothing to report still creates its log, and leaves it empty.
    EXPECT_EQ(readFileBytes(files.log), "");
    const std::string zuvo = readFileBytes(files.zuvoOut);
    EXPECT_NE(zuvo.find("<dotwen>"), std::string::npos);
    EXPECT_NE(zuvo.find("<text>sun</text>"), std::string::npos);
    // Searched without a closing bracket, so that a slur element with attributes would be found
    // too. It must be absent because kSlur was switched off in the command file.
    EXPECT_EQ(zuvo.find("<slur"), std::string::npos);
    EXPECT_TRUE(prompter->boxes.empty());
}

TEST_F(ConversionToolsTest, AFailedImportExitsWithTwoAndSaysWhyInItsLog)
{
    // Well-formed XML with a score-timewise root. The tool can parse it but refuses the layout, so
    // the failure comes from the conversion and not from the parser.
    writeFileBytes(scratch.file("timewise.xml"), "<score-timewise><part-list/></score-timewise>");
    KyToolRuns runs;
    const ToolRunFiles files = runs.toolRunFiles(ConversionTool::Import);
    writeImportCommand(files.commandFile, scratch.file("timewise.xml"), files.zuvoOut, files.log);

    const ToolRunResult result = runs.runTool(ConversionTool::Import, files, nullptr);

    ASSERT_EQ(result.end, ToolRunResult::End::Finished);
    EXPECT_EQ(result.exitCode, 2);
    const std::string log = readFileBytes(files.log);
    // Guards the next line: for a log shorter than two bytes, size() - 2 would wrap around and
    // substr would throw.
    ASSERT_GE(log.size(), 2U);
    EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
    const auto lines = KyToolRuns::splitLogLines(log);
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_NE(lines[0].find("timewise"), std::string::npos);
    // A refused import must not leave a document behind that could be taken for a result.
    EXPECT_FALSE(fs::exists(files.zuvoOut));
}

TEST_F(ConversionToolsTest, TheConverterRunsTheExportToolOnTheDocumentAndItsCommandFile)
{
    KyToolRuns runs;
    const ToolRunFiles files = runs.toolRunFiles(ConversionTool::Export);
    // The in-process import supplies the document the export tool reads. It has to end as
    // Converted, so that a difference found later comes from a conversion that reported no
    // trouble.
    ASSERT_EQ(importMusicXml(musicXmlFixture("piano-voices.xml"), files.zuvoIn).exit, zuvoconv::ToolExit::Converted);
    const fs::path target = scratch.file("exported & done.xml");
    ASSERT_EQ(KyConverter::writeExportCommandFile(files.commandFile, files.zuvoIn, target, files.log), 1);

    const ToolRunResult result = runs.runTool(ConversionTool::Export, files, nullptr);

    ASSERT_EQ(result.end, ToolRunResult::End::Finished);
    EXPECT_EQ(result.exitCode, 0) << readFileBytes(files.log);
    std::vector<ListedNote> original;
    std::vector<ListedNote> exported;
    ASSERT_TRUE(listMusicXmlNotes(musicXmlFixture("piano-voices.xml"), original));
    ASSERT_TRUE(listMusicXmlNotes(target, exported));
    // The sizes must agree before the loop, which reads both lists with one index and relies on
    // the export keeping the order of the notes.
    ASSERT_EQ(original.size(), exported.size());
    for (std::size_t i = 0; i < original.size(); ++i)
        EXPECT_EQ(original[i].describe(), exported[i].describe());
}

TEST_F(ConversionToolsTest, AToolWithoutAReadableCommandFileStopsWithTwo)
{
    // The first file never closes its root element; the second is well-formed but names nothing
    // except the MusicXML. Together with no argument, a missing file and one argument too many
    // that makes five calls, run for both tools.
    writeFileBytes(scratch.file("broken.xml"), "<using-file><MusicXML>x</MusicXML>");
    writeFileBytes(scratch.file("incomplete.xml"), "<using-file><MusicXML>x</MusicXML></using-file>");
    const std::vector<std::vector<std::string>> calls = {
        {},
        { scratch.file("missing.xml").string() },
        { scratch.file("broken.xml").string() },
        { scratch.file("incomplete.xml").string() },
        { scratch.file("broken.xml").string(), "extra" },
    };
    for (ConversionTool tool : { ConversionTool::Import, ConversionTool::Export })
        for (const auto& arguments : calls) {
            platform::ProcessRunner runner(KyToolRuns::toolProgram(tool), arguments);
            // A tool that waited for input instead of stopping would run into this limit and fail
            // the check for Exited, rather than hold up the tests.
            runner.setTimeLimit(std::chrono::seconds(20));
            const platform::ProcessResult result = runner.run();
            EXPECT_EQ(result.end, platform::ProcessEnd::Exited);
            EXPECT_EQ(result.exitCode, 2) << arguments.size();
        }
}

TEST_F(ConversionToolsTest, EveryFileNameReachesTheImportToolExactly)
{
    // Names that a reader trimming its texts or making LF of CR would change.
    const std::vector<std::string> names { "blank at the end.xml ", " blank first.xml", "carriage\rreturn.xml",
        "line\nfeed.xml", "tab\there.xml" };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const fs::path source = scratch.file(name);
        fs::copy_file(musicXmlFixture("melody-lyrics.xml"), source);
        // A new KyToolRuns per name, so that no name is judged by files another name's run was
        // given.
        KyToolRuns runs;
        const ToolRunFiles files = runs.toolRunFiles(ConversionTool::Import);
        ASSERT_EQ(KyConverter::writeImportCommandFile(files.commandFile, files.zuvoOut, source, files.log, KyOption()), 1);

        const ToolRunResult result = runs.runTool(ConversionTool::Import, files, nullptr);

        ASSERT_EQ(result.end, ToolRunResult::End::Finished);
        EXPECT_EQ(result.exitCode, 0) << readFileBytes(files.log);
        // The lyric shows that the tool read the copied fixture; an exit code alone would not tell
        // that the right file was opened.
        EXPECT_NE(readFileBytes(files.zuvoOut).find("<text>sun</text>"), std::string::npos);
    }
}

TEST_F(ConversionToolsTest, APipeIsRefusedAtOnceAndALogAtALinkReplacesTheLink)
{
    const fs::path pipe = scratch.file("pipe.xml");
    // Nobody opens the pipe for writing, so a plain open for reading would block. The tool has to
    // look at the kind of file before it opens it.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path elsewhere = scratch.file("elsewhere.txt");
    writeFileBytes(elsewhere, "not the tool's");
    const fs::path log = scratch.file("log.txt");
    // The log path exists beforehand as a link to a file with known content. Writing through the
    // link would change that file, which is checked below along with the link being gone.
    fs::create_symlink(elsewhere, log);
    writeImportCommand(scratch.file("com.xml"), pipe, scratch.file("out.xml"), log);

    platform::ProcessRunner runner(KyToolRuns::toolProgram(ConversionTool::Import), { scratch.file("com.xml").string() });
    runner.setTimeLimit(std::chrono::seconds(10));
    const platform::ProcessResult result = runner.run();

    ASSERT_EQ(result.end, platform::ProcessEnd::Exited);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(readFileBytes(elsewhere), "not the tool's");
    EXPECT_FALSE(fs::is_symlink(log));
    EXPECT_NE(readFileBytes(log).find("pipe.xml"), std::string::npos) << readFileBytes(log);
    EXPECT_FALSE(fs::exists(scratch.file("out.xml")));
}

TEST_F(ConversionToolsTest, ALogLineIsOneLineOfBoundedLength)
{
    zuvoconv::ConversionLog log;
    // A long text of three-byte characters, cut before one that would not fit whole.
    std::string long_text;
    // Three times the limit, so the text has to be cut whatever else the line holds.
    while (long_text.size() < 3 * zuvoconv::ConversionLog::kMaxLineBytes)
        long_text += "音";
    log.note(long_text, long_text);
    log.note("a title\r\nwith a line break", "");

    ASSERT_EQ(log.lines().size(), 2U);
    const std::string& cut = log.lines()[0];
    // The ellipsis is added after the cut and is not counted in the limit, hence the allowance for
    // its bytes.
    EXPECT_LE(cut.size(), zuvoconv::ConversionLog::kMaxLineBytes + std::string("…").size());
    EXPECT_EQ(cut.substr(cut.size() - std::string("…").size()), "…");
    // What stands before the ellipsis consists of three-byte characters, so a remainder would mean
    // that one was split. With room for 100 bytes, for example, 33 characters or 99 bytes would
    // stay.
    EXPECT_EQ(cut.substr(0, cut.size() - std::string("…").size()).size() % 3, 0U);
    // CR and LF each become one blank, which gives two blanks between the words. A break left in
    // place would make splitLogLines() count a third line below.
    EXPECT_EQ(log.lines()[1], "a title  with a line break");
    EXPECT_EQ(KyToolRuns::splitLogLines(log.text()).size(), 2U);
}
