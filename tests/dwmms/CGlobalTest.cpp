#include "StoreFixture.h"

#include "libs/dwmms/MmsStatus.h"

#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

using PageStore = StoreTest;

TEST_F(PageStore, FirstPageOfAFreshBlockIsPageOneAndCommitsBlockZero)
{
    long id = 0;
    ASSERT_EQ(mms.MmsNewPage(&id), 0);
    EXPECT_EQ(id, 1);
    const tagAEROOT root = mms.RootSnapshot();
    EXPECT_EQ(root.blockFlag[0], 1);
    EXPECT_EQ(root.blockFlag[1], 0);
    EXPECT_EQ(root.firstFree, 2);
    EXPECT_EQ(root.lastFree, 100);
    EXPECT_EQ(root.committed, 100);
    EXPECT_EQ(root.inUse, 1);
    EXPECT_EQ(root.freeCount, 99);
}

TEST_F(PageStore, InvalidPageIdsGiveNullAndCannotBeDisposed)
{
    long id = 0;
    ASSERT_EQ(mms.MmsNewPage(&id), 0);
    for (long bad : {0L, -1L, 101L, 51201L}) {
        EXPECT_EQ(mms.MmsPagePtr(bad), nullptr) << bad;
        EXPECT_EQ(mms.MmsDisposPage(bad), MmsStatus::BadPage) << bad;
    }
    EXPECT_NE(mms.MmsPagePtr(100), nullptr);
}

TEST_F(PageStore, DisposingIntoAnEmptyFreeListMakesThePageBothEnds)
{
    std::vector<long> ids(100);
    for (long& id : ids)
        ASSERT_EQ(mms.MmsNewPage(&id), 0);
    EXPECT_EQ(mms.RootSnapshot().firstFree, 0);
    ASSERT_EQ(mms.MmsDisposPage(42), 0);
    const tagAEROOT root = mms.RootSnapshot();
    EXPECT_EQ(root.firstFree, 42);
    EXPECT_EQ(root.lastFree, 42);
    EXPECT_EQ(mms.MmsPagePtr(42)->prev, 0);
    EXPECT_EQ(mms.MmsPagePtr(42)->next, 0);
    long again = 0;
    ASSERT_EQ(mms.MmsNewPage(&again), 0);
    EXPECT_EQ(again, 42);
}

TEST_F(PageStore, FullStoreReportsFullAndStaysUsable)
{
    long id = 0;
    for (long n = 0; n < kMaxPageId; ++n)
        ASSERT_EQ(mms.MmsNewPage(&id), 0) << n;
    EXPECT_EQ(mms.MmsNewPage(&id), MmsStatus::StoreFull);
    EXPECT_EQ(mms.MmsNewBlock(), MmsStatus::StoreFull);
    CStream s;
    tagAEFORM r = noteAt(0);
    EXPECT_EQ(s.MmsInsRec(&r), MmsStatus::StoreFull);
    EXPECT_EQ(s.MmsSaveRecCount(), 0);
    ASSERT_EQ(mms.MmsDisposPage(777), 0);
    EXPECT_EQ(s.MmsInsRec(&r), 0);
}

TEST(PageStoreUnavailable, EveryOperationReportsUnavailable)
{
    mms.GlobalExit();
    long id = 0;
    EXPECT_EQ(mms.MmsNewPage(&id), MmsStatus::StoreUnavailable);
    EXPECT_EQ(mms.MmsNewBlock(), MmsStatus::StoreUnavailable);
    EXPECT_EQ(mms.MmsDisposPage(1), MmsStatus::StoreUnavailable);
    EXPECT_EQ(mms.MmsPagePtr(1), nullptr);
    CStream s;
    tagAEFORM r = noteAt(0);
    EXPECT_EQ(s.MmsInsRec(&r), MmsStatus::StoreUnavailable);
    EXPECT_EQ(s.MmsNextDataRec(nullptr), MmsStatus::EmptyStream);
}

// The child allocates and writes a page; the parent reads it by its id.
TEST_F(PageStore, TwoProcessesShareOnePool)
{
    int pipeFd[2];
    ASSERT_EQ(pipe(pipeFd), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFd[0]);
        mms.GlobalInit(m_name);  // a join of its own, as a separately started process would
        long id = 0;
        int ok = mms.IsAvailable() && mms.MmsNewPage(&id) == 0;
        if (ok)
            mms.MmsPagePtr(id)->rec[0] = noteAt(4321, 72);
        ok = ok && write(pipeFd[1], &id, sizeof id) == static_cast<ssize_t>(sizeof id);
        _exit(ok ? 0 : 1);
    }
    close(pipeFd[1]);
    long id = 0;
    ASSERT_EQ(read(pipeFd[0], &id, sizeof id), static_cast<ssize_t>(sizeof id));
    close(pipeFd[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(id, 1);
    tagAEPAGE* page = mms.MmsPagePtr(id);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->rec[0].tick(), 4321);
    EXPECT_EQ(page->rec[0].noteNumber(), 72);
    EXPECT_EQ(mms.RootSnapshot().inUse, 1);
    long next = 0;
    ASSERT_EQ(mms.MmsNewPage(&next), 0);
    EXPECT_EQ(next, 2);
}

// A block left by processes that are gone (here: one that died with pages in
// use and a damaged root) is cleared for the next process, not trusted.
TEST(PageStoreRecovery, StaleBlockOfACrashedProcessIsMadeFresh)
{
    const std::string name = uniqueShmName();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        mms.GlobalInit(name);
        long id = 0;
        for (int i = 0; i < 150; ++i)
            mms.MmsNewPage(&id);
        mms.MmsPagePtr(1)->id = 999;  // damage, as a crash in the middle of a change might
        raise(SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    mms.GlobalInit(name);
    ASSERT_TRUE(mms.IsAvailable());
    const tagAEROOT root = mms.RootSnapshot();
    EXPECT_EQ(root.committed, 0);
    EXPECT_EQ(root.inUse, 0);
    long id = 0;
    ASSERT_EQ(mms.MmsNewPage(&id), 0);
    EXPECT_EQ(id, 1);
    mms.GlobalExit();
    platform::SharedMemory::remove(name);
}

// A block in use by a live process whose root makes no sense is not joined.
TEST(PageStoreRecovery, DamagedRootOfALiveBlockIsNotTrusted)
{
    const std::string name = uniqueShmName();
    std::unique_ptr<platform::SharedMemory> other = platform::SharedMemory::open(name, kGlobalSize);
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->isFresh());
    tagAEROOT root{};
    root.committed = 300;  // no block flag set
    std::memcpy(other->data(), &root, sizeof root);
    // The test process's own join opens a second description, as another process would.
    mms.GlobalInit(name);
    EXPECT_FALSE(mms.IsAvailable());
    long id = 0;
    EXPECT_EQ(mms.MmsNewPage(&id), MmsStatus::StoreUnavailable);
    other.reset();
    platform::SharedMemory::remove(name);
}
