#include "platform/shm/SharedMemory.h"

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

} // namespace

std::string SharedMemory::nameForUser(const std::string& base)
{
    return "/" + base + "." + std::to_string(static_cast<unsigned long>(getuid()));
}

bool SharedMemory::remove(const std::string& name)
{
    return shm_unlink(name.c_str()) == 0;
}

std::unique_ptr<SharedMemory> SharedMemory::open(const std::string& name, std::size_t size,
                                                 std::string* error)
{
    std::unique_ptr<SharedMemory> block(new SharedMemory());
    block->m_name = name;
    block->m_fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (block->m_fd < 0) {
        setError(error, describe("shm_open"));
        return nullptr;
    }
    // A block of this name that another user made, or that others may reach,
    // is not ours to trust.
    struct stat st {};
    if (fstat(block->m_fd, &st) != 0 || st.st_uid != getuid() || (st.st_mode & 077) != 0) {
        setError(error, "shared memory " + name + " is not private to this user");
        return nullptr;
    }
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
