#pragma once

// The recent-file list: the four files opened or saved last, newest first,
// kept in the section "Recent File List" as File1 to File4.

#include <string>
#include <vector>

namespace recent_files {

inline constexpr int kCount = 4;

void add(const std::string& path);
std::vector<std::string> list();

} // namespace recent_files
