#pragma once

// The texts of the application shell, by string number, in Japanese and
// English (the string table chooses by the user-interface language).

#include <string>

namespace app_strings {

inline constexpr int kBackupExists = 2751;
inline constexpr int kChooseNewOrOpen = 2752;
inline constexpr int kFileNotFound = 2753;
inline constexpr int kFileSizeZero = 2754;
inline constexpr int kHelpNotFound = 2775;
inline constexpr int kDisplayUnusable = 2855;
inline constexpr int kScoreWindow = 2869;
inline constexpr int kListWindow = 2870;
inline constexpr int kPianoRoll = 2871;
inline constexpr int kVersionInfo = 2944;
inline constexpr int kUntitled = 3214;
inline constexpr int kSaveChanges = 3231;
inline constexpr int kBrokenFile = 3309;
inline constexpr int kApplicationTitle = 57344;
// Texts of this program's own, where the platform adds a failure to report.
inline constexpr int kSettingsNotSaved = 61001;
inline constexpr int kSongNotRead = 61002;
inline constexpr int kSongNotWritten = 61003;
inline constexpr int kFileKindUnknown = 61004;
inline constexpr int kLayoutQuestion = 61005;
inline constexpr int kCredits = 61006;
inline constexpr int kFileKindNotSaved = 61007;
inline constexpr int kSaveFailed = 61008;
inline constexpr int kSongStoreUnavailable = 61009;

// A text in the user-interface language.
std::string load(int id);
// Registers the application's texts and those of every room below it (once, at start-up).
void registerAll();

} // namespace app_strings
