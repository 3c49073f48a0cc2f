#include "platform/files/BinaryFile.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd)
        : fd_(fd)
    {
    }
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

private:
    int fd_;
};

bool writeAll(int fd, std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        const ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        bytes = bytes.subspan(static_cast<std::size_t>(count));
    }
    return true;
}

// A new file gets the usual mode of user documents; a replaced one keeps its own.
mode_t modeFor(const std::filesystem::path& file)
{
    struct stat status {};
    if (::stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode))
        return status.st_mode & 07777;
    return 0644;
}

} // namespace

FileRead readBinaryFile(const std::filesystem::path& file, std::uintmax_t maxSize, std::vector<std::uint8_t>& out)
{
    out.clear();
    Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid())
        return errno == ENOENT ? FileRead::Missing : FileRead::Unreadable;
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return FileRead::Unreadable;
    if (static_cast<std::uintmax_t>(status.st_size) > maxSize)
        return FileRead::TooLarge;
    out.reserve(static_cast<std::size_t>(status.st_size));
    std::uint8_t buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return FileRead::Unreadable;
        if (count == 0)
            break;
        if (out.size() + static_cast<std::size_t>(count) > maxSize)
            return FileRead::TooLarge;
        out.insert(out.end(), buffer, buffer + count);
    }
    return FileRead::Ok;
}

bool writeBinaryFileAtomic(const std::filesystem::path& file, std::span<const std::uint8_t> bytes)
{
    std::string temporary = file.string() + ".XXXXXX";
    Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd.valid())
        return false;
    const bool written = ::fchmod(fd.get(), modeFor(file)) == 0 && writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    if (!fd.close() || !written || ::rename(temporary.c_str(), file.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    Descriptor folder(::open(file.parent_path().empty() ? "." : file.parent_path().c_str(),
        O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.valid())
        ::fsync(folder.get());
    return true;
}

} // namespace platform
