#pragma once

// The string-table messages of the check before staff-notation printing.

#include <string>

namespace staff_print_strings {

inline constexpr int kRepeatsDiffer = 2835;  // %1 measure number, %2 part number
inline constexpr int kNoPartToPrint = 2836;

// The text of one of these ids in the user-interface language.
std::string load(int id);

} // namespace staff_print_strings
