#pragma once

// The instrument names of the program lists of the part sound dialogs, by
// program number (0 = no program), in Japanese and English.

#include <array>
#include <string_view>

namespace instrument_names {

inline constexpr int kCount = 129;

extern const std::array<std::string_view, kCount> kJapanese;
extern const std::array<std::string_view, kCount> kEnglish;

// The name of a program in the user's language (by the locale test); "" outside 0-128.
std::string_view name(int program);

} // namespace instrument_names
