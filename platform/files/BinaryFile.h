#pragma once

// Whole binary files read with a size limit and written atomically: the
// bytes go to a temporary file beside the target, which is renamed over the
// target only after a complete write, so a failed save leaves the old file.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace platform {

enum class FileRead { Ok, Missing, Unreadable, TooLarge };

// Reads a regular file of at most maxSize bytes. A FIFO or device in place of
// the file is refused rather than waited on.
FileRead readBinaryFile(const std::filesystem::path& file, std::uintmax_t maxSize, std::vector<std::uint8_t>& out);

// True when the file now holds exactly these bytes; false leaves it untouched.
// A replaced file keeps its mode; a new one gets `newFileMode`.
bool writeBinaryFileAtomic(
    const std::filesystem::path& file, std::span<const std::uint8_t> bytes, unsigned newFileMode = 0644);

} // namespace platform
