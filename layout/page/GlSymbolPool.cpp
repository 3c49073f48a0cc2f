#include "layout/page/GlSymbolPool.h"

void GlSymbolPool::rewind()
{
    if (m_free.size() != slotCount())
        return;
    m_free.clear();
    for (std::size_t c = m_chunks.size(); c-- > 0;)
        for (std::size_t i = kChunkSlots; i-- > 0;)
            m_free.push_back(&m_chunks[c][i]);
}

void GlSymbolPool::grow()
{
    m_chunks.push_back(std::make_unique_for_overwrite<Slot[]>(kChunkSlots));
    Slot* chunk = m_chunks.back().get();
    m_free.reserve(m_free.size() + kChunkSlots);
    // Handed out from the chunk's start, so that a line's symbols lie together.
    for (std::size_t i = kChunkSlots; i-- > 0;)
        m_free.push_back(&chunk[i]);
}
