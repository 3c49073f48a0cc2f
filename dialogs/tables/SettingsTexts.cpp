/*
 * Supplies the messages of the settings, heading, part and copy dialogs by number, in the same way
 * as dialog_texts: registerAll puts the pairs into the platform's string table and load fetches
 * one from it. Registration has to come before the first load. Both groups of texts go into that
 * one table, so their numbers share a single range.
 */
#include "dialogs/tables/SettingsTexts.h"

#include "platform/strings/StringTable.h"

namespace settings_texts {

namespace {

// A new number must be unused here and in dialog_texts; at present the two sets do not overlap.
// The rows are grouped roughly by dialog and are not sorted by number. Where a text has
// place-holders, both languages need the same ones: kTooManyPartsToSelect takes the score's part
// count as %1 and the selectable count as %2, and the caller fills them in.
constexpr platform::StringEntry kTexts[] = {
    {kCellsLinesRange, "マス数(10～60)、行数(10～40）の範囲で指定してください。",
        "Set column number is 10 to 60,line number is 10 to 40."},
    {kTen100SerialOnly, "TEN-100は、シリアルポートを選択してください。", "TEN-100 must be connected to serial port."},
    {kEsa721SerialOnly, "ESA721 ver'95は、シリアルポートを選択してください。",
        "ESA721 ver95 must be connected to serial port."},
    {kComSetting, "COM%1の設定", "COM%1  Setting"},
    {kChooseNote, "音符を選択してください。", "Choose note."},
    {kInputTempo, "速度を入力してください。", "Input tempo."},
    {kShiftTooLarge, "シフト数はピンディスプレイのマス数の半分以下の数に指定してください。",
        "Set shift number less than half of display size."},
    {kChooseDuration, "リスト内のどれかを選択してください。", "Choose any duration in the list."},
    {kPianoBothHands, "ピアノ譜の片手だけの表示はできません", "Piano part cannot set only one hand part unshowed."},
    {kLyricNeedsMelody, "歌詞を表示するときは、対応するメロディのパートも表示する必要があります",
        "If you want to show lyric part the part relating to lyric must be showed too."},
    {kChordNeedsStaff, "コードを表示するときは、対応するメロディのパート（最上の五線の行）も表示する必要があります",
        "If you want to show code, the staff relatied to code must be showed."},
    {kSelectOnePart, "１つ以上のパートを選択してください", "Please select one part at least."},
    {kMeasureRangeWrong, "小節番号の範囲が不正です", "Measure Number is not Correct"},
    {kPartNumberWrong, "パート番号の指定が不正です", "Part Number is not Correct"},
    {kCopyRegionIncomplete, "範囲指定が完全ではありません", "Incorrect Copy Region"},
    {kInputMeasure, "小節番号を入力してください", "Input Measure Number"},
    {kPasteCountTooLarge, "貼り付け回数が多きすぎます", "Paste count is too large"},
    {kInputPasteCount, "貼り付け回数を入力してください", "Input Paste count"},
    {kCaretNotInMeasure, "カレットが小節内ではありません", "Caret position is not in Measure"},
    {kSelectClefFirst, "音部記号を選択してから五線を追加ボタンを押してください。", "Select clef at first"},
    {kBlankLineLast, "空行は段の最後に１行のみ可能です。", "Blank line must be last one line."},
    {kSelectPartForLine, "行に割当てたいパートを選んでください", "Select Part Name from the List"},
    {kOneBlankLine, "空行は1行のみです。", "Blank Line can be registed only 1 line."},
    {kSelectImportLanguage, "歌詞・タイトルの言語を選択してください。", "Select Language of Title and lyric"},
    {kTooManyPartsToSelect, "この楽譜には%1パートあります。選択できるのは最初の%2パートだけです。",
        "This score has %1 parts; only the first %2 can be selected."},
    {kCopyPartsReversed, "末尾パートが先頭パートより前にあります。", "The end part comes before the start part."},
};

} // namespace

std::string load(int id)
{
    return platform::StringTable::load(id);
}

// Passes the whole array, so a row added to kTexts is registered without any change here.
void registerAll()
{
    platform::StringTable::registerStrings(kTexts);
}

} // namespace settings_texts
