/*
 * Holds the model room's message and label texts in Japanese and English and hands them to the
 * platform's string table in one call. Code elsewhere asks for a text by its number, as
 * DictionaryLoader does through StringTable::load, so registration has to come before the first
 * such load.
 */
#include "model/ModelStrings.h"

#include "platform/strings/StringTable.h"

namespace {

using namespace model_strings;

// Each row is an id, the Japanese text and the English text. Placeholders such as %1 stay in the
// text and are filled in after loading; messageWithFile in the dictionary loader does so for the
// two "cannot open" rows. The clef rows follow the numbering given in the header: clef number 14
// gives 2904 + 14 - 2 = 2916, the percussion label.
constexpr platform::StringEntry kStrings[] = {
    {kCannotOpenExplanation, "辞書解説文ファイルが開けません。ファイル名：%1", "Cannot open explain file. Filename:%1"},
    {kCannotOpenDictionary, "辞書ファイルが開けません。　ファイル名：%1", "Cannot open dictionary file. Filename:%1"},
    {kDictionaryVersionInvalid, "辞書のバージョンがモジュールと合っていません", "Dictionary version is invalid"},

    {kNoSymbolApplied, "%1は当てはまる記号がありません。", "[%1] No symbol applied."},
    {kCannotInputCharacter, "[%1]は入力できません。", "[%1] Cannot input this character."},
    {kOctaveBeforeNote, "音符%1の直前に音列記号を入れてください。\n\\\n前に曲想用語、略語、強弱記号がある音符には音列記号が必要です。",
     "Input Octave before note[%1].\nOctave needs after expression, abbreviation, dynamics."},
    {kChordNeedsIntervals, "和音%1は音程法（ch2～ch8）で入力して下さい。\nこの楽譜は音程法です。",
     "Chord[%1] must be intervals type(ch2,...,ch8).\nThis score is intervals type."},
    {kChordNeedsLowerNote, "和音%1は音符法（chc～chb）で入力して下さい。\nこの楽譜は音符法%2です。",
     "Chord[%1] must be lower note type(chc,...,chb).\nThis score is lower note type."},

    {kStaffPrintRepeatsDiffer,
     "小節のくりかえし・長休符は、同時に印刷する全パートで同じ指定でないと五線譜印刷できません。\n\n%1小節目 第%2パート",
     "Cannot print the parts at once when repeat measures or long rest measures are not same.\nChoose same parts to "
     "print at once.\n\nmeasure no=%1 part no=%2"},
    {kStaffPrintNoPart, "印刷するパートを1つ以上指定してください", "Choose the parts to print."},

    {kLabelPart, "パート-", "Part-"},
    {kLabelPianoRight, "ピアノ右手-", "Piano R-"},
    {kLabelPianoLeft, "ピアノ左手-", "Piano L-"},
    {kLabelGClef, "ト音", "G-clef"},
    {kLabelFClef, "ヘ音", "F-clef"},
    {kLabelChord, "コード-", "Chord-"},
    {kLabelLyric, "歌詞-", "Lyric-"},
    {kLabelCClef, "ハ音", "C Clef"},
    {kLabelPercussion, "パーカッション", "Percussion"},
    {kLabelChordFromLower, "和音は下から", "Chord from Lower"},
    {kLabelChordFromUpper, "和音は上から", "Chord from Upper"},
    {kLabelFinger, "指記号", "Finger"},
    {kLabelStringSymbol, "弦記号", "string symbol"},
    {kLabelBlankLine, "空行-", "Blank Line-"},

    {kPaperSize, "%1 マス %2 行", "%1 cols %2 lines"},
    {kPaperUnspecified, "指定なし", "Unspecified"},

    {kBrailleFileTooLarge, "点字ファイルが大きすぎるため開けません（1 MB まで）。",
     "The braille file is too large to open (1 MB at most)."},
    {kAssignmentCancelled, "パート割当て中に行の増減はできません。割当てを中止します。",
     "While changing line name, increasing or decreasing lines are not allowed. Changing line name is canceled."},
};

} // namespace

// The table has static storage, so its entries stay valid after this call returns.
void registerModelStrings()
{
    platform::StringTable::registerStrings(kStrings);
}
