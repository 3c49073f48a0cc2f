/*
 * Supplies the wording for the symbol checks as compile-time constants, so nothing is built,
 * allocated or registered at run time. A plain view carries one text for both languages, while a
 * Pair carries two and leaves the choice to the code that shows it. The views point at string
 * literals, which live as long as the program, so they can be kept or passed on without copying.
 */
#pragma once

// The messages of the per-symbol checks. Most exist only in Japanese and are
// shown as they are in both languages; the pairs are chosen by the locale.

#include <string_view>

namespace check_text {

// Both members have the same type, so swapped initialisers still compile: Japanese must come
// first. Turning a plain view into a Pair changes the constant's type, and its users must then
// pick a member.
struct Pair {
    std::string_view japanese;
    std::string_view english;
};

// size() on these views counts bytes, not characters, so a Japanese text is longer than it looks
// on screen.
inline constexpr std::string_view kOnlyInScore = "楽譜中でなければ使えない記号です";
inline constexpr std::string_view kInChordDirection = "和音の方向を示す記号の途中です";
inline constexpr std::string_view kAfterChordDirection = "和音の方向を示す記号の後はマスあけまたは改行です";
inline constexpr std::string_view kAfterCapitalSign = "大文字符の後は大文字符またはアルファベットがきます";
inline constexpr std::string_view kCapitalInChordLine = "コード行ではA～Gの前の大文字符はコード記号とみなします";
inline constexpr std::string_view kAfterForeignSign = "外字符の後は大文字符またはアルファベットがきます";
inline constexpr std::string_view kSpaceAfterKatakanaStart = "カタカナ開始の後はマスあけしません";
inline constexpr std::string_view kNotInMusic = "音楽中では使えない記号です";
inline constexpr Pair kNotInLyricLine{"歌詞の行では使えない記号です", "This symbol cannot be used in Lyric part."};
inline constexpr std::string_view kNotInCodeLine = "コードの行では使えない記号です";
inline constexpr std::string_view kAfterChordRepeat = "コードの繰り返しの後では使えない記号です";
inline constexpr std::string_view kSingleM = "コード行の単独のM,mはメジャー、マイナーと解釈します";
inline constexpr Pair kNumberMustFollow{"数符の後は数字です", "After number mode must be number."};
// The English wording is the same as in kTwoSpacesAfterPeriod; the Japanese differs, naming all
// three stops here and just the full stop there. The two cannot be told apart by their English
// text.
inline constexpr Pair kTwoSpacesAfterStop{"句点、疑問符、感嘆符の後は2ますあけが必要です。",
                                          "After period, question-mark, exclamation-mark in KANA needs 2 spaces."};
// Tells how the sign is being read instead of asking for a correction, as do
// kMeasureNumberNotRepeat and kMultiMeasureRest.
inline constexpr Pair kPartOfTime{"句点でなく拍子の一部です。", "This is not period, but a part of time symbol."};
inline constexpr Pair kTwoSpacesAfterPeriod{"句点の後は2ますあけます。",
                                            "After period, question-mark, exclamation-mark in KANA needs 2 spaces."};
inline constexpr Pair kSpaceAfterComma{"読点、中点の後はますあけが必要です。",
                                       "After comma, middle-point in KANA needs a space."};
inline constexpr Pair kSpaceAfterEndLine{"複縦線、終止線の後はますあけが必要です。",
                                         "After Endline or DoubleBarLine, needs a space."};
inline constexpr std::string_view kInTempo = "速度記号中です";
inline constexpr std::string_view kNumberSignNeeded = "数符が必要です";
inline constexpr std::string_view kInPartName = "パート名入力中です";
inline constexpr std::string_view kInPartNumber = "パート番号入力中です";
inline constexpr std::string_view kInKana = "カナ入力中です";
inline constexpr std::string_view kInKanaWords = "カナの用語中です";
inline constexpr std::string_view kInWords = "用語中です";
inline constexpr std::string_view kBadMeasureRepeat = "小節のくりかえしの書き方に誤りがあります";
inline constexpr std::string_view kMeasureNumberNotRepeat = "小節のくりかえしではなく、小節番号です";
// Means a notation that is still growing, unlike kBadMeasureRepeat, which reports a wrong one. For
// example, code 0x34 ends with the sign before a number, so the number is still due.
inline constexpr std::string_view kMeasureRepeatUnfinished = "小節のくりかえしの書き方のまだ途中です";
inline constexpr std::string_view kNoNoteBeforeAfterSign = "後記号の前に音符も休符もありません";
inline constexpr std::string_view kEndLineKeys = "複縦線はShift+B、終止線はCtrl+Bキーで入力してください";
inline constexpr std::string_view kNeedlessJoiner = "不要なつなぎの点字があります";
inline constexpr std::string_view kAfterMeasureNumber = "小節番号の次は番号、マスあけ、または\"３の点\"です";
inline constexpr Pair kBlankBetweenNotes{"小節の中の音符と音符の間にはマスあけをしません",
                                         "No blank between notes inside a measure."};
inline constexpr std::string_view kAfterWholeRest = "全休符の後は小節線、終止線のみです";
inline constexpr std::string_view kMultiMeasureRest = "全休符でなく、複数小節休み用の記号とします";
inline constexpr std::string_view kAfterWordSign = "記号開始の後はアルファベットのみです";
inline constexpr std::string_view kAfterFingerChange = "指変えの後が指記号以外です";
inline constexpr std::string_view kKeyChangeWithSpace = "曲の途中の転調はマスあけ付きの記号を優先します";
// The choice depends on the dots of the sign that follows. A cell with dots 1-4 contains dot 1, so
// dot 3 must precede it; a cell with dots 4-6 has none of 1, 2 or 3, so kDot3NotNeeded fits.
inline constexpr std::string_view kDot3Needed = "123のいずれかの点がくるときは前に3の点が必要です";
inline constexpr std::string_view kDot3BetweenDynamics = "強弱記号を続けて書く場合は、間の3の点は不要です";
inline constexpr std::string_view kDot3NotNeeded = "123の点がないときは、前に3の点は不要です";
inline constexpr std::string_view kSpaceNeeded = "マスあけが必要です";
inline constexpr std::string_view kSignAfterNoteRepeat = "音符のくりかえしには後記号をつけられません";
inline constexpr std::string_view kSignNotOnRest = "休符にはつけられない後記号があります";
inline constexpr std::string_view kDoubledStartAll = "和音連続開始は全ての従音を連続と指定します";
inline constexpr std::string_view kDoubledEndAll = "和音連続の終了は全ての従音を終了と指定します";
inline constexpr Pair kDoubledMismatch{"和音連続の開始と終了が一致していません",
                                       "The start and end of Doubled Intervals don't match."};
inline constexpr std::string_view kDelimiterPlace =
    "3の点は、小節番号、音部記号、右手・左手・足鍵盤の後以外は使えません。";
inline constexpr std::string_view kPrefixOrder = "前記号の順番が逆転しています";
// A prefix followed by a suffix with no note or rest between them. kNoNoteAfterPrefix covers a
// prefix that no note follows, and kNoNoteBeforeAfterSign a suffix that none precedes.
inline constexpr std::string_view kNoNoteBetweenSigns = "前記号と後記号の間に音符も休符もありません";
inline constexpr std::string_view kNoNoteAfterPrefix = "前記号の後に音符も休符もありません";
inline constexpr std::string_view kSuffixOrder = "後記号の順番が逆転しています";
inline constexpr std::string_view kTextOutsideWords = "曲想用語などの中でない文字列があります";
inline constexpr std::string_view kLastLineSettings = "最後の行は全体設定の行にはできません。";
// Counts cells from 1, whereas kSettingsIndent counts the blanks before the text: 4 blanks put the
// start at cell 5, and 6 blanks at cell 7. Change both texts together.
inline constexpr std::string_view kLyricInSettings = "歌詞パートに、5マス目・7マス目からの全体設定が混在しています";
inline constexpr std::string_view kMusicInSettings = "全体設定でのみ使える記号と音符に関する記号が混在しています";
inline constexpr std::string_view kSettingsIndent = "全体設定は先頭を4マスまたは6マスあけます";

} // namespace check_text
