/*
 * Edits an INI file as a list of lines, not as a parsed model. The whole file is loaded,
 * splitLines cuts it into views over that text, and classify gives each line a meaning; read walks
 * those lines until the first match. A write filters out entries that would not read back, takes
 * the writer lock, loads the file again, passes the text through withValue once per entry and
 * replaces the file if the text changed. The storable checks and quoting mirror classify and
 * unquote, so a change to the parsing on one side needs the same change on the other.
 */
#include "platform/profile/IniFile.h"

#include "platform/files/BinaryFile.h"
#include "platform/files/FileDescriptor.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {

namespace fs = std::filesystem;

namespace {

// The states are kept apart for write: Missing starts from empty text, Unreadable refuses, and
// TooLarge moves the file aside first. For read, every state but Read means no value.
enum class Load { Read, Missing, Unreadable, TooLarge };

struct Loaded {
    Load state;
    std::string text;
};

// Reads the whole file, but never more than the settings limit.
Loaded load(const fs::path& file)
{
    std::vector<std::uint8_t> bytes;
    switch (readBinaryFile(file, IniFile::maximumSize, bytes)) {
    case FileRead::Ok:
        return { Load::Read, std::string(bytes.begin(), bytes.end()) };
    case FileRead::Missing:
        return { Load::Missing, {} };
    case FileRead::TooLarge:
        return { Load::TooLarge, {} };
    case FileRead::Unreadable:
        break;
    }
    return { Load::Unreadable, {} };
}

// Settings are private to the user: a new file is made readable by no one else.
bool replaceFile(const fs::path& file, std::string_view text)
{
    return writeBinaryFileAtomic(file,
        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), 0600);
}

