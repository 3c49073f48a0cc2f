// Start-up as a user meets it: the shipped program, started on the offscreen
// platform with a home folder of its own, timed from its exec to its first
// painted window (it says when, on its error output, when DOTWEN_STARTUP_LOG
// is set) and then ended. With no file, with a 500-measure, 4-part score and
// with a 1 MB braille file on the command line. Goals: 250 ms to the first
// paint with the score; the braille file read, laid out and painted within
// 0.3 s, holding no more than 40 bytes for every byte of the file beyond what
// the program holds with no file ("extra_per_byte"). Also reports the peak
// resident memory at the first paint.

#include "bench/BenchFiles.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path programPath()
{
    return fs::read_symlink("/proc/self/exe").parent_path() / "Dotwen";
}

constexpr int kFreshSettingsLinesPerPage = 22;

// The files the program opens, made once.
struct StartFiles {
    StartFiles()
    {
        char pattern[] = "/tmp/dotwen-startup-XXXXXX";
        if (!::mkdtemp(pattern))
            std::abort();
        folder = pattern;
        score = folder / "score500x4.tdm";
        braille = folder / "large.bse";
        if (!bench_files::saveScore(*bench_files::makeNoteScore(500, 4), score))
            std::abort();
        // The embosser's lines per page of fresh settings, so that opening asks nothing.
        bench_files::writeBrailleFile(braille, kFreshSettingsLinesPerPage);
    }
    ~StartFiles() { fs::remove_all(folder); }
    fs::path folder;
    fs::path score;
    fs::path braille;
};

const StartFiles& startFiles()
{
    static const StartFiles files;
    return files;
}

struct FirstPaint {
    double ms = 0;
    double peakResidentBytes = 0;
    std::string window; // the class of the window painted first
};

std::optional<double> peakResidentBytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) * 1024.0;
    return std::nullopt;
}

// Starts the program on `file` (none when empty) and waits for its first
// paint; the program is ended then. Empty when it never paints.
std::optional<FirstPaint> startOnce(const fs::path& file)
{
    char pattern[] = "/tmp/dotwen-home-XXXXXX";
    if (!::mkdtemp(pattern))
        return std::nullopt;
    const fs::path home = pattern;
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return std::nullopt;
    const std::string program = programPath().string();
    const std::string fileArgument = file.string();
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeEnds[1], STDERR_FILENO);
        const std::string runtime = (home / "run").string();
        fs::create_directories(runtime);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("DOTWEN_STARTUP_LOG", "1", 1);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        if (!fileArgument.empty())
            argv.push_back(const_cast<char*>(fileArgument.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    std::optional<FirstPaint> result;
    std::string output;
    pollfd reading{pipeEnds[0], POLLIN, 0};
    while (pid > 0 && ::poll(&reading, 1, 30'000) > 0) {
        char buffer[4096];
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        output.append(buffer, static_cast<std::size_t>(got));
        const std::size_t said = output.find("first window painted");
        const std::size_t lineEnd = output.find('\n', said);
        if (said != std::string::npos && lineEnd != std::string::npos) {
            const auto painted = std::chrono::steady_clock::now();
            const std::size_t open = output.rfind('(', lineEnd);
            const std::size_t close = output.rfind(')', lineEnd);
            result = FirstPaint{std::chrono::duration<double, std::milli>(painted - start).count(),
                                peakResidentBytes(pid).value_or(0),
                                open < close && open > said ? output.substr(open + 1, close - open - 1) : ""};
            break;
        }
    }
    ::close(pipeEnds[0]);
    if (pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    fs::remove_all(home);
    return result;
}

// The peak resident memory of a start with no file, taken once.
double emptyStartPeakBytes()
{
    static const double bytes = [] {
        const auto paint = startOnce({});
        return paint ? paint->peakResidentBytes : 0.0;
    }();
    return bytes;
}

void timeStart(benchmark::State& state, const fs::path& file)
{
    FirstPaint last;
    for (auto _ : state) {
        const auto paint = startOnce(file);
        if (!paint) {
            state.SkipWithError("the program did not paint its window");
            return;
        }
        state.SetIterationTime(paint->ms / 1000.0);
        last = *paint;
    }
    state.SetLabel(last.window);
    state.counters["peak_rss_mb"] = last.peakResidentBytes / (1024.0 * 1024.0);
    if (!file.empty() && file.extension() == ".bse")
        state.counters["extra_per_byte"] = (last.peakResidentBytes - emptyStartPeakBytes())
            / static_cast<double>(bench_files::kBrailleFileBytes);
}

void BM_StartWithNoFile(benchmark::State& state)
{
    timeStart(state, {});
}

void BM_StartWithScore500x4(benchmark::State& state)
{
    timeStart(state, startFiles().score);
}

void BM_StartWithBrailleFile1MB(benchmark::State& state)
{
    timeStart(state, startFiles().braille);
}

} // namespace

BENCHMARK(BM_StartWithNoFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartWithScore500x4)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartWithBrailleFile1MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
