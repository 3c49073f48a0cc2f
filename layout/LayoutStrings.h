#pragma once

// The string-table texts that the layout shows, registered on first use.

#include <string>

namespace layout_strings {

inline constexpr int kMemoryLack = 2838;
inline constexpr int kNoMoreReduction = 2839;
inline constexpr int kEsa721OnPrinterPort = 2776;
inline constexpr int kSetPrinter = 2834;

// Registers the layout's texts (once, at start-up).
void registerStrings();
std::string load(int id);

// Shows message 2838 (an allocation failure while laying out).
void showMemoryLack();

} // namespace layout_strings
