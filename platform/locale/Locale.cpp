#include "platform/locale/Locale.h"

#include <cstdlib>
#include <string_view>

namespace platform {

bool isJapaneseLocale()
{
    for (const char* variable : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return std::string_view(value).starts_with("ja");
    }
    return false;
}

} // namespace platform
