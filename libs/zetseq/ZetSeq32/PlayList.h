#pragma once

// The play list: 1024 nodes on two chains, the free chain (taken at its head,
// returned at its tail) and the used chain in tick order (consumed at its
// head). One node always stays free. The engine serialises every change
// against the timer (Engine's list guard); the counts alone are read freely.

#include "libs/zetseq/ZetSeq32.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace zetseq {

class PlayList {
public:
    void init();
    // A free node, or -1 (none spare, or the free chain found broken: panic).
    int take();
    // Copies the entry into the node and links it by tick; equal ticks keep queue order.
    void link(int node, const tagAEXPLAYLIST& entry);
    // The head node when it is due at pos, unlinked from the used chain; -1 when
    // the list is empty (empty = true) or the head is not yet due.
    int popDue(std::int32_t pos, bool& empty);
    // Returns a consumed node to the free tail.
    void release(int node);

    const tagAEXPLAYLIST& node(int index) const { return m_nodes[static_cast<std::size_t>(index)]; }
    std::int16_t queueCount() const { return m_queueCount.load(std::memory_order_relaxed); }
    std::int16_t freeCount() const { return m_freeCount.load(std::memory_order_relaxed); }
    bool panic() const { return m_panic.load(std::memory_order_relaxed); }

private:
    tagAEXPLAYLIST& at(int index) { return m_nodes[static_cast<std::size_t>(index)]; }

    std::array<tagAEXPLAYLIST, SQX_PLAYLIST_NODES> m_nodes{};
    std::atomic<std::int16_t> m_freeCount{0};
    std::atomic<std::int16_t> m_queueCount{0};
    std::int16_t m_freeHead = -1;
    std::int16_t m_freeTail = -1;
    std::int16_t m_usedHead = -1;
    std::int16_t m_usedTail = -1;
    std::atomic<bool> m_panic{false};
};

} // namespace zetseq
