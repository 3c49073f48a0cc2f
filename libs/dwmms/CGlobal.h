#pragma once

// The pool of fixed-size pages in the shared block "AeGlobalData" that every
// process loading the library joins. Streams are chains of these pages.

#include "libs/dwmms/tagAEFORM.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace platform { class SharedMemory; }

inline constexpr int kPageRecords = 64;
inline constexpr int kBlockPages = 100;
inline constexpr int kBlockCount = 512;
inline constexpr long kMaxPageId = long{kBlockPages} * kBlockCount;  // 51,200

// Page header and its 64 record slots: 1,560 bytes.
struct tagAEPAGE {
    std::int32_t id;         // the page's own id; differs from its id: not a valid page
    std::int32_t next;       // next page of the chain (free list or stream); 0 = none
    std::int32_t prev;       // previous page of the chain; 0 = none
    std::int32_t count;      // records in the page, 0..64
    std::int32_t dataCount;  // records not trashed
    std::int32_t showCount;  // records with none of trashed, continuation, hidden
    tagAEFORM rec[kPageRecords];
};

// Root of the shared block: 532 bytes.
struct tagAEROOT {
    std::int32_t firstFree;  // 0 when the free list is empty
    std::int32_t lastFree;
    std::int32_t committed;  // pages committed (100 per block)
    std::int32_t inUse;
    std::int32_t freeCount;
    std::uint8_t blockFlag[kBlockCount];  // 1 when the block is committed
};

static_assert(sizeof(tagAEPAGE) == 1560);
static_assert(sizeof(tagAEROOT) == 532);

inline constexpr std::size_t kRootSize = sizeof(tagAEROOT);
inline constexpr std::size_t kBlockSize = sizeof(tagAEPAGE) * kBlockPages;  // 156,000
inline constexpr std::size_t kGlobalSize = kRootSize + kBlockSize * kBlockCount;  // 79,872,532

class CGlobal {
public:
    CGlobal();
    virtual ~CGlobal();

    // Creates or joins the block of this user (or of the given shm name).
    void GlobalInit();
    void GlobalInit(const std::string& shmName);
    void GlobalExit();

    int MmsNewBlock();
    int MmsNewPage(long* pageId);
    int MmsDisposPage(long pageId);
    tagAEPAGE* MmsPagePtr(long pageId) const;
    // The page even when its data or show count is wrong (its record count still
    // within the page), for the stream that recounts it.
    tagAEPAGE* repairablePage(long pageId) const;

    // Root figures, for tests and statistics (read under the pool's lock).
    tagAEROOT RootSnapshot() const;
    bool IsAvailable() const { return m_fAvail.load(std::memory_order_acquire) != 0; }

    static std::string DefaultShmName();

    // Holds the pool's lock across a bulk operation (a load, a copy, a clear),
    // so that its page operations do not take it page by page. Taken after the
    // locks of the streams involved, never before one.
    class BulkLock {
    public:
        BulkLock();
        ~BulkLock();
        BulkLock(const BulkLock&) = delete;
        BulkLock& operator=(const BulkLock&) = delete;

    private:
        platform::SharedMemory* m_block;
    };

private:
    int newBlockLocked();
    bool rootIsSound() const;

    static std::atomic<int> m_fAvail;
    static std::unique_ptr<platform::SharedMemory> m_hFileMap;
    static std::uint8_t* m_pFileMap;
    static tagAEROOT* m_pRoot;
    static tagAEPAGE* m_pPage;
};

// The one pool object of the library, through which the streams reach the pages.
extern CGlobal mms;
