#pragma once

// The characters a braille text of the score header may hold: ASCII letters
// and digits, white space, the punctuation ",.:;?!'-", and the double-byte
// hiragana, katakana and long mark, full-width letters, digits, space and
// punctuation. Kanji, half-width katakana and other signs have no braille here.

#include <string_view>

// True when the UTF-8 text holds a character outside that set.
bool containsUnsupportedChars(std::string_view text);
