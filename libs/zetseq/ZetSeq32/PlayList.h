#pragma once

// The play list: up to 1023 entries waiting (of 1024 nodes one always stays
// free), sent in tick order, entries of equal tick in the order queued.
//
// Two sides share it without a lock that the timer could wait on. The callers'
// side (one caller at a time; the engine serialises them) stages each new entry
// in a ring and counts it. The timer's side alone moves staged entries into the
// tick order and takes due ones out, during a dispatch. A caller kept off the
// processor in the middle of an insert therefore never holds the timer up; an
// entry staged during a dispatch is seen by the next one, as an entry linked
// just after a tick would have been. Emptying the list is the one change that
// needs both sides: it waits until the timer is out of its dispatch, and a
// dispatch that begins meanwhile sends nothing (the entries are being dropped).

#include "libs/zetseq/ZetSeq32.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace zetseq {

class PlayList {
public:
    // ---- callers' side ----
    void init();
    // False when no node is free (the entry is not queued).
    bool insert(const tagAEXPLAYLIST& entry);

    // ---- timer's side ----
    // False while the list is being emptied: nothing may be taken then.
    bool beginDispatch();
    void endDispatch();
    // The head entry when it is due at pos. False when the list is empty
    // (empty = true) or the head is not yet due.
    bool popDue(std::int32_t pos, tagAEXPLAYLIST& out, bool& empty);
    // The entry taken last has been acted on: its node is free again.
    void release();

    // Read freely from any thread.
    std::int16_t queueCount() const { return static_cast<std::int16_t>(m_queued.load()); }
    std::int16_t freeCount() const { return static_cast<std::int16_t>(SQX_PLAYLIST_NODES - m_queued.load()); }
    // The list keeps no chain that a stray write could break.
    bool panic() const { return false; }

private:
    struct Timed {
        std::int32_t tick;
        std::uint64_t order;  // the staging count: equal ticks leave in queue order
        tagAEXPLAYLIST entry;
    };
    static bool later(const Timed& a, const Timed& b)
    {
        return a.tick != b.tick ? a.tick > b.tick : a.order > b.order;
    }
    void collect();

    // Staged entries: written by the callers at m_staged, read by the timer from m_collected.
    std::array<tagAEXPLAYLIST, SQX_PLAYLIST_NODES> m_stage{};
    std::atomic<std::uint64_t> m_staged{0};
    std::atomic<std::uint64_t> m_collected{0};
    // Entries waiting, staged or ordered.
    std::atomic<int> m_queued{0};
    // Held by the timer for a dispatch, by a caller while it empties the list.
    std::atomic<bool> m_owned{false};
    // The timer's tick order: a heap with the earliest entry on top.
    std::array<Timed, SQX_PLAYLIST_NODES> m_order{};
    int m_orderSize = 0;
};

} // namespace zetseq
