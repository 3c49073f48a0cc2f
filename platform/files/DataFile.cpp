#include "platform/files/DataFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTemporaryMark = ".~";
constexpr std::size_t kRandomLength = 6;
// A temporary changed this recently may belong to a save that has just
// made it and not yet locked it.
constexpr auto kStaleAfter = std::chrono::minutes(1);

bool isRandomPart(std::string_view text)
{
    return text.size() == kRandomLength && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

} // namespace

InputFile::~InputFile()
{
    close();
}

bool InputFile::open(const fs::path& file)
{
    close();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

std::uint64_t InputFile::size() const
{
    struct stat status {};
    if (fd_ < 0 || ::fstat(fd_, &status) != 0)
        return 0;
    return static_cast<std::uint64_t>(status.st_size);
}

long InputFile::read(void* buffer, std::size_t size)
{
    if (fd_ < 0)
        return -1;
    for (;;) {
        const ssize_t count = ::read(fd_, buffer, size);
        if (count < 0 && errno == EINTR)
            continue;
        return static_cast<long>(count);
    }
}

void InputFile::close()
{
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
}

FileLock::FileLock(FileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1))
{
}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void FileLock::release()
{
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
}

AtomicOutputFile::~AtomicOutputFile()
{
    discard();
}

bool AtomicOutputFile::create(const fs::path& target, std::optional<unsigned> newFileMode)
{
    discard();
    const std::string targetName = target.filename().string();
    removeStaleTemporaries(target.parent_path().empty() ? fs::path(".") : target.parent_path(),
                           [&](std::string_view name) { return name == targetName; });
    target_ = target;
    temporary_ = target.string() + std::string(kTemporaryMark) + "XXXXXX";
    fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
    failed_ = fd_ < 0;
    if (fd_ < 0) {
        temporary_.clear();
        return false;
    }
    // Held while it is written, so that no running program takes it for the
    // leftover of a save that was killed.
    ::flock(fd_, LOCK_EX | LOCK_NB);
    // Keep the permissions of the file being replaced (mkostemp makes 0600):
    // of that file itself, not of what a link there points to, and only its
    // read, write and execute bits (a new file never becomes set-user-ID).
    struct stat old {};
    if (::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd_, old.st_mode & 0777);
    else if (newFileMode)
        ::fchmod(fd_, static_cast<mode_t>(*newFileMode & 0777));
    else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd_, 0666 & ~mask);
    }
    return true;
}

bool AtomicOutputFile::write(const void* bytes, std::size_t size)
{
    if (fd_ < 0 || failed_)
        return false;
    const char* data = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t count = ::write(fd_, data, size);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            failed_ = true;
            return false;
        }
        data += count;
        size -= static_cast<std::size_t>(count);
    }
    return true;
}

bool AtomicOutputFile::commit(FileLock* keep)
{
    if (fd_ < 0)
        return false;
    const bool synced = !failed_ && ::fsync(fd_) == 0;
    // A kept lock stays with the open file, which the rename does not change.
    FileLock lock;
    lock.fd_ = std::exchange(fd_, -1);
    const bool closed = keep != nullptr || ::close(std::exchange(lock.fd_, -1)) == 0;
    if (!synced || !closed || ::rename(temporary_.c_str(), target_.c_str()) != 0) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
        failed_ = true;
        return false;
    }
    temporary_.clear();
    if (keep)
        *keep = std::move(lock);
    // The rename itself must reach the disk too.
    const fs::path folder = target_.parent_path().empty() ? fs::path(".") : target_.parent_path();
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

void AtomicOutputFile::discard()
{
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

bool isOwnRegularFile(const fs::path& file)
{
    struct stat status {};
    return ::lstat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::getuid();
}

bool isHeldByLiveProcess(const fs::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

std::optional<std::string> savedTargetName(std::string_view name)
{
    if (name.size() <= kTemporaryMark.size() + kRandomLength || !isRandomPart(name.substr(name.size() - kRandomLength)))
        return std::nullopt;
    const std::string_view rest = name.substr(0, name.size() - kRandomLength);
    if (!rest.ends_with(kTemporaryMark))
        return std::nullopt;
    return std::string(rest.substr(0, rest.size() - kTemporaryMark.size()));
}

int removeStaleTemporaries(const fs::path& folder, const std::function<bool(std::string_view)>& isTarget)
{
    int removed = 0;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path file = it->path();
        const auto target = savedTargetName(file.filename().string());
        if (!target || !isTarget(*target) || !isOwnRegularFile(file) || isHeldByLiveProcess(file))
            continue;
        std::error_code timeError;
        const auto changed = fs::last_write_time(file, timeError);
        if (timeError || fs::file_time_type::clock::now() - changed < kStaleAfter)
            continue;
        std::error_code removeError;
        if (fs::remove(file, removeError))
            ++removed;
    }
    return removed;
}

bool ensurePrivateFolder(const fs::path& folder)
{
    fs::path partial;
    for (const fs::path& part : folder) {
        partial /= part;
        ::mkdir(partial.c_str(), 0700);
    }
    // A folder of ours that others may reach (made by hand, or under another
    // umask) is closed; one that is not ours, or a link, is left as it is.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        struct stat status {};
        if (::fstat(fd, &status) == 0 && status.st_uid == ::getuid() && (status.st_mode & 077) != 0)
            ::fchmod(fd, 0700);
        ::close(fd);
    }
    return isPrivateFolder(folder);
}

bool isPrivateFolder(const fs::path& folder)
{
    struct stat status {};
    return ::lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::getuid()
        && (status.st_mode & 077) == 0;
}

} // namespace platform
