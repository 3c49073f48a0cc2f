/*
 * Runs the conversion tools through KyToolRuns with small fake programs in their place, and checks
 * where files go, how a run ends and what the user is told. A test installs a fake at the path
 * KyToolRuns works out from the settings, asks for the run's files and passes both tool and files
 * to runTool(). The result tells a finished run with its exit code from one that timed out, was
 * cancelled or never started. The log tests need no tool: they split bytes into lines and catch
 * the shown log in a recording service.
 */
#include "musicxml/KyToolRuns.h"

#include "musicxml/MusicXmlServices.h"
#include "musicxml/MusicXmlStrings.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "support/FakeTool.h"
#include "support/RecordingPrompter.h"
#include "support/ScopedEnvironment.h"
#include "support/TempSettingsFolder.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fs = std::filesystem;
using platform::Profile;

namespace {

// Shows nothing; keeps every log it was asked to show.
class RecordingResults : public ToolResults {
public:
    void showToolLog(const ToolLog& log) override { shown.push_back(log); }
    std::vector<ToolLog> shown;
};

// Answers "go on" a number of times, then asks to stop; counts the window's opening and closing.
class ScriptedProgress : public ToolProgress {
public:
    explicit ScriptedProgress(int answersBeforeCancel) : m_left(answersBeforeCancel) {}
    void begin(const std::string& title) override { titles.push_back(title); }
    void end() override { ++ends; }
    // The count drops with each question: starting from 2, the answers are true, true, false, and
    // they stay false from then on.
    bool keepWaiting() override { return m_left-- > 0; }

    std::vector<std::string> titles;
    int ends = 0;

private:
    int m_left;
};

// A private user folder for the work files, the tools folder in the
// settings, and a fake tool in it for each run.
class ConversionToolTest : public testing::Test {
protected:
    // The tool folder is written before any test body runs, because toolProgram() reads it from
    // the settings and installTool() relies on that path.
    ConversionToolTest()
    {
        environment.set("XDG_DATA_HOME", scratch.file("data").string());
        Profile::WriteProfileString(KyToolRuns::kSettingsSection, KyToolRuns::kToolFolderKey,
            scratch.file("tools").string());
    }

    // Asks KyToolRuns for the path, so the fake lies exactly where runTool() will look. Several
    // tests drop the returned object at once, so the program has to stay in place without it. Keep
    // the object only to read back the arguments or working folder.
    FakeTool installTool(ConversionTool tool, std::string_view body)
    {
        const fs::path program = KyToolRuns::toolProgram(tool);
        fs::create_directories(program.parent_path());
        return FakeTool(program, body);
    }

    TempSettingsFolder settings;
    TempFolder scratch;
    ScopedEnvironment environment;
    std::shared_ptr<RecordingPrompter> prompter = RecordingPrompter::install();
};

// Returns just the permission bits. A path that cannot be examined gives 0, so a missing folder
// never passes for one with mode 0700.
unsigned modeOf(const fs::path& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 0777 : 0;
}

} // namespace

TEST_F(ConversionToolTest, ToolsLieInTheConfiguredFolderOrBesideTheProgram)
{
    const fs::path tools = scratch.file("tools");
    EXPECT_EQ(KyToolRuns::toolProgram(ConversionTool::Export), tools / "ZUVO2MusicXML" / "ZUVO2MusicXML2");
    EXPECT_EQ(KyToolRuns::toolProgram(ConversionTool::Import), tools / "MusicXML2ZUVO" / "MusicXML2ZUVO");
    EXPECT_EQ(KyToolRuns::toolProgram(ConversionTool::AutoLayout), tools / "ZUVO2LSIDM" / "dist" / "ZUVO2LSIDM");
    // An empty or relative setting is ignored, and the tools are then expected in the VKL folder
    // beside the program. A relative path would otherwise depend on the current folder.
    for (const char* unusable : { "", "relative/tools" }) {
        Profile::WriteProfileString(KyToolRuns::kSettingsSection, KyToolRuns::kToolFolderKey, unusable);
        EXPECT_EQ(KyToolRuns::toolFolder(), platform::programFolder() / "VKL") << unusable;
    }
}

