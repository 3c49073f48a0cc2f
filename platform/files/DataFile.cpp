#include "platform/files/DataFile.h"

#include <algorithm>
#include <cerrno>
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
// A save whose new temporary was taken away before it could lock it makes
// another; this many tries end the save.
constexpr int kCreateTries = 8;

bool isRandomPart(std::string_view text)
{
    return text.size() == kRandomLength && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

void lockWaiting(int fd)
{
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

// Removes the file unless a running program holds it. The file is removed
// while we hold its lock, so a save that has made it and not yet locked it
// finds it gone once it gets the lock (and makes another), and a save that
// holds it is never touched.
bool removeIfUnheld(const fs::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool removed = false;
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::getuid()
        && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(file.c_str(), &named) == 0
        && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
        removed = ::unlink(file.c_str()) == 0;
    ::close(fd);
    return removed;
}

fs::path folderOf(const fs::path& file)
{
    return file.parent_path().empty() ? fs::path(".") : file.parent_path();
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

namespace {

// A file that exists and may not be written: it is not replaced, even where
// the folder would allow it. A file without any write permission counts as
// read-only for every user, the superuser too.
bool isReadOnly(const fs::path& target)
{
    struct stat status {};
    if (::stat(target.c_str(), &status) != 0)
        return false;
    return ::access(target.c_str(), W_OK) != 0 || (S_ISREG(status.st_mode) && (status.st_mode & 0222) == 0);
}

} // namespace

AtomicOutputFile::~AtomicOutputFile()
{
    discard();
}

bool AtomicOutputFile::create(const fs::path& target, std::optional<unsigned> newFileMode)
{
    discard();
    target_ = target;
    failed_ = true;
    error_ = 0;
    if (isReadOnly(target)) {
        error_ = EACCES;
        return false;
    }
    removeStaleTemporariesOf(target);
    for (int attempt = 0; attempt < kCreateTries && fd_ < 0; ++attempt) {
        temporary_ = target.string() + std::string(kTemporaryMark) + "XXXXXX";
        const int fd = ::mkostemp(temporary_.data(), O_CLOEXEC);
        if (fd < 0) {
            error_ = errno;
            temporary_.clear();
            return false;
        }
        // Held from here until the rename, so that no running program takes
        // it for the leftover of a save that was killed. Another program that
        // found it before the lock may have removed it: then it is made again.
        lockWaiting(fd);
        struct stat status {};
        if (::fstat(fd, &status) == 0 && status.st_nlink > 0) {
            fd_ = fd;
        } else {
            ::close(fd);
            temporary_.clear();
        }
    }
    if (fd_ < 0) {
        error_ = EAGAIN;
        return false;
    }
    failed_ = false;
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
            error_ = count < 0 ? errno : ENOSPC;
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
    // The file is renamed while it is still locked: unlocked under its
    // temporary name it would look like the leftover of a killed save. Once
    // it is on the disk, closing it can lose nothing.
    FileLock lock;
    lock.fd_ = std::exchange(fd_, -1);
    if (failed_ || ::fsync(lock.fd_) != 0 || ::rename(temporary_.c_str(), target_.c_str()) != 0) {
        if (error_ == 0)
            error_ = errno != 0 ? errno : EIO;
        ::unlink(temporary_.c_str());
        temporary_.clear();
        failed_ = true;
        return false;
    }
    temporary_.clear();
    // A kept lock stays with the open file, which the rename does not change.
    if (keep)
        *keep = std::move(lock);
    lock.release();
    // The rename itself must reach the disk too.
    const fs::path folder = folderOf(target_);
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

void AtomicOutputFile::discard()
{
    // Removed before it is unlocked, like every temporary.
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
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
        if (target && isTarget(*target) && removeIfUnheld(file))
            ++removed;
    }
    return removed;
}

int removeStaleTemporariesOf(const fs::path& target)
{
    const std::string targetName = target.filename().string();
    return removeStaleTemporaries(folderOf(target), [&](std::string_view name) { return name == targetName; });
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
