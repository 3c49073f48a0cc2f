/*
 * Keeps a locked file for each running save, holding the path of the save's target, so that a
 * later start can clean up beside a target whose save was killed. The constructor writes the note
 * and keeps its descriptor open, since the lock lasts only as long as that; the destructor deletes
 * the note. The scan takes the lock as the sign of life: a note it can lock has no running save,
 * so its target's temporaries go first and then the note.
 */
#include "platform/files/SaveNote.h"

#include "platform/files/DataFile.h"
#include "platform/paths/Paths.h"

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

constexpr const char* kNotePrefix = "save-";
constexpr int kNoteCreateTries = 8;
// A note holds one path.
constexpr std::size_t kMaxNoteBytes = 16 * 1024;

bool writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t count = ::write(fd, text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        done += static_cast<std::size_t>(count);
    }
    return true;
}

std::string readNote(int fd)
{
    std::string text;
    char block[4096];
    // Text that reaches the limit may be cut short, so the caller refuses it.
    while (text.size() < kMaxNoteBytes) {
        const ssize_t count = ::read(fd, block, sizeof block);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        text.append(block, static_cast<std::size_t>(count));
    }
    return text;
}

} // namespace

fs::path saveNotesFolder()
{
    return userDataFolder() / "saves";
}

SaveNote::SaveNote(const fs::path& target)
{
    const fs::path folder = saveNotesFolder();
    if (!ensurePrivateFolder(folder))
        return;
    // Absolute, because the program that reads the note may start in another working directory.
    const std::string text = fs::absolute(target).string();
    for (int attempt = 0; attempt < kNoteCreateTries; ++attempt) {
        // Built anew for each try, as mkostemp overwrites the X's in place.
        std::string pattern = (folder / (std::string(kNotePrefix) + "XXXXXX")).string();
        const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0)
            return;
        // Held before it says anything; one found empty and removed by a
        // starting program meanwhile is made again.
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        struct stat status {};
        // A link count of 0 means that a scan unlinked the note before this lock was gained.
        if (::fstat(fd, &status) == 0 && status.st_nlink > 0) {
            if (!writeAll(fd, text)) {
                ::unlink(pattern.c_str());
                ::close(fd);
                return;
            }
            path_ = pattern;
            fd_ = fd;
            return;
        }
        ::close(fd);
    }
}

SaveNote::~SaveNote()
{
    // Unlinked while still locked, so that no scan takes a finished save's note for a killed
    // one's.
    if (!path_.empty())
        ::unlink(path_.c_str());
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
}

int removeTemporariesOfKilledSaves()
{
    int removed = 0;
    const fs::path folder = saveNotesFolder();
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path note = it->path();
        if (!note.filename().string().starts_with(kNotePrefix) || !isOwnRegularFile(note))
            continue;
        const int fd = ::open(note.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            const std::string target = readNote(fd);
            // An empty note names no target and is just removed.
            if (!target.empty() && target.size() < kMaxNoteBytes)
                removed += removeStaleTemporariesOf(target);
            ::unlink(note.c_str());
        }
        ::close(fd);
    }
    return removed;
}

} // namespace platform
