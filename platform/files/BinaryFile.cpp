/*
 * Reads a whole regular file into memory under a size limit, and replaces a file through
 * AtomicOutputFile.
 */
#include "platform/files/BinaryFile.h"

#include "platform/files/DataFile.h"
#include "platform/files/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

FileRead readBinaryFile(const std::filesystem::path& file, std::uintmax_t maxSize, std::vector<std::uint8_t>& out)
{
    out.clear();
    // O_NONBLOCK lets opening a FIFO that has no writer return at once, so that the regular-file
    // check below can refuse it.
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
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
        // Checked again because the file can grow after fstat. Exactly maxSize bytes still pass;
        // on failure out keeps what was read so far.
        if (out.size() + static_cast<std::size_t>(count) > maxSize)
            return FileRead::TooLarge;
        out.insert(out.end(), buffer, buffer + count);
    }
    return FileRead::Ok;
}

bool writeBinaryFileAtomic(
    const std::filesystem::path& file, std::span<const std::uint8_t> bytes, unsigned newFileMode)
{
    AtomicOutputFile out;
    // The first step that fails stops the chain, and the destructor of out then discards the
    // temporary file.
    return out.create(file, newFileMode) && out.write(bytes.data(), bytes.size()) && out.commit();
}

} // namespace platform
