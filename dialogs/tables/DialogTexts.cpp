/*
 * Supplies the dialogs' messages by number. registerAll hands the Japanese and English pairs to
 * the platform's string table, and load reads them back from there, so registration has to come
 * before the first load. Most texts are used as stored; the reserved-keys message has its own
 * function because its letters come from kReservedInputKeys.
 */
#include "dialogs/tables/DialogTexts.h"

#include "dialogs/tables/BrailleInputMethod.h"
#include "platform/strings/StringTable.h"


namespace dialog_texts {

namespace {

// Each row is number, Japanese text, English text. A %1 stays in the loaded text, so whoever shows
// such a message has to fill it in.
constexpr platform::StringEntry kTexts[] = {
    {kNoParts, "楽譜の構成が作られていません。\nボタンを押してパートを追加して下さい。", "No parts set yet.\nAdd parts."},
    {kChooseTime, "拍子を選択してください。", "Input time."},
    {kBrailleTitleChars, "点字のタイトルには、漢字・半角カタカナ・特殊記号は入力できません。",
        "Cannot input 1 byte kana, kanji in Braille title."},
    {kNext, "次へ >>", "NEXT >>"},
    {kCancelButton, "キャンセル", "CANCEL"},
    {kExpressionChars, "曲想用語には、漢字・半角カタカナは入力できません。",
        "You can input only Alphabet, Kana in Express."},
    {kTooManyParts, "パート数が上限値%1を超えています", "Number of parts must be lower than %1"},
    {kMaxParts, "パート数は最大%1パートまでです。", "max number of parts is %1 "},
    {kOneChordLine, "コード行は1行のみ入力可能です", "Only one code part can be included"},
    {kLyricPlacement,
        "歌詞は、１つ上の行（ピアノのときは右手）に対してつきます。\n旋律をつけたいパートの次に設定してください。\n",
        "Part before Lyric must be Staff, Lyric, Piano."},
    {kChooseClef, "音部記号を選んでください", "Please select clef."},
    {kKeyCountWrong, "1から6の点に割当てるキーを順に6文字入力してください。", "Key in 6 key for each 6 dots."},
    {kKeysDuplicated, "1から6の点に割当てるキーに重複があります。6種類別々のキーを選んでください。",
        "Some keys are duplicated."},
    {kKeysReserved, "%sのキーには点字の点を割り当てないでください。用途が決まっています。",
        "\"\"%1\"\" are already assiged. Please  use other keys."},
    {kKeysNotLetters, "アルファベット以外のキーは割り当てられません。", "Use alphabet keys "},
    {kConvertedNormally, "正常に変換できました。", "Converted normally."},
    {kConvertedWithErrors, "一部エラーがありましたが、最後まで変換できました。",
        "Some error occured, but converted to end."},
    {kConversionStopped, "途中でエラーが発生し、変換を中止しました。", "Some error occured, so comvertion stopped."},
    {kOnlyTextParts, "歌詞行とコード行だけでは楽譜になりません。\n五線かピアノのパートを追加して下さい。",
        "Lyric and chord lines need a staff or piano part.\nAdd one."},
    {kUnknownOutcome, "変換ツールが予期しない終了コードで終わりました。",
        "The conversion tool ended with an unexpected exit code."},
};

} // namespace

std::string load(int id)
{
    return platform::StringTable::load(id);
}

// Builds the message from the same constant that checkBrailleInputKeys tests, so the letters shown
// and the letters refused cannot drift apart.
std::string reservedKeysMessage()
{
    std::string text = load(kKeysReserved);
    // The Japanese text marks the place with %s and the English one with %1, so both are tried. In
    // Japanese "%sのキー" becomes "BTWXRPのキー". A marker that is not found leaves the text as it is.
    for (std::string_view marker : {std::string_view("%s"), std::string_view("%1")})
        if (const auto at = text.find(marker); at != std::string::npos)
            text.replace(at, marker.size(), kReservedInputKeys);
    return text;
}

void registerAll()
{
    platform::StringTable::registerStrings(kTexts);
}

} // namespace dialog_texts
