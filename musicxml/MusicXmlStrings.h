#pragma once

// The string-table texts that the MusicXML converter shows.

#include <string>

namespace musicxml_strings {

inline constexpr int kImportResultTitle = 3233;
inline constexpr int kJavaNeeded = 3278;
// Texts of this program's own.
inline constexpr int kToolNotStarted = 61201;  // the conversion tool could not be started
inline constexpr int kToolTimedOut = 61202;    // the conversion tool ran past its time limit

void registerStrings();
std::string load(int id);

} // namespace musicxml_strings
