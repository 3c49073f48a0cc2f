#pragma once

// The kana table of text to braille: the dictionary column of every katakana
// character (hiragana is looked up through its katakana code) and of the
// syllables written with a small kana after a full-size one. The columns
// follow the layout of the kana kind in the dictionary file: rows 0 and 2
// hold the single kana (hiragana, katakana) in syllabary order, rows 1 and 3
// the two-cell syllables, and columns 72-81 of rows 0 and 2 ten further
// syllables.

#include <cstdint>
#include <optional>

namespace kana_table {

// Values of the table besides a column (0 and up).
inline constexpr int kSmallYa = -1;
inline constexpr int kSmallYu = -2;
inline constexpr int kSmallYo = -3;
inline constexpr int kSmallA = -4;
inline constexpr int kSmallO = -8;
inline constexpr int kSmallTsu = -69;
inline constexpr int kNoEntry = -100;

// The column of the two-cell small tsu and long mark.
inline constexpr int kSmallTsuColumn = 69;
inline constexpr int kLongMarkColumn = 68;
// The first column of the ten further syllables.
inline constexpr int kFurtherSyllableColumn = 72;

// The value of a katakana second byte (0x40-0x96 after the lead byte 0x83);
// kNoEntry outside.
int valueOf(std::uint8_t katakanaSecondByte);
bool isSmallKana(int value);

struct SyllableColumn {
    int column;
    bool twoCellRow;  // rows 1 and 3; else rows 0 and 2 (the further syllables)
};
// The column of the syllable written with kana `kanaValue` followed by the
// small kana `smallValue`; none when the dictionary has no such syllable.
std::optional<SyllableColumn> syllableColumn(int kanaValue, int smallValue);

// Hiragana second byte (0x9F-0xF1 after the lead byte 0x82) to the second
// byte of the same katakana (which skips 0x7F).
std::uint8_t katakanaOfHiragana(std::uint8_t hiraganaSecondByte);

} // namespace kana_table
