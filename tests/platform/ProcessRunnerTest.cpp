#include "platform/process/ProcessRunner.h"

#include "support/FakeTool.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>

namespace fs = std::filesystem;
using platform::ProcessEnd;
using platform::ProcessRunner;
using namespace std::chrono_literals;

namespace {

// Answers "go on" a number of times, then asks to stop.
class CountingWatcher : public platform::ProcessWatcher {
public:
    explicit CountingWatcher(int answersBeforeCancel) : m_left(answersBeforeCancel) {}
    bool keepWaiting() override
    {
        ++calls;
        return m_left-- > 0;
    }
    int calls = 0;

private:
    int m_left;
};

} // namespace

TEST(ProcessRunnerTest, PassesTheArgumentsVerbatimWithoutAShellInTheWorkingFolder)
{
    TempFolder folder;
    fs::create_directory(folder.file("work"));
    FakeTool tool(folder.file("tool"));
    const std::vector<std::string> arguments { "a b", "$(touch injected)", ";", "*", "'\"", "" };
    ProcessRunner runner(tool.program(), arguments);
    runner.setWorkingFolder(folder.file("work"));

    const platform::ProcessResult result = runner.run();

    EXPECT_EQ(result.end, ProcessEnd::Exited);
    EXPECT_EQ(result.exitCode, 0);
    std::vector<std::string> expected { tool.program().string() };
    expected.insert(expected.end(), arguments.begin(), arguments.end());
    EXPECT_EQ(tool.arguments(), expected);
    EXPECT_EQ(tool.workingFolder(), fs::canonical(folder.file("work")));
    EXPECT_FALSE(fs::exists(folder.file("work/injected")));
    EXPECT_FALSE(fs::exists(folder.file("injected")));
}

TEST(ProcessRunnerTest, ReportsTheExitCode)
{
    TempFolder folder;
    for (int code : { 0, 1, 2, 3, 255 }) {
        FakeTool tool(folder.file("tool"), "exit " + std::to_string(code));
        const platform::ProcessResult result = ProcessRunner(tool.program(), {}).run();
        EXPECT_EQ(result.end, ProcessEnd::Exited) << code;
        EXPECT_EQ(result.exitCode, code);
    }
}

TEST(ProcessRunnerTest, AProgramThatCannotStartIsReportedNotRun)
{
    TempFolder folder;
    FakeTool tool(folder.file("tool"));
    struct Case {
        const char* name;
        fs::path program;
        fs::path workingFolder;
        int error;
    };
    const Case cases[] = {
        { "relative path", "tool", {}, EINVAL },
        { "missing program", folder.file("missing"), {}, ENOENT },
        { "missing working folder", tool.program(), folder.file("nowhere"), ENOENT },
    };
    for (const Case& c : cases) {
        ProcessRunner runner(c.program, {});
        runner.setWorkingFolder(c.workingFolder);
        const platform::ProcessResult result = runner.run();
        EXPECT_EQ(result.end, ProcessEnd::NotStarted) << c.name;
        EXPECT_EQ(result.error, c.error) << c.name;
    }
    EXPECT_FALSE(tool.ran());
}

TEST(ProcessRunnerTest, AHangingProgramIsStoppedAtTheTimeLimit)
{
    TempFolder folder;
    FakeTool tool(folder.file("tool"), FakeTool::kHang);
    ProcessRunner runner(tool.program(), {});
    runner.setTimeLimit(200ms);
    CountingWatcher watcher(1000000);

    const auto start = std::chrono::steady_clock::now();
    const platform::ProcessResult result = runner.run(&watcher);
    const auto used = std::chrono::steady_clock::now() - start;

    EXPECT_EQ(result.end, ProcessEnd::TimedOut);
    EXPECT_GE(used, 200ms);
    EXPECT_LT(used, 20s);
    EXPECT_GT(watcher.calls, 0);
}

TEST(ProcessRunnerTest, TheWatcherCancelsARunningProgram)
{
    TempFolder folder;
    FakeTool tool(folder.file("tool"), FakeTool::kHang);
    CountingWatcher watcher(3);

    const platform::ProcessResult result = ProcessRunner(tool.program(), {}).run(&watcher);

    EXPECT_EQ(result.end, ProcessEnd::Cancelled);
    EXPECT_EQ(watcher.calls, 4);
}

TEST(ProcessRunnerTest, AProgramKilledByASignalIsNotAnExit)
{
    TempFolder folder;
    FakeTool tool(folder.file("tool"), "kill -KILL $$");
    EXPECT_EQ(ProcessRunner(tool.program(), {}).run().end, ProcessEnd::Signalled);
}
