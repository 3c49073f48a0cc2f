#pragma once

// Braille cells as characters of the program's ASCII-braille alphabet: the
// `braille` text of every dictionary entry, the clipboard, the braille display
// and the embosser output spell cells with these characters.
//
// Cell index 0-63: (dots 1-2-3 value) x 8 + (dots 4-5-6 value), dot 1 = 1,
// dot 2 = 2, dot 3 = 4 and dot 4 = 1, dot 5 = 2, dot 6 = 4. Indices 64-66 are
// pseudo cells without dots: 64 line change, 65 block change, 66 no entries.

#include <array>
#include <string>
#include <string_view>

inline constexpr int kBrailleCellCount = 67;
inline constexpr int kBlankCell = 0;
inline constexpr int kLineChangeCell = 64;
inline constexpr int kBlockChangeCell = 65;
inline constexpr int kNoEntryCell = 66;
inline constexpr char kBlankCellChar = 's';

// Six dots, dot 1 to dot 6, each 0 or 1.
using DotsRecord = std::array<int, 6>;

// The cell index 0-66 of an ASCII-braille character, or -1 when it is not a cell.
int brailleCharToCell(char character);

// The character of a cell index 0-66; '\0' outside the table.
char cellIndexToChar(int index);

// Cell index of a six-dot record (dot3 x 32 + dot2 x 16 + dot1 x 8 + dot6 x 4 +
// dot5 x 2 + dot4); any non-zero dot value counts as raised.
int dotsToCellIndex(const DotsRecord& dots);

// Appends one character per pair of dot digits ("10" -> 'A', "80" -> 'r'); a
// final unpaired digit is read with 0 as its second digit. Returns false, having
// appended nothing, when a pair is outside "00"-"77" and "80"-"82".
bool dotDigitsToBraille(std::string_view dotDigits, std::string& braille);

// The dots of each cell in dot order ("1 12", "マスあけ" for the blank cell),
// cells separated by one space; empty for an empty braille text. A character
// that is not a cell, or a pseudo cell, names no dots.
std::string brailleDotsText(std::string_view braille);
