/*
 * Gives callers a finished message in the user's language by one of two routes. A numbered message
 * goes through the platform string table, which registerStrings fills with the engine's entries
 * and load reads. A TextPair carries both wordings with it and needs no registration; text() picks
 * one at the moment of the call. A pattern with placeholders is chosen first and then passed
 * through formatNumbers. The few plain string views have a single wording and skip the locale
 * choice.
 */
#pragma once

// The texts the editing engine shows and speaks: string-table messages by
// number (registered on first use) and the Japanese/English pairs written in
// the code, each chosen by the locale test.

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine_texts {

// These numbers are the keys that tie a caller to a row of the string table, so a new one must
// differ from those in use. They are not consecutive: 2819, for example, is not used here.
inline constexpr int kBarLineInHeader = 2760;
inline constexpr int kBlankLineInput = 2815;
inline constexpr int kBarLinePasteInHeader = 2816;
inline constexpr int kLastReturnOfTopOrHeader = 2817;
inline constexpr int kLastReturnOfPart = 2818;
inline constexpr int kPageBreakOnTopLine = 2820;
inline constexpr int kPageBreakOnLastLine = 2821;
inline constexpr int kNoTranslateBarLine = 2822;
inline constexpr int kBlockChangeWithSelection = 2825;
inline constexpr int kBlockChangeUntranslated = 2827;
inline constexpr int kBlockChangesMoved = 2828;
inline constexpr int kBlockChangeInUntranslatedMeasure = 2829;
inline constexpr int kBlockChangeInRepeat = 2830;
inline constexpr int kBlockChangeEmptyParts = 2831;
inline constexpr int kNoTranslationInfo = 2832;
inline constexpr int kPageBreakNotAtLineChange = 2833;
inline constexpr int kStemGroupNote = 3280;

// A string-table message in the user-interface language.
// Registers the engine's string-table texts (once, at start-up).
void registerStrings();
// Takes one of the numbers above and returns a string of its own, unlike TextPair::text, which
// returns a view.
std::string load(int id);

// Both members are views, so their characters must outlive the pair. The constants below point at
// string literals, which last for the whole run; a pair made from a temporary string would dangle.
struct TextPair {
    std::string_view japanese;
    std::string_view english;
    // The text the locale test chooses.
    std::string_view text() const;
};

// This pair and the next two share one Japanese sentence and differ in the English, so folding
// them into one would change what an English user reads.
inline constexpr TextPair kNonOutputCell{"非出力行には入力できません", "You cannot input to non output line."};
inline constexpr TextPair kNonOutputSymbol{"非出力行には入力できません", "you cannot input in non output line"};
inline constexpr TextPair kNonOutputSequence{"非出力行には入力できません",
    "You cannot input anything in non output line."};
// Tells of a consequence instead of a refusal: the joined line becomes non-output as a whole.
inline constexpr TextPair kMergedLineNonOutput{"削除後に統合される行は非出力行です。全体が非出力行に変わります。",
    "after delete change line, marged line will be non output line."};
// Shown in Japanese in either language.
inline constexpr std::string_view kNonOutputPaste = "非出力の行は編集できません";
inline constexpr TextPair kBrokenClipboard{"クリップボードの点字データが壊れているため、貼りつけできません。",
    "The braille data on the clipboard is broken, so it cannot be pasted."};

inline constexpr TextPair kSpokenBackSpace{"バックスペース", "back space"};
inline constexpr TextPair kSpokenDelete{"デリート", "delete"};
inline constexpr TextPair kSpokenPaste{"貼りつけ", "paste"};
inline constexpr TextPair kSpokenTopOfScore{"ぶんとう", "top of score"};
inline constexpr TextPair kSpokenLineHead{"左端", "line head"};

// Caret moves and selection.
inline constexpr TextPair kSpokenEndOfScore{"ぶんまつ", "end of line"};
inline constexpr TextPair kSpokenBlankLine{"エンプティ", "blank line"};
inline constexpr TextPair kSpokenTop{"上端", "top"};
inline constexpr TextPair kSpokenBottom{"下端", "bottom"};
inline constexpr TextPair kSpokenSelectToLineEnd{"行末まで選択", "select from caret to end of line"};
inline constexpr TextPair kSpokenSelectToLineHead{"左端まで選択", "select from caret to head"};
inline constexpr TextPair kSpokenFileEnd{"ファイルの末尾", "file end"};
inline constexpr TextPair kSpokenFileHead{"ファイルの先頭", "file head"};
inline constexpr TextPair kSpokenLineEnd{"行末", "end of line"};
// Has the same Japanese word as kSpokenLineHead but a shorter English one, so the two are not
// interchangeable.
inline constexpr TextPair kSpokenHead{"左端", "head"};
// Shown in Japanese in either language.
inline constexpr std::string_view kKindNotFound = "現在位置以降の、指定シンボル種別の記号はみつかりませんでした。";

// Line breaks, page breaks and line attributes.
inline constexpr TextPair kSpokenChangeBlock{"段がえ", "change block"};
// Says more than kSpokenChangeLine: the listener also learns that header input follows.
inline constexpr TextPair kSpokenHeaderLineChange{"改行。ヘッダ部の入力", "change line. input header line"};
inline constexpr TextPair kSpokenChangeLine{"改行", "change line"};
inline constexpr TextPair kSpokenPageBreakCleared{"改ページ削除", "clear page changing"};
inline constexpr TextPair kSpokenPageBreakSet{"改ページ挿入", "insert page changing"};
// From here to kSpokenTranslateLine the texts come in twos, one for setting an attribute and the
// next for clearing it. Braille cells and whole lines have separate texts.
inline constexpr TextPair kSpokenNonOutputBraille{"非出力点字指定", "non output braille"};
inline constexpr TextPair kSpokenOutputBraille{"非出力点字解除", "set braille to output"};
inline constexpr TextPair kSpokenNonOutputLine{"非出力行指定", "set as non output line"};
inline constexpr TextPair kSpokenOutputLine{"非出力行解除", "set as output line"};
inline constexpr TextPair kSpokenNoTranslateBraille{"非翻訳点字指定", "set braille not translate"};
inline constexpr TextPair kSpokenTranslateBraille{"非翻訳点字解除", "set braille do translate"};
inline constexpr TextPair kSpokenNoTranslateLine{"非翻訳行指定", "set line not translate"};
inline constexpr TextPair kSpokenTranslateLine{"非翻訳行解除", "set line do translate"};
// Shown in Japanese in either language.
inline constexpr std::string_view kTopLineNotNonOutput = "トップ部は非出力行に指定できません。";
// Repeats the Japanese of kTopLineNotNonOutput and adds an English wording; this one goes through
// the locale choice.
inline constexpr TextPair kTopLineNonOutput{"トップ部は非出力行に指定できません。",
    "Top line cannot be specified as a non output line."};
inline constexpr TextPair kBlankLineNonOutput{"空行は非出力行に指定できません。",
    "Blank line cannot be specified as a non output line. "};
// A question, unlike its neighbours, so it calls for a yes-or-no answer.
inline constexpr TextPair kAskOutputLine{"非出力行の設定を解除しますか？", "Do you want to set this line do output line?"};
inline constexpr TextPair kBlankLineNoTranslate{"空行は非翻訳行に指定できません。",
    "Blank line cannot be specified as a no translation line. "};

// Part assignment of lines; "%d" stands for a page or line number.
inline constexpr TextPair kDefineFirstBlock{
    "まず、編集メニューの「行のパート設定」で、最初の段のすべてのパートを設定してください。",
    "At first, select \"Apply Part to Line\" in \"Edit\" menu and define all parts of first block"};
inline constexpr TextPair kFirstStaffWarning{"ワーニングエラー：%dページ%d行　最初の音楽行が最初のパートになっていません。\n",
    "WARNING : Page %d Line %d First staff line is not first part.\n"};
inline constexpr TextPair kBlankLineWarning{"ワーニングエラー：%dページ%d行　途中のパートの間に空行があります。\n",
    "WARNING : Page %d Line %d  Blank line must be only between block groups.\n"};
inline constexpr TextPair kAssignedUpToHere{"行のパート変更はこの行までです。\n変更はまだ反映されていません。",
    "The part change of lines were done up to this line. Changes have not yet been reflected. "};
// Begins with a line break, so it stands on a line of its own when appended to other text.
inline constexpr TextPair kReflectFailed{"\n行のパート変更の反映に失敗しました。", "\nFail to reflect changing part line."};
inline constexpr TextPair kNoParts{"パートが定義されていません。", "Part is not defined."};
// This text and the next two state which part lines may adjoin. Right hand, right hand, left hand
// fits the piano rules, and a lyric line fits below a melody or a left-hand line.
inline constexpr TextPair kAfterRightHand{"ピアノ右手の下は、右手または左手以外は不可です",
    "after piano right hand must be piano right or left hand"};
inline constexpr TextPair kBeforeLeftHand{"ピアノ左手の上は、左手または右手以外は不可です",
    "above piano left hand must be piano left or right hand"};
inline constexpr TextPair kAboveLyric{"歌詞はメロディーまたはピアノ左手の後のパート以外は不可です",
    "above lyric line must be staff or piano left hand"};
inline constexpr TextPair kBlankInsideBlock{"空行は段の区切り以外には入れられません。",
    "Blank line can be inserted only between block groups."};
inline constexpr TextPair kTopLineChanged{"トップ部は変更できません。", "Top line cannot be changed. "};
inline constexpr TextPair kHeaderBetweenStaves{"ヘッダ部は五線部の途中には入れられません。",
    "Header line cannot be inserted between staff lines. "};
inline constexpr TextPair kPartOrderInvalid{"五線譜のパートの順番が不正です。", "The order of staff parts are invalid."};
// Takes page and line in that order and ends in a colon, so it reads as a prefix to another
// message.
inline constexpr TextPair kLinePosition{"%dページ %d行目 : ", "Page No. %d Line No. %d :"};

// The pattern with each "%d" replaced by the next number, in order.
std::string formatNumbers(std::string_view pattern, std::initializer_list<int> numbers);

} // namespace engine_texts
