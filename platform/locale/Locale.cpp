#include "platform/locale/Locale.h"

#include <cstdlib>
#include <string_view>

namespace platform {

namespace {

// The language is the part of a locale name before its territory, code set
// or modifier: "ja", "ja_JP", "ja_JP.UTF-8", "ja@x"; not "jam" (another language).
bool isJapanese(std::string_view locale)
{
    return locale.substr(0, locale.find_first_of("_.@")) == "ja";
}

} // namespace

bool isJapaneseLocale()
{
    for (const char* variable : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return isJapanese(value);
    }
    return false;
}

} // namespace platform
