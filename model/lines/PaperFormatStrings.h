#pragma once

// The string-table texts of the embosser paper formats' labels.

#include <string>

namespace paper_format_strings {

inline constexpr int kCellsAndLines = 2946;  // %1 cells per line, %2 lines per page
inline constexpr int kUnspecifiedPaper = 2947;

// The text of one of these ids in the user-interface language.
std::string load(int id);

} // namespace paper_format_strings
