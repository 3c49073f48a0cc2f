/*
 * Defines the converter's message texts in two tables and hands both to the program's shared
 * string table. The texts can be looked up by id only after registerStrings has run. A plain text
 * comes from load, and one with placeholders from format, which loads it first and then puts the
 * arguments in.
 */
#include "musicxml/MusicXmlStrings.h"

#include "model/score/SharedUtilities.h"
#include "platform/strings/StringTable.h"

#include <array>

namespace musicxml_strings {
namespace {

// Each entry is an id, its Japanese text and its English text. The count in the type must grow
// with the list: too many entries do not compile, while too few leave blank entries at the end
// that would be registered as well.
constexpr std::array<platform::StringEntry, 10> kStrings { {
    // The program goes on after an import that could not be read: the text
    // says nothing of ending it.
    { kIntermediateUnreadable, "中間ファイルが生成できませんでした。", "An intermediate file could not be created." },
    { kTooManyStaves, "3段以上のパートは、未サポートのため、このMusicXMLファイルは読み込めません。",
        "Max number of block arrowed is 2." },
    { kImportResultTitle, "MusicXMLインポート結果", "Result of Importing MusicXML " },
    { kJavaNeeded, "この機能を使うには、パソコンにJava Runtime Environment\nをインストールする必要があります。",
        "To use this function, Java Runtime Environment must be installed at first." },
    { kToolNotStarted, "変換ツールを起動できませんでした。\n", "The conversion tool could not be started.\n" },
    { kToolTimedOut, "変換ツールが制限時間内に終わらなかったため、中止しました。",
        "The conversion tool did not finish in its time limit and was stopped." },
    { kToolExitCode, "変換ツールが終了コード %1 で終わりました。", "The conversion tool ended with exit code %1." },
    { kToolSignalled, "変換ツールがシグナル %1 で異常終了しました。", "The conversion tool was ended by signal %1." },
    { kToolOutput, "変換ツールの出力:", "The conversion tool wrote:" },
    { kToolOutputCut, "（ほか %1 バイトは省略しました）", "(%1 more bytes left out)" },
} };

// These refusals come in pairs for layout and export where the reason is the same; the four about
// repeats serve both and so have one id each.
constexpr std::array<platform::StringEntry, 8> kExportCheckStrings { {
    { kLayoutUntranslated, "仮翻訳の小節があるため自動レイアウトできません",
        "All measures must be translated before Auto Layout" },
    { kExportUntranslated, "仮翻訳の小節があるため、MusicXMLに変換できません",
        "All measures must be translated before Export MusicXML" },
    { kLayoutNoMeasure, "小節がない楽譜は、自動レイアウトできません", "No measure exist before Auto Layout" },
    { kExportNoMeasure, "小節がない楽譜は、MusicXMLに変換できません", "No measure exist before Export MusicXML" },
    { kProvisionalMeasures,
        "小節数によるくりかえしはエクスポート機能、自動レイアウト機能では、まだ未サポートです。\n"
        "次の小節・パートを省略記号を使わずに書いて、再実行してください。\n",
        "Repeat is not supported yet." },
    { kChordRepeats,
        "和音の連続はエクスポート機能、自動レイアウト機能では、まだ未サポートです。\n"
        "連続でない形式に書き換えて、再実行してください。\n",
        "Repeat chord is not supported  yet." },
    { kMeasureRepeats,
        "小節の繰り返しはエクスポート機能、自動レイアウト機能では、まだ未サポートです。\n"
        "繰返しでない形式に書き換えて、再実行してください。\n",
        "Repeat measure is not supported yet." },
    { kNoteRepeats,
        "音符の繰り返しはエクスポート機能、自動レイアウト機能では、まだ未サポートです。\n"
        "繰り返しでない形式に書き換えて、再実行してください。\n",
        "Repeat note is not supported yet." },
} };

} // namespace

void registerStrings()
{
    platform::StringTable::registerStrings(kStrings);
    platform::StringTable::registerStrings(kExportCheckStrings);
}

std::string load(int id)
{
    return platform::StringTable::load(id);
}

// The arguments fill %1, %2 and so on in order: kToolExitCode with the argument "3" reads "The
// conversion tool ended with exit code 3." in English.
std::string format(int id, std::initializer_list<std::string_view> args)
{
    return formatMessage(load(id), args);
}

} // namespace musicxml_strings
