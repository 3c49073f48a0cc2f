/*
 * Shows the main window, waits until the platform has really exposed it, then checks its title and
 * that closing hides it.
 */
#include "app/MainWindow.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

TEST(MainWindow, OpensTitledDotwenAndCloses)
{
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Dotwen"));
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
}
