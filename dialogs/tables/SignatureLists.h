#pragma once

// The key-signature and time-signature choice lists of the score settings
// pages, and the conversions between a list position and the code the score
// header stores. The conversions are plain look-ups: a value outside its
// list answers the "none" position or code instead of reading past a table.

#include <array>
#include <string_view>

inline constexpr int kKeySignatureCount = 15;
inline constexpr int kTimeSignatureCount = 35;
// Position of "no key signature" and of 4/4 in the lists.
inline constexpr int kNoKeySignatureIndex = 7;
inline constexpr int kDefaultTimeIndex = 0;

// The key list (Japanese only, as the settings page shows it).
extern const std::array<std::string_view, kKeySignatureCount> kKeySignatureNames;

struct TimeSignatureName {
    std::string_view japanese;
    std::string_view english;
};
extern const std::array<TimeSignatureName, kTimeSignatureCount> kTimeSignatureNames;

// Position 0-14 -> key code (-1 none, 0-6 one to seven sharps, 7-13 one to seven flats).
int keySignatureFromIndex(int index);
// Key code -> position; any other code is taken as no key signature.
int indexFromKeySignature(int code);
// Position 0-34 -> time-signature code (the column of the sign in the dictionary).
int timeSignatureFromIndex(int index);
// Time-signature code -> position; an unknown code gives 4/4.
int indexFromTimeSignature(int code);
