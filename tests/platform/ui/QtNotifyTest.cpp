/*
 * Checks that a notice posted to a window waits for the Qt event loop, and that destroying a
 * window's owner ends its registration and drops notices still queued.
 */
#include "platform/ui/QtNotify.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>

#include <memory>
#include <thread>

namespace {

TEST(QtNotify, RealDeliveryRunsOnTheEventLoop)
{
    int heard = 0;
    const auto window = platform::registerNoticeWindow([&](const platform::Notice&) { ++heard; });
    std::thread([window] { platform::postNotice(window, 2, 3, 4); }).join();
    // The worker has been joined, so the notice is already posted; zero shows that posting did not
    // call the handler directly.
    EXPECT_EQ(heard, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(heard, 1);
    platform::cancelNoticeWindow(window);
}

TEST(QtNotify, AWindowOwnedByADestroyedObjectGetsNothing)
{
    int heard = 0;
    auto owner = std::make_unique<QObject>();
    const auto owned = platform::registerNoticeWindow([&](const platform::Notice&) { ++heard; }, *owner);
    const auto other = platform::registerNoticeWindow([&](const platform::Notice&) { heard += 10; }, *owner);
    // Accepted while the owner lives, yet never heard, because the owner goes before events are
    // processed.
    EXPECT_TRUE(platform::postNotice(owned, 1, 0, 0));
    owner.reset();
    EXPECT_FALSE(platform::isNoticeWindow(owned));
    EXPECT_FALSE(platform::isNoticeWindow(other));
    EXPECT_FALSE(platform::postNotice(owned, 1, 0, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(heard, 0);
}

} // namespace
