#pragma once

// The string-table texts that part labels are built from.

#include <string>

namespace part_label_strings {

inline constexpr int kStaffPartPrefix = 2887;
inline constexpr int kRightHandPrefix = 2888;
inline constexpr int kLeftHandPrefix = 2889;
inline constexpr int kGClef = 2890;
inline constexpr int kFClef = 2891;
inline constexpr int kChordPartPrefix = 2892;
inline constexpr int kLyricPartPrefix = 2893;
// Clefs 2 to 14 take the ids from kCClef on, in clef order; only the first
// and the last (percussion) have a text.
inline constexpr int kCClef = 2904;
inline constexpr int kPercussionClef = 2916;
inline constexpr int kChordFromLower = 2925;
inline constexpr int kChordFromUpper = 2926;
inline constexpr int kFingerSigns = 2927;
inline constexpr int kStringSigns = 2929;
inline constexpr int kBlankLinePrefix = 3269;

// The text of one of these ids in the user-interface language.
std::string load(int id);

} // namespace part_label_strings
