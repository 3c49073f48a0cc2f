#pragma once

// The texts of the application shell, by string number, in Japanese and
// English (the string table chooses by the user-interface language).

#include "midiedit/MidiEditState.h"

#include <string>

namespace app_strings {

inline constexpr int kCloseEasyPaste = 2746;
inline constexpr int kCloseEasyCopy = 2747;
inline constexpr int kBackupExists = 2751;
inline constexpr int kChooseNewOrOpen = 2752;
inline constexpr int kFileNotFound = 2753;
inline constexpr int kFileSizeZero = 2754;
inline constexpr int kTimeSignatureExists = 2761;
inline constexpr int kMoveToStaffPart = 2773;
inline constexpr int kHelpNotFound = 2775;
inline constexpr int kDisplayUnusable = 2855;
inline constexpr int kScoreWindow = 2869;
inline constexpr int kListWindow = midiedit_state::kListWindow;
inline constexpr int kPianoRoll = midiedit_state::kPianoRoll;
// The panes of the status bar that the score frame fills.
inline constexpr int kHeaderLineLabel = 2872;
inline constexpr int kTopLineLabel = 2873;
inline constexpr int kBlankLineLabel = 2874;
inline constexpr int kPagePosition = 2876;
inline constexpr int kLinePosition = 2877;
inline constexpr int kColumnPosition = 2878;
inline constexpr int kMeasurePosition = 2879;
inline constexpr int kCellInMeasure = 2880;
inline constexpr int kIntervalsMethod = 2881;
inline constexpr int kLowerNoteMethod1 = 2882;
inline constexpr int kLowerNoteMethod2 = 2883;
inline constexpr int kVersionInfo = 2944;
inline constexpr int kUntitled = midiedit_state::kUntitled;
inline constexpr int kSaveChanges = 3231;
inline constexpr int kCannotChangeTopLine = 3284;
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
inline constexpr int kServiceNotStarted = 61009;
inline constexpr int kSongStoreUnavailable = 61010;
inline constexpr int kNotAFile = 61011;
// Notices of a facility that cannot be reached, told once a run.
inline constexpr int kSpeechUnavailable = 61012;
inline constexpr int kDisplayNotReached = 61013;
// Why playing could not start.
inline constexpr int kPlayNoMidiPort = 61014;
inline constexpr int kPlayNoSynthesizer = 61015;
inline constexpr int kPlayNoTimer = 61016;
inline constexpr int kPlayNotStarted = 61017;
inline constexpr int kPlayNotConverted = 61018;
// Why playing may come late: told once a run when the play timer got no real-time priority.
inline constexpr int kPlayTimingNoRealtimeKit = 61019;
inline constexpr int kPlayTimingRefused = 61020;
// The help page exists but no program on this system can show it.
inline constexpr int kHelpNotShown = 61021;

// A text in the user-interface language.
std::string load(int id);
// Registers the texts of this table (the application's start-up registers every table once).
void registerStrings();

} // namespace app_strings
