#include "app/common/CommandTexts.h"

#include <algorithm>
#include <array>

namespace {

// Menu texts of the commands, Japanese and English, by command id. The score
// view's commands have theirs in the score command table.
constexpr std::array<CommandText, 47> kCommandTexts{{
    {42398, "全項目挿入(&F)...", "&Insert Full..."},
    {42400, "チャンネルフィルタ(&C)...", "&Channel Filter..."},
    {42401, "トラックフィルタ(&T)...", "&Track Filter..."},
    {42402, "イベントフィルタ(&E)...", "&Event Filter..."},
    {42403, "キーボード(&K)...", "&Keyboard..."},
    {42404, "演奏コントロール(&P)...", "&Play Control..."},
    {42405, "音符(&N)...", "&Note..."},
    {42406, "点字楽譜辞書(&D)...", "Braille Music &Dictionary..."},
    {42480, "和音 (&W)...", "Chord(&W)..."},
    // W: I is the letter of the translation information beside it.
    {42482, "翻訳ウィンドウ(&W)", "Trans Info &Widow"},
    {42503, "音列 (&O)...", "&Octave..."},
    {42510, "スラー(&S)...", "&Slur..."},
    {42570, "前記号ツールバー(&B)", "Prefix Toolbar(&B)"},
    {42571, "音符ツールバー(&N)", "&Note Toolbar"},
    {42572, "休符ツールバー(&R)", "&Rest Toolbar"},
    {42573, "後記号ツールバー(&A)", "Suffix Toolbar(&A)"},
    {42574, "楽譜記号ツールバー(&S)", "&Score Symbol Toolbar"},
    {42575, "表示ツールバー(&V)", "&Viewing Toolbar"},
    {42576, "演奏ツールバー(&Y)", "Pla&y Toolbar"},
    {42582, "MIDIリストウィンドウ(&E)\tCtrl+L", "MIDI List Window(&E)\tCtrl+L"},
    {42583, "ピアノロールウィンドウ(&P)\tCtrl+R", "Piano Roll Window(&P)\tCtrl+R"},
    // T: M is the letter of playing from the caret's measure in the same menu.
    {42587, "楽譜からMIDIへ変換(&T)\tCtrl+M", "Score &To MIDI\tCtrl+M"},
    {42588, "MIDIから楽譜へ変換(&B)", "MIDI To Score(&B)"},
    {42592, "拡張モード　オン/オフ(&P)", "&Power User Mode"},
    {42593, "拡張モード(&P)", "&Power User Mode"},
    {42608, "挿入(&H)...", "Insert(&H)..."},
    {42617, "点字楽譜ウィンドウ(&B)\tCtrl+K", "Score Window(&B)\tCtrl+K"},
    {42618, "MIDIポート(&M)...", "&MIDI Port..."},
    {42620, "メトロノーム(&C)...", "Metronome(&C)..."},
    {42621, "リージョンポインタ(&R)...", "&Region Pointer..."},
    {42622, "元に戻す(&U)\tCtrl+Z", "&Undo\tCtrl+Z"},
    {42623, "切り取り(&T)\tCtrl+X", "Cu&t\tCtrl+X"},
    {42624, "コピー(&C)\tCtrl+C", "&Copy\tCtrl+C"},
    {42625, "貼り付け(&P)\tCtrl+V", "&Paste\tCtrl+V"},
    {42631, "音声出力オン/オフ\tF9", "Screen Reader  On/Off\tF9"},
    {42632, "クオンタイズ(&Q)...", "&Quantize..."},
    {42741, "一般記号ツールバー(&G)", "&General Symbol Toolbar"},
    // I: R is the letter of the backup setup in the same menu.
    {57606, "プリンタの設定(&I)...", "Pr&int Setup..."},
    {57649, "アイコンの整列(&A)", "&Arrange Icons"},
    {57650, "重ねて表示(&C)", "&Cascade"},
    {57651, "並べて表示(&T)", "&Tile"},
    {57664, "バージョン情報(&A)...", "Version Info(&A)..."},
    {57665, "終了(&X)", "E&xit"},
    {57666, "ヘルプの目次(&C)", "&Contents"},
    {57668, "ヘルプの検索(&S)", "&Search Help"},
    {57669, "状況依存ヘルプ", "Context Help"},
    {57671, "キーワード(&I)", "&Index"},
}};

} // namespace

const CommandText* findCommandText(int id)
{
    const auto it = std::lower_bound(kCommandTexts.begin(), kCommandTexts.end(), id,
        [](const CommandText& text, int wanted) { return text.id < wanted; });
    return it != kCommandTexts.end() && it->id == id ? &*it : nullptr;
}
