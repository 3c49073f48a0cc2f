#pragma once

// One settings file in INI form: "[section]" lines, each followed by its
// "key=value" lines. Names and values are stored as given (UTF-8), so the file
// reads plainly; a write changes only the line of its key and keeps every
// other line, comments and lines it cannot read included. Each write that
// changes the file replaces it atomically and reaches the disk before it
// returns; a write that would leave the text as it is touches nothing.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

class IniFile {
public:
    struct Entry {
        std::string key;
        std::string value;
    };

    explicit IniFile(std::filesystem::path file);

    const std::filesystem::path& path() const { return file_; }

    // The value under `key` of `section`; nothing when the key is absent, the
    // file is missing, unreadable or too large to be a settings file. Damaged
    // lines are skipped. An empty value is a value (an empty string).
    std::optional<std::string> read(std::string_view section, std::string_view key) const;

    // Stores `value`; false when it could not be written. Refused (false, file
    // untouched) when a name or the value cannot be stored on one line: a line
    // break or NUL anywhere, '=' in a key, ']' in a section, blanks around a name.
    // A file too large to be a settings file is kept as "<name>.damaged" and a
    // new one begun; an unreadable file is never overwritten.
    bool write(std::string_view section, std::string_view key, std::string_view value);
    // Stores every entry of `section` in one replacement of the file, each as
    // the write of a single key would. An entry that cannot be stored is left
    // out and makes the answer false; the others are stored.
    bool write(std::string_view section, std::span<const Entry> entries);

    // Larger files are not settings files; they are never read into memory.
    static constexpr std::uintmax_t maximumSize = 1024 * 1024;

private:
    std::filesystem::path file_;
};

} // namespace platform
