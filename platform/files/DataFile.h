#pragma once

// Files of documents: read in pieces from a regular file, written through a
// temporary file beside the target that replaces it only once it is complete,
// so a failed save leaves the old file as it was.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A regular file opened for reading. Opening never blocks (a FIFO or device in
// place of the file is refused).
class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool open(const std::filesystem::path& file);
    bool isOpen() const { return fd_ >= 0; }
    // The size of the open file in bytes; 0 when none is open.
    std::uint64_t size() const;
    // Up to `size` bytes; 0 at the end of the file, -1 on a read error.
    long read(void* buffer, std::size_t size);
    void close();

private:
    int fd_ = -1;
};

// A lock that this process holds on a file while the object lives, which
// tells every running program that the file is in use (isHeldByLiveProcess).
// The lock goes with the process: a crash releases it.
class FileLock {
public:
    FileLock() = default;
    ~FileLock() { release(); }
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return fd_ >= 0; }
    void release();

private:
    friend class AtomicOutputFile;
    int fd_ = -1;
};

// A file being saved. The bytes go to a temporary file in the target's folder
// (the target's name, ".~" and six random characters), locked from its making
// until it is renamed or removed; commit() flushes it to disk and renames it
// over the target. Destroying an uncommitted file removes the temporary file
// and leaves the target untouched. Making one first removes the temporaries
// of the same target that killed saves left.
class AtomicOutputFile {
public:
    AtomicOutputFile() = default;
    ~AtomicOutputFile();
    AtomicOutputFile(const AtomicOutputFile&) = delete;
    AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

    // Creates the temporary file; false when the folder cannot take it, or
    // when the target exists and may not be written (a read-only file is not
    // replaced). A replaced target keeps its own permission bits (a
    // link in its place lends none); a new one gets `newFileMode`, or the
    // usual mode under the user's umask when none is given.
    bool create(const std::filesystem::path& target, std::optional<unsigned> newFileMode = std::nullopt);
    bool isOpen() const { return fd_ >= 0; }
    // False once any write failed; later writes are then ignored.
    bool write(const void* bytes, std::size_t size);
    bool failed() const { return failed_; }
    // The system's error number of the first failure (create, write or
    // commit); 0 while nothing failed.
    int errorNumber() const { return error_; }
    // Replaces the target by the written file; false (target untouched) when
    // any write failed or the file could not be completed. With `keep`, the
    // lock of the written file passes to it and stays on the target, with no
    // moment in which the new target is not held.
    bool commit(FileLock* keep = nullptr);
    // Drops what was written; the target stays as it was.
    void discard();

private:
    int fd_ = -1;
    bool failed_ = false;
    int error_ = 0;
    std::filesystem::path target_;
    std::string temporary_;
};

// True when the file (not followed through a symbolic link) is a regular file
// owned by the user running the program.
bool isOwnRegularFile(const std::filesystem::path& file);

// True when a running program (this one included) holds a lock on the file:
// a save in progress, or a backup its program is still keeping.
bool isHeldByLiveProcess(const std::filesystem::path& file);

// The name of the file that `name` is the temporary file of (a save's
// temporary is the target's name, ".~" and six random characters); nothing
// when `name` is no such temporary.
std::optional<std::string> savedTargetName(std::string_view name);

// Removes the temporary files in `folder` that saves killed in the middle
// left behind, for the targets whose names `isTarget` accepts: only our own
// regular files that no running program holds. A save holds its temporary
// from the moment it makes it until it has renamed it, so a save in progress,
// here or in another running program, is never touched. Answers the number
// removed.
int removeStaleTemporaries(const std::filesystem::path& folder,
                           const std::function<bool(std::string_view targetName)>& isTarget);
// The same for the temporaries of one file, beside it.
int removeStaleTemporariesOf(const std::filesystem::path& target);

// Creates the folder and its missing parents with mode 0700, and closes the
// folder to others when it is this user's and open; true when the folder
// exists afterwards, belongs to this user and is open to nobody else.
bool ensurePrivateFolder(const std::filesystem::path& folder);

// True when the folder (not followed through a link) belongs to this user and
// is open to nobody else.
bool isPrivateFolder(const std::filesystem::path& folder);

} // namespace platform
