#pragma once

// The string-table texts that the MusicXML converter shows.

#include <initializer_list>
#include <string>
#include <string_view>

namespace musicxml_strings {

inline constexpr int kImportResultTitle = 3233;
inline constexpr int kJavaNeeded = 3278;
inline constexpr int kIntermediateUnreadable = 3234;
inline constexpr int kTooManyStaves = 3279;
// The refusals of the check before an export or an automatic layout.
inline constexpr int kLayoutUntranslated = 3270;
inline constexpr int kExportUntranslated = 3271;
inline constexpr int kLayoutNoMeasure = 3272;
inline constexpr int kExportNoMeasure = 3273;
inline constexpr int kProvisionalMeasures = 3274;
inline constexpr int kChordRepeats = 3275;
inline constexpr int kMeasureRepeats = 3276;
inline constexpr int kNoteRepeats = 3277;
// Texts of this program's own.
inline constexpr int kToolNotStarted = 61201;  // the conversion tool could not be started
inline constexpr int kToolTimedOut = 61202;    // the conversion tool ran past its time limit
inline constexpr int kToolExitCode = 61204;    // the tool ended with an exit code of its own (%1)
inline constexpr int kToolSignalled = 61205;   // the tool was ended by a signal (%1 its name)
inline constexpr int kToolOutput = 61206;      // the heading of what the tool wrote on its outputs
inline constexpr int kToolOutputCut = 61207;   // %1 bytes of those outputs left out

void registerStrings();
std::string load(int id);
// The text of `id` with %1, %2 ... replaced.
std::string format(int id, std::initializer_list<std::string_view> args);

} // namespace musicxml_strings
