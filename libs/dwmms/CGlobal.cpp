/*
 * Hands out and takes back fixed-size pages in a memory block shared between processes. GlobalInit
 * maps the block and either zeroes a fresh root or checks a joined one; the page calls work only
 * once the availability flag is set. Free pages form a linked list anchored in the root:
 * MmsNewPage takes from the head and grows the pool by a block when the list is empty, and
 * MmsDisposPage appends to the tail. These calls change the list and counts under the block's
 * lock, while a page lookup itself takes no lock.
 */
#include "libs/dwmms/CGlobal.h"

#include "libs/dwmms/MmsStatus.h"
#include "platform/shm/SharedMemory.h"

#include <atomic>
#include <cstring>
#include <mutex>

// The static members are defined beside the load-time object (CAeMain.cpp),
// which must be destroyed before them.

namespace {

// Block flags are read without the pool's lock by every page lookup; the
// flag is published only after the block's pages are initialised.
std::uint8_t loadFlag(std::uint8_t& flag)
{
    return std::atomic_ref<std::uint8_t>(flag).load(std::memory_order_acquire);
}

void storeFlag(std::uint8_t& flag, std::uint8_t value)
{
    std::atomic_ref<std::uint8_t>(flag).store(value, std::memory_order_release);
}

// The counts index the page's record slots, and another process may have
// written them: a page whose counts cannot be right is not handed out.
bool countsAreSound(const tagAEPAGE& page)
{
    // The counts nest: shown records are part of the untrashed ones, and those part of the total,
    // so counts of 10, 8 and 9 are refused.
    return page.count >= 0 && page.count <= kPageRecords && page.dataCount >= 0 &&
           page.dataCount <= page.count && page.showCount >= 0 && page.showCount <= page.dataCount;
}

std::size_t pageOffset(long pageId)
{
    // Page ids start at 1, so page 1 begins right after the root at byte 532 and page 2 at byte
    // 2092.
    return kRootSize + static_cast<std::size_t>(pageId - 1) * sizeof(tagAEPAGE);
}

} // namespace

CGlobal::CGlobal()
{
    // The members are static, so constructing any further CGlobal object would drop the mapping
    // that the whole process uses.
    m_fAvail.store(0);
    m_hFileMap.reset();
    m_pFileMap = nullptr;
    m_pRoot = nullptr;
    m_pPage = nullptr;
}

CGlobal::~CGlobal() = default;

std::string CGlobal::DefaultShmName()
{
    return platform::SharedMemory::nameForUser("AeGlobalData");
}

void CGlobal::GlobalInit()
{
    GlobalInit(DefaultShmName());
}

void CGlobal::GlobalInit(const std::string& shmName)
{
    GlobalExit();
    std::unique_ptr<platform::SharedMemory> block = platform::SharedMemory::open(shmName, kGlobalSize);
    if (!block)
        return;
    auto* root = reinterpret_cast<tagAEROOT*>(block->data());
    if (block->isFresh()) {
        if (!block->commit(0, kRootSize))
            return;
        // The zeroed root stands for a pool with no blocks and an empty free list; the first
        // MmsNewPage then commits block 0.
        std::memset(root, 0, kRootSize);
    }
    m_pFileMap = block->data();
    m_pRoot = root;
    m_pPage = reinterpret_cast<tagAEPAGE*>(block->data() + kRootSize);
    m_hFileMap = std::move(block);
    if (!m_hFileMap->isFresh()) {
        bool sound;
        {
            // The lock sits in its own scope because GlobalExit below lets go of the mapping that
            // the lock belongs to.
            std::lock_guard lock(*m_hFileMap);
            m_fAvail.store(1, std::memory_order_release);  // lets the check look pages up
            sound = rootIsSound();
        }
        if (!sound) {
            // Another process is using a block whose root makes no sense: the
            // pool cannot be shared safely, so this process does without.
            GlobalExit();
            return;
        }
    }
    m_fAvail.store(1, std::memory_order_release);
}

void CGlobal::GlobalExit()
{
    m_fAvail.store(0, std::memory_order_release);
    m_pRoot = nullptr;
    m_pPage = nullptr;
    m_pFileMap = nullptr;
    m_hFileMap.reset();
}

// A joined root is checked before it is trusted: the counts agree with the
// committed blocks and the ends of the free list are pages of those blocks.
bool CGlobal::rootIsSound() const
{
    const tagAEROOT& r = *m_pRoot;
    long blocks = 0;
    for (std::uint8_t flag : r.blockFlag) {
        if (flag > 1)
            return false;
        blocks += flag;
    }
    // With two blocks flagged, committed must be 200, and the used and free pages must add up to
    // 200.
    if (r.committed != blocks * kBlockPages || r.inUse < 0 || r.freeCount < 0 ||
        r.inUse + r.freeCount != r.committed)
        return false;
    const bool emptyList = r.firstFree == 0;
    if (emptyList != (r.lastFree == 0) || emptyList != (r.freeCount == 0))
        return false;
    return emptyList || (MmsPagePtr(r.firstFree) && MmsPagePtr(r.lastFree));
}

tagAEPAGE* CGlobal::MmsPagePtr(long pageId) const
{
    tagAEPAGE* page = repairablePage(pageId);
    return page && countsAreSound(*page) ? page : nullptr;
}

