#include "layout/marks/GlMarkPool.h"

namespace {

// Set once the thread's pool is destroyed: blocks handed back after that (by
// a mark that outlived its thread's pool) are left alone.
thread_local bool t_poolGone = false;

} // namespace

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
            unpoison(chunk.get(), kChunkBytes);
}

void* GlMarkPool::allocateElsewhere(std::size_t bytes)
{
    GlMarkPool* pool = local();
    if (!pool || bytes == 0 || bytes > kLargest)
        return ::operator new(bytes);
    return pool->take(rounded(bytes));
}

void GlMarkPool::deallocateElsewhere(void* block, std::size_t bytes) noexcept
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

void* GlMarkPool::takeFromNextChunk(std::size_t bytes)
{
    if (m_nextChunk == m_chunks.size()) {
        m_chunks.push_back(std::make_unique_for_overwrite<std::byte[]>(kChunkBytes));
        poison(m_chunks.back().get(), kChunkBytes);
    }
    m_cursor = m_chunks[m_nextChunk++].get();
    m_end = m_cursor + kChunkBytes;
    void* block = m_cursor;
    m_cursor += bytes;
    unpoison(block, bytes);
    return block;
}

void GlMarkPool::releaseIfUnused() noexcept
{
    if (m_live != 0)
        return;
    if (m_users > 0) {
        rewind();
        return;
    }
    m_free.fill(nullptr);
    for (auto& chunk : m_chunks)
        unpoison(chunk.get(), kChunkBytes);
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
    m_free.fill(nullptr);
    m_nextChunk = 0;
    m_cursor = nullptr;
    m_end = nullptr;
}
