#include "model/score/TextTabSettings.h"

#include "model/score/TextTabOption.h"
#include "platform/profile/Profile.h"

#include <string_view>

namespace {

constexpr std::string_view kSection = "Settings";
// The stored tuning when none was ever written.
constexpr int kDefaultPackedTuning = 0;

using Key = TextTabOption::SettingsKey;

// The two switches whose controls stay disabled always start off.
bool isReadBack(const Key& key)
{
    return key.field != &TextTabOption::chordLineOn && key.field != &TextTabOption::notePitchOn;
}

bool write(const TextTabOption& option, const Key& key)
{
    return platform::Profile::WriteProfileInt(kSection, key.key, option.*(key.field));
}

} // namespace

bool saveTextTabOptions(const TextTabOption& option)
{
    // Written as the settings list them: regular tuning and the packed tuning
    // first, the instrument (first of kSettingsKeys) last.
    const auto& keys = TextTabOption::kSettingsKeys;
    bool ok = write(option, keys[1]);
    ok = platform::Profile::WriteProfileInt(kSection, TextTabOption::kTuningKey, option.packTuning()) && ok;
    for (std::size_t i = 2; i < keys.size(); ++i)
        ok = write(option, keys[i]) && ok;
    return write(option, keys[0]) && ok;
}

void loadTextTabOptions(TextTabOption& option)
{
    // An absent key takes the option's own default.
    const TextTabOption defaults;
    for (const Key& key : TextTabOption::kSettingsKeys)
        option.*(key.field) = isReadBack(key)
            ? platform::Profile::GetProfileInt(kSection, key.key, defaults.*(key.field))
            : 0;
    option.unpackTuning(platform::Profile::GetProfileInt(kSection, TextTabOption::kTuningKey, kDefaultPackedTuning));
}
