#pragma once

// A named block of memory shared by every process of the user that opens it:
// a file of mode 0600 in the user's private runtime folder, mapped by each
// process. No other user can make, take or replace a block there, so no
// other user can plant one or keep the user from having one; a file at the
// name that is not a private block of this user (a link, a loose mode) is
// never trusted but replaced by a new block. The block is reserved whole and
// backed lazily: commit() makes a range really available, so that running
// out of memory is an error code and never a fault on first touch.
//
// Every process that has the block open holds a shared "attached" lock on it,
// released by the system when the process ends, also when it crashes. A
// process that opens the block while no other holds it knows the content is
// stale (left by processes that are gone) and is handed a cleared block.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

class SharedMemory {
public:
    // Creates or joins the block `name` (a plain name, with or without a
    // leading "/") of `size` bytes. Null when it cannot be had; *error then
    // says why.
    static std::unique_ptr<SharedMemory> open(const std::string& name, std::size_t size,
                                              std::string* error = nullptr);

    // The name of the user's block `base`: the runtime folder is the user's
    // own, so users never share or collide.
    static std::string nameForUser(const std::string& base);

    // Removes the name; processes that have the block open keep their mapping.
    static bool remove(const std::string& name);

    ~SharedMemory();
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    std::uint8_t* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    const std::string& name() const { return m_name; }

    // True when no other process had the block open: its content is all zero
    // (a new block, or a stale one that was cleared).
    bool isFresh() const { return m_fresh; }

    // Backs [offset, offset + length) with memory; false when the system has none.
    bool commit(std::size_t offset, std::size_t length);

    // Exclusion between the threads and processes that change shared
    // structures of the block (BasicLockable). A thread that holds it may take
    // it again at no cost, so that a bulk operation takes the file lock once.
    void lock();
    void unlock();

private:
    SharedMemory() = default;

    std::string m_name;
    int m_fd = -1;
    std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    bool m_fresh = false;
    std::mutex m_threadMutex;  // file locks do not exclude threads sharing one descriptor
    std::atomic<std::thread::id> m_owner{};
    int m_depth = 0;  // times the owner took the lock
};

} // namespace platform
