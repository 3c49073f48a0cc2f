/*
 * Runs small scripts through ProcessRunner and checks how the run is reported: exited, not
 * started, timed out, cancelled or signalled. FakeTool writes the script and records its arguments
 * and working folder, so tests can compare what the program really received. A runner is
 * configured first and then run, and the result is read after run() returns, when the program and
 * what it started must be gone. Time limits and a counting watcher keep the hanging scripts from
 * holding up the tests.
 */
#include "platform/process/ProcessRunner.h"

#include "support/FakeTool.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <string>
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
        // The count is tested before it drops: starting from 3 the answers are yes, yes, yes, no,
        // which makes four calls.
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
    // A shell would change every one of these: split at the blank, run the command, end the
    // statement, expand the star, trip over the quotes or lose the empty argument.
    const std::vector<std::string> arguments { "a b", "$(touch injected)", ";", "*", "'\"", "" };
    ProcessRunner runner(tool.program(), arguments);
    runner.setWorkingFolder(folder.file("work"));

    const platform::ProcessResult result = runner.run();

    EXPECT_EQ(result.end, ProcessEnd::Exited);
    EXPECT_EQ(result.exitCode, 0);
    // The recorded list starts with the program's own path as argument zero.
    std::vector<std::string> expected { tool.program().string() };
    expected.insert(expected.end(), arguments.begin(), arguments.end());
    EXPECT_EQ(tool.arguments(), expected);
    // The tool reports a resolved path, so the expected one is resolved as well in case the
    // temporary folder lies behind a link.
    EXPECT_EQ(tool.workingFolder(), fs::canonical(folder.file("work")));
    EXPECT_FALSE(fs::exists(folder.file("work/injected")));
    EXPECT_FALSE(fs::exists(folder.file("injected")));
}

TEST(ProcessRunnerTest, ReportsTheExitCode)
{
    TempFolder folder;
    // 255 is the largest code that fits the eight bits of an exit status.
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
    // A relative program is refused with EINVAL instead of being searched for. In the last case
    // the program exists, so the ENOENT comes from the working folder.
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
    // The third case names this tool, and even there it must not have started.
    EXPECT_FALSE(tool.ran());
}

TEST(ProcessRunnerTest, AHangingProgramIsStoppedAtTheTimeLimit)
{
    TempFolder folder;
    FakeTool tool(folder.file("tool"), FakeTool::kHang);
    ProcessRunner runner(tool.program(), {});
    runner.setTimeLimit(200ms);
    // Far more answers than 200 ms can use up, so the time limit ends the run and not the watcher.
    CountingWatcher watcher(1000000);

    const auto start = std::chrono::steady_clock::now();
    const platform::ProcessResult result = runner.run(&watcher);
    const auto used = std::chrono::steady_clock::now() - start;

    EXPECT_EQ(result.end, ProcessEnd::TimedOut);
    EXPECT_GE(used, 200ms);
    // A wide upper bound: it tells a stopped program from a hanging one without failing on a slow
    // machine.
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
    // Three times yes and then no; after the refusal the watcher is not asked again.
    EXPECT_EQ(watcher.calls, 4);
}

TEST(ProcessRunnerTest, AProgramKilledByASignalIsNotAnExit)
{
    TempFolder folder;
    // The script's shell sends the signal to itself, $$ being its own process number.
    FakeTool tool(folder.file("tool"), "kill -SEGV $$");
    const platform::ProcessResult result = ProcessRunner(tool.program(), {}).run();
    EXPECT_EQ(result.end, ProcessEnd::Signalled);
    EXPECT_EQ(result.signal, SIGSEGV);
}

