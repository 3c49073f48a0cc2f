#include "platform/shm/SharedMemory.h"

#include "platform/paths/Paths.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Byte-range locks (open-file-description locks, released when the last
// descriptor of the opening closes, so a crashed process releases them):
// byte 0 serialises opening and closing, byte 1 is held shared by every
// process attached, byte 2 guards changes of shared structures.
constexpr off_t OpenLockByte = 0;
constexpr off_t AttachLockByte = 1;
constexpr off_t ChangeLockByte = 2;

bool rangeLock(int fd, off_t byte, short type, bool wait)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = 1;
    for (;;) {
        if (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

std::string describe(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

void setError(std::string* error, std::string text)
{
    if (error)
        *error = std::move(text);
}

// The block's file in the runtime folder; empty for a name that is not a
// plain file name, or when the user has no private runtime folder.
std::filesystem::path blockFile(const std::string& name)
{
    const std::string plain = name.starts_with('/') ? name.substr(1) : name;
    if (plain.empty() || plain == "." || plain == ".." || plain.find('/') != std::string::npos)
        return {};
    const std::filesystem::path folder = runtimeFolder();
    return folder.empty() ? std::filesystem::path() : folder / plain;
}

bool isPrivateBlock(int fd)
{
    struct stat st {};
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

// The block's file, opened without following a link. A file there that is no
// private block of this user is not trusted: it is replaced by a new one
// (processes that still map the old one keep it to themselves).
int openBlockFile(const std::filesystem::path& file, std::string* error)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd >= 0 && isPrivateBlock(fd))
            return fd;
        if (fd < 0 && errno != ELOOP && errno != EACCES && errno != EPERM) {
            setError(error, describe("open"));
            return -1;
        }
        if (fd >= 0)
            close(fd);
        if (::unlink(file.c_str()) != 0 && errno != ENOENT) {
            setError(error, describe("unlink"));
            return -1;
        }
        fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST) {
            setError(error, describe("open"));
            return -1;
        }
        // Another process made the new block first: join it.
    }
    setError(error, "shared memory " + file.string() + " cannot be made private");
    return -1;
}

} // namespace

std::string SharedMemory::nameForUser(const std::string& base)
{
    return "/" + base;
}

bool SharedMemory::remove(const std::string& name)
{
    const std::filesystem::path file = blockFile(name);
    return !file.empty() && ::unlink(file.c_str()) == 0;
}

std::unique_ptr<SharedMemory> SharedMemory::open(const std::string& name, std::size_t size,
                                                 std::string* error)
{
    std::unique_ptr<SharedMemory> block(new SharedMemory());
    block->m_name = name;
    const std::filesystem::path file = blockFile(name);
    if (file.empty()) {
        setError(error, "no private runtime folder for shared memory " + name);
        return nullptr;
    }
    block->m_fd = openBlockFile(file, error);
    if (block->m_fd < 0)
        return nullptr;
    struct stat st {};
    if (!rangeLock(block->m_fd, OpenLockByte, F_WRLCK, true)) {
        setError(error, describe("lock"));
        return nullptr;
    }
    // Alone when the attached lock can be taken exclusively: nobody else uses
    // the block, so whatever it holds is stale.
    block->m_fresh = rangeLock(block->m_fd, AttachLockByte, F_WRLCK, false);
    bool ok = true;
    if (block->m_fresh) {
        ok = ftruncate(block->m_fd, 0) == 0 && ftruncate(block->m_fd, static_cast<off_t>(size)) == 0;
        if (!ok)
            setError(error, describe("ftruncate"));
    } else if (fstat(block->m_fd, &st) != 0 || static_cast<std::size_t>(st.st_size) < size) {
        // Measured again under the open lock: before it, a process that was
        // sizing the block could still have shown it empty.
        ok = false;
        setError(error, "shared memory " + name + " is smaller than expected");
    }
    if (ok)
        ok = rangeLock(block->m_fd, AttachLockByte, F_RDLCK, true);
    if (ok) {
        void* view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, block->m_fd, 0);
        if (view == MAP_FAILED) {
            ok = false;
            setError(error, describe("mmap"));
        } else {
            block->m_data = static_cast<std::uint8_t*>(view);
            block->m_size = size;
        }
    }
    rangeLock(block->m_fd, OpenLockByte, F_UNLCK, false);
    if (!ok)
        return nullptr;
    return block;
}

SharedMemory::~SharedMemory()
{
    if (m_data)
        munmap(m_data, m_size);
    if (m_fd >= 0)
        close(m_fd);
}

bool SharedMemory::commit(std::size_t offset, std::size_t length)
{
    if (offset > m_size || length > m_size - offset)
        return false;
    int rc = posix_fallocate(m_fd, static_cast<off_t>(offset), static_cast<off_t>(length));
    // A file system that cannot reserve ahead backs pages on first touch.
    return rc == 0 || rc == EOPNOTSUPP || rc == EINVAL;
}

void SharedMemory::lock()
{
    if (m_owner.load(std::memory_order_relaxed) == std::this_thread::get_id()) {
        ++m_depth;
        return;
    }
    m_threadMutex.lock();
    rangeLock(m_fd, ChangeLockByte, F_WRLCK, true);
    m_owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    m_depth = 1;
}

void SharedMemory::unlock()
{
    if (--m_depth > 0)
        return;
    m_owner.store(std::thread::id{}, std::memory_order_relaxed);
    rangeLock(m_fd, ChangeLockByte, F_UNLCK, false);
    m_threadMutex.unlock();
}

} // namespace platform
