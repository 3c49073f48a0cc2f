#include "platform/process/ProcessRunner.h"

#include "platform/files/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// The spawn settings of one child, released when the start is over.
class SpawnSetup {
public:
    SpawnSetup()
    {
        m_ready = posix_spawn_file_actions_init(&m_actions) == 0;
        m_ready = posix_spawnattr_init(&m_attributes) == 0 && m_ready;
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&m_actions);
        posix_spawnattr_destroy(&m_attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // The child gets its own process group (so that stopping it stops what it
    // started too), default signal handling, no blocked signals, /dev/null as
    // input, the working folder, and no descriptor above the standard three.
    int prepare(const std::filesystem::path& workingFolder)
    {
        if (!m_ready)
            return ENOMEM;
        sigset_t none;
        sigemptyset(&none);
        sigset_t defaults;
        sigfillset(&defaults);
        sigdelset(&defaults, SIGKILL);
        sigdelset(&defaults, SIGSTOP);
        int error = posix_spawnattr_setflags(&m_attributes,
            POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        if (error == 0)
            error = posix_spawnattr_setpgroup(&m_attributes, 0);
        if (error == 0)
            error = posix_spawnattr_setsigmask(&m_attributes, &none);
        if (error == 0)
            error = posix_spawnattr_setsigdefault(&m_attributes, &defaults);
        if (error == 0)
            error = posix_spawn_file_actions_addopen(&m_actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        if (error == 0 && !workingFolder.empty())
            error = posix_spawn_file_actions_addchdir_np(&m_actions, workingFolder.c_str());
        if (error == 0)
            error = posix_spawn_file_actions_addclosefrom_np(&m_actions, STDERR_FILENO + 1);
        return error;
    }

    const posix_spawn_file_actions_t* actions() const { return &m_actions; }
    const posix_spawnattr_t* attributes() const { return &m_attributes; }

private:
    posix_spawn_file_actions_t m_actions {};
    posix_spawnattr_t m_attributes {};
    bool m_ready = false;
};

// A descriptor that becomes readable when the child ends, so the wait wakes
// at once; without one (an old kernel) the wait looks every poll interval.
int openProcessDescriptor(pid_t pid)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

void waitForChange(const FileDescriptor& processDescriptor, std::chrono::milliseconds timeout)
{
    const int milliseconds = static_cast<int>(std::max<std::chrono::milliseconds::rep>(timeout.count(), 0));
    if (processDescriptor.valid()) {
        pollfd entry { processDescriptor.get(), POLLIN, 0 };
        ::poll(&entry, 1, milliseconds);
        return;
    }
    timespec pause { milliseconds / 1000, (milliseconds % 1000) * 1000000L };
    ::nanosleep(&pause, nullptr);
}

// Collects the child's status; false when waitpid itself failed.
bool reap(pid_t pid, int options, int& status, bool& ended)
{
    for (;;) {
        const pid_t result = ::waitpid(pid, &status, options);
        if (result == pid) {
            ended = true;
            return true;
        }
        if (result == 0) {
            ended = false;
            return true;
        }
        if (errno != EINTR)
            return false;
    }
}

ProcessResult resultOf(int status)
{
    ProcessResult result;
    if (WIFEXITED(status)) {
        result.end = ProcessEnd::Exited;
        result.exitCode = WEXITSTATUS(status);
    } else {
        result.end = ProcessEnd::Signalled;
    }
    return result;
}

// Stops the child and everything in its process group and collects it.
void stop(pid_t pid)
{
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    int status = 0;
    bool ended = false;
    reap(pid, 0, status, ended);
}

} // namespace

ProcessRunner::ProcessRunner(std::filesystem::path program, std::vector<std::string> arguments)
    : m_program(std::move(program))
    , m_arguments(std::move(arguments))
{
}

ProcessResult ProcessRunner::run(ProcessWatcher* watcher) const
{
    ProcessResult failed;
    if (!m_program.is_absolute()) {
        failed.error = EINVAL;
        return failed;
    }
    SpawnSetup setup;
    if (const int error = setup.prepare(m_workingFolder); error != 0) {
        failed.error = error;
        return failed;
    }
    std::string programText = m_program.string();
    std::vector<char*> argv;
    argv.reserve(m_arguments.size() + 2);
    argv.push_back(programText.data());
    std::vector<std::string> arguments = m_arguments;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    if (const int error = ::posix_spawn(&pid, programText.c_str(), setup.actions(), setup.attributes(),
            argv.data(), environ);
        error != 0) {
        failed.error = error;
        return failed;
    }

    const FileDescriptor processDescriptor(openProcessDescriptor(pid));
    const Clock::time_point start = Clock::now();
    for (;;) {
        int status = 0;
        bool ended = false;
        if (!reap(pid, WNOHANG, status, ended)) {
            ProcessResult lost;
            lost.end = ProcessEnd::Signalled;
            return lost;
        }
        if (ended)
            return resultOf(status);
        if (watcher && !watcher->keepWaiting()) {
            stop(pid);
            ProcessResult cancelled;
            cancelled.end = ProcessEnd::Cancelled;
            return cancelled;
        }
        std::chrono::milliseconds pause = kPollInterval;
        if (m_timeLimit.count() > 0) {
            const auto used = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
            if (used >= m_timeLimit) {
                stop(pid);
                ProcessResult late;
                late.end = ProcessEnd::TimedOut;
                return late;
            }
            pause = std::min(pause, m_timeLimit - used);
        }
        waitForChange(processDescriptor, pause);
    }
}

} // namespace platform
