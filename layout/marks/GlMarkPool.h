#pragma once

// The storage of staff marks and their primitives, kept from one relayout to
// the next: a relayout lets go of every mark and makes as many again, so the
// blocks are recycled by size instead of going through the allocator one
// mark at a time, and the marks of a line lie together. Each thread has its
// own pool; it gives its memory back once no mark grid is alive and no block
// is in use. A mark taken from the pool may outlive the layout that made it
// (a shared_ptr held anywhere stays valid).

#include <array>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

class GlMarkPool {
public:
    // A block of at least the given bytes, aligned for any mark; throws
    // std::bad_alloc when memory runs out.
    static void* allocate(std::size_t bytes);
    // Hands back a block taken with the same size.
    static void deallocate(void* block, std::size_t bytes) noexcept;

    // A mark grid holds the pool's storage while it lives, so that the blocks
    // wait for the next relayout instead of going back to the allocator.
    static void addUser();
    static void removeUser();

    // The blocks in use and the bytes the thread's pool holds.
    static std::size_t liveBlocks();
    static std::size_t reservedBytes();

    GlMarkPool() = default;
    ~GlMarkPool();
    GlMarkPool(const GlMarkPool&) = delete;
    GlMarkPool& operator=(const GlMarkPool&) = delete;

private:
    static constexpr std::size_t kGrain = 16;
    static constexpr std::size_t kLargest = 512;
    static constexpr std::size_t kChunkBytes = 64 * 1024;

    static GlMarkPool* local();
    // The thread's pool made on first use (null once it is destroyed).
    static GlMarkPool* makeLocal();
    void* take(std::size_t bytes);
    void give(void* block, std::size_t bytes) noexcept;
    void releaseIfUnused() noexcept;
    void rewind() noexcept;

    std::array<std::vector<void*>, kLargest / kGrain> m_free;
    std::vector<std::unique_ptr<std::byte[]>> m_chunks;
    std::byte* m_cursor = nullptr;
    std::byte* m_end = nullptr;
    // The chunk the cursor moves to when the current one is full.
    std::size_t m_nextChunk = 0;
    std::size_t m_live = 0;
    int m_users = 0;
};

// The allocator of pooled marks, for std::allocate_shared.
template <class T>
struct GlMarkAllocator {
    using value_type = T;

    GlMarkAllocator() = default;
    template <class U>
    GlMarkAllocator(const GlMarkAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n) { return static_cast<T*>(GlMarkPool::allocate(n * sizeof(T))); }
    void deallocate(T* block, std::size_t n) noexcept { GlMarkPool::deallocate(block, n * sizeof(T)); }

    template <class U>
    bool operator==(const GlMarkAllocator<U>&) const noexcept
    {
        return true;
    }
};

// A new mark of class T in the pool's storage.
template <class T, class... Args>
std::shared_ptr<T> makePooledMark(Args&&... args)
{
    return std::allocate_shared<T>(GlMarkAllocator<T>{}, std::forward<Args>(args)...);
}
