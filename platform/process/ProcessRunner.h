#pragma once

// Starts a program of our own and waits for it: an argument vector handed to
// posix_spawn (never a shell string, never a search of PATH), a working
// folder for the child alone, a time limit, and a passed-in watcher that keeps
// the caller's windows alive and may cancel. The child runs in a process
// group of its own; however it ends (by itself, at its limit, cancelled),
// everything it started ends with it: its process group, and the processes
// that left the group or their parents, which this process adopts while a
// child runs (as their subreaper) and knows by a mark in their environment.
// The child's standard output and error may be captured, bounded.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// What the caller does while the child runs. `keepWaiting` is called on the
// waiting thread about every poll interval; false stops the child (Cancel).
class ProcessWatcher {
public:
    virtual ~ProcessWatcher() = default;
    virtual bool keepWaiting() = 0;
};

enum class ProcessEnd {
    NotStarted,   // the program could not be started (`error` says why)
    Exited,       // the program ended by itself (`exitCode`)
    Signalled,    // the program was ended by a signal it did not expect (`signal`)
    TimedOut,     // stopped at the time limit
    Cancelled,    // stopped because the watcher asked
};

struct ProcessResult {
    ProcessEnd end = ProcessEnd::NotStarted;
    int exitCode = -1;
    int signal = 0;  // the signal that ended it when Signalled
    int error = 0;   // errno of a failed start
    // What the program wrote to its standard output and error, in the order
    // written, up to the capture limit; the bytes past it were read and
    // dropped (the program never blocks on a full pipe).
    std::string output;
    std::size_t outputDropped = 0;
};

class ProcessRunner {
public:
    static constexpr std::chrono::milliseconds kPollInterval{50};
    // The name of the environment variable that marks the child and all it
    // starts as this run's.
    static constexpr const char* kRunMark = "DOTWEN_TOOL_RUN";

    // `program` must be an absolute path; it is argv[0] and `arguments` follow.
    ProcessRunner(std::filesystem::path program, std::vector<std::string> arguments);

    // The child's current folder; empty keeps the caller's.
    void setWorkingFolder(std::filesystem::path folder) { m_workingFolder = std::move(folder); }
    // No limit when zero or negative.
    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }
    // Captures the child's standard output and error (one stream) into the
    // result, at most `bytes` of it. Without a capture they are the caller's.
    void captureOutput(std::size_t bytes)
    {
        m_capture = true;
        m_captureLimit = bytes;
    }

    // Starts the program and waits until it ends, is cancelled or runs past
    // its limit, then ends whatever it started. Standard input is /dev/null;
    // no descriptor of ours but the standard output and error (or the
    // capture) leaks into the child.
    ProcessResult run(ProcessWatcher* watcher = nullptr) const;

private:
    std::filesystem::path m_program;
    std::vector<std::string> m_arguments;
    std::filesystem::path m_workingFolder;
    std::chrono::milliseconds m_timeLimit{0};
    bool m_capture = false;
    std::size_t m_captureLimit = 0;
};

} // namespace platform