// Serialises the read-modify-write of writers, in this process and in others
// (two running programs share the settings). Readers need no lock: the file
// is replaced by a rename, never rewritten in place.
class WriterLock {
public:
    // The lock is a separate file beside the settings because each replacement renames a new file
    // into place, and a lock on the settings file itself would stay with the old one. Every
    // instance opens the file anew, so flock also excludes other threads of this process; a second
    // lock on the same file in one thread would wait forever.
    explicit WriterLock(const fs::path& file)
        : fd_(::open((file.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600))
    {
        if (fd_.valid()) {
            // A signal can interrupt the blocking wait with EINTR, so the wait is resumed.
            while (::flock(fd_.get(), LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    bool held() const { return fd_.valid(); }

private:
    FileDescriptor fd_;
};

std::string_view trim(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The views point into `text`, which must outlive them. A leading UTF-8 byte order mark and the
// '\r' of CRLF ends are left out, so they never become part of a name or value. A final newline
// adds no empty line: "a\nb\n" gives two lines.
std::vector<std::string_view> splitLines(std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The views point into the classified text. Other covers blank lines, comments and lines without
// '=', which are passed over but kept on a write.
struct Line {
    enum class Kind { Other, Section, BrokenSection, Entry } kind = Kind::Other;
    std::string_view name;
    std::string_view value;
};

// A value with blanks at either end, or one that is itself quoted, is written
// in quotes so that reading it back gives exactly what was written.
std::string_view unquote(std::string_view value)
{
    // At least two characters are needed so that a lone quote stays a value. Only the outer pair
    // goes; quotes inside are not escaped.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

// For example, the value "a" with its own quotes is written as ""a"", and unquote takes off just
// the outer pair on reading. A value with a quote at one end only is written bare, since unquote
// leaves it alone.
std::string quoteIfNeeded(std::string_view value)
{
    if (trim(value).size() != value.size() || unquote(value).size() != value.size())
        return "\"" + std::string(value) + "\"";
    return std::string(value);
}

Line classify(std::string_view text)
{
    text = trim(text);
    if (text.empty() || text.front() == ';' || text.front() == '#')
        return {};
    if (text.front() == '[') {
        // The first ']' closes the name and the rest of the line is ignored. Without one the line
        // is a BrokenSection, which ends the section before it, so that the entries below are not
        // taken for that section's.
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos)
            return { Line::Kind::BrokenSection, {}, {} };
        return { Line::Kind::Section, trim(text.substr(1, close - 1)), {} };
    }
    // The first '=' splits the line, so a value may hold more of them: "a=b=c" is key "a" with
    // value "b=c".
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return {};
    return { Line::Kind::Entry, trim(text.substr(0, equals)), unquote(trim(text.substr(equals + 1))) };
}

bool fitsOnALine(std::string_view text)
{
    // The length 3 is needed to include the NUL; without it the literal would end there and only
    // '\r' and '\n' be searched for.
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// A name passes only if classify would give it back whole; "a]b" would be read as "a".
bool isStorableSection(std::string_view section)
{
    return !section.empty() && fitsOnALine(section) && trim(section).size() == section.size()
        && section.find(']') == std::string_view::npos;
}

// A key starting with '[', ';' or '#' would be read back as a section or a comment, and one
// holding '=' would be cut short.
bool isStorableKey(std::string_view key)
{
    return !key.empty() && fitsOnALine(key) && trim(key).size() == key.size()
        && key.find('=') == std::string_view::npos && key.front() != '[' && key.front() != ';'
        && key.front() != '#';
}

// The text of the file with `key` of `section` set to `value`: the key's line
// is replaced where it stands, or a line is added at the end of the section,
// or the section is added at the end of the file.
std::string withValue(std::string_view text, std::string_view section, std::string_view key, std::string_view value)
{
    std::vector<std::string_view> lines = splitLines(text);
    const std::string entry = std::string(key) + "=" + quoteIfNeeded(value);
    // Declared out here because `result` holds a view of it until the lines are joined; `entry`
    // must live as long for the same reason.
    std::string newSection;

    // lines.size() means "not found" for `replaceAt`. The loop stops at the first matching key,
    // the same one read returns when a key is repeated.
    std::size_t replaceAt = lines.size();
    std::size_t insertAt = lines.size();
    bool inSection = false;
    bool sectionFound = false;
    for (std::size_t i = 0; i < lines.size() && replaceAt == lines.size(); ++i) {
        const Line line = classify(lines[i]);
        if (line.kind == Line::Kind::Section || line.kind == Line::Kind::BrokenSection) {
            inSection = line.kind == Line::Kind::Section && line.name == section;
            sectionFound = sectionFound || inSection;
        } else if (inSection && line.kind == Line::Kind::Entry) {
            if (line.name == key)
                replaceAt = i;
            // Only entries and the section's header move the insertion point, so blank lines and
            // comments after the last entry stay below the new line. With "[a]", "x=1", "", "[b]",
            // a new key of "a" goes in at index 2, right under "x=1".
            insertAt = i + 1;
        }
        if (inSection && line.kind == Line::Kind::Section)
            insertAt = i + 1;
    }

    std::vector<std::string_view> result;
    result.reserve(lines.size() + 3);
    if (replaceAt < lines.size()) {
        result = lines;
        result[replaceAt] = entry;
    } else if (sectionFound) {
        result.assign(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(insertAt));
        result.push_back(entry);
        result.insert(result.end(), lines.begin() + static_cast<std::ptrdiff_t>(insertAt), lines.end());
    } else {
        result = lines;
        // A blank line sets the new section apart, unless the file is empty or already ends in
        // one.
        if (!result.empty() && !trim(result.back()).empty())
            result.push_back("");
        newSection = "[" + std::string(section) + "]";
        result.push_back(newSection);
        result.push_back(entry);
    }

    std::string out;
    // Every line gets '\n', so a file with CRLF ends or no final newline comes out changed even
    // when the value is the same.
    for (std::string_view line : result) {
        out += line;
        out += '\n';
    }
    return out;
}

} // namespace

IniFile::IniFile(fs::path file)
    : file_(std::move(file))
{
}

std::optional<std::string> IniFile::read(std::string_view section, std::string_view key) const
{
    const Loaded loaded = load(file_);
    if (loaded.state != Load::Read)
        return std::nullopt;
    bool inSection = false;
    for (std::string_view text : splitLines(loaded.text)) {
        const Line line = classify(text);
        if (line.kind == Line::Kind::Section || line.kind == Line::Kind::BrokenSection)
            inSection = line.kind == Line::Kind::Section && line.name == section;
        else if (inSection && line.kind == Line::Kind::Entry && line.name == key)
            return std::string(line.value);
    }
    return std::nullopt;
}

bool IniFile::write(std::string_view section, std::string_view key, std::string_view value)
{
    const Entry entry{std::string(key), std::string(value)};
    return write(section, std::span(&entry, 1));
}

bool IniFile::write(std::string_view section, std::span<const Entry> entries)
{
    if (!isStorableSection(section))
        return false;
    std::vector<const Entry*> storable;
    for (const Entry& entry : entries)
        if (isStorableKey(entry.key) && fitsOnALine(entry.value))
            storable.push_back(&entry);
    const bool allStorable = storable.size() == entries.size();
    // With nothing to store the file and its lock are not touched: an empty list succeeds, a list
    // of only unstorable entries fails.
    if (storable.empty())
        return entries.empty();
    // Taken before the load and held until return; otherwise a change written by another program
    // between the load and the replacement would be lost.
    const WriterLock lock(file_);
    if (!lock.held())
        return false;
    Loaded loaded = load(file_);
    if (loaded.state == Load::Unreadable)
        return false;
    // The loaded text is empty here, so the new file starts with only these entries. If the rename
    // fails the write stops, because going on would overwrite the large file.
    if (loaded.state == Load::TooLarge) {
        std::error_code error;
        fs::rename(file_, fs::path(file_.string() + ".damaged"), error);
        if (error)
            return false;
    }
    std::string text = loaded.text;
    // Each pass works on the result of the one before: a section added for the first entry is
    // found by the second, and the last of two entries with the same key wins.
    for (const Entry* entry : storable)
        text = withValue(text, section, entry->key, entry->value);
    // Rewriting what the file already says would only cost a flush to the disk.
    const bool unchanged = loaded.state == Load::Read && text == loaded.text;
    // False can therefore also mean that the storable entries were written and others left out.
    return (unchanged || replaceFile(file_, text)) && allStorable;
}

} // namespace platform
