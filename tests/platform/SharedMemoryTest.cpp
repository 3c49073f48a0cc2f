#include "platform/shm/SharedMemory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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
    first->data()[100] = 0x5A;
    auto second = platform::SharedMemory::open(name, 4096);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->isFresh());
    EXPECT_EQ(second->data()[100], 0x5A);
    EXPECT_FALSE(second->commit(4000, 200));  // beyond the end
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

TEST(SharedMemory, ABlockOthersCanReachIsRefused)
{
    const std::string name = testName("open");
    const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(fchmod(fd, 0644), 0);
    close(fd);
    std::string error;
    EXPECT_FALSE(platform::SharedMemory::open(name, 4096, &error));
    EXPECT_FALSE(error.empty());
    platform::SharedMemory::remove(name);
}

TEST(SharedMemory, NameIsPerUser)
{
    EXPECT_EQ(platform::SharedMemory::nameForUser("AeGlobalData"),
              "/AeGlobalData." + std::to_string(getuid()));
}

TEST(SharedMemory, JoiningABlockSmallerThanAskedIsRefused)
{
    const std::string name = testName("small");
    auto first = platform::SharedMemory::open(name, 4096);
    ASSERT_TRUE(first);
    std::string error;
    EXPECT_FALSE(platform::SharedMemory::open(name, 8192, &error));
    EXPECT_NE(error.find("smaller"), std::string::npos) << error;
    EXPECT_TRUE(platform::SharedMemory::open(name, 4096));
    first.reset();
    platform::SharedMemory::remove(name);
}
