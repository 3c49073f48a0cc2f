/*
 * Opens named blocks through platform::SharedMemory and checks when one is fresh, where its file
 * lies and with what modes, and when joining is refused. A block is opened by name, its range
 * committed before it is written, and its name removed at the end. Freshness depends on whether
 * another handle is still open, so the points where handles are reset are part of what is tested.
 * Tests that look at the file itself first point XDG_RUNTIME_DIR at a temporary folder.
 */
#include "platform/shm/SharedMemory.h"

#include "support/ScopedEnvironment.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The process id keeps parallel runs apart: process 4711 gets "/SharedMemoryTest.4711.join". The
// leading slash is not part of the file name.
std::string testName(const char* what)
{
    return "/SharedMemoryTest." + std::to_string(getpid()) + "." + what;
}

} // namespace

TEST(SharedMemory, FirstOpenIsFreshAndLaterOpensJoinTheSameBytes)
{
    const std::string name = testName("join");
    auto first = platform::SharedMemory::open(name, 4096);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isFresh());
    ASSERT_TRUE(first->commit(0, 4096));
    // Any value but 0 would do, as a cleared block reads 0.
    first->data()[100] = 0x5A;
    auto second = platform::SharedMemory::open(name, 4096);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->isFresh());
    EXPECT_EQ(second->data()[100], 0x5A);
    // 4000 + 200 = 4200, past the 4096 bytes of the block.
    EXPECT_FALSE(second->commit(4000, 200));  // beyond the end
    // Both handles must go: while one is open, the next open would join instead of starting
    // afresh.
    second.reset();
    first.reset();
    // Nobody has it open any more: what it holds is stale and cleared.
    auto third = platform::SharedMemory::open(name, 4096);
    ASSERT_TRUE(third);
    EXPECT_TRUE(third->isFresh());
    EXPECT_EQ(third->data()[100], 0);
    third.reset();
    EXPECT_TRUE(platform::SharedMemory::remove(name));
}

TEST(SharedMemory, TheBlockLivesInTheUsersPrivateRuntimeFolder)
{
    TempFolder runtime;
    ScopedEnvironment environment;
    environment.set("XDG_RUNTIME_DIR", runtime.path().string());
    const std::string name = platform::SharedMemory::nameForUser("AeGlobalData");
    // The old place of the block, taken by another user: it no longer matters.
    const std::string shared = "/AeGlobalData." + std::to_string(getuid());
    // With O_EXCL an object that already exists gives -1, and the test then neither changes nor
    // unlinks it.
    const int planted = shm_open(shared.c_str(), O_RDWR | O_CREAT | O_EXCL, 0644);
    // Only root can give a file away; for other users the object stays their own.
    if (planted >= 0 && geteuid() == 0) {
        EXPECT_EQ(fchown(planted, 12345, 12345), 0);
    }
    auto block = platform::SharedMemory::open(name, 4096);
    ASSERT_TRUE(block);
    const fs::path file = runtime.path() / "Dotwen" / "AeGlobalData";
    struct stat st {};
    // lstat() does not follow links, so a link to a regular file would not pass.
    ASSERT_EQ(lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(lstat(file.parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    block.reset();
    EXPECT_TRUE(platform::SharedMemory::remove(name));
    if (planted >= 0) {
        close(planted);
        shm_unlink(shared.c_str());
    }
}

TEST(SharedMemory, AFileThatIsNoPrivateBlockIsReplacedNeverTrusted)
{
    TempFolder runtime;
    ScopedEnvironment environment;
    environment.set("XDG_RUNTIME_DIR", runtime.path().string());
    const fs::path folder = runtime.path() / "Dotwen";
    ASSERT_TRUE(fs::create_directory(folder));
    // Creating the folder is subject to the umask; this makes it exactly 0700, so that only the
    // planted file is at fault.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    writeFileBytes(runtime.file("elsewhere"), "not a block");
    struct Planted {
        const char* what;
        std::function<void(const fs::path&)> plant;
    };
    const Planted cases[] = {
        { "a stale block of a loose mode",
          [](const fs::path& f) {
              writeFileBytes(f, std::string(4096, 'x'));
              fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
          } },
        { "a link", [&](const fs::path& f) { fs::create_symlink(runtime.file("elsewhere"), f); } },
        { "a FIFO", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); } },
        { "another user's file",
          [](const fs::path& f) {
              writeFileBytes(f, std::string(4096, 'x'));
              // Without root the owner cannot be changed, so a file with no permissions at all is
              // planted instead.
              if (geteuid() == 0)
                  ASSERT_EQ(chown(f.c_str(), 12345, 12345), 0);
              else
                  fs::permissions(f, fs::perms::none);
          } },
    };
    // Every case uses the same name, so the remove() at the end of a round must clear the path
    // before the next file is planted.
    for (const Planted& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = testName("planted");
        const fs::path file = folder / name.substr(1);
        c.plant(file);
        auto block = platform::SharedMemory::open(name, 4096);
        ASSERT_TRUE(block);
        EXPECT_TRUE(block->isFresh());
        ASSERT_TRUE(block->commit(0, 4096));
        // The planted files hold 'x' here, so 0 shows that none of their bytes came through.
        EXPECT_EQ(block->data()[0], 0);
        struct stat st {};
        ASSERT_EQ(lstat(file.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_uid, getuid());
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        block.reset();
        EXPECT_TRUE(platform::SharedMemory::remove(name));
    }
    // Had the link been followed, its target would have been changed.
    EXPECT_EQ(readFileBytes(runtime.file("elsewhere")), "not a block");
}

TEST(SharedMemory, JoiningABlockSmallerThanAskedIsRefused)
{
    const std::string name = testName("small");
    // Must stay open during the refusal: with no handle left the block would count as stale, not
    // as one to join.
    auto first = platform::SharedMemory::open(name, 4096);
    ASSERT_TRUE(first);
    std::string error;
    EXPECT_FALSE(platform::SharedMemory::open(name, 8192, &error));
    EXPECT_NE(error.find("smaller"), std::string::npos) << error;
    // The refused open has done no harm: the block can still be joined at its real size.
    EXPECT_TRUE(platform::SharedMemory::open(name, 4096));
    first.reset();
    platform::SharedMemory::remove(name);
}
