/*
 * Keeps a circular queue in a fixed array, with a read index at the oldest entry, a write index at
 * the next slot and a count that tells full from empty when the two meet. Each operation holds the
 * writer flag while it touches them, which is why the count can use relaxed ordering. init and
 * push spin for the flag, while pop tries it once.
 */
#include "libs/zetseq/ZetSeq32/RecordRing.h"

#include <thread>

namespace zetseq {

void RecordRing::init(std::vector<tagAEXRECLIST>* dropped)
{
    while (m_writer.test_and_set(std::memory_order_acquire))
        std::this_thread::yield();
    if (dropped) {
        // Walks from the oldest entry, so dropped receives them in arrival order.
        for (std::int16_t i = 0, at = m_read; i < m_count.load(std::memory_order_relaxed); ++i) {
            const tagAEXRECLIST& entry = m_entries[static_cast<std::size_t>(at)];
            if (entry.header != nullptr)
                dropped->push_back(entry);
            at = static_cast<std::int16_t>((at + 1) % SQX_RECLIST_ENTRIES);
        }
    }
    m_entries = {};
    m_count.store(0, std::memory_order_relaxed);
    m_read = m_write = 0;
    m_writer.clear(std::memory_order_release);
}

bool RecordRing::push(const tagAEXRECLIST& entry, tagAEXRECLIST* lost)
{
    while (m_writer.test_and_set(std::memory_order_acquire))
        std::this_thread::yield();
    // In a full ring the write index has caught up with the read index, so the slot about to be
    // overwritten holds the oldest entry.
    const bool full = m_count.load(std::memory_order_relaxed) == SQX_RECLIST_ENTRIES;
    if (full && lost)
        *lost = m_entries[static_cast<std::size_t>(m_write)];
    m_entries[static_cast<std::size_t>(m_write)] = entry;
    m_write = static_cast<std::int16_t>((m_write + 1) % SQX_RECLIST_ENTRIES);
    // With a full ring and both indexes at 5, slot 5 is replaced and both move to 6, while the
    // count stays as it was.
    if (full)
        m_read = m_write;
    else
        m_count.fetch_add(1, std::memory_order_relaxed);
    m_writer.clear(std::memory_order_release);
    return !full;
}

int RecordRing::pop(tagAEXRECLIST* out)
{
    if (m_writer.test_and_set(std::memory_order_acquire))
        return 1;
    int result = 1;
    if (m_count.load(std::memory_order_relaxed) > 0) {
        *out = m_entries[static_cast<std::size_t>(m_read)];
        m_read = static_cast<std::int16_t>((m_read + 1) % SQX_RECLIST_ENTRIES);
        m_count.fetch_sub(1, std::memory_order_relaxed);
        result = 0;
    }
    m_writer.clear(std::memory_order_release);
    return result;
}

} // namespace zetseq
