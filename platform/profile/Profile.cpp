/*
 * Maps the profile calls onto IniFile: each call works out a path, builds a temporary IniFile and
 * goes to the disk, so no value is cached and a change by another program is seen at the next
 * read. The application functions take their path from applicationFile, the private ones from
 * privateFile. The only shared state is the title, guarded by a mutex; changing it redirects later
 * application calls to another file and moves no stored values.
 */
#include "platform/profile/Profile.h"

#include "platform/paths/Paths.h"
#include "platform/profile/IniFile.h"

#include <charconv>
#include <mutex>

namespace platform {

namespace {

constexpr std::string_view defaultTitle = "Dotwen";

std::mutex titleMutex;
std::string applicationTitle { defaultTitle };

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

} // namespace

void Profile::useApplicationTitle(std::string_view title)
{
    // The title becomes a file name: it must stay one name inside the config folder.
    std::string name(title);
    // "A/B" becomes "A_B"; a slash would otherwise name a subfolder, and a NUL would cut the path
    // short in system calls.
    for (char& c : name) {
        if (c == '/' || c == '\0')
            c = '_';
    }
    if (name.empty() || name == "." || name == "..")
        name = defaultTitle;
    const std::lock_guard lock(titleMutex);
    applicationTitle = std::move(name);
}

void Profile::reset()
{
    const std::lock_guard lock(titleMutex);
    applicationTitle = defaultTitle;
}

std::filesystem::path Profile::applicationFile()
{
    // The title is copied under the lock so that the path is built after the lock is released.
    std::string title;
    {
        const std::lock_guard lock(titleMutex);
        title = applicationTitle;
    }
    return configFolder() / (title + ".ini");
}

int Profile::GetProfileInt(std::string_view section, std::string_view entry, int defaultValue)
{
    const std::optional<std::string> text = IniFile(applicationFile()).read(section, entry);
    if (!text)
        return defaultValue;
    // IniFile already trims bare values, but blanks inside quotes survive, and from_chars does not
    // skip leading ones.
    const std::string_view digits = trimmed(*text);
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text must be the number: "12px" stops early, "+5" and an empty value do not parse,
    // and a number too large for int reports an error. All of them give the default.
    if (error != std::errc() || end != digits.data() + digits.size())
        return defaultValue;
    return value;
}

std::string Profile::GetProfileString(std::string_view section, std::string_view entry, std::string_view defaultValue)
{
    return IniFile(applicationFile()).read(section, entry).value_or(std::string(defaultValue));
}

bool Profile::WriteProfileInt(std::string_view section, std::string_view entry, int value)
{
    // to_string writes plain digits with a leading '-' when negative, which GetProfileInt reads
    // back exactly.
    return IniFile(applicationFile()).write(section, entry, std::to_string(value));
}

bool Profile::WriteProfileString(std::string_view section, std::string_view entry, std::string_view value)
{
    return IniFile(applicationFile()).write(section, entry, value);
}

bool Profile::WriteProfileStrings(std::string_view section, std::span<const IniFile::Entry> entries)
{
    return IniFile(applicationFile()).write(section, entries);
}

// Both private functions resolve the name here, so a value written under a relative name is looked
// for in the same place when read.
std::filesystem::path Profile::privateFile(std::string_view fileName)
{
    const std::filesystem::path name(fileName);
    return name.is_absolute() ? name : configFolder() / name;
}

std::string Profile::GetPrivateProfileString(
    std::string_view section, std::string_view key, std::string_view defaultValue, std::string_view fileName)
{
    return IniFile(privateFile(fileName)).read(section, key).value_or(std::string(defaultValue));
}

// False covers names or values that cannot be stored as well as failures of the file itself.
bool Profile::WritePrivateProfileString(
    std::string_view section, std::string_view key, std::string_view value, std::string_view fileName)
{
    return IniFile(privateFile(fileName)).write(section, key, value);
}

} // namespace platform
