#pragma once

// Text to braille: a title, an expression term or a part name typed as text
// becomes the dictionary codes braille writes for it, with the mode signs
// that Japanese and English braille put around numbers, letters, capitals and
// katakana. A second form reads dot digits (two per cell) instead of text.
//
// The rules test byte ranges of the Shift-JIS form, so a UTF-8 text is
// converted to CP932 first (a character without a CP932 form is left out).
// The result never holds more than outputBound(CP932 length) codes, whatever
// the text.

#include "model/dictionary/SymbolCode.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TextToBraille {
public:
    struct Options {
        bool dotString = false;       // dot digits instead of text
        bool noteEntry = false;       // dot digits read as note entries of a music part
        bool lineChange = false;      // end the text form with a line change
        bool altPeriod = false;       // "." is the alternative period; no blank added after "." or ","
        bool japaneseRules = false;   // mode signs of Japanese braille, else English
        bool dropAltPeriod = false;   // leave the alternative period out
        bool japaneseNumbers = false; // decimal point and comma in the Japanese form (the score's language)
        // English rules where the text starts in letter mode (a line of an English score) rather than
        // in kana mode: letters need no opening sign, kana is opened with the connecting sign.
        bool letterModeAtStart = false;
    };

    static std::vector<SymbolCode> convert(std::string_view utf8, const Options& options);
    static std::vector<SymbolCode> convertCp932(std::string_view cp932, const Options& options);
    // The code of the character (or dot-digit cell) at `position`, which moves
    // past it; kNoSymbolCode for a character braille has no sign for.
    static SymbolCode charToCode(std::string_view cp932, std::size_t& position, const Options& options);
    // 3 x length + 10.
    static std::size_t outputBound(std::size_t cp932Length) { return 3 * cp932Length + 10; }
    // The CP932 bytes of a UTF-8 text; characters without a CP932 form are left out.
    static std::string toCp932(std::string_view utf8);
};

// True when some character has no braille rule: anything but ASCII letters,
// digits, white space and ",.:;?!'-", hiragana, katakana, the long mark and
// full-width letters, digits, space and punctuation.
bool containsUnsupportedChars(std::string_view utf8);
// Replaces each such character by blanks: two for a two-byte CP932
// character, one for any other.
void replaceUnsupportedChars(std::string& utf8);

// The kana button's voiced (dakuten) or semi-voiced (handakuten) mark on a
// kana entry: row, column and the shown text change to the marked kana.
// False, after a message, when the kana cannot take the mark.
bool applyVoicedMark(bool voiced, bool semiVoiced, int& row, int& column, std::string& text, int kind);

namespace text_braille_texts {
inline constexpr int kNoDakuten = 2790;
inline constexpr int kNoHandakuten = 2791;
void registerStrings();
} // namespace text_braille_texts
