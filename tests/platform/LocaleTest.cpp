/*
 * Checks which environment variable decides whether the locale is Japanese, and that the helper
 * used to set these variables restores them. The first test gives each case a complete set of the
 * three variables, so the settings of the machine running it have no influence.
 */
#include "platform/locale/Locale.h"

#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <string>

TEST(Locale, FirstSetVariableOfLcAllLcMessagesLangDecides)
{
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        bool japanese;
    };
    // A null pointer means unset. An empty value is passed over like an unset one, but "C" decides
    // and hides a Japanese LANG. The language must be exactly ja: jam_JM starts with the same
    // letters and is another language.
    const Case cases[] = {
        { nullptr, nullptr, "ja_JP.UTF-8", true },
        { nullptr, nullptr, "ja", true },
        { nullptr, nullptr, "ja_JP@cjknarrow", true },
        { nullptr, nullptr, "en_US", false },
        { nullptr, nullptr, "C", false },
        { nullptr, nullptr, "POSIX", false },
        { nullptr, nullptr, "jam_JM", false },
        { nullptr, nullptr, nullptr, false },
        { "C", nullptr, "ja_JP.UTF-8", false },
        { "ja_JP.eucJP", "en_US.UTF-8", "en_US.UTF-8", true },
        { nullptr, "ja_JP.UTF-8", "en_US", true },
        { nullptr, "en_US.UTF-8", "ja_JP.UTF-8", false },
        { "", "ja_JP", "en_US", true },
        { "", "", "ja_JP.UTF-8", true },
        { "", "", "", false },
    };
    const auto show = [](const char* value) { return value ? "\"" + std::string(value) + "\"" : std::string("unset"); };
    for (const Case& c : cases) {
        // Created anew for each case, so that nothing set for one carries over to the next.
        ScopedEnvironment environment;
        const std::pair<const char*, const char*> variables[] = {
            { "LC_ALL", c.lcAll }, { "LC_MESSAGES", c.lcMessages }, { "LANG", c.lang }
        };
        for (const auto& [name, value] : variables) {
            if (value)
                environment.set(name, value);
            else
                environment.unset(name);
        }
        EXPECT_EQ(platform::isJapaneseLocale(), c.japanese)
            << "LC_ALL " << show(c.lcAll) << ", LC_MESSAGES " << show(c.lcMessages) << ", LANG " << show(c.lang);
    }
}

TEST(Locale, TheEnvironmentIsPutBackAfterwards)
{
    const char* before = std::getenv("LANG");
    // Copied at once, because the pointer from getenv may no longer be valid after the variable
    // changes.
    const std::string saved = before ? before : "";
    {
        ScopedEnvironment environment;
        environment.set("LANG", "ja_JP.UTF-8");
        // A second change and a removal follow the first, so restoring must go back to the value
        // before all three.
        environment.set("LANG", "en_US.UTF-8");
        environment.unset("LANG");
    }
    const char* after = std::getenv("LANG");
    // Compared apart from the text, since unset and empty both become an empty string below.
    EXPECT_EQ(after != nullptr, before != nullptr);
    EXPECT_EQ(after ? std::string(after) : std::string(), saved);
}
