/*
 * Supplies the messages of translation in Japanese and English and fills in their values. Messages
 * with a number go through the platform's string table: the table below is registered first, and
 * after that a text is fetched by its number and its %1, %2 placeholders are replaced. Texts
 * written directly in the code bypass that table and have their %d placeholders filled by a small
 * formatter of their own. The two placeholder styles do not mix, so a text has to go to the
 * function that knows its style.
 */
#include "translate/engine/TrPartTexts.h"

#include "model/score/SharedUtilities.h"

#include <array>

namespace tr_texts {
namespace {

// Each entry holds the number, the Japanese text and the English text, in that order. The array
// size is written out: adding an entry without raising it does not compile, and a size too large
// leaves blank entries at the end that would be registered too.
constexpr std::array<platform::StringEntry, 30> kStrings{{
    {kInputTillBar,
     "第%1パート、第%2小節： 小節線、複縦線、または終止線まで入力してから翻訳してください。\n"
     "\\小節線はBキー、複縦線はShift+Bキー、終止線はCtrl+Bキー、\n"
     "\\またはマウスで入力してください。",
     "Part:%1 Measure:%2 Input till bar and translate.\n Bar is B-key, Double bar is Shift+B-key, End bar is "
     "Ctrl+B-key."},
    {kCannotCountBeats, "第%1パート第%2小節は、正しい拍数の組み合わせがありません\nこのままでよいですか",
     "Part:%1 Measure:%2 cannot count beats.\n\nContinue?"},
    {kCannotCountBeatsShort, "正しい拍数の組み合わせがありません\nこのままでよいですか%1",
     "\nCannot count beats.\n\nContinue?%1"},
    {kStepError, "第%1パート第%2小節は、拍数計算でエラーになりました\nとりあえず先に進みますか？",
     "part %1 measure %2 step error\nDo you want to go ahead?"},
    {kDontShowAgain, "今後、このメッセージを表示しない (翻訳→翻訳結果表示レベル設定で元に戻せます)",
     "Don't display this message again(To display again, acces Translate/SetTranslate Level menu)"},
    {kTranslationFinished, "○ 正しく翻訳できました", "? Translation Finished Collectly"},
    {kNoCrescendoStart, "強弱変化記号の開始がありません", "Cannot find Opening of (de)crescendo)"},
    {kCannotCloseCrescendo, "強弱変化記号の終了省略が認識できません", "Cannot close (de)crescendo"},
    {kCrescendoEndBeforeStart, "強弱変化記号で終了の拍数が開始より前です", "Closing (de)cresendo must be after"},
    {kCrescendoMixed, "強弱変化記号で、開始と終了の対応がとれていません", "Cresendo and Decresendo are mixed"},
    {kNoPhraseSlurStart, "フレーズスラーの開始がありません", "Cannot find the Start of Phrase Slur"},
    {kPhraseSlurSameSteps, "フレーズスラー開始と終了の拍数が同じです", "Start and End of Phrase Slur are Same Steps"},
    {kPhraseSlurEndBeforeStart, "フレーズスラー終了の拍数が開始より前です",
     "Phrase Slur Start must come before the End"},
    {kChordSlurOnLastNote, "このバージョンでは、和音のスラーは和音の最後の音にしかつけられません",
     "Only last note of chord can have Chord Slur"},
    {kPartMeasureLine, "第%1パート　第%2小節\r\n", "part %1  measure %2\r\n"},
    {kGoAhead, "\r\nとりあえず先に進みますか？", "\r\nDo you want to go ahead?"},
    {kCannotTranslateItem, "×　翻訳できません", "x These braille cannot be translated"},
    {kTopLineLocation, "第%1ページ 第1行　トップ部\r\n", "Page No. %1 Line No.1 Top Line\r\n"},
    {kSeveralMeaningsItem, "×　%1通りの解釈があり、翻訳できません。",
     "× These Brailles have %1 means so cannot be translated."},
    {kHeaderLocation, "第%1行　ヘッダ部　%2行目\r\n", "Line No. %1 Header Line No. %2\r\n"},
    {kMeasureLocation, "第%1パート 第%2小節\r\n", "Part No. %1 Measure No. %2\r\n"},
    {kCannotTranslate, "翻訳できません。", "These Brailles cannot be translated."},
    {kSeveralMeanings, "%1通りの解釈があり、翻訳できません。", "These Brailles have %1 means so cannot be translated."},
    {kMistakeAtColumn, "\r\n %1マス目､またはそれ以前にエラーがあります。",
     "\r\n There are some mistake brailles on column %1 or earlier."},
    {kReasonFromColumn, "\r\n %1マス目から翻訳できない理由は・・・",
     "\r\nThe reason why you cannot translate form  column %1 is..."},
    {kCannotTranslateFromColumn,
     "\r\n%1マス目から翻訳できません。\r\n理由を調べたいときは、翻訳メニューの翻訳レベル設定を「詳しく表示」にして再度"
     "翻訳してください。\n\n",
     "\r\nThere are some mistake brailles on column %1 or earlier.\r\nIf you want to know the reason, set Translation "
     "level to display detail, and translate again.\n\n"},
    {kOrEarlierMistaken, "\r\nのいずれか、またはもっと前のマスに原因があります。", "\r\n or earlier braille is mistaken."},
    {kHideErrors, "今後、翻訳エラーを非表示にしますか？\n（翻訳→翻訳結果表示レベル設定で、元に戻せます）",
     "Would you like to hide translation errors from now on? \n (You can restore by menu [Translation result "
     "display level setting])"},
    {kTooLongToTranslate, "%1マスあり、一度に翻訳できる%2マスを超えているため、翻訳しません。",
     "These %1 cells are more than the %2 cells that can be translated at once, so they are not translated."},
    {kTooManyReadings, "解釈の候補が多すぎるため、翻訳しません。",
     "These brailles can be read in too many ways, so they are not translated."},
}};

} // namespace

// Has to run before load or format is asked for one of these numbers.
void registerStrings()
{
    platform::StringTable::registerStrings(kStrings);
}

std::string load(int id)
{
    return platform::StringTable::load(id);
}

// The arguments are text, so callers turn numbers into strings first, and those strings must live
// until the call returns.
std::string format(int id, std::initializer_list<std::string_view> args)
{
    return formatMessage(load(id), args);
}

// Values are used strictly in the order the %d appear, so "Measure No.=%d, Part No.=%d" with 4 and
// 1 gives "Measure No.=4, Part No.=1". Some patterns name the part first and others the measure,
// so check the pattern before ordering the values. Surplus values are ignored.
std::string formatInts(std::string_view pattern, std::initializer_list<int> values)
{
    std::string out;
    auto next = values.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // The length test keeps a '%' at the very end from reading past the pattern. Once the
        // values run out, a remaining %d is copied as it stands.
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 'd' && next != values.end()) {
            out += std::to_string(*next++);
            // Steps over the 'd'; the loop's own increment then moves to the character after it.
            ++i;
            continue;
        }
        out += pattern[i];
    }
    return out;
}

} // namespace tr_texts
