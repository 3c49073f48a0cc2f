/*
 * Tests notices posted to registered windows and delivered later. A notice goes into a queue, from
 * which deliverPendingNotices empties it, or is wrapped in a function and handed to a dispatcher.
 * In both cases the window is looked at again on delivery, so one that was cancelled or lost its
 * owner hears nothing. Delivery mode and dispatcher are shared settings, which the tests reset.
 */
#include "platform/notify/Notify.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Switches manual delivery on for one scope, so that it is switched off again even when a failed
// ASSERT leaves the test early.
struct ManualDelivery {
    ManualDelivery() { platform::setManualNoticeDelivery(true); }
    ~ManualDelivery() { platform::setManualNoticeDelivery(false); }
};

TEST(Notify, DeliversInPostingOrderFromAnyThread)
{
    ManualDelivery manual;
    std::vector<std::intptr_t> heard;
    const auto window = platform::registerNoticeWindow([&](const platform::Notice& n) {
        EXPECT_EQ(n.message, 0x800u);
        heard.push_back(n.lParam);
    });
    std::thread poster([window] {
        for (int i = 0; i < 100; ++i)
            platform::postNotice(window, 0x800, 0, i);
    });
    poster.join();
    // Posting from the other thread called no handler. The handler runs inside
    // deliverPendingNotices on this thread, so the vector needs no lock.
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(platform::deliverPendingNotices(), 100);
    ASSERT_EQ(heard.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(heard[static_cast<std::size_t>(i)], i);
    platform::cancelNoticeWindow(window);
}

TEST(Notify, CancelledOrDeadWindowGetsNothing)
{
    ManualDelivery manual;
    int heard = 0;
    const auto cancelled = platform::registerNoticeWindow([&](const platform::Notice&) { ++heard; });
    auto owner = std::make_unique<platform::NoticeOwner>();
    const auto owned = platform::registerNoticeWindow([&](const platform::Notice&) { ++heard; }, *owner);
    // Both posts succeed because both windows are still alive; the notices are lost later, when
    // the windows go.
    EXPECT_TRUE(platform::postNotice(cancelled, 1, 0, 0));
    EXPECT_TRUE(platform::postNotice(owned, 1, 0, 0));
    platform::cancelNoticeWindow(cancelled);
    // Destroying the owner ends the registration tied to it, with no explicit cancel.
    owner.reset();
    EXPECT_FALSE(platform::isNoticeWindow(owned));
    EXPECT_FALSE(platform::postNotice(owned, 1, 0, 0));
    EXPECT_EQ(platform::deliverPendingNotices(), 0);
    EXPECT_EQ(heard, 0);
}

TEST(Notify, TheDispatcherDeliversAndARefusedNoticeWaitsInTheQueue)
{
    std::vector<std::function<void()>> handedOver;
    bool accepting = true;
    // The return value says whether the function was taken; false leaves the notice in the queue.
    platform::setNoticeDispatcher([&](std::function<void()> deliver) {
        if (accepting)
            handedOver.push_back(std::move(deliver));
        return accepting;
    });
    std::vector<std::intptr_t> heard;
    const auto window = platform::registerNoticeWindow([&](const platform::Notice& n) { heard.push_back(n.lParam); });
    EXPECT_TRUE(platform::postNotice(window, 2, 3, 1));
    accepting = false;
    // Still true: a refusal by the dispatcher is not a failure to post.
    EXPECT_TRUE(platform::postNotice(window, 2, 3, 2));
    platform::setNoticeDispatcher({});
    EXPECT_TRUE(heard.empty());

    ASSERT_EQ(handedOver.size(), 1u);
    // Runs the handed-over function for the first notice alone; the refused second one waits for
    // deliverPendingNotices, which therefore counts 1.
    handedOver.front()();
    EXPECT_EQ(heard, (std::vector<std::intptr_t>{1}));
    EXPECT_EQ(platform::deliverPendingNotices(), 1);
    EXPECT_EQ(heard, (std::vector<std::intptr_t>{1, 2}));

    // A notice handed over before its window was cancelled is dropped on delivery.
    platform::setNoticeDispatcher([&](std::function<void()> deliver) {
        handedOver.push_back(std::move(deliver));
        return true;
    });
    EXPECT_TRUE(platform::postNotice(window, 2, 3, 3));
    // The dispatcher refers to local variables, so it is removed before they go out of scope.
    platform::setNoticeDispatcher({});
    platform::cancelNoticeWindow(window);
    handedOver.back()();
    EXPECT_EQ(heard.size(), 2u);
}

} // namespace
