/*
 * Holds the rows of the key list for each topic in both languages, and takes such a row apart. A
 * row is one display string in which tabs or blanks line up the key, so splitKeyBindingRow
 * recovers action and key from the spacing, and commonKeyName then reduces the key to a form that
 * can be compared between languages. The spacing is therefore data: changing it in a row can
 * change where the row is cut.
 */
#include "dialogs/tables/KeyBindingRows.h"

namespace {

// The number of tabs varies with the length of the action and does not matter to the split, which
// skips the whole run.
constexpr std::string_view kEnglishFile[] = {
    "file new\t\tCtrl+N", "file open\t\tCtrl+O", "file save\tCtrl+S", "print \t\t\tCtrl+P",
    "zoom out\t\t\tCtrl+[", "zoom in\t\t\tCtrl+]",
};
constexpr std::string_view kEnglishInput[] = {
    "change 6dots input method\t\tShift+A", "input bar line\t\tShift+Space", "input bar line\t\tB",
    "input double bar\t\tShift+B", "input last double bar\t\tCtrl+B", "change line in a part\t\tEnter",
    "change line of all parts\t\t\tShift+Enter", "insert/delete change page\t\tCtrl+Enter", "translate\t\t\tT",
    "divide word to braille\t\tShift+T", "grobal check\t\tCtrl+T",
};
// An action with two keys has two rows, as Undo has for Ctrl+Z and Alt+Back, so the action text is
// not a unique name for a row.
constexpr std::string_view kEnglishEdit[] = {
    "set/unset no trans\tShift+N", "set/unset no trans line\tShift+K", "set/unset no output\tShift+O",
    "set/unset no output line\tShift+L", "Undo\t\t\tCtrl+Z", "Undo\t\t\tAlt+Back", "Redo\t\t\tCtrl+Y",
    "cut\t\t\tCtrl+X", "cut\t\t\tShift+Del", "copy\t\t\tCtrl+C", "copy\t\t\tCtrl+Insert", "paste\t\t\tCtrl+V",
    "paste\t\t\tShift+Insert", "select from caret to left\tShift+←", "select from caret to right\tShift+→",
    "Apply Part to Line\tShift+M", "Reflect Part to Line\t\t\tCtrl+M",
};
// Playing the whole score is on F4 (Shift+P plays the caret's part).
constexpr std::string_view kEnglishSpeech[] = {
    "Query the function assaigned to the key\t\tQ", "Open this dialog\t\tShift+Q",
    "Read the detail meaning of this braille\t\tU",
    "Switch how to read the written braille as meaning/as dot number Shift+U",
    "Switch how to read the braille input as meaning/as dot number Ctrl+U", "Read the place of the current cursor\tW",
    "Switch how to read the place of the current cursor as line and cell/as part and measure Shift+W",
    "Read the line\t\tR", "Switch the direction of aline reading from start to the cursor/from cursor to end Shift+R",
    "Read a line from start to the cursor\tShift+G", "Read a line from the cursor to the end\tShift+H",
    "play from this measure\t\tP", "play from start\tF4", "play from this measure, this part only\tShift+P",
};
constexpr std::string_view kEnglishCaret[] = {
    "go to line up and read a line\t↑", "go to line down and read a line\t↓", "go to right word and read a word\t→",
    "go to left word and read a word\t←", "open jump dialog\t\tCtrl+J", "jump to next measure's start\tCtrl+→",
    "jump to prior measure's start\tCtrl+←", "jump to next part same measure's start\tCtrl+↓",
    "jump to prior part same measure's start\tCtrl+↑",
};

constexpr std::string_view kJapaneseFile[] = {
    "ファイルの新規作成\t\tCtrl+N", "ファイルを開く\t\tCtrl+O", "ファイルの上書き保存\tCtrl+S", "墨字印刷\t\t\tCtrl+P",
    "画面縮小\t\t\tCtrl+[ (左かぎカッコ)", "画面拡大\t\t\tCtrl+] (右かぎカッコ)",
};
constexpr std::string_view kJapaneseInput[] = {
    "6点入力切り替え\t\tShift+A", "小節線入力\t\tShift+Space", "小節線入力\t\tB", "複縦線入力\t\tShift+B",
    "終止線入力\t\tCtrl+B", "パート内改行\t\tEnter", "段がえ\t\t\tShift+Enter", "改ページ挿入･削除\t\tCtrl+Enter",
    "翻訳\t\t\tT", "点字に分割\t\tShift+T", "グローバル･チェック\t\tCtrl+T",
};
constexpr std::string_view kJapaneseEdit[] = {
    "非翻訳点字指定･解除\tShift+N", "非翻訳行指定･解除\t\tShift+K", "非出力点字指定･解除\tShift+O",
    "非出力行指定･解除\t\tShift+L", "Undo\t\t\tCtrl+Z", "Undo\t\t\tAlt+Back", "Redo\t\t\tCtrl+Y",
    "切り取り\t\t\tCtrl+X", "切り取り\t\t\tShift+Del", "コピー\t\t\tCtrl+C", "コピー\t\t\tCtrl+Insert",
    "貼り付け\t\t\tCtrl+V", "貼り付け\t\t\tShift+Insert", "カーソルから左へ記号選択\tShift+←(左矢印)",
    "カーソルから右へ記号選択\tShift+→(右矢印)", "行のパート割当て\t\tShift+M", "行のパート割当ての反映\tCtrl+M",
};
// This list has 20 rows and the English one 14, so rows of the two languages cannot be paired by
// index.
constexpr std::string_view kJapaneseSpeech[] = {
    "キー問い合わせ\t\tQ", "このダイアログを開く\t\tShift+Q", "詳細読み上げ\t\tU",
    "詳細読み上げ切り替え 6点で読む/記号で読む  Shift+U", "6点入力時読み上げ切り替え 6点で読む/記号で読む  Ctrl+U",
    "カーソル位置のパート小節読み上げ\tW", "カーソル位置の行マス読み上げ\tX", "カーソル位置のパート名読み上げ Shift+W",
    "カーソル位置のユーザ設定行名読み上げ Ctrl+W", "行の読み上げ\t\tR",
    "行の読み上げ切り替え 行頭からカーソル/カーソルから行末  Shift+R", "行頭からカーソルまで読み上げ\tShift+G",
    "カーソルから行末まで読み上げ\tShift+H", "カーソル位置から演奏\t\tP",
    "カーソル位置のパートのみをカーソル位置から演奏\tShift+P", "全体演奏\t\t\tF4", "演奏停止\t\t\tF3",
    "パートごとの音色設定\tCtrl＋I", "パートごとの簡単設定\tShift＋I", "音声出力オン/オフ\t\tF9",
};
// Shift+→ and Shift+← also appear in the editing topic, so a key is not unique across the Japanese
// topics.
constexpr std::string_view kJapaneseCaret[] = {
    "上移動とカーソル位置読み上げ\t↑(上矢印)", "下移動とカーソル位置読み上げ\t↓(下矢印)",
    "右移動とカーソル読み上げ\t→(右矢印)", "左移動とカーソル読み上げ\t←(左矢印)", "カーソルを行頭に移動\t\tHome",
    "カーソルを行末に移動\t\tEnd", "カーソルジャンプ\t\tCtrl+J",
    "カーソルを前のパートの同じ小節番号の最初に移動\tCtrl+↑(上矢印)",
    "カーソルを次のパートの同じ小節番号の最初に移動\tCtrl+↓(下矢印)", "カーソルを次の小節の最初に移動\tCtrl+→(右矢印)",
    "カーソルを前の小節の最初に移動\tCtrl+←(左矢印)", "カーソルを1行目の行頭に移動\tCtrl+Home",
    "カーソルを最終行の行末に移動\tCtrl+End", "カーソルを同じパートの上の行の同じカラムへ移動\tShift+↑(上矢印)",
    "カーソルを同じパートの下の行の同じカラムへ移動\tShift+↓(下矢印)", "カーソルの右を選択\t\tShift+→(右矢印)",
    "カーソルの左を選択\t\tShift+←(左矢印)", "行頭まで選択\t\tShift+Home", "行末まで選択\t\tShift+End",
    "カーソルを前のパートの同じ小節番号の小節線に移動\tShift+Ctrl+↑(上矢印)",
    "カーソルを次のパートの同じ小節番号の小節線に移動\tShift+Ctrl+↓(下矢印)",
    "カーソルを次の小節線へ移動\tShift+Ctrl+→(右矢印)", "カーソルを前の小節線へ移動\tShift+Ctrl+←(左矢印)",
    "行頭まで選択\t\tShift+Ctrl+Home", "行末まで選択\t\tShift+Ctrl+End",
};

} // namespace

