#pragma once

// The storage of staff marks and their primitives, kept from one relayout to
// the next: a relayout lets go of every mark and makes as many again, so the
// blocks are recycled by size instead of going through the allocator one
// mark at a time, and the marks of a line lie together. Each thread has its
// own pool; it gives its memory back once no mark grid is alive and no block
// is in use. A mark taken from the pool may outlive the layout that made it
// (a shared_ptr held anywhere stays valid).
//
// A relayout takes and hands back tens of thousands of blocks, so taking and
// handing back are inline: with the size known where a mark or a primitive is
// made, a block costs a few instructions. Everything else is out of line.

#include <array>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// Under the address sanitizer a block waiting in the pool is poisoned, so a
// mark used after its last holder let go is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define GL_MARK_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GL_MARK_POOL_ASAN 1
#endif
#endif

#ifdef GL_MARK_POOL_ASAN
#include <sanitizer/asan_interface.h>
#endif

class GlMarkPool {
public:
    // A block of at least the given bytes, aligned for any mark; throws
    // std::bad_alloc when memory runs out.
    static void* allocate(std::size_t bytes)
    {
        GlMarkPool* pool = t_pool;
        if (pool && bytes - 1 < kLargest)
            return pool->take(rounded(bytes));
        return allocateElsewhere(bytes);
    }
    // Hands back a block taken with the same size.
    static void deallocate(void* block, std::size_t bytes) noexcept
    {
        GlMarkPool* pool = t_pool;
        if (pool && block && bytes - 1 < kLargest)
            pool->give(block, rounded(bytes));
        else
            deallocateElsewhere(block, bytes);
    }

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

    // A block waiting in the pool holds the link to the next one of its size.
    struct FreeBlock {
        FreeBlock* next;
    };

    static constexpr std::size_t rounded(std::size_t bytes) { return (bytes + kGrain - 1) & ~(kGrain - 1); }
    static void poison([[maybe_unused]] void* block, [[maybe_unused]] std::size_t bytes) noexcept
    {
#ifdef GL_MARK_POOL_ASAN
        ASAN_POISON_MEMORY_REGION(block, bytes);
#endif
    }
    static void unpoison([[maybe_unused]] void* block, [[maybe_unused]] std::size_t bytes) noexcept
    {
#ifdef GL_MARK_POOL_ASAN
        ASAN_UNPOISON_MEMORY_REGION(block, bytes);
#endif
    }

    static GlMarkPool* local();
    // The thread's pool made on first use (null once it is destroyed).
    static GlMarkPool* makeLocal();
    // The sizes the pool does not keep, and every block while the thread
    // has no pool: made on first use, given to the allocator once gone.
    static void* allocateElsewhere(std::size_t bytes);
    static void deallocateElsewhere(void* block, std::size_t bytes) noexcept;

    void* take(std::size_t bytes)
    {
        FreeBlock*& free = m_free[bytes / kGrain - 1];
        void* block = nullptr;
        if (free) {
            block = free;
            unpoison(block, bytes);
            free = free->next;
        } else if (static_cast<std::size_t>(m_end - m_cursor) >= bytes) {
            block = m_cursor;
            m_cursor += bytes;
            unpoison(block, bytes);
        } else {
            block = takeFromNextChunk(bytes);
        }
        ++m_live;
        return block;
    }
    void give(void* block, std::size_t bytes) noexcept
    {
        FreeBlock*& free = m_free[bytes / kGrain - 1];
        free = ::new (block) FreeBlock{free};
        poison(block, bytes);
        if (--m_live == 0)
            releaseIfUnused();
    }
    void* takeFromNextChunk(std::size_t bytes);
    void releaseIfUnused() noexcept;
    void rewind() noexcept;

    // The thread's pool once made, until it is destroyed: read inline by
    // every mark and primitive taken or handed back.
    static inline thread_local constinit GlMarkPool* t_pool = nullptr;

    std::array<FreeBlock*, kLargest / kGrain> m_free{};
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
