#pragma once

// Starts a program of our own and waits for it: an argument vector handed to
// posix_spawn (never a shell string, never a search of PATH), a working
// folder for the child alone, a time limit, and a passed-in watcher that keeps
// the caller's windows alive and may cancel. A child that runs past its limit
// or is cancelled is stopped with its whole process group.

#include <chrono>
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
    Signalled,    // the program was ended by a signal it did not expect
    TimedOut,     // stopped at the time limit
    Cancelled,    // stopped because the watcher asked
};

struct ProcessResult {
    ProcessEnd end = ProcessEnd::NotStarted;
    int exitCode = -1;
    int error = 0;  // errno of a failed start
};

class ProcessRunner {
public:
    static constexpr std::chrono::milliseconds kPollInterval{50};

    // `program` must be an absolute path; it is argv[0] and `arguments` follow.
    ProcessRunner(std::filesystem::path program, std::vector<std::string> arguments);

    // The child's current folder; empty keeps the caller's.
    void setWorkingFolder(std::filesystem::path folder) { m_workingFolder = std::move(folder); }
    // No limit when zero or negative.
    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }

    // Starts the program and waits until it ends, is cancelled or runs past
    // its limit. Standard input is /dev/null; no descriptor of ours but the
    // standard output and error leaks into the child.
    ProcessResult run(ProcessWatcher* watcher = nullptr) const;

private:
    std::filesystem::path m_program;
    std::vector<std::string> m_arguments;
    std::filesystem::path m_workingFolder;
    std::chrono::milliseconds m_timeLimit{0};
};

} // namespace platform