tagAEPAGE* CGlobal::repairablePage(long pageId) const
{
    // The order matters: the range check keeps the flag index within the array, and the flag check
    // keeps uncommitted memory from being read. Page 101, for instance, looks at blockFlag[1].
    if (!IsAvailable() || pageId < 1 || pageId > kMaxPageId)
        return nullptr;
    if (loadFlag(m_pRoot->blockFlag[(pageId - 1) / kBlockPages]) == 0)
        return nullptr;
    auto* page = reinterpret_cast<tagAEPAGE*>(m_pFileMap + pageOffset(pageId));
    return page->id == pageId && page->count >= 0 && page->count <= kPageRecords ? page : nullptr;
}

// The page calls made while this is held lock the block again, so its lock must be re-entrant. The
// pointer is kept so that the destructor unlocks exactly what was locked, or nothing without a
// pool.
CGlobal::BulkLock::BulkLock() : m_block(mms.IsAvailable() ? mms.m_hFileMap.get() : nullptr)
{
    if (m_block)
        m_block->lock();
}

CGlobal::BulkLock::~BulkLock()
{
    if (m_block)
        m_block->unlock();
}

tagAEROOT CGlobal::RootSnapshot() const
{
    tagAEROOT copy{};
    if (!IsAvailable())
        return copy;
    std::lock_guard lock(*m_hFileMap);
    std::memcpy(&copy, m_pRoot, sizeof copy);
    return copy;
}

int CGlobal::MmsNewBlock()
{
    if (!IsAvailable())
        return MmsStatus::StoreUnavailable;
    std::lock_guard lock(*m_hFileMap);
    return newBlockLocked();
}

// The caller holds the pool's lock. The new block's pages are chained among themselves first and
// then hung onto the tail of the free list.
int CGlobal::newBlockLocked()
{
    tagAEROOT& r = *m_pRoot;
    int block = 0;
    while (block < kBlockCount && r.blockFlag[block] != 0)
        ++block;
    if (block == kBlockCount)
        return MmsStatus::StoreFull;
    const long firstId = long{block} * kBlockPages + 1;
    const long lastId = firstId + kBlockPages - 1;
    if (!m_hFileMap->commit(pageOffset(firstId), kBlockSize))
        return MmsStatus::StoreUnavailable;
    for (long id = firstId; id <= lastId; ++id) {
        tagAEPAGE& page = *reinterpret_cast<tagAEPAGE*>(m_pFileMap + pageOffset(id));
        page.id = static_cast<std::int32_t>(id);
        page.next = id == lastId ? 0 : static_cast<std::int32_t>(id + 1);
        page.prev = static_cast<std::int32_t>(id - 1);
        page.count = page.dataCount = page.showCount = 0;
    }
    // The flag has to be set before the lookup below, since MmsPagePtr returns null for a page of
    // an unflagged block.
    storeFlag(r.blockFlag[block], 1);
    tagAEPAGE& first = *MmsPagePtr(firstId);
    if (tagAEPAGE* last = MmsPagePtr(r.lastFree)) {
        last->next = static_cast<std::int32_t>(firstId);
        first.prev = last->id;
    } else {
        r.firstFree = static_cast<std::int32_t>(firstId);
        first.prev = 0;
    }
    r.lastFree = static_cast<std::int32_t>(lastId);
    // Both counts grow together, which keeps inUse plus freeCount equal to committed, as
    // rootIsSound demands.
    r.committed += kBlockPages;
    r.freeCount += kBlockPages;
    return MmsStatus::Ok;
}

int CGlobal::MmsNewPage(long* pageId)
{
    if (!IsAvailable())
        return MmsStatus::StoreUnavailable;
    std::lock_guard lock(*m_hFileMap);
    tagAEROOT& r = *m_pRoot;
    if (r.firstFree == 0) {
        if (int rc = newBlockLocked(); rc != MmsStatus::Ok)
            return rc;
    }
    tagAEPAGE* page = MmsPagePtr(r.firstFree);
    if (!page)
        return MmsStatus::BadStructure;
    const std::int32_t next = page->next;
    // The last free page is being taken, so both ends of the list become 0 together.
    if (next == 0)
        r.lastFree = 0;
    r.firstFree = next;
    r.inUse += 1;
    r.freeCount -= 1;
    if (pageId)
        *pageId = page->id;
    return MmsStatus::Ok;
}

int CGlobal::MmsDisposPage(long pageId)
{
    if (!IsAvailable())
        return MmsStatus::StoreUnavailable;
    std::lock_guard lock(*m_hFileMap);
    tagAEPAGE* page = MmsPagePtr(pageId);
    if (!page)
        return MmsStatus::BadPage;
    tagAEROOT& r = *m_pRoot;
    page->next = 0;
    page->count = page->dataCount = page->showCount = 0;
    if (r.firstFree != 0) {
        page->prev = r.lastFree;
        if (tagAEPAGE* last = MmsPagePtr(r.lastFree))
            last->next = page->id;
    } else {
        page->prev = 0;
        r.firstFree = page->id;
    }
    r.lastFree = page->id;
    r.inUse -= 1;
    r.freeCount += 1;
    return MmsStatus::Ok;
}
