/*
 * Keeps the recent-file list in the profile, not in memory: add reads it through list, reorders it
 * and writes it back.
 */
#include "midiedit/document/RecentFiles.h"

#include "platform/profile/Profile.h"

#include <algorithm>

namespace recent_files {
namespace {

constexpr const char* kSection = "Recent File List";

std::string key(int index)
{
    return "File" + std::to_string(index + 1);
}

} // namespace

std::vector<std::string> list()
{
    std::vector<std::string> files;
    for (int i = 0; i < kCount; ++i) {
        std::string path = platform::Profile::GetProfileString(kSection, key(i), "");
        // Empty slots are skipped, so the result has no gaps and may be shorter than kCount.
        if (!path.empty())
            files.push_back(std::move(path));
    }
    return files;
}

void add(const std::string& path)
{
    if (path.empty())
        return;
    std::vector<std::string> files = list();
    // A path already listed moves to the front: A B C D with C added gives C A B D, while E gives
    // E A B C.
    files.erase(std::remove(files.begin(), files.end(), path), files.end());
    files.insert(files.begin(), path);
    files.resize(std::min<std::size_t>(files.size(), kCount));
    std::vector<platform::IniFile::Entry> entries;
    // Unused slots are written as empty text, so that no older entry survives in them.
    for (int i = 0; i < kCount; ++i)
        entries.push_back({key(i), i < static_cast<int>(files.size()) ? files[static_cast<std::size_t>(i)] : ""});
    platform::Profile::WriteProfileStrings(kSection, entries);
}

} // namespace recent_files
