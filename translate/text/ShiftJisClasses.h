#pragma once

// Classes of Shift-JIS (CP932) characters used by text to braille, the kana
// buttons and the input checks of the dialogs. Each test takes the CP932
// bytes and a byte position and answers false when fewer than two bytes
// remain there.

#include <cstddef>
#include <string_view>

bool isHiragana(std::string_view text, std::size_t position);
bool isKatakanaOrLongMark(std::string_view text, std::size_t position);
bool isFullWidthLatin(std::string_view text, std::size_t position);
bool isFullWidthPunctuation(std::string_view text, std::size_t position);
bool isFullWidthDigit(std::string_view text, std::size_t position);
bool isFullWidthSpace(std::string_view text, std::size_t position);
// One of ",.:;?!'-".
bool isAsciiPunctuation(char byte);
// The kana entry of row 2 column 71, which opens no katakana bracket itself.
bool isRow2Column71(int row, int column);
