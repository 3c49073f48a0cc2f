#pragma once

// The record ring: 1024 time-stamped input messages, written by the MIDI input
// callback and read by the song store's record service. The writer flag is a
// tiny lock: the writer waits the few instructions a reader holds it, a reader
// that finds it held answers "empty" and tries again later.

#include "libs/zetseq/ZetSeq32.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace zetseq {

class RecordRing {
public:
    // Empties the ring; the entries that carried an input buffer are copied to *dropped.
    void init(std::vector<tagAEXRECLIST>* dropped = nullptr);
    // Appends an entry. When the ring was full the oldest entry is overwritten, copied to
    // *lost, and false is returned.
    bool push(const tagAEXRECLIST& entry, tagAEXRECLIST* lost);
    // 1 when the ring is empty or being written; else copies the oldest entry out and 0.
    int pop(tagAEXRECLIST* out);
    std::int16_t count() const { return m_count.load(std::memory_order_relaxed); }

private:
    std::array<tagAEXRECLIST, SQX_RECLIST_ENTRIES> m_entries{};
    std::atomic<std::int16_t> m_count{0};
    std::int16_t m_read = 0;
    std::int16_t m_write = 0;
    std::atomic_flag m_writer;
};

} // namespace zetseq
