#include "layout/marks/GlMarkPool.h"

#include <new>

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
#define GL_POISON(block, bytes) ASAN_POISON_MEMORY_REGION(block, bytes)
#define GL_UNPOISON(block, bytes) ASAN_UNPOISON_MEMORY_REGION(block, bytes)
#else
#define GL_POISON(block, bytes) ((void)(block), (void)(bytes))
#define GL_UNPOISON(block, bytes) ((void)(block), (void)(bytes))
#endif

namespace {

// Set once the thread's pool is destroyed: blocks handed back after that (by
// a mark that outlived its thread's pool) are left alone.
thread_local bool t_poolGone = false;
// The thread's pool once made, until it is destroyed: read without the guard
// of the pool's own thread-local construction, as every mark and element
// asks for it.
thread_local GlMarkPool* t_pool = nullptr;

std::size_t rounded(std::size_t bytes)
{
    return (bytes + 15) & ~static_cast<std::size_t>(15);
}

} // namespace

// Every mark and element taken or handed back asks for the pool: the pool
// made is found inline, the first use of a thread makes it out of line.
GlMarkPool* GlMarkPool::local()
{
    return t_pool ? t_pool : makeLocal();
}

GlMarkPool* GlMarkPool::makeLocal()
{
    if (t_poolGone)
        return nullptr;
    thread_local GlMarkPool pool;
    t_pool = &pool;
    return t_pool;
}

GlMarkPool::~GlMarkPool()
{
    t_poolGone = true;
    t_pool = nullptr;
    // Marks still alive keep their blocks: the chunks are left to them.
    if (m_live != 0)
        for (auto& chunk : m_chunks)
            static_cast<void>(chunk.release());
    else
        for (auto& chunk : m_chunks)
            GL_UNPOISON(chunk.get(), kChunkBytes);
}

void* GlMarkPool::allocate(std::size_t bytes)
{
    GlMarkPool* pool = local();
    if (!pool || bytes == 0 || bytes > kLargest)
        return ::operator new(bytes);
    return pool->take(rounded(bytes));
}

void GlMarkPool::deallocate(void* block, std::size_t bytes) noexcept
{
    if (!block)
        return;
    if (bytes == 0 || bytes > kLargest) {
        ::operator delete(block);
        return;
    }
    if (GlMarkPool* pool = local())
        pool->give(block, rounded(bytes));
}

void GlMarkPool::addUser()
{
    if (GlMarkPool* pool = local())
        ++pool->m_users;
}

void GlMarkPool::removeUser()
{
    if (GlMarkPool* pool = local()) {
        --pool->m_users;
        pool->releaseIfUnused();
    }
}

std::size_t GlMarkPool::liveBlocks()
{
    const GlMarkPool* pool = local();
    return pool ? pool->m_live : 0;
}

std::size_t GlMarkPool::reservedBytes()
{
    const GlMarkPool* pool = local();
    return pool ? pool->m_chunks.size() * kChunkBytes : 0;
}

void* GlMarkPool::take(std::size_t bytes)
{
    std::vector<void*>& free = m_free[bytes / kGrain - 1];
    void* block = nullptr;
    if (!free.empty()) {
        block = free.back();
        free.pop_back();
    } else {
        if (m_cursor == nullptr || static_cast<std::size_t>(m_end - m_cursor) < bytes) {
            if (m_nextChunk == m_chunks.size()) {
                m_chunks.push_back(std::make_unique_for_overwrite<std::byte[]>(kChunkBytes));
                GL_POISON(m_chunks.back().get(), kChunkBytes);
            }
            m_cursor = m_chunks[m_nextChunk++].get();
            m_end = m_cursor + kChunkBytes;
        }
        block = m_cursor;
        m_cursor += bytes;
    }
    GL_UNPOISON(block, bytes);
    ++m_live;
    return block;
}

void GlMarkPool::give(void* block, std::size_t bytes) noexcept
{
    GL_POISON(block, bytes);
    --m_live;
    std::vector<void*>& free = m_free[bytes / kGrain - 1];
    try {
        free.push_back(block);
    } catch (const std::bad_alloc&) {
        // The block is lost to the pool until its chunk is released.
    }
    if (m_live == 0)
        releaseIfUnused();
}

void GlMarkPool::releaseIfUnused() noexcept
{
    if (m_live != 0)
        return;
    if (m_users > 0) {
        rewind();
        return;
    }
    for (std::vector<void*>& free : m_free)
        std::vector<void*>().swap(free);
    for (auto& chunk : m_chunks)
        GL_UNPOISON(chunk.get(), kChunkBytes);
    m_chunks.clear();
    m_chunks.shrink_to_fit();
    m_cursor = nullptr;
    m_end = nullptr;
    m_nextChunk = 0;
}

void GlMarkPool::rewind() noexcept
{
    // Every block is back: the next relayout takes its marks from the start
    // of the first chunk on, in the order it makes them, instead of from the
    // free lists in the order the last layout let go of them.
    for (std::vector<void*>& free : m_free)
        free.clear();
    m_nextChunk = 0;
    m_cursor = nullptr;
    m_end = nullptr;
}
