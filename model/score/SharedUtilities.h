#pragma once

// Small shared functions of the score model: the locale test, the tick and
// step scales, tolerant step comparison, the application-data folder, number
// signs, part labels, the signature kinds and the staff item widths.

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class DiWord;

// True when the user's locale is Japanese; every Japanese/English pair written
// in the code is chosen by it.
bool isJapaneseLocale();

// Ticks of note values 0-7 (whole to 128th note).
inline constexpr std::array<int, 8> kNoteValueTicks = {1920, 960, 480, 240, 120, 60, 30, 15};
// The ticks of a note value index; -1 outside 0-7.
int tickOfNoteValue(int noteValue);
// Steps (480 to a quarter) of a note-type denominator 2-64; -1 for any other value.
int noteTypeToSteps(int denominator);

// |a - b| below the tolerance; a negative tolerance means 0.001 x b when b > 0,
// else 0.001 x a when a > 0, else 50.
bool nearlyEqual(double a, double b, double tolerance);
// 0 when nearlyEqual, -1 when a < b, else 1.
int compareSteps(double a, double b, double tolerance);

// Shell folders the program asks for.
enum class SpecialFolder { AppData };
// The folder's path; empty when it cannot be found.
std::string getSpecialFolderPath(SpecialFolder folder);

// Appends the number sign and one digit entry per decimal digit (most
// significant first) for 1-9999; the number sign alone otherwise.
void appendNumberSymbols(std::vector<const DiWord*>& list, int number);

// The label of a part (kind, number, clef, chord direction, finger and string signs).
void formatPartLabel(std::string& out, int kind, int clef, int chordDirection, int number, int finger,
                     int strings);

// The message text with each %1-%9 replaced by that argument, in one pass so
// an argument's own "%2" (typed text, a file name) is shown as it is. A
// marker without an argument is left as written.
std::string formatMessage(std::string_view text, std::initializer_list<std::string_view> args);

// Key, time, tempo, blank, letter, kana, number sign, number and practice number.
bool isSignatureKind(int kind);

// Two pixel values for placing a staff-notation item of the given type in a
// part of the given kind, and how many of them count (1 or 2).
std::pair<int, int> staffSymbolWidth(int itemType, int partKind, int& count);
