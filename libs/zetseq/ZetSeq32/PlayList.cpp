#include "libs/zetseq/ZetSeq32/PlayList.h"

namespace zetseq {
namespace {
bool inRange(int index) { return index >= 0 && index < SQX_PLAYLIST_NODES; }
} // namespace

void PlayList::init()
{
    m_nodes = {};
    for (int i = 0; i < SQX_PLAYLIST_NODES; ++i) {
        at(i).prev = static_cast<std::int16_t>(i - 1);
        at(i).next = static_cast<std::int16_t>(i + 1 < SQX_PLAYLIST_NODES ? i + 1 : -1);
    }
    m_freeHead = 0;
    m_freeTail = SQX_PLAYLIST_NODES - 1;
    m_usedHead = m_usedTail = -1;
    m_freeCount.store(SQX_PLAYLIST_NODES, std::memory_order_relaxed);
    m_queueCount.store(0, std::memory_order_relaxed);
    m_panic.store(false, std::memory_order_relaxed);
}

int PlayList::take()
{
    if (m_freeHead == m_freeTail)
        return -1;
    if (!inRange(m_freeHead)) {
        m_panic.store(true, std::memory_order_relaxed);
        return -1;
    }
    const int node = m_freeHead;
    m_freeHead = at(node).next;
    if (inRange(m_freeHead))
        at(m_freeHead).prev = -1;
    m_freeCount.fetch_sub(1, std::memory_order_relaxed);
    return node;
}

void PlayList::link(int node, const tagAEXPLAYLIST& entry)
{
    tagAEXPLAYLIST& n = at(node);
    n = entry;
    m_queueCount.fetch_add(1, std::memory_order_relaxed);
    const std::int32_t tick = n.tick;
    const auto index = static_cast<std::int16_t>(node);
    if (m_usedHead < 0) {
        n.prev = n.next = -1;
        m_usedHead = m_usedTail = index;
        return;
    }
    if (tick >= at(m_usedTail).tick) {
        n.prev = m_usedTail;
        n.next = -1;
        at(m_usedTail).next = index;
        m_usedTail = index;
        return;
    }
    if (tick < at(m_usedHead).tick) {
        n.prev = -1;
        n.next = m_usedHead;
        at(m_usedHead).prev = index;
        m_usedHead = index;
        return;
    }
    // Walk back from the tail to the first node whose tick is not above ours.
    std::int16_t after = m_usedTail;
    std::int16_t before = at(after).prev;
    while (before >= 0 && tick < at(before).tick) {
        after = before;
        before = at(before).prev;
    }
    n.prev = before;
    n.next = after;
    at(before).next = index;
    at(after).prev = index;
}

int PlayList::popDue(std::int32_t pos, bool& empty)
{
    empty = !inRange(m_usedHead);
    if (empty)
        return -1;
    tagAEXPLAYLIST& head = at(m_usedHead);
    head.prev = -1;
    if (pos < head.tick)
        return -1;
    const int node = m_usedHead;
    m_usedHead = head.next;
    if (inRange(m_usedHead))
        at(m_usedHead).prev = -1;
    else
        m_usedHead = m_usedTail = -1;
    return node;
}

void PlayList::release(int node)
{
    tagAEXPLAYLIST& n = at(node);
    n.prev = m_freeTail;
    n.next = -1;
    if (inRange(m_freeTail))
        at(m_freeTail).next = static_cast<std::int16_t>(node);
    m_freeTail = static_cast<std::int16_t>(node);
    if (!inRange(m_freeHead))
        m_freeHead = m_freeTail;
    m_freeCount.fetch_add(1, std::memory_order_relaxed);
    m_queueCount.fetch_sub(1, std::memory_order_relaxed);
}

} // namespace zetseq
