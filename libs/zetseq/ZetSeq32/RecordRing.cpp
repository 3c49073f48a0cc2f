#include "libs/zetseq/ZetSeq32/RecordRing.h"

#include <thread>

namespace zetseq {

void RecordRing::init()
{
    while (writer_.test_and_set(std::memory_order_acquire))
        std::this_thread::yield();
    entries_ = {};
    count_.store(0, std::memory_order_relaxed);
    read_ = write_ = 0;
    writer_.clear(std::memory_order_release);
}

bool RecordRing::push(const tagAEXRECLIST& entry, tagAEXRECLIST* lost)
{
    while (writer_.test_and_set(std::memory_order_acquire))
        std::this_thread::yield();
    const bool full = count_.load(std::memory_order_relaxed) == SQX_RECLIST_ENTRIES;
    if (full && lost)
        *lost = entries_[static_cast<std::size_t>(write_)];
    entries_[static_cast<std::size_t>(write_)] = entry;
    write_ = static_cast<std::int16_t>((write_ + 1) % SQX_RECLIST_ENTRIES);
    if (full)
        read_ = write_;
    else
        count_.fetch_add(1, std::memory_order_relaxed);
    writer_.clear(std::memory_order_release);
    return !full;
}

int RecordRing::pop(tagAEXRECLIST* out)
{
    if (writer_.test_and_set(std::memory_order_acquire))
        return 1;
    int result = 1;
    if (count_.load(std::memory_order_relaxed) > 0) {
        *out = entries_[static_cast<std::size_t>(read_)];
        read_ = static_cast<std::int16_t>((read_ + 1) % SQX_RECLIST_ENTRIES);
        count_.fetch_sub(1, std::memory_order_relaxed);
        result = 0;
    }
    writer_.clear(std::memory_order_release);
    return result;
}

} // namespace zetseq
