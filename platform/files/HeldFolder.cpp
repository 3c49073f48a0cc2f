#include "platform/files/HeldFolder.h"

#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace platform {

namespace {

constexpr int kFolderCreateTries = 8;
constexpr std::size_t kFolderRandomLength = 6;

} // namespace

bool HeldFolder::create(const fs::path& parent, std::string_view prefix)
{
    remove();
    for (int attempt = 0; attempt < kFolderCreateTries; ++attempt) {
        std::string pattern = (parent / (std::string(prefix) + "XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
            return false;
        const int fd = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            ::rmdir(pattern.c_str());
            return false;
        }
        // Held from here on. A program that found the folder before the lock
        // took it for a killed run's and removed it: then it is made again.
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        struct stat status {};
        if (::fstat(fd, &status) == 0 && status.st_nlink > 0) {
            path_ = pattern;
            fd_ = fd;
            return true;
        }
        ::close(fd);
    }
    return false;
}

void HeldFolder::remove()
{
    if (!path_.empty()) {
        // Removed before it is unlocked, so that nobody takes it for stale.
        std::error_code error;
        fs::remove_all(path_, error);
        path_.clear();
    }
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
}

int removeStaleFolders(const fs::path& parent, std::string_view prefix)
{
    int removed = 0;
    std::error_code error;
    for (fs::directory_iterator it(parent, error), end; !error && it != end; it.increment(error)) {
        const fs::path folder = it->path();
        const std::string name = folder.filename().string();
        if (name.size() != prefix.size() + kFolderRandomLength || !name.starts_with(prefix))
            continue;
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat status {};
        if (::fstat(fd, &status) == 0 && status.st_uid == ::getuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // Removed while it is locked: a run making it meanwhile waits and
            // then makes another.
            std::error_code removeError;
            if (fs::remove_all(folder, removeError) > 0 && !removeError)
                ++removed;
        }
        ::close(fd);
    }
    return removed;
}

} // namespace platform
