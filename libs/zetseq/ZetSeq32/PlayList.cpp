/*
 * Passes play entries from one inserting thread to the timer and hands them out by tick. insert()
 * fills a ring slot and then advances m_staged; beginDispatch() claims m_owned and moves staged
 * entries into a heap, popDue() takes the due ones, and endDispatch() gives the claim back.
 * m_queued falls only in release(), so a popped entry still takes up room until then.
 */
#include "libs/zetseq/ZetSeq32/PlayList.h"

#include <algorithm>
#include <thread>

namespace zetseq {

void PlayList::init()
{
    // The timer holds the list for one dispatch at most.
    while (m_owned.exchange(true, std::memory_order_acquire))
        std::this_thread::yield();
    m_orderSize = 0;
    m_collected.store(m_staged.load(std::memory_order_relaxed), std::memory_order_release);
    m_queued.store(0);
    m_owned.store(false, std::memory_order_release);
}

bool PlayList::insert(const tagAEXPLAYLIST& entry)
{
    // One node always stays free.
    if (m_queued.load() >= SQX_PLAYLIST_NODES - 1)
        return false;
    const std::uint64_t staged = m_staged.load(std::memory_order_relaxed);
    // The slot must have been read by the timer before it is written again.
    if (staged - m_collected.load(std::memory_order_acquire) >= SQX_PLAYLIST_NODES)
        return false;
    m_stage[staged % SQX_PLAYLIST_NODES] = entry;
    m_queued.fetch_add(1);
    // This release store pairs with the acquire load in collect(), so the timer sees the new count
    // only once the slot is fully written.
    m_staged.store(staged + 1, std::memory_order_release);
    return true;
}

bool PlayList::beginDispatch()
{
    bool expected = false;
    if (!m_owned.compare_exchange_strong(expected, true, std::memory_order_acquire))
        return false;
    collect();
    return true;
}

void PlayList::endDispatch() { m_owned.store(false, std::memory_order_release); }

void PlayList::collect()
{
    const std::uint64_t staged = m_staged.load(std::memory_order_acquire);
    std::uint64_t next = m_collected.load(std::memory_order_relaxed);
    for (; next != staged; ++next) {
        const tagAEXPLAYLIST& e = m_stage[next % SQX_PLAYLIST_NODES];
        m_order[static_cast<std::size_t>(m_orderSize++)] = Timed{e.tick, next, e};
        std::push_heap(m_order.begin(), m_order.begin() + m_orderSize, later);
    }
    m_collected.store(next, std::memory_order_release);
}

bool PlayList::popDue(std::int32_t pos, tagAEXPLAYLIST& out, bool& empty)
{
    empty = m_orderSize == 0;
    // The heap keeps the earliest tick at the front, so one comparison is enough. With 96 in
    // front, pos 95 returns false with empty false, and pos 96 takes the entry.
    if (empty || pos < m_order[0].tick)
        return false;
    std::pop_heap(m_order.begin(), m_order.begin() + m_orderSize, later);
    out = m_order[static_cast<std::size_t>(--m_orderSize)].entry;
    return true;
}

void PlayList::release() { m_queued.fetch_sub(1); }

} // namespace zetseq