// Each topic takes the Japanese rows before the English ones; both are spans of the same type, so
// a swap would compile unnoticed. The spans carry their own lengths, which differ for the last two
// topics.
const std::array<KeyBindingTopic, 5> kKeyBindingTopics = {{
    {1038, "ファイル、印刷、表示", "File, Print, Show", kJapaneseFile, kEnglishFile},
    {1054, "入力、削除、翻訳", "Input, Delete, Translation", kJapaneseInput, kEnglishInput},
    {1064, "編集", "Edit", kJapaneseEdit, kEnglishEdit},
    {1074, "読み上げ、演奏", "Screen Reader, Play", kJapaneseSpeech, kEnglishSpeech},
    {1096, "カレット移動", "Caret Move", kJapaneseCaret, kEnglishCaret},
}};

namespace {

std::string_view withoutTrailingBlanks(std::string_view text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

} // namespace

// Both parts of the result are views into the row, so the row's text has to outlive them.
KeyBindingRow splitKeyBindingRow(std::string_view row)
{
    std::size_t cut = row.find('\t');
    // In "file new\t\tCtrl+N" the first tab is at 8 and the key starts at 10.
    std::size_t keyAt = cut == std::string_view::npos ? std::string_view::npos : row.find_first_not_of('\t', cut);
    if (cut == std::string_view::npos) {
        // Two blanks are looked for first because an action may hold single blanks of its own.
        // "... as dot number Ctrl+U" has no double blank, so its last blank is the cut and
        // "Ctrl+U" the key.
        cut = row.rfind("  ");
        if (cut == std::string_view::npos)
            cut = row.rfind(' ');
        keyAt = cut == std::string_view::npos ? std::string_view::npos : row.find_first_not_of(' ', cut);
    }
    // With no separator, or nothing after it, the whole row becomes the action and the key is
    // empty.
    if (cut == std::string_view::npos || keyAt == std::string_view::npos)
        return {row, {}};
    // The cut may leave blanks before it: "print \t\t\tCtrl+P" is cut at 6, after the blank, and
    // the trimming turns "print " into "print".
    return {withoutTrailingBlanks(row.substr(0, cut)), row.substr(keyAt)};
}

std::string commonKeyName(std::string_view key)
{
    constexpr std::string_view kWidePlus = "＋";
    std::string out;
    // Copies byte by byte up to the bracket, so arrows and other multi-byte characters pass
    // through unchanged. "Ctrl+[ (左かぎカッコ)" stops at the blank before the bracket and gives
    // "Ctrl+[".
    for (std::size_t i = 0; i < key.size() && key[i] != '(' && !key.substr(i).starts_with(" ("); ++i) {
        if (key.substr(i).starts_with(kWidePlus)) {
            out += '+';
            // Skips all but one byte of the wide plus; the loop's own step takes the last, so
            // "Ctrl＋I" becomes "Ctrl+I".
            i += kWidePlus.size() - 1;
        } else {
            out += key[i];
        }
    }
    return std::string(withoutTrailingBlanks(out));
}
