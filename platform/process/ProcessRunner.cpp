#include "platform/process/ProcessRunner.h"

#include "platform/files/FileDescriptor.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

extern char** environ;

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// Adopted processes are ended in rounds (each round ends what the one
// before orphaned) for at most this long.
constexpr auto kAdoptedEndTime = std::chrono::seconds(2);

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
    // input, the capture (when one is given) as output and error, the working
    // folder, and no descriptor above the standard three.
    int prepare(const std::filesystem::path& workingFolder, int captureFd)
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
        if (error == 0 && captureFd >= 0)
            error = posix_spawn_file_actions_adddup2(&m_actions, captureFd, STDOUT_FILENO);
        if (error == 0 && captureFd >= 0)
            error = posix_spawn_file_actions_adddup2(&m_actions, captureFd, STDERR_FILENO);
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

// While one lives, this process adopts the orphans of its descendants (a
// child subreaper), so that what a child starts and leaves behind stays
// within reach. The mark is this process's own: it is set while any run is
// on, and taken back after the last one when no one else had set it.
class AdoptionWatch {
public:
    AdoptionWatch()
    {
#ifdef PR_SET_CHILD_SUBREAPER
        std::scoped_lock lock(mutex());
        if (users()++ == 0) {
            int already = 0;
            ::prctl(PR_GET_CHILD_SUBREAPER, &already, 0, 0, 0);
            setByUs() = already == 0 && ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0;
        }
#endif
    }
    ~AdoptionWatch()
    {
#ifdef PR_SET_CHILD_SUBREAPER
        std::scoped_lock lock(mutex());
        if (--users() == 0 && setByUs()) {
            ::prctl(PR_SET_CHILD_SUBREAPER, 0, 0, 0, 0);
            setByUs() = false;
        }
#endif
    }
    AdoptionWatch(const AdoptionWatch&) = delete;
    AdoptionWatch& operator=(const AdoptionWatch&) = delete;

private:
    static std::mutex& mutex()
    {
        static std::mutex instance;
        return instance;
    }
    static int& users()
    {
        static int count = 0;
        return count;
    }
    static bool& setByUs()
    {
        static bool set = false;
        return set;
    }
};

// The mark of one run, unique in this process and unlikely elsewhere.
std::string newRunMark()
{
    static std::atomic<unsigned> counter{0};
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return std::to_string(::getpid()) + "-" + std::to_string(++counter) + "-" + std::to_string(now.tv_nsec);
}

// The caller's environment with the run's mark in place of any mark it holds.
std::vector<std::string> markedEnvironment(const std::string& mark)
{
    const std::string prefix = std::string(ProcessRunner::kRunMark) + "=";
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
        if (std::strncmp(*entry, prefix.c_str(), prefix.size()) != 0)
            entries.emplace_back(*entry);
    entries.push_back(prefix + mark);
    return entries;
}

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

// Keeps the first `limit` bytes of what the child writes and counts the rest.
class OutputCapture {
public:
    OutputCapture(int fd, std::size_t limit, ProcessResult& result) : m_fd(fd), m_limit(limit), m_result(result)
    {
        if (m_fd >= 0)
            ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    }
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    // The descriptor to wait on; -1 once the writers are all gone.
    int fd() const { return m_open ? m_fd : -1; }

    // Reads what is there without waiting.
    void readAvailable()
    {
        char block[16384];
        while (m_open) {
            const ssize_t got = ::read(m_fd, block, sizeof block);
            if (got > 0) {
                keep(block, static_cast<std::size_t>(got));
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                m_open = false;
            return;
        }
    }

private:
    void keep(const char* bytes, std::size_t size)
    {
        const std::size_t room = m_limit > m_result.output.size() ? m_limit - m_result.output.size() : 0;
        const std::size_t kept = std::min(room, size);
        m_result.output.append(bytes, kept);
        m_result.outputDropped += size - kept;
    }

    int m_fd;
    std::size_t m_limit;
    ProcessResult& m_result;
    bool m_open = true;
};

// Waits up to `timeout` for the child to end or for output to read.
void waitForChange(const FileDescriptor& processDescriptor, int outputFd, std::chrono::milliseconds timeout)
{
    const int milliseconds = static_cast<int>(std::max<std::chrono::milliseconds::rep>(timeout.count(), 0));
    pollfd entries[2] { { processDescriptor.get(), POLLIN, 0 }, { outputFd, POLLIN, 0 } };
    if (processDescriptor.valid() || outputFd >= 0) {
        // A negative descriptor is passed over by poll.
        ::poll(entries, 2, milliseconds);
        return;
    }
    timespec pause { milliseconds / 1000, (milliseconds % 1000) * 1000000L };
    ::nanosleep(&pause, nullptr);
}

// Whether the child has ended, without collecting it, so that its process
// group cannot be taken by another process before it is stopped. False with
// `lost` set when the child cannot be waited for at all.
bool hasEnded(pid_t pid, siginfo_t& info, bool& lost)
{
    for (;;) {
        info = {};
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0) {
            lost = false;
            return info.si_pid == pid;
        }
        if (errno != EINTR) {
            lost = true;
            return false;
        }
    }
}

