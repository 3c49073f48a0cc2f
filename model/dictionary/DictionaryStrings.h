#pragma once

// The string-table messages of a dictionary that cannot be loaded.

#include <string>

namespace dictionary_strings {

inline constexpr int kCannotOpenExplanation = 2812;  // %1 the file
inline constexpr int kCannotOpenDictionary = 2813;   // %1 the file
inline constexpr int kVersionInvalid = 3267;

// The text of one of these ids in the user-interface language.
std::string load(int id);

} // namespace dictionary_strings
