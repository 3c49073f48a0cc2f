#include "libs/zetseq/ZetSeq32/PlayList.h"

namespace zetseq {
namespace {
bool inRange(int index) { return index >= 0 && index < SQX_PLAYLIST_NODES; }
} // namespace

void PlayList::init()
{
    nodes_ = {};
    for (int i = 0; i < SQX_PLAYLIST_NODES; ++i) {
        at(i).prev = static_cast<std::int16_t>(i - 1);
        at(i).next = static_cast<std::int16_t>(i + 1 < SQX_PLAYLIST_NODES ? i + 1 : -1);
    }
    freeHead_ = 0;
    freeTail_ = SQX_PLAYLIST_NODES - 1;
    usedHead_ = usedTail_ = -1;
    freeCount_.store(SQX_PLAYLIST_NODES, std::memory_order_relaxed);
    queueCount_.store(0, std::memory_order_relaxed);
    panic_.store(false, std::memory_order_relaxed);
}

int PlayList::take()
{
    if (freeHead_ == freeTail_)
        return -1;
    if (!inRange(freeHead_)) {
        panic_.store(true, std::memory_order_relaxed);
        return -1;
    }
    const int node = freeHead_;
    freeHead_ = at(node).next;
    if (inRange(freeHead_))
        at(freeHead_).prev = -1;
    freeCount_.fetch_sub(1, std::memory_order_relaxed);
    return node;
}

void PlayList::link(int node, const tagAEXPLAYLIST& entry)
{
    tagAEXPLAYLIST& n = at(node);
    n = entry;
    queueCount_.fetch_add(1, std::memory_order_relaxed);
    const std::int32_t tick = n.tick;
    const auto index = static_cast<std::int16_t>(node);
    if (usedHead_ < 0) {
        n.prev = n.next = -1;
        usedHead_ = usedTail_ = index;
        return;
    }
    if (tick >= at(usedTail_).tick) {
        n.prev = usedTail_;
        n.next = -1;
        at(usedTail_).next = index;
        usedTail_ = index;
        return;
    }
    if (tick < at(usedHead_).tick) {
        n.prev = -1;
        n.next = usedHead_;
        at(usedHead_).prev = index;
        usedHead_ = index;
        return;
    }
    // Walk back from the tail to the first node whose tick is not above ours.
    std::int16_t after = usedTail_;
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
    empty = !inRange(usedHead_);
    if (empty)
        return -1;
    tagAEXPLAYLIST& head = at(usedHead_);
    head.prev = -1;
    if (pos < head.tick)
        return -1;
    const int node = usedHead_;
    usedHead_ = head.next;
    if (inRange(usedHead_))
        at(usedHead_).prev = -1;
    else
        usedHead_ = usedTail_ = -1;
    return node;
}

void PlayList::release(int node)
{
    tagAEXPLAYLIST& n = at(node);
    n.prev = freeTail_;
    n.next = -1;
    if (inRange(freeTail_))
        at(freeTail_).next = static_cast<std::int16_t>(node);
    freeTail_ = static_cast<std::int16_t>(node);
    if (!inRange(freeHead_))
        freeHead_ = freeTail_;
    freeCount_.fetch_add(1, std::memory_order_relaxed);
    queueCount_.fetch_sub(1, std::memory_order_relaxed);
}

} // namespace zetseq
