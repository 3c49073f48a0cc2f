#pragma once

// The string-table texts that the MusicXML converter shows.

#include <string>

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
inline constexpr int kNotBuiltYet = 61203;     // a conversion this version cannot do yet

void registerStrings();
std::string load(int id);

} // namespace musicxml_strings
