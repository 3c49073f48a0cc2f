/*
 * Stores a block of bytes under a format name and reads it back, once through the in-process
 * clipboard and once through Qt's, checking that a request returns just those asked-for formats
 * that are present.
 */
#include "platform/clipboard/Clipboard.h"
#include "platform/ui/QtClipboard.h"

#include <gtest/gtest.h>

namespace {

const platform::ClipboardData kBlock{"DotwenTenji", {1, 0, 0, 0, 1, 0, 0, 0, 3, 0, 22, 0}};

} // namespace

TEST(ClipboardTest, TheInProcessClipboardOffersOnlyTheFormatsAskedFor)
{
    // useBackend returns the backend it replaces, which is put back at the end because the setting
    // is shared.
    auto previous = platform::Clipboard::useBackend(std::make_shared<platform::MemoryClipboard>());
    platform::Clipboard::setData(kBlock);
    const auto contents = platform::Clipboard::contents({"DotwenTenji", "DotwenTenjiAP"});
    ASSERT_NE(contents.find("DotwenTenji"), nullptr);
    EXPECT_EQ(*contents.find("DotwenTenji"), kBlock.bytes);
    EXPECT_FALSE(contents.hasFormat("DotwenTenjiAP"));
    EXPECT_TRUE(platform::Clipboard::contents({"DotwenTenjiAP"}).items.empty());
    platform::Clipboard::useBackend(previous);
}

TEST(ClipboardTest, TheQtClipboardKeepsTheBlockUnderItsFormatName)
{
    platform::QtClipboard clipboard;
    clipboard.setData(kBlock);
    const auto contents = clipboard.contents({"DotwenTenjiAP", "DotwenTenji"});
    ASSERT_EQ(contents.items.size(), 1U);
    EXPECT_EQ(contents.items.front().format, "DotwenTenji");
    EXPECT_EQ(contents.items.front().bytes, kBlock.bytes);

    // A second setData replaces the whole content, so the earlier format is gone as well.
    clipboard.setData({"DotwenTenjiAP", {2, 0, 0, 0}});
    EXPECT_FALSE(clipboard.contents({"DotwenTenji"}).hasFormat("DotwenTenji"));
    EXPECT_TRUE(clipboard.contents({"DotwenTenjiAP"}).hasFormat("DotwenTenjiAP"));
}
