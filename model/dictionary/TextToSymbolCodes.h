#pragma once

// Typed text to braille signs: music symbols in a short alphabetic notation,
// letters, or kana, converted through the dictionary's key tables.

#include "model/dictionary/SymbolCode.h"

#include <string_view>
#include <vector>

class DiWord;
class ScPart;
class Score;
class Symbol;

// What the conversion reads of the score and the target part-measure.
struct TextInputContext {
    int chordWritingMethod = 0;   // 0, 1 or 2
    int language = 0;             // 1 Japanese
    bool lyricPart = false;       // the target part is a lyric part
    bool musicPartMeasure = false;  // a part-measure of a measure (not a header or page top line)
};

// Input types.
inline constexpr int kMusicTextInput = 1;
inline constexpr int kLetterTextInput = 2;
inline constexpr int kKanaTextInput = 3;

// 1 with the codes of the text; 0 after showing the message of the first
// fault (nothing is then to be inserted). Any other input type converts
// nothing and succeeds.
int textToSymbolCodes(const TextInputContext& context, int inputType, std::string_view text,
                      std::vector<SymbolCode>& codes);
// The same for a score and a target part-measure (or none).
int textToSymbolCodes(const Score& score, const ScPart* part, int inputType, std::string_view text,
                      std::vector<SymbolCode>& codes);

// Appends the default reading of each cell of the symbol's braille.
void divideIntoCells(const Symbol& symbol, std::vector<const DiWord*>& list);
