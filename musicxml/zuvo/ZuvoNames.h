#pragma once

// The intermediate document (ZUVO) that the conversion tools and the program
// hand each other: the names of its elements and attributes, its limits and
// the braille cell codes written in it by fixed rule. The tools and the
// program's readers and writers take them from here alone.

#include <string>

namespace zuvo {

// Elements.
inline constexpr char kRoot[] = "dotwen";
inline constexpr char kPart[] = "part";
inline constexpr char kMeasure[] = "measure";
inline constexpr char kHand[] = "hand";
inline constexpr char kBlock[] = "block";
inline constexpr char kLineEnd[] = "CR";
inline constexpr char kPageEnd[] = "FF";

// Attributes: the braille written for an element (cell codes, two digits a
// cell), and the program's own values beside MusicXML's.
inline constexpr char kBCode[] = "_b-code";
inline constexpr char kTypeS[] = "_type-s";
inline constexpr char kTypeR[] = "_type-r";
inline constexpr char kTypeA[] = "_type-a";
inline constexpr char kDStart[] = "_d-start";
inline constexpr char kDEnd[] = "_d-end";
inline constexpr char kNumberAttribute[] = "_number";
inline constexpr char kStaff[] = "_staff";
inline constexpr char kDuration[] = "_dur";
inline constexpr char kDash[] = "_dash";
inline constexpr char kVoice[] = "_voice";
inline constexpr char kChordNumber[] = "_c-num";
inline constexpr char kBlockNumber[] = "_num";
inline constexpr char kDivisionsAttribute[] = "_divisions";

// Limits: the measures and parts of a document.
inline constexpr int kMaxMeasures = 10000;
inline constexpr int kMaxParts = 64;

// Times in steps of 480 per quarter note.
inline constexpr int kDivisions = 480;

// Braille cell codes written by fixed rule: the full-measure in-accord sign
// that opens every voice after the first, a braille line's end, and a measure
// number (the number sign and the upper-cell digits).
inline constexpr char kFullMeasureInAccordCode[] = "3443";
inline constexpr char kLineEndCode[] = "80";
inline constexpr char kNumberSignCode[] = "47";
inline constexpr const char* kDigitCodes[10] = { "23", "10", "30", "11", "13", "12", "31", "33", "32", "21" };
std::string measureNumberCode(int number);

} // namespace zuvo
