#include "translate/text/KanaTable.h"

#include <array>

namespace kana_table {

namespace {

constexpr std::uint8_t kFirstKatakana = 0x40;
constexpr std::uint8_t kLastKatakana = 0x96;

constexpr int N = kNoEntry;

// Katakana second bytes 0x40 (small a) to 0x96 (small ke).
constexpr std::array<int, kLastKatakana - kFirstKatakana + 1> kKatakana{
    -4, 0, -5, 1, -6, 2, -7, 3, -8, 4,                   // ァアィイゥウェエォオ
    5, 46, 6, 47, 7, 48, 8, 49, 9, 50,                   // カガキギクグケゲコゴ
    10, 51, 11, 52, 12, 53, 13, 54, 14, 55,              // サザシジスズセゼソゾ
    15, 56, 16, 57, kSmallTsu, 17, 58, 18, 59, 19, 60,   // タダチヂッツヅテデトド
    20, 21, 22, 23, 24,                                  // ナニヌネノ
    25, 61, 66, 26, 62, 67, 27, 63, 68, 28, 64, 69, 29, 65, 70,  // ハバパ ... ホボポ
    30, 31, N, 32, 33, 34,                               // マミ (0x7F) ムメモ
    kSmallYa, 35, kSmallYu, 36, kSmallYo, 37,            // ャヤュユョヨ
    38, 39, 40, 41, 42,                                  // ラリルレロ
    N, 43, N, N, 44, 45, 71, N, N,                       // ヮワヰヱヲンヴヵヶ
};

// Syllable value: kana value x 10 + small kana number (1 ya, 2 yu, 3 yo,
// 4-8 the small vowels a i u e o). Index = column in rows 1 and 3; 0 where
// the row holds no syllable.
constexpr std::array<int, 68> kTwoCellSyllables{
    61, 111, 161, 211, 261, 311, 391, 471, 521, 571, 621, 671,  // きゃ しゃ ... ぴゃ
    62, 112, 162, 212, 262, 312, 392, 472, 522, 572, 622,       // きゅ ... びゅ
    182, 272, 672, 592, 712,                                    // てゅ ふゅ ぴゅ でゅ ヴュ
    63, 113, 163, 213, 263, 313, 393, 473, 523, 573, 623, 673,  // きょ ... ぴょ
    74, 174, 274, 484, 714,                                     // くぁ つぁ ふぁ ぐぁ ヴァ
    185, 595, 25, 75, 175, 275, 715,                            // てぃ でぃ うぃ くぃ つぃ ふぃ ヴィ
    17, 117, 167, 527, 27, 77, 177, 277, 717,                   // いぇ しぇ ちぇ じぇ うぇ くぇ つぇ ふぇ ヴェ
    196, 606, 28, 78, 178, 278, 718,                            // とぅ どぅ うぉ くぉ つぉ ふぉ ヴォ
};

// Columns 72-81 of rows 0 and 2.
constexpr std::array<int, 10> kFurtherSyllables{
    67, 217, 267, 125, 535, 273, 485, 487, 488, 713,  // きぇ にぇ ひぇ すぃ ずぃ ふょ ぐぃ ぐぇ ぐぉ ヴョ
};

} // namespace

int valueOf(std::uint8_t katakanaSecondByte)
{
    if (katakanaSecondByte < kFirstKatakana || katakanaSecondByte > kLastKatakana)
        return kNoEntry;
    return kKatakana[katakanaSecondByte - kFirstKatakana];
}

bool isSmallKana(int value)
{
    return value <= kSmallYa && value >= kSmallO;
}

std::optional<SyllableColumn> syllableColumn(int kanaValue, int smallValue)
{
    if (kanaValue < 0 || !isSmallKana(smallValue))
        return std::nullopt;
    const int wanted = kanaValue * 10 - smallValue;
    for (std::size_t i = 0; i < kTwoCellSyllables.size(); ++i)
        if (kTwoCellSyllables[i] == wanted)
            return SyllableColumn{static_cast<int>(i), true};
    for (std::size_t i = 0; i < kFurtherSyllables.size(); ++i)
        if (kFurtherSyllables[i] == wanted)
            return SyllableColumn{kFurtherSyllableColumn + static_cast<int>(i), false};
    return std::nullopt;
}

std::uint8_t katakanaOfHiragana(std::uint8_t hiraganaSecondByte)
{
    // Hiragana runs on without a gap; katakana skips 0x7F after ミ.
    constexpr std::uint8_t kHiraganaMi = 0xDD;
    return static_cast<std::uint8_t>(hiraganaSecondByte - (hiraganaSecondByte <= kHiraganaMi ? 0x5F : 0x5E));
}

} // namespace kana_table
