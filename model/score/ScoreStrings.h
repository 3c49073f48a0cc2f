#pragma once

// The string-table texts of the score structure, registered with the string
// table on first use.

#include <string>

namespace score_strings {

inline constexpr int kAssignmentCancelled = 3285;

std::string load(int id);

} // namespace score_strings
