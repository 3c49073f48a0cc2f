/*
 * Checks which text StringTable gives for a number: by the language passed to load(), else by the
 * one set with setLanguage(), else by the locale. The fixture registers two entries for the tests,
 * and UnknownIdRecorder collects the numbers that load() does not find. The chosen language is
 * shared by the whole process, so it outlasts the call that sets it.
 */
#include "platform/strings/StringTable.h"
#include "support/ScopedEnvironment.h"
#include "support/UnknownIdRecorder.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace platform;

namespace {

// Numbers far from the program's own, so the product tables are not disturbed.
constexpr StringEntry testStrings[] = {
    { 903256, "6点読み上げに変更", "change to speak braille" },
    { 903257, "記号読み上げに変更", "change to speak symbol" },
};

class StringTableTest : public testing::Test {
protected:
    // Runs before each test, so the same numbers are registered repeatedly; this is harmless, as
    // later texts replace earlier ones.
    void SetUp() override { StringTable::registerStrings(testStrings); }
};

} // namespace

TEST_F(StringTableTest, TextsComeInTheChosenLanguage)
{
    EXPECT_EQ(StringTable::load(903256, UiLanguage::Japanese), "6点読み上げに変更");
    EXPECT_EQ(StringTable::load(903257, UiLanguage::English), "change to speak symbol");

    StringTable::setLanguage(UiLanguage::English);
    EXPECT_EQ(StringTable::load(903256), "change to speak braille");
    StringTable::setLanguage(UiLanguage::Japanese);
    EXPECT_EQ(StringTable::load(903256), "6点読み上げに変更");
}

TEST_F(StringTableTest, TheLanguageFollowsTheLocaleUnlessFixed)
{
    {
        ScopedEnvironment japanese;
        japanese.set("LC_ALL", "ja_JP.UTF-8");
        EXPECT_EQ(StringTable::language(), UiLanguage::Japanese);
        EXPECT_EQ(StringTable::load(903257), "記号読み上げに変更");
        EXPECT_EQ(localeText("はい", "yes"), "はい");
        // LC_ALL is still Japanese here, so English text proves that the fixed language wins.
        StringTable::setLanguage(UiLanguage::English);
        EXPECT_EQ(StringTable::load(903257), "change to speak symbol");
        // An empty optional hands the choice back to the locale, also for tests that run later.
        StringTable::setLanguage(std::nullopt);
    }
    ScopedEnvironment english;
    english.set("LC_ALL", "en_US.UTF-8");
    EXPECT_EQ(StringTable::language(), UiLanguage::English);
    EXPECT_EQ(localeText("はい", "yes"), "yes");
}

TEST_F(StringTableTest, AMissingNumberGivesAnEmptyTextAndIsReported)
{
    UnknownIdRecorder unknown;
    EXPECT_FALSE(StringTable::contains(903258));
    EXPECT_EQ(StringTable::load(903258), "");
    EXPECT_EQ(StringTable::load(903258, UiLanguage::Japanese), "");
    EXPECT_TRUE(StringTable::contains(903256));
    EXPECT_EQ(StringTable::load(903256, UiLanguage::English), "change to speak braille");
    // Two entries for the two failed loads: repeats are kept, and neither contains() nor a
    // successful load adds one.
    EXPECT_EQ(unknown.ids, (std::vector<int>{903258, 903258}));
}

TEST_F(StringTableTest, ANumberRegisteredAgainTakesTheLaterTexts)
{
    // Both entries come in one call, so the order within a table counts as well.
    static constexpr StringEntry replacement[] = { { 903299, "古い", "old" }, { 903299, "新しい", "new" } };
    StringTable::registerStrings(replacement);
    EXPECT_EQ(StringTable::load(903299, UiLanguage::English), "new");
}