void reap(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// True when `pid` ended and was collected within `limit`.
bool reapWithin(pid_t pid, std::chrono::milliseconds limit)
{
    const Clock::time_point until = Clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t result = ::waitpid(pid, &status, WNOHANG);
        if (result == pid || (result < 0 && errno != EINTR))
            return true;
        if (Clock::now() >= until)
            return false;
        timespec pause { 0, 2 * 1000000L };
        ::nanosleep(&pause, nullptr);
    }
}

std::string readSmallFile(const std::string& path, std::size_t limit)
{
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return bytes;
    char block[4096];
    while (bytes.size() < limit) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got <= 0)
            break;
        bytes.append(block, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

// The children of this process that belong to the run: in the child's
// process group, or carrying the run's mark in their environment.
std::vector<pid_t> adoptedOfRun(pid_t group, const std::string& markEntry)
{
    std::vector<pid_t> found;
    const pid_t self = ::getpid();
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr)
        return found;
    while (const dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || end == entry->d_name || *end != '\0')
            continue;
        const std::string folder = std::string("/proc/") + entry->d_name;
        // "pid (name) state ppid pgrp ...": the name may hold anything but ends at the last ')'.
        const std::string stat = readSmallFile(folder + "/stat", 1024);
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        long parent = 0;
        long processGroup = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %ld %ld", &state, &parent, &processGroup) != 3
            || parent != self)
            continue;
        bool ofRun = processGroup == group;
        if (!ofRun) {
            const std::string environment = readSmallFile(folder + "/environ", 1 << 20);
            ofRun = environment.find(markEntry) != std::string::npos;
        }
        if (ofRun)
            found.push_back(static_cast<pid_t>(pid));
    }
    ::closedir(proc);
    return found;
}

// Ends the child's process group, collects the child, and then ends the
// processes of the run that this process adopted, round by round, as each
// round's ending orphans the next.
void endRun(pid_t pid, const std::string& mark, bool childLost)
{
    // A child collected by someone else may have left its number to another
    // process: only the adopted ones of the run are ended then.
    if (!childLost) {
        ::kill(-pid, SIGKILL);
        ::kill(pid, SIGKILL);
        reap(pid);
    }
    const std::string markEntry = std::string(ProcessRunner::kRunMark) + "=" + mark + '\0';
    const Clock::time_point until = Clock::now() + kAdoptedEndTime;
    while (Clock::now() < until) {
        const std::vector<pid_t> adopted = adoptedOfRun(pid, markEntry);
        if (adopted.empty())
            return;
        for (const pid_t other : adopted) {
            if (::getpgid(other) == other)
                ::kill(-other, SIGKILL);
            ::kill(other, SIGKILL);
        }
        for (const pid_t other : adopted)
            reapWithin(other, std::chrono::milliseconds(200));
    }
}

ProcessResult endedBy(const siginfo_t& info)
{
    ProcessResult result;
    if (info.si_code == CLD_EXITED) {
        result.end = ProcessEnd::Exited;
        result.exitCode = info.si_status;
    } else {
        result.end = ProcessEnd::Signalled;
        result.signal = info.si_status;
    }
    return result;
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
    int pipeEnds[2] = { -1, -1 };
    if (m_capture && ::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        failed.error = errno;
        return failed;
    }
    FileDescriptor outputRead(pipeEnds[0]);
    FileDescriptor outputWrite(pipeEnds[1]);
    SpawnSetup setup;
    if (const int error = setup.prepare(m_workingFolder, outputWrite.get()); error != 0) {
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
    const std::string mark = newRunMark();
    std::vector<std::string> environment = markedEnvironment(mark);
    std::vector<char*> envp;
    envp.reserve(environment.size() + 1);
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    const AdoptionWatch adoption;
    pid_t pid = 0;
    if (const int error = ::posix_spawn(&pid, programText.c_str(), setup.actions(), setup.attributes(),
            argv.data(), envp.data());
        error != 0) {
        failed.error = error;
        return failed;
    }
    if (outputWrite.valid())
        outputWrite.close();

    ProcessResult result;
    OutputCapture output(outputRead.get(), m_captureLimit, result);
    const FileDescriptor processDescriptor(openProcessDescriptor(pid));
    const Clock::time_point start = Clock::now();
    ProcessResult ending;
    bool lost = false;
    for (;;) {
        output.readAvailable();
        siginfo_t info {};
        if (hasEnded(pid, info, lost)) {
            ending = endedBy(info);
            break;
        }
        if (lost) {
            ending.end = ProcessEnd::Signalled;
            break;
        }
        if (watcher && !watcher->keepWaiting()) {
            ending.end = ProcessEnd::Cancelled;
            break;
        }
        std::chrono::milliseconds pause = kPollInterval;
        if (m_timeLimit.count() > 0) {
            const auto used = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
            if (used >= m_timeLimit) {
                ending.end = ProcessEnd::TimedOut;
                break;
            }
            pause = std::min(pause, m_timeLimit - used);
        }
        waitForChange(processDescriptor, output.fd(), pause);
    }
    endRun(pid, mark, lost);
    // Everything that could write is gone: what is left in the pipe is the end.
    output.readAvailable();
    result.end = ending.end;
    result.exitCode = ending.exitCode;
    result.signal = ending.signal;
    return result;
}

} // namespace platform
