/*
 * Maps a file extension to its kind through one table, ignoring case; an extension outside the
 * table gives kFileOther.
 */
#include "app/FileKinds.h"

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
    // Equal sizes are tested first, so the comparison cannot run past b. The casts are needed
    // because tolower does not accept negative char values.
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

FileKind fileKindOfPath(const std::filesystem::path& path)
{
    const std::string text = path.string();
    // Only three-letter extensions qualify: "song.tdm" has its dot fourth from the end, "a.jpeg"
    // has a "j" there.
    if (text.size() < 4 || text[text.size() - 4] != '.')
        return kFileOther;
    return fileKindOf(std::string_view(text).substr(text.size() - 3));
}
