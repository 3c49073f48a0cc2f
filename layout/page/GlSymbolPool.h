#pragma once

// The storage of a layout's placed symbols, kept from one relayout to the
// next: a relayout hands every placed symbol back and takes as many again,
// so the slots are reused instead of going through the allocator one symbol
// at a time. A symbol handed back is destroyed at once (unlinking its score
// symbol); only its slot waits for the next. The pool outlives every symbol
// taken from it (the layout declares it before its pages).

#include "layout/page/GlSymbol.h"

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

class GlSymbolPool;

// Hands a placed symbol back to its pool, or deletes it when it has none.
struct GlSymbolDeleter {
    GlSymbolPool* pool = nullptr;
    void operator()(GlSymbol* symbol) const;
};
using GlSymbolPtr = std::unique_ptr<GlSymbol, GlSymbolDeleter>;

class GlSymbolPool {
public:
    GlSymbolPool() = default;
    ~GlSymbolPool() = default;
    GlSymbolPool(const GlSymbolPool&) = delete;
    GlSymbolPool& operator=(const GlSymbolPool&) = delete;

    // A new placed symbol in a free slot.
    GlSymbolPtr make()
    {
        if (m_free.empty())
            grow();
        void* slot = m_free.back();
        m_free.pop_back();
        return GlSymbolPtr(::new (slot) GlSymbol(), GlSymbolDeleter{this});
    }
    // Destroys the symbol and frees its slot.
    void release(GlSymbol* symbol)
    {
        if (!symbol)
            return;
        symbol->~GlSymbol();
        m_free.push_back(symbol);
    }
    // When every slot is free: hands the slots out again from the first
    // chunk's start, so that the next layout's symbols lie in the order it
    // makes them instead of the order the last one let go of them.
    void rewind();

    std::size_t slotCount() const { return m_chunks.size() * kChunkSlots; }
    std::size_t freeCount() const { return m_free.size(); }

private:
    static constexpr std::size_t kChunkSlots = 1024;
    struct Slot {
        alignas(GlSymbol) std::byte bytes[sizeof(GlSymbol)];
    };
    void grow();

    std::vector<std::unique_ptr<Slot[]>> m_chunks;
    std::vector<void*> m_free;
};

inline void GlSymbolDeleter::operator()(GlSymbol* symbol) const
{
    if (pool)
        pool->release(symbol);
    else
        delete symbol;
}