// The processes a program leaves behind: one in its process group, one in a
// session of its own, and one that a detached process started and left
// orphaned; each writes its number into a file and sleeps, and must be gone
// (ended and collected) once the run is over, however the program ended.
TEST(ProcessRunnerTest, NothingTheProgramStartedOutlivesTheRun)
{
    TempFolder folder;
    // Each inner shell writes its own number and then becomes sleep through exec, so the number in
    // the file is that of the sleeping process. The orphan needs \$\$ because the shell around it
    // would otherwise put in its own number. The closing loop waits until all three files have
    // content, so the program cannot end before its children are known.
    const std::string leave = "sh -c 'echo $$ > " + folder.file("grouped").string() + "; exec sleep 30' &\n"
        "setsid sh -c 'echo $$ > " + folder.file("detached").string() + "; exec sleep 30' &\n"
        "setsid sh -c 'sh -c \"echo \\$\\$ > " + folder.file("orphaned").string()
        + "; exec sleep 30\" & exit 0' &\n"
        "while [ ! -s " + folder.file("grouped").string() + " ] || [ ! -s " + folder.file("detached").string()
        + " ] || [ ! -s " + folder.file("orphaned").string() + " ]; do sleep 0.01; done\n";
    struct Case {
        const char* name;
        std::string ending;
        ProcessEnd end;
    };
    const Case cases[] = {
        { "exits", "exit 0", ProcessEnd::Exited },
        { "runs past its limit", std::string(FakeTool::kHang), ProcessEnd::TimedOut },
    };
    for (const Case& c : cases) {
        // Files from the round before would satisfy the script's waiting loop at once and hand
        // over old numbers.
        for (const char* name : { "grouped", "detached", "orphaned" })
            fs::remove(folder.file(name));
        FakeTool tool(folder.file("tool"), leave + c.ending);
        ProcessRunner runner(tool.program(), {});
        runner.setTimeLimit(3s);
        EXPECT_EQ(runner.run().end, c.end) << c.name;
        for (const char* name : { "grouped", "detached", "orphaned" }) {
            const std::string number = readFileBytes(folder.file(name));
            ASSERT_FALSE(number.empty()) << c.name << ": " << name;
            // The conversion stops at the line break that echo wrote.
            const pid_t pid = static_cast<pid_t>(std::stol(number));
            // Signal 0 sends nothing and just asks whether the process exists. One that has ended
            // but was not collected still answers, so ESRCH proves both.
            EXPECT_EQ(::kill(pid, 0), -1) << c.name << ": the " << name << " process is still there";
            EXPECT_EQ(errno, ESRCH);
        }
    }
}

TEST(ProcessRunnerTest, TheOutputIsCapturedBoundedWithoutHoldingTheProgramUp)
{
    TempFolder folder;
    {
        FakeTool tool(folder.file("tool"), "echo out; echo err >&2; echo \"run=$DOTWEN_TOOL_RUN\"; exit 3");
        ProcessRunner runner(tool.program(), {});
        runner.captureOutput(1000);
        const platform::ProcessResult result = runner.run();
        EXPECT_EQ(result.exitCode, 3);
        // Standard output and standard error end up in one text, in the order written.
        EXPECT_EQ(result.output.substr(0, 8), "out\nerr\n");
        // The sample has an empty value after "run=", so a longer output means the variable had
        // content.
        EXPECT_GT(result.output.size(), std::string("out\nerr\nrun=\n").size()) << "the run's mark is set";
        EXPECT_EQ(result.outputDropped, 0U);
    }
    // Ten megabytes on the standard error: the first kilobyte kept, the
    // rest read and counted.
    FakeTool flood(folder.file("flood"), "head -c 10485760 /dev/zero >&2; exit 0");
    ProcessRunner runner(flood.program(), {});
    runner.captureOutput(1024);
    runner.setTimeLimit(20s);
    const platform::ProcessResult result = runner.run();
    // A runner that stopped reading after 1024 bytes would leave the tool blocked on a full pipe
    // until the limit, and the end would be TimedOut.
    EXPECT_EQ(result.end, ProcessEnd::Exited);
    EXPECT_EQ(result.output, std::string(1024, '\0'));
    // Kept and dropped bytes add up to all that was written: 1024 + 10484736 = 10485760.
    EXPECT_EQ(result.outputDropped, 10485760U - 1024U);
}
