#pragma once

// The texts of the translation of part-measures and of the Translate command:
// string-table messages by number, and the texts written in the code (some
// exist only in Japanese and are shown in both languages).

#include "platform/strings/StringTable.h"

#include <string>
#include <string_view>

namespace tr_texts {

inline constexpr int kInputTillBar = 2857;
inline constexpr int kCannotCountBeats = 2866;
inline constexpr int kCannotCountBeatsShort = 2867;
inline constexpr int kStepError = 2917;
inline constexpr int kDontShowAgain = 2918;
inline constexpr int kTranslationFinished = 2919;
inline constexpr int kNoCrescendoStart = 2920;
inline constexpr int kCannotCloseCrescendo = 2921;
inline constexpr int kCrescendoEndBeforeStart = 2922;
inline constexpr int kCrescendoMixed = 2923;
inline constexpr int kNoPhraseSlurStart = 2941;
inline constexpr int kPhraseSlurSameSteps = 2942;
inline constexpr int kPhraseSlurEndBeforeStart = 2943;
inline constexpr int kChordSlurOnLastNote = 2949;
inline constexpr int kPartMeasureLine = 2950;
inline constexpr int kGoAhead = 2951;
inline constexpr int kCannotTranslateItem = 3218;
inline constexpr int kTopLineLocation = 3219;
inline constexpr int kSeveralMeaningsItem = 3220;
inline constexpr int kHeaderLocation = 3221;
inline constexpr int kMeasureLocation = 3222;
inline constexpr int kCannotTranslate = 3223;
inline constexpr int kSeveralMeanings = 3224;
inline constexpr int kMistakeAtColumn = 3225;
inline constexpr int kReasonFromColumn = 3226;
inline constexpr int kCannotTranslateFromColumn = 3227;
inline constexpr int kOrEarlierMistaken = 3228;
inline constexpr int kHideErrors = 3232;
// Texts of this program's own.
inline constexpr int kTooLongToTranslate = 63101;   // more cells than a part-measure may hold
inline constexpr int kTooManyReadings = 63102;      // more readings than a translation may weigh

// Registers the texts above (once, at start-up).
void registerStrings();

// The text of a number in the user-interface language, its %1, %2 ... replaced.
std::string load(int id);
std::string format(int id, std::initializer_list<std::string_view> args);

struct TextPair {
    std::string_view japanese;
    std::string_view english;
    // The text the locale test chooses.
    std::string_view text() const { return platform::localeText(japanese, english); }
};

inline constexpr TextPair kSpaceAfterEndLine{"%d小節目　%dパート目　複縦線、終止線の後はますあけが必要です。",
    "%dth Measure %dth Part After Endline or DoubleBarLine, needs a space."};
inline constexpr TextPair kSeveralCombinations{
    "第%d小節第%dパート 拍数の組み合わせ候補が%d種類あります\nこのままでよいですか",
    "Measure No.=%d, Part No.=%d, There are %d patterns of note and rest beat combination.\n Do you want to coninue?"};
inline constexpr TextPair kTranslationOkey{"翻訳オーケイ", "translation okey"};

// Shown in Japanese in both languages.
inline constexpr std::string_view kStepCountError =
    "第%dパート、第%d小節目　拍数の計算でエラーになりました。\n部分け、内分けを確認してださい。";
inline constexpr std::string_view kTieNotEnded = "%dパート%d小節目 タイが終わっていません";
inline constexpr std::string_view kGlissandoNotEnded = "%dパート%d小節目 グリッサンドが終わっていません";
inline constexpr std::string_view kVoiceRange = "第%dパート、第%d小節～第%d小節\n";
inline constexpr std::string_view kVoiceChanged =
    "の連続が継続中ですが、部分け・内分けによる声部数が小節線で変化しています。";
inline constexpr std::string_view kVoiceMissing = "声部数が減っていて、同じ番号の声部がないため、翻訳できません。";
inline constexpr std::string_view kVoiceContinues = "同じ声部番号に続けます。";
inline constexpr std::string_view kWarningPrefix = "Ｗ ";

// The names of the continuing signs of a voice, in the order they are listed.
struct ContinuingSignName {
    bool secondWord;
    unsigned bit;
    std::string_view name;
};
inline constexpr ContinuingSignName kContinuingSignNames[] = {
    {false, 0x400, "スタッカート "},
    {false, 0x1000, "アクセント　"},
    {false, 0x4000, "テヌート　"},
    {false, 0x100, "装飾音　"},
    {false, 0x40000, "分割　"},
    {false, 0x10000, "連符　"},
    {false, 0x100000, "和音　"},
    {true, 0x2, "弦記号　"},
    {true, 0x8, "ポジション記号　"},
    {true, 0x20, "弓記号　"},
    {true, 0x80, "技巧的ハーモニックス　"},
    {true, 0x200, "自然的ハーモニックス　"},
};

// printf-style formatting of the texts above (%d only).
std::string formatInts(std::string_view pattern, std::initializer_list<int> values);

} // namespace tr_texts
