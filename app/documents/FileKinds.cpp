/*
 * Decides what kind a file is from its name alone, through one table of extensions compared
 * without regard to case. A path is first cut down to three characters, which are then looked up;
 * whatever finds no match ends as kFileOther.
 */
#include "app/documents/FileKinds.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

struct Extension {
    std::string_view text;
    FileKind kind;
};

constexpr Extension kExtensions[] = {
    {"tdm", kFileTdm}, {"tdo", kFileTdo}, {"brl", kFileBrl}, {"bse", kFileBse},
    {"mid", kFileMid}, {"nab", kFileNab}, {"txt", kFileTxt}, {"xml", kFileXml},
};

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

FileKind fileKindOf(std::string_view extension)
{
    for (const Extension& e : kExtensions)
        if (equalsIgnoringCase(extension, e.text))
            return e.kind;
    return kFileOther;
}

std::string extensionOf(std::string_view path)
{
    constexpr std::size_t kLength = 3;
    if (path.size() <= kLength)
        return {};
    // For "a.xmlz" the scan starts at index 6 - 3 - 1 = 2 and finds the dot at 1. Zero is tested
    // before the decrement, since an unsigned index would wrap.
    for (std::size_t dot = path.size() - kLength - 1;; --dot) {
        if (path[dot] == '.')
            return std::string(path.substr(dot + 1, kLength));
        if (dot == 0)
            return {};
    }
}

FileKind fileKindOfPath(const std::filesystem::path& path)
{
    const std::string extension = extensionOf(path.string());
    return extension.empty() ? kFileOther : fileKindOf(extension);
}

bool isReadableKind(FileKind kind)
{
    constexpr FileKind kReadable[] = {kFileTdo, kFileBse, kFileNab, kFileMid, kFileTdm, kFileXml};
    return std::find(std::begin(kReadable), std::end(kReadable), kind) != std::end(kReadable);
}
