#pragma once

// The settings store: the profile functions of the application object, whose
// values live in one INI file per application title in the user's config
// folder, and the private profile functions over a settings file named by the
// caller ("DwScore.ini"). Values are text; integers are stored in decimal.
// Failed writes return false and are otherwise silent.

#include "platform/profile/IniFile.h"

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace platform {

class Profile {
public:
    // The application's settings go to "<title>.ini" in the config folder. The
    // title is that of the user interface language, so each language keeps its
    // own settings. Until it is set the title is "Dotwen".
    static void useApplicationTitle(std::string_view title);

    // Back to the title "Dotwen" (every test starts clean).
    static void reset();

    static std::filesystem::path applicationFile();

    // `defaultValue` when the entry is absent or is not a decimal integer.
    static int GetProfileInt(std::string_view section, std::string_view entry, int defaultValue);
    // `defaultValue` when the entry is absent; an entry stored empty reads empty.
    static std::string GetProfileString(
        std::string_view section, std::string_view entry, std::string_view defaultValue = {});
    static bool WriteProfileInt(std::string_view section, std::string_view entry, int value);
    static bool WriteProfileString(std::string_view section, std::string_view entry, std::string_view value);
    // Several entries in one write of the file (see IniFile::write).
    static bool WriteProfileStrings(std::string_view section, std::span<const IniFile::Entry> entries);

    // A bare or relative file name lies in the config folder; an absolute one is used as it is.
    static std::filesystem::path privateFile(std::string_view fileName);

    static std::string GetPrivateProfileString(std::string_view section, std::string_view key,
        std::string_view defaultValue, std::string_view fileName);
    static bool WritePrivateProfileString(
        std::string_view section, std::string_view key, std::string_view value, std::string_view fileName);
};

} // namespace platform
