#pragma once

// The texts of the dialogs, by string number, in Japanese and English. They
// are registered once at start (dialogs_state::registerStrings) and shown in
// the user-interface language.

#include <string>

namespace dialog_texts {

// New-score pages.
inline constexpr int kNoParts = 2800;
inline constexpr int kChooseTime = 2801;
inline constexpr int kBrailleTitleChars = 2802;
inline constexpr int kNext = 2884;
inline constexpr int kCancelButton = 2885;
inline constexpr int kExpressionChars = 2903;
inline constexpr int kTooManyParts = 2940;
inline constexpr int kMaxParts = 3258;
inline constexpr int kOneChordLine = 3259;
inline constexpr int kLyricPlacement = 3260;
inline constexpr int kChooseClef = 3261;
// Six-key input method.
inline constexpr int kKeyCountWrong = 2930;
inline constexpr int kKeysDuplicated = 2931;
inline constexpr int kKeysReserved = 2932;
inline constexpr int kKeysNotLetters = 2933;
// Outcome of a MusicXML tool run.
inline constexpr int kConvertedNormally = 3235;
inline constexpr int kConvertedWithErrors = 3236;
inline constexpr int kConversionStopped = 3237;
// Texts of this program's own.
inline constexpr int kOnlyTextParts = 61101;   // every part is a lyric or chord line
inline constexpr int kUnknownOutcome = 61102;  // a tool ended with an exit code of its own

std::string load(int id);
// Message 2932 with the reserved letters in its place-holder.
std::string reservedKeysMessage();
void registerAll();

} // namespace dialog_texts
