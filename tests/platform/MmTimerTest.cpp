/*
 * Checks the timer interface against two backends. A ManualClock takes over for as long as it
 * lives and runs callbacks inside advance(), so those tests compare exact times. The real timer
 * calls back on its own thread, so those tests poll up to a two-second deadline and then check
 * that the tick count stands still after the kill.
 */
#include "platform/mmtimer/ManualClock.h"
#include "platform/mmtimer/MmTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <chrono>
#include <thread>

namespace {

TEST(ManualClock, RunsDueTimersOnEachMillisecond)
{
    platform::ManualClock clock(500);
    EXPECT_EQ(platform::MmTimer::timeGetTime(), 500u);
    std::vector<std::uint32_t> fired;
    const auto every3 = platform::MmTimer::setEvent(3, [&] { fired.push_back(platform::MmTimer::timeGetTime()); });
    ASSERT_NE(every3, 0u);
    // The clock steps from 500 to 510 one millisecond at a time, so the callbacks read 503, 506
    // and 509 and not the final 510.
    clock.advance(10);
    EXPECT_EQ(fired, (std::vector<std::uint32_t>{503, 506, 509}));
    platform::MmTimer::killEvent(every3);
    clock.advance(10);
    EXPECT_EQ(fired.size(), 3u);
    // Two advances of 10 from 500 give 520 ms, which is 520,000,000 ns.
    EXPECT_EQ(platform::MmTimer::timeNs(), 520'000'000);
}

TEST(ManualClock, RestoresThePreviousBackend)
{
    platform::ManualClock outer(100);
    {
        // Backends nest: the inner clock hides the outer one until the block ends, and its missing
        // caps go with it.
        platform::ManualClock inner(7);
        EXPECT_EQ(platform::MmTimer::timeGetTime(), 7u);
        inner.setCapsAvailable(false);
        platform::TimerCaps caps;
        EXPECT_FALSE(platform::MmTimer::getDevCaps(caps));
    }
    EXPECT_EQ(platform::MmTimer::timeGetTime(), 100u);
}

TEST(RealTimer, RunsItsCallbackOnItsOwnThreadUntilKilled)
{
    platform::TimerCaps caps;
    ASSERT_TRUE(platform::MmTimer::getDevCaps(caps));
    EXPECT_EQ(caps.periodMin, 1u);
    std::atomic<int> ticks{0};
    const auto id = platform::MmTimer::setEvent(1, [&] { ++ticks; });
    ASSERT_NE(id, 0u);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (ticks < 5 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    platform::MmTimer::killEvent(id);
    // Once killEvent has returned from another thread no callback may still run. The callback
    // holds a reference to ticks on this stack, so a late tick would touch a dead variable.
    const int atKill = ticks.load();
    EXPECT_GE(atKill, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(ticks.load(), atKill);
    // A period of 0 is refused, and the id 0 is how setEvent reports it.
    EXPECT_EQ(platform::MmTimer::setEvent(0, [] {}), 0u);
}

} // namespace

namespace {

TEST(RealTimer, CanBeStoppedFromItsOwnCallback)
{
    // The callback's state is shared with it: a timer that stops itself is not waited for.
    struct Shared {
        std::atomic<int> ticks{0};
        std::atomic<std::uint32_t> id{0};
    };
    auto shared = std::make_shared<Shared>();
    // The id is known only when setEvent returns, while the callback may already be running on its
    // own thread; that is why it is an atomic in the shared state.
    shared->id = platform::MmTimer::setEvent(1, [shared] {
        if (++shared->ticks >= 3)
            platform::MmTimer::killEvent(shared->id.load());
    });
    ASSERT_NE(shared->id.load(), 0u);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (shared->ticks < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A kill from inside the callback cannot wait for that callback to end, so the count is read
    // after a short pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const int stopped = shared->ticks.load();
    EXPECT_GE(stopped, 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(shared->ticks.load(), stopped);
}

} // namespace