TEST_F(ConversionToolTest, RunFilesLieInAPrivateFolderOfTheirOwn)
{
    // Declared outside the inner block so that the path can still be checked once the object
    // owning the folder is gone.
    fs::path folder;
    {
        KyToolRuns runs;
        const ToolRunFiles exported = runs.toolRunFiles(ConversionTool::Export);
        const ToolRunFiles layout = runs.toolRunFiles(ConversionTool::AutoLayout);
        const ToolRunFiles imported = runs.toolRunFiles(ConversionTool::Import);
        folder = runs.runFolder();
        EXPECT_EQ(folder.parent_path(), KyToolRuns::getWorkFolder());
        // Both levels are open to the owner only, since scores and logs of the user lie in them.
        EXPECT_EQ(modeOf(KyToolRuns::getWorkFolder()), 0700U);
        EXPECT_EQ(modeOf(folder), 0700U);
        EXPECT_EQ(exported.zuvoIn, folder / "__EXPORT_ZUVO.xml");
        EXPECT_EQ(exported.commandFile, folder / "__EXPORT_ZUVO_COM.xml");
        EXPECT_EQ(exported.log, folder / "__EXPORT_ZUVO_LOG.txt");
        // The export has no ZUVO result and the import no ZUVO input. Such a path stays empty, so
        // code using these files must not assume that each one is set.
        EXPECT_TRUE(exported.zuvoOut.empty());
        EXPECT_EQ(layout.zuvoIn, exported.zuvoIn);  // the layout reads what the export wrote
        EXPECT_EQ(layout.zuvoOut, folder / "__EXPORT_ZUVO_LSIDM.xml");
        EXPECT_EQ(layout.commandFile, folder / "__EXPORT_ZUVO_L_COM.xml");
        EXPECT_EQ(layout.log, folder / "__EXPORT_ZUVO_L_LOG.txt");
        EXPECT_EQ(imported.zuvoOut, folder / "__IMPORT_ZUVO.xml");
        EXPECT_TRUE(imported.zuvoIn.empty());

        // Both objects are alive here, so two runs at the same time cannot overwrite each other's
        // files.
        KyToolRuns other;
        EXPECT_NE(other.runFolder(), folder);
    }
    // The destructor removes the folder with its contents. Results must be read or copied while
    // the KyToolRuns object still exists.
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(ConversionToolTest, TheToolGetsItsCommandFileAsItsOnlyArgumentAndReportsItsExitCode)
{
    struct Case {
        ConversionTool tool;
        int exitCode;
    };
    // Nonzero codes are included on purpose: a tool that ends by itself counts as finished
    // whatever it returns, and the meaning of the code is left to the caller.
    const Case cases[] = {
        { ConversionTool::Export, 0 }, { ConversionTool::Export, 1 }, { ConversionTool::Import, 2 },
        { ConversionTool::AutoLayout, 3 },
    };
    for (const Case& c : cases) {
        FakeTool tool = installTool(c.tool, "exit " + std::to_string(c.exitCode));
        KyToolRuns runs;
        const ToolRunFiles files = runs.toolRunFiles(c.tool);
        // Enough answers that the progress window does not cancel a tool which exits at once.
        ScriptedProgress progress(1000000);

        const ToolRunResult result = runs.runTool(c.tool, files, &progress);

        EXPECT_EQ(result.end, ToolRunResult::End::Finished);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(tool.arguments(), (std::vector<std::string> { tool.program().string(), files.commandFile.string() }));
        // Only the import runs in its own program folder; the other two inherit the current one.
        // canonical() resolves links, so that a temporary folder reached through a link still
        // compares equal.
        const fs::path expectedFolder = c.tool == ConversionTool::Import ? tool.program().parent_path() : fs::current_path();
        EXPECT_EQ(tool.workingFolder(), fs::canonical(expectedFolder));
        EXPECT_EQ(progress.titles, (std::vector<std::string> { KyToolRuns::toolLogTitle(c.tool) }));
        // One opening and one closing per run. A missing end() would leave the window on the
        // screen.
        EXPECT_EQ(progress.ends, 1);
    }
    EXPECT_TRUE(prompter->boxes.empty());
}

TEST_F(ConversionToolTest, WhatAnEarlierRunLeftIsRemovedBeforeTheToolStarts)
{
    KyToolRuns runs;
    const ToolRunFiles files = runs.toolRunFiles(ConversionTool::Import);
    writeFileBytes(files.zuvoOut, "<dotwen>stale</dotwen>");
    writeFileBytes(files.log, "stale log\r\n");
    // The fake reports what it finds: 8 if the old result is still there, 9 if only the old log
    // is, and 2 if both are gone.
    installTool(ConversionTool::Import, "test -e '" + files.zuvoOut.string() + "' && exit 8\ntest -e '"
            + files.log.string() + "' && exit 9\nexit 2");

    const ToolRunResult result = runs.runTool(ConversionTool::Import, files, nullptr);

    // Without the removal, a tool that fails early would leave the old result to be taken for the
    // new one. This run also shows that the progress argument may be null.
    EXPECT_EQ(result.exitCode, 2);  // the tool stopped early and left no result
    EXPECT_FALSE(fs::exists(files.zuvoOut));
}

TEST_F(ConversionToolTest, AToolThatHangsIsStoppedAtTheTimeLimit)
{
    Profile::WriteProfileInt(KyToolRuns::kSettingsSection, KyToolRuns::kToolTimeLimitKey, 1);
    installTool(ConversionTool::Export, FakeTool::kHang);
    KyToolRuns runs;
    // The window practically never cancels here, so it is the time limit that has to end the run.
    ScriptedProgress progress(1000000);

    const ToolRunResult result = runs.runTool(ConversionTool::Export, runs.toolRunFiles(ConversionTool::Export), &progress);

    EXPECT_EQ(result.end, ToolRunResult::End::TimedOut);
    EXPECT_EQ(progress.ends, 1);
    // A timeout is reported to the user, while a cancel, which the user asked for, shows nothing.
    EXPECT_EQ(prompter->lastText(), musicxml_strings::load(musicxml_strings::kToolTimedOut));
}

TEST_F(ConversionToolTest, CancelStopsTheToolQuietly)
{
    installTool(ConversionTool::AutoLayout, FakeTool::kHang);
    KyToolRuns runs;
    // Two answers let the hanging tool go on and the third stops it, so the run must keep asking
    // while it waits.
    ScriptedProgress progress(2);

    const ToolRunResult result
        = runs.runTool(ConversionTool::AutoLayout, runs.toolRunFiles(ConversionTool::AutoLayout), &progress);

    EXPECT_EQ(result.end, ToolRunResult::End::Cancelled);
    EXPECT_FALSE(result.finished());
    EXPECT_EQ(progress.ends, 1);
    EXPECT_TRUE(prompter->boxes.empty());
}

TEST_F(ConversionToolTest, AMissingToolIsReportedWithItsPath)
{
    // No fake is installed in this test, so the program path leads nowhere.
    KyToolRuns runs;
    const ToolRunResult result = runs.runTool(ConversionTool::Export, runs.toolRunFiles(ConversionTool::Export), nullptr);
    EXPECT_EQ(result.end, ToolRunResult::End::NotStarted);
    ASSERT_EQ(prompter->boxes.size(), 1U);
    // The path follows the fixed text directly, so the loaded string has to bring its own
    // separator.
    EXPECT_EQ(prompter->lastText(), musicxml_strings::load(musicxml_strings::kToolNotStarted)
            + KyToolRuns::toolProgram(ConversionTool::Export).string());
}

TEST(ConversionToolLog, LinesAreSplitAtCrLf)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    // Longer than 1024 bytes. Behind the 7 bytes of "start" and its line end it fills offsets 7 to
    // 1506, so it crosses offset 1024.
    const std::string longLine(1500, 'x');
    // Only the pair CR LF ends a line, and one at the very end adds no empty line after it:
    // "a\rb\r\nc\n" gives two lines, the second keeping its LF.
    const Case cases[] = {
        { "three ended lines", "a\r\nb\r\nc\r\n", { "a", "b", "c" } },
        { "last line without CR LF is kept", "a\r\nb\r\nc", { "a", "b", "c" } },
        { "a line across a 1024-byte block", "start\r\n" + longLine + "\r\nend\r\n", { "start", longLine, "end" } },
        { "a lone CR stays in its line", "a\rb\r\nc\n", { "a\rb", "c\n" } },
        { "empty lines", "\r\n\r\nx\r\n", { "", "", "x" } },
        { "empty log", "", {} },
        { "malformed bytes", "ok\xff\r\n", { "ok\xef\xbf\xbd" } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(KyToolRuns::splitLogLines(c.bytes), c.lines) << c.name;
}

TEST(ConversionToolLog, TheLogIsShownWithItsOutcomeEvenWhenMissing)
{
    TempFolder folder;
    RecordingResults results;
    // Puts the recorder in place for as long as this object lives. It is declared after the
    // recorder and so destroyed first, which keeps the service from pointing to a dead object.
    auto installed = musicxml_services::results().scopedInstall(results);
    KyToolRuns runs;

    writeFileBytes(folder.file("log.txt"), "line 1\r\nline 2");
    // Filled in by hand, since showToolLog() needs only the outcome and the log's path and no tool
    // has to run.
    ToolRunResult run;
    run.end = ToolRunResult::End::Finished;
    run.exitCode = 2;
    runs.showToolLog(run, "title", folder.file("log.txt"));
    run.exitCode = 0;
    runs.showToolLog(run, "other", folder.file("missing.txt"));

    ASSERT_EQ(results.shown.size(), 2U);
    EXPECT_EQ(results.shown[0].outcome, 2);
    EXPECT_EQ(results.shown[0].title, "title");
    EXPECT_EQ(results.shown[0].logFile, folder.file("log.txt").string());
    EXPECT_EQ(results.shown[0].lines, (std::vector<std::string> { "line 1", "line 2" }));
    // A log that is not there is still shown, with its path and no lines, so the user learns the
    // outcome of the run in any case.
    EXPECT_EQ(results.shown[1].logFile, folder.file("missing.txt").string());
    EXPECT_TRUE(results.shown[1].lines.empty());
}
