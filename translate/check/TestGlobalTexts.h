/*
 * Holds the wording of a score check as compile-time constants, with no logic: picking a language
 * and filling in the numbers is left to whoever uses a pair. Some texts are printf-style formats
 * with int slots, the rest are plain sentences. Within a pair both languages take the same number
 * of arguments in the same order, so one argument list serves either text, and an edit to one
 * language has to keep that match. The order does differ between pairs.
 */
#pragma once

// The texts of the global check: the position prefixes, the summary, the
// refusal box before embossing or writing a braille file, and the message of
// every rule, each as a Japanese and English pair.

#include <string_view>

namespace test_global_texts {

// Both members are views of string literals, so a pair owns nothing, is cheap to copy and stays
// valid for the whole run. A whole literal is followed by a null character, which matters when
// data() goes to a printf-style function; a view cut out of the middle has no such guarantee. The
// Japanese text comes first in each initialiser.
struct Pair {
    std::string_view japanese;
    std::string_view english;
};

// Takes page, line, measure and part in that order. The widths are minimums that pad with blanks:
// page 3 prints as three blanks and a 3, while page 12345 still prints in full.
inline constexpr Pair kPrefixWithMeasure{"%4dページ、第%3d行、%4d小節目、%2dパート目：",
                                         "Page %4d, Line %3d, Measure %4d, Part %2d :"};
// Takes page and line only. The two prefixes can't share a shorter argument list: the longer one
// reads four ints, and too few arguments are undefined behaviour in printf-style calls.
inline constexpr Pair kPrefix{"%4dページ、第%3d行：", "Page %4d, Line %3d :"};
// The error count goes in first and the warning count second.
inline constexpr Pair kSummary{"☆エラー %d, 警告 %d", "Error: %d, Warning: %d"};

// Ends with a line feed, as does the file variant, so that further text can be appended on a new
// line. The advice below has none at its end.
inline constexpr Pair kRefusePrinter{"点字プリンタ出力できません。\n", "Cannot print braille.\n"};
inline constexpr Pair kRefuseFile{"ファイル出力できません。\n", "Cannot write the file.\n"};
inline constexpr Pair kRefuseAdvice{
    "点字印刷の設定で指定したマス数以内で改行・段がえを行ってください。",
    "Change lines or blocks so that no line is longer than the cells per line set in the Braille Printer Setting."};

// Rules, by number.
inline constexpr Pair kLineTooWide{"%dマスはみ出しています。", "%d columns over from the limit."};
// The English text has a line break inside and the Japanese one has not, so the number of lines
// shown depends on the language.
inline constexpr Pair kHeaderIndent{
    "曲想用語、メトロノーム記号、調号、拍子は、行頭から4マスあけて書きます",
    "In Header line, Expression, Metronome symbol, Key, Time \nmust be written after 4 spaces from the beginning of a line."};
// Takes the measure first and the part second.
inline constexpr Pair kDot6LineOverLine{
    "%d小節目、第%dパートに6の点の点字があります。この点字はバー・オーバー・バー以外では使いません",
    "Measure Number %d, Part Number %d Dot 6 not be used in Line over Line format."};
inline constexpr Pair kUnequalCells{"%d小節目、第%dパートは、同じ小節の他のパートと点字のマス数が違います",
                                    "Measure Number %d, Part Number %d  number of brailles is not same as other part."};
inline constexpr Pair kBlockStarts{"最初のパートと段がえの小節番号または拍数が合っていません",
                                   "First measure number in a block must be same in all parts."};
inline constexpr Pair kMeasureNumberCell{
    "小節番号は、1マス目または3マス目から書きます",
    "Measure number must be written from the begining or 3rd character at the bigining of line."};
inline constexpr Pair kMeasureNumberFormats{"小節番号の書式(行頭のますあけ数、数符の有無）が揃っていません",
                                            "The measure number format is not unified."};
inline constexpr Pair kInAccordParts{"部分け間の順序が和音の方向にあっていません",
                                     "Chord Interval must be the same directions in all In-accords."};
inline constexpr Pair kPartMeasureInAccords{
    "内分け間の順序が和音の方向にあっていません",
    "Chord Interval direction must be as same as Part-measure In-accords direction."};
inline constexpr Pair kWrongMeasureNumber{"小節番号が正しくありません。", "The measure number is not correct."};
inline constexpr Pair kRepeatEndWithoutStart{"リピート終了の前にリピート開始がありません",
                                             "There is no Repeat Start before Repeat End"};
inline constexpr Pair kRepeatStartWithoutEnd{"リピート開始の後にリピート終了がありません",
                                             "There is no Repeat End after Repeat Start"};
inline constexpr Pair kNoNoteAfterOctave{"音列の次に音符がありません", "There is no Note after Octave mark."};
// Takes part, measure and symbol, so part and measure stand the other way round than in the two
// pairs above that name both. All are ints, so a swapped call compiles and simply reports the
// wrong place.
inline constexpr Pair kOctaveCanBeLeftOut{"第%dパート 第%d小節 %d記号目の音列は省略できます",
                                          "PartNo:%d MeasureNo:%d SymbolNo:%d the Octave Mark can be ommited."};
inline constexpr Pair kDot5AtMeasureStart{
    "小節の最初につなぎの5の点は不要です",
    "Dot 5 meaning the way of measure is not needed at start of measure."};
inline constexpr Pair kDot3Needed{"不完全小節なので、小節番号の後に3の点が必要です",
                                  "Unfinished measure have to be added dot 3 after measure number."};
inline constexpr Pair kDot3NotNeeded{
    "完全小節なので、小節番号の後にある3の点は不要です",
    "There is no need to add dot 3 after measure number for the complete measure."};
// Measure 0 has its own wording, because there the dot is unneeded although the measure is
// incomplete; the text above gives completeness as the reason.
inline constexpr Pair kDot3NotNeededPickup{
    "弱起で0小節目のときは、小節番号の後にある3の点は不要です",
    "There is no need to add dot 3 after measure number 0 for the first unfinished measure."};
inline constexpr Pair kKanaOpenAtHeaderEnd{"かな入力中の第１カギが閉じないままでヘッダ部が終わっています",
                                           "Kana Mode is not closed"};
inline constexpr Pair kPedalOpenAtEnd{"\"ペダルを離す\"がないままで楽譜が終わっています",
                                      "Pedal is not finished at end line."};
inline constexpr Pair kKanaOpenAtEnd{"かな入力中の第１カギが閉じないままで楽譜が終わっています",
                                     "KANA mode is not finished at the end."};
inline constexpr Pair kWedgeOpenAtEnd{"クレッシェンド中、またはデクレッシェンド中のままで楽譜が終わっています",
                                      "Wedge shaped sign is not finished at end line."};

// Rule 7, doubled signs: the slur texts by the limit setting (4 or 5).
inline constexpr Pair kDoubledSlur4{"3つ以下の音符へのスラーが連続モードで書かれています",
                                    "Doubled Slur marks can be used for more than for 3 notes."};
// The number in the text is one below the limit in the name: limit 4 speaks of 3 or fewer notes,
// limit 5 of 4 or fewer.
inline constexpr Pair kDoubledSlur5{"4つ以下の音符へのスラーが連続モードで書かれています",
                                    "Doubled Slur marks can be used for more than for 4 notes."};
inline constexpr Pair kDoubledGraceSlur4{"3つ以下の音符への装飾音スラーが連続モードで書かれています",
                                         "Doubled Slur marks for grace note can be used for  more than for 3 notes."};
inline constexpr Pair kDoubledGraceSlur5{"4つ以下の音符への装飾音スラーが連続モードで書かれています",
                                         "Doubled Slur marks for grace note can be used for more than for 4 notes."};
// From here to the string numbers there is one text per sign, with 3 written into the words and
// not passed as an argument. Another limit would need new wording in both languages.
inline constexpr Pair kDoubledGrace{"3つ以下の前打音が連続モードで書かれています",
                                    "Doubled Grace marks can be used for more than 3 notes."};
inline constexpr Pair kDoubledStaccato{"3つ以下のスタッカートが連続モードで書かれています",
                                       "Doubled Staccatos can be used for more than 3 notes."};
inline constexpr Pair kDoubledAccent{"3つ以下のアクセントが連続モードで書かれています",
                                     "Doubled Accent marks can be used for more than 3 notes."};
inline constexpr Pair kDoubledTenuto{"3つ以下のテヌートが連続モードで書かれています",
                                     "Doubled Tenuto marks can be used for more than 3 notes."};
inline constexpr Pair kDoubledDivision{"3つ以下の分割記号が連続モードで書かれています",
                                       "Doubled Repetition marks can be used for more than 3 notes."};
inline constexpr Pair kDoubledString{"3つ以下の弦記号が連続モードで書かれています",
                                     "Doubled String Number marks can be used for more than 3 notes."};

} // namespace test_global_texts
