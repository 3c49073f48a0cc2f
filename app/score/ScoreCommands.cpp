/*
 * Describes the score view's commands in one constant table and looks them up by id. A row ties a
 * command number to its menu texts, its keys, a member function of CDotwenView with three
 * arguments, and the rules for enabling and ticking it. Nothing here runs a handler or evaluates a
 * rule; that is left to whoever reads the rows through all() or find(). The lookup is a binary
 * search, so it depends on the row order, which is checked when the file is compiled. The table
 * never changes at run time, so the two functions can be called in any order.
 */
#include "app/score/ScoreCommands.h"

#include "app/score/CDotwenView.h"
#include "model/dictionary/SymbolCode.h"

#include <algorithm>
#include <array>

namespace {

using V = CDotwenView;
using E = EnableRule;
using C = CheckRule;
// Short names for the flags column, so that a row fits on one line. The flag cannot be read off
// the menu text: 42413 ends in dots and has N, 42720 ends in dots and has F, and 42522 has no dots
// and still has N. Choose it for each new row by itself instead of copying it from a row with a
// similar label.
constexpr int F = command_flags::kCommandFlag;
// Stands in the row even when there is nothing to flag, because the columns are filled by
// position. Kind, row and column just before it are whole numbers too, so a value placed one
// column off may still compile and reach the handler as the wrong argument. A handler that needs
// fewer arguments has 0 in the rest. Do not work the arguments out from the id: 42433 to 42438
// have the note rows 0 to 5, but 42440 has row 6, not the 7 that subtracting would give.
constexpr int N = command_flags::kNone;

// Sorted by id. Columns: id, Japanese and English menu texts, keys of both
// tables, keys of the Japanese table only, handler, kind, row, column, flags,
// enabling rule, check mark rule.
constexpr auto kCommands = std::to_array<ScoreCommand>({
    // ---- symbol entry ----
    {42409, "♪=120 ...", "Metronome...", "", "", &V::onTempo, 0, 0, 0, N, E::Always, C::None},
    {42410, "調号 ...", "Key...", "", "", &V::onKeySignature, 0, 0, 0, N, E::Always, C::None},
    {42411, "拍子 ...", "Time...", "", "", &V::onTimeSignature, 0, 0, 0, N, E::Always, C::None},
    {42412, "五線譜 (&C)", "Five lines(&C)", "", "", &V::onStaffNotation, 0, 0, 0, F, E::Always, C::StaffShown},
    {42413, "強弱の略語 (&R)...", "Dynamics Abbreviation(&R)...", "", "", &V::onPalette, 291, 0, 0, N, E::Always, C::None},
    {42414, "略称 (&M)", "&Mean", "", "", &V::onAbbreviations, 0, 0, 0, F, E::Always, C::Abbreviations},
    {42415, "罫 (&L)", "Ruled &Lines", "", "", &V::onRules, 0, 0, 0, F, E::Always, C::Rules},
    {42417, "ｱﾙﾌｧﾍﾞｯﾄ ...", "Alphabet...", "", "", &V::onSelfEntry, 350, 0, 0, N, E::Always, C::None},
    {42418, "仮名 ...", "Kana...", "", "", &V::onSelfEntry, 355, 0, 0, N, E::Always, C::None},
    {42419, "ﾄﾘﾙ・ﾀｰﾝ・ﾓﾙﾃﾞﾝﾄ・ｱﾙﾍﾟｯｼﾞｮ(&Y)...", "Ornaments(&Y)...", "", "", &V::onPalette, 171, 0, 0, N, E::Always, C::None},
    {42421, "仮翻訳下線 (&U)...", "Before-Trans &Underline...", "", "", &V::onColor, 0, 0, 0, N, E::Always, C::None},
    {42422, "楽譜記号 (&S)...", "Music &Symbol...", "", "", &V::onColor, 2, 0, 0, N, E::Always, C::None},
    {42423, "点字 (&B)...", "&Braille...", "", "", &V::onColor, 1, 0, 0, N, E::Always, C::None},
    {42424, "略称 (&A)...", "Mean(&N)...", "", "", &V::onColor, 3, 0, 0, N, E::Always, C::None},
    {42426, "全音符 (&0)", "Wh&oles", "", "", &V::onNoteValue, 0, 0, 0, F, E::Always, C::NoteValue},
    {42427, "2分音符 (&2)", "Halves(&2)", "", "", &V::onNoteValue, 1, 0, 0, F, E::Always, C::NoteValue},
    {42428, "4分音符 (&4)", "Quarters(&4)", "", "", &V::onNoteValue, 2, 0, 0, F, E::Always, C::NoteValue},
    {42429, "8分音符 (&8)", "&8ths", "", "", &V::onNoteValue, 3, 0, 0, F, E::Always, C::NoteValue},
    {42430, "16分音符 (&1)", "&16ths", "", "", &V::onNoteValue, 4, 0, 0, F, E::Always, C::NoteValue},
    {42431, "32分音符 (&3)", "&32ths", "", "", &V::onNoteValue, 5, 0, 0, F, E::Always, C::NoteValue},
    {42432, "64分音符 (&6)", "&64ths", "", "", &V::onNoteValue, 6, 0, 0, F, E::Always, C::NoteValue},
    {42433, "ド(&C)", "&C", "", "", &V::onNoteName, eDNote, 0, 0, F, E::Always, C::None},
    {42434, "レ(&D)", "&D", "", "", &V::onNoteName, eDNote, 1, 0, F, E::Always, C::None},
    {42435, "ミ(&E)", "&E", "", "", &V::onNoteName, eDNote, 2, 0, F, E::Always, C::None},
    {42436, "ファ(&F)", "&F", "", "", &V::onNoteName, eDNote, 3, 0, F, E::Always, C::None},
    {42437, "ソ(&G)", "&G", "", "", &V::onNoteName, eDNote, 4, 0, F, E::Always, C::None},
    {42438, "ラ(&A)", "&A", "", "", &V::onNoteName, eDNote, 5, 0, F, E::Always, C::None},
    {42440, "シ(&B)", "&B", "", "", &V::onNoteName, eDNote, 6, 0, F, E::Always, C::None},
    {42441, "全休符 (&0)", "Wh&oles", "", "", &V::onDirect, eDRest, 0, 0, F, E::Always, C::None},
    {42442, "2分休符 (&2)", "Halves(&2)", "", "", &V::onDirect, eDRest, 0, 1, F, E::Always, C::None},
    {42443, "4分休符 (&4)", "Quarters(&4)", "", "", &V::onDirect, eDRest, 0, 2, F, E::Always, C::None},
    {42444, "8分休符 (&8)", "&8ths", "", "", &V::onDirect, eDRest, 0, 3, F, E::Always, C::None},
    {42445, "16分休符 (&1)", "&16ths", "", "", &V::onDirect, eDRest, 0, 4, F, E::Always, C::None},
    {42446, "32分休符 (&3)", "&32ths", "", "", &V::onDirect, eDRest, 0, 5, F, E::Always, C::None},
    {42447, "64分休符 (&6)", "&64ths", "", "", &V::onDirect, eDRest, 0, 6, F, E::Always, C::None},
    {42457, "初期表示に戻す (&R)", "&Reset Zoom", "", "", &V::onZoom, 100, 0, 0, F, E::Always, C::None},
    {42458, "縮小（50%） (&F)", "Scale(50%) (&F)", "", "", &V::onZoom, 50, 0, 0, F, E::Always, C::None},
    {42459, "グリッサンド(&G)", "&Glissando", "", "", &V::onDirect, eDGliss, 0, 0, F, E::Always, C::None},
    {42460, "縮小（80%） (&E)", "Scale(80%) (&E)", "", "", &V::onZoom, 80, 0, 0, F, E::Always, C::None},
    {42461, "拡大（120%） (&T)", "Scale(120%) (&T)", "", "", &V::onZoom, 120, 0, 0, F, E::Always, C::None},
    {42462, "拡大（150%) (&Z)", "Scale(150%) (&Z)", "", "", &V::onZoom, 150, 0, 0, F, E::Always, C::None},
    {42463, "もっと大きく (&B)\tCtrl+]", "Zoom In(&B)\tCtrl+]", "Ctrl+]", "", &V::onZoomStep, 1, 0, 0, F, E::Always, C::None},
    {42464, "もっと小さく (&S)\tCtrl+[", "Zoom Out(&S)\tCtrl+[", "Ctrl+[", "", &V::onZoomStep, 0, 0, 0, F, E::Always, C::None},
    {42465, "弱起で始まる楽譜 (&B)", "Auftakt(&B)", "", "", &V::onPickup, 0, 0, 0, F, E::Always, C::Pickup},
    {42466, "リピート記号 (&J)...", "Repeat Symbol(&J)...", "", "", &V::onPalette, 500, 0, 0, N, E::Always, C::None},
    {42467, "小節のくりかえし (&G)...", "Repeat Measures(&G)...", "", "", &V::onSelfEntry, 385, 0, 0, N, E::Always, C::None},
    {42468, "6点入力方法(&S)...", "&Set Braille Input Method...", "", "", &V::onSixDots, 0, 0, 0, N, E::Always, C::None},
    {42470, "カッコ (&F)...", "Bracket(&F)...", "", "", &V::onPalette, 392, 0, 0, N, E::Always, C::None},
    {42473, "非出力点字指定/解除 (&O)\tShift+O", "Set/Unset Braille &Output\tShift+O", "Shift+O", "", &V::onMarking, 2, 0, 0, F, E::Always, C::None},
    {42474, "点字印刷の設定 (&V)...", "Braille Printer Setup(&V)...", "", "", &V::onSettingsDialog, 407, 0, 0, N, E::Always, C::None},
    {42475, "ブレス(&B)...", "&Breath...", "", "", &V::onPalette, 434, 0, 0, N, E::Always, C::None},
    {42477, "翻訳(&O)\tT", "Translate(&O)\tT", "T", "", &V::onTranslate, 0, 0, 0, F, E::Always, C::None},
    {42478, "グローバル・チェック(&Y)...\tCtrl+T", "Global Check(&Y)...\tCtrl+T", "Ctrl+T", "", &V::onGlobalCheck, 0, 0, 0, N, E::Always, C::None},
    {42479, "翻訳結果表示レベル設定(&S)...", "&Set Translate Level...", "", "", &V::onTransLevel, 0, 0, 0, N, E::Always, C::None},
    {42481, "点字の翻訳情報表示(&I)...", "Show Translate &Info...", "", "", &V::onTranslationInfo, 0, 0, 0, F, E::Always, C::None},
    // W: C is Copy's letter in the same menu, and every letter of the name is taken there.
    {42483, "改ﾍﾟｰｼﾞの挿入/削除 (&W)\tCtrl+Enter", "Insert/Delete Page Change(&W)\tCtrl+Enter", "", "", &V::onPageBreak, 0, 0, 0, N, E::Always, C::None},
    {42484, "集合音符 (&U)", "Rhythmic Groups(&U)", "", "", &V::onNoteValue, 8, 0, 0, F, E::Always, C::NoteValue},
    {42487, "演奏中止 (&S)\tF3", "&Stop Play\tF3", "F3", "", &V::onStopPlay, 0, 0, 0, F, E::Always, C::None},
    {42488, "ステム(&S)", "&Stem", "", "", &V::onNoteName, eDNote, 8, 0, F, E::NotAt128th, C::None},
    {42489, "点字に分割(&D)\tShift+T", "&Divide To Braille\tShift+T", "Shift+T", "", &V::onDivideToBraille, 0, 0, 0, F, E::Always, C::None},
    {42490, "曲想用語のカッコ (&E)...", "Expression(&E)...", "", "", &V::onPalette, 142, 0, 0, N, E::Always, C::None},
    {42491, "ペダル開始 (&P)...", "Pedal Start(&P)...", "", "", &V::onPalette, 145, 0, 0, N, E::Always, C::None},
    {42492, "略語 (&V)...", "Abbreviation(&V)...", "", "", &V::onPalette, 148, 0, 0, N, E::Always, C::None},
    {42493, "強弱記号 (&M)...", "Dynamics(&M)...", "", "", &V::onPalette, 151, 0, 0, N, E::Always, C::None},
    {42494, "松葉記号開始 (&C)...", "Diverging/Converging lines Start(&C)...", "", "", &V::onPalette, 211, 0, 0, N, E::Always, C::None},
    {42495, "フレーズのスラー開始 (&H)...", "Phrase Slur Start(&H)...", "", "", &V::onPalette, 3029, 0, 0, F, E::Always, C::None},
    {42496, "連符 (&Q)...", "Triplet (&Q)...", "", "", &V::onPalette, 164, 0, 0, N, E::Always, C::None},
    {42497, "装飾音 (&N)...", "Appoggiatura Note(&N)...", "", "", &V::onPalette, 167, 0, 0, N, E::Always, C::None},
    {42498, "分別記号 (&J)...", "Larger/Smaller values(&J)...", "", "", &V::onPalette, 175, 0, 0, N, E::Always, C::None},
    {42499, "スタッカート(&Z)...", "Staccato(&Z)...", "", "", &V::onSelfEntry, 179, 0, 0, N, E::Always, C::None},
    {42500, "アクセント(&A)...", "Accent(&A)...", "", "", &V::onSelfEntry, 182, 0, 0, N, E::Always, C::None},
    {42501, "テヌート(&U)...", "Tenuto(&U)...", "", "", &V::onPalette, 381, 0, 0, N, E::Always, C::None},
    {42502, "臨時記号 (&K)...", "Accidental(&K)...", "", "", &V::onPalette, 185, 0, 0, N, E::Always, C::None},
    {42504, "付点 (&D)", "&Dot", "", "", &V::onDirect, eDDot, 0, 0, F, E::Always, C::None},
    {42505, "指記号 (&U)...", "Fingering(&U)...", "", "", &V::onPalette, 361, 0, 0, N, E::Always, C::None},
    {42507, "分割記号 (&R)...", "Repetition(&R)...", "", "", &V::onPalette, 363, 0, 0, N, E::Always, C::None},
    {42508, "トレモロ(&M)...", "Tremolo(&M)...", "", "", &V::onPalette, 367, 0, 0, N, E::Always, C::None},
    {42509, "フェルマータ(&F)...", "&Felmata...", "", "", &V::onColumnChoice, 471, eDFermata, 0, N, E::Always, C::None},
    {42511, "タイ(&T)...", "&Tie...", "", "", &V::onPalette, 203, 0, 0, N, E::Always, C::None},
    {42512, "フレーズのスラー終了 (&H)", "Phrase Slur End(&H)", "", "", &V::onDirect, eDPhraseSlurEnd, 0, 0, F, E::Always, C::None},
    {42513, "松葉記号終了 (&C)...", "Diverging/Converging lines End(&C)...", "", "", &V::onPalette, 206, 0, 0, N, E::Always, C::None},
    {42514, "ペダル終了 (&P)", "&Pedal End", "", "", &V::onDirect, eDPedalEnd, 0, 0, F, E::Always, C::None},
    {42515, "小節線 (&B)\tB", "&Bar\tB", "B", "", &V::onBarLine, 0, 0, 0, F, E::Always, C::None},
    {42516, "調号 (&K)...", "&Key...", "", "", &V::onKeySignature, 0, 0, 0, N, E::Always, C::None},
    {42517, "拍子 (&T)...", "&Time...", "", "", &V::onTimeSignature, 0, 0, 0, N, E::Always, C::None},
    {42518, "速度記号 (&I)...", "Tempo Symbol(&I)...", "", "", &V::onTempo, 0, 0, 0, N, E::Always, C::None},
    {42519, "パート名 (&H)...", "Part Name(&H)...", "", "", &V::onSelfEntry, 197, 0, 0, N, E::Always, C::None},
    {42520, "部分け・内分け (&P)...", "In accords(&P)...", "", "", &V::onPalette, 200, 0, 0, N, E::Always, C::None},
    {42521, "つなぎ (&C)...", "Continue(&C)...", "", "", &V::onPalette, 458, 0, 0, N, E::Always, C::None},
    {42522, "マスあけ (&Q)", "Space(&Q)", "", "", &V::onDirect, eDSpace, 0, 0, N, E::Always, C::None},
    {42523, "開始記号 (&S)...", "&Start Symbol...", "", "", &V::onPalette, 342, 0, 0, N, E::Always, C::None},
    {42524, "自動翻訳モード(&H)", "Auto Trans Mode(&H)", "", "", &V::onAutoTranslate, 0, 0, 0, F, E::Always, C::AutoTranslate},
    {42525, "3の点 (&3)", "Dot&3", "", "", &V::onDirect, eDDelimiter, 0, 0, F, E::Always, C::None},
    {42526, "アルファベット (&R)...", "Alphabet(&R)...", "", "", &V::onSelfEntry, 350, 0, 0, N, E::Always, C::None},
    {42527, "かな (&A)...", "Kana(&A)...", "", "", &V::onSelfEntry, 355, 0, 0, N, E::Always, C::None},
    {42528, "数 (&N)...", "&Number...", "", "", &V::onPalette, 336, 0, 0, N, E::Always, C::None},
    {42529, "", "", "", "", &V::onPalette, 338, 0, 0, N, E::Always, C::None},
    {42530, "下がり数字 (&D)...", "Lower Number(&D)...", "", "", &V::onPalette, 340, 0, 0, N, E::Always, C::None},
    {42531, "自動バックアップの設定 (&R)...", "Auto Backup Setup(&R)...", "", "", &V::onBackupSetup, 0, 0, 0, N, E::Always, C::None},
    {42535, "音部記号 (&C)...", "&Clef...", "", "", &V::onPalette, 194, 0, 0, N, E::Always, C::None},
    {42536, "複縦線・終止線 (&E)...", "Double Bar(&E)...", "", "", &V::onEndLinePalette, 154, 0, 0, N, E::Always, C::None},
    {42537, "リピート開始 (&Y)...", "Repeat Start(&Y)...", "", "", &V::onPalette, 158, 0, 0, N, E::Always, C::None},
    {42538, "現在の小節以降の演奏 (&M)\tP", "Play From Caret &Measure\tP", "P;Shift+F4", "", &V::onPlayFromCaret, 0, 0, 0, F, E::Always, C::None},
    {42539, "数符 (&O)", "Number Sign(&O)", "", "", &V::onDirect, eDNumberMode, 0, 0, F, E::Always, C::None},
    {42541, "全体演奏 (&A)\tF4", "Play &All\tF4", "F4", "", &V::onPlayAll, 0, 0, 0, F, E::Always, C::None},
    {42549, "点字印刷 (&B)...", "&Braille Print...", "", "", &V::onBraillePrint, 0, 0, 0, F, E::Always, C::None},
    {42550, "非翻訳点字指定/解除 (&N)\tShift+N", "Set/Unset Braille Trans(&N)\tShift+N", "Shift+N", "", &V::onMarking, 0, 0, 0, F, E::Always, C::None},
    {42554, "くりかえし (&R)", "Notes &Repeat", "", "", &V::onDirect, eDNote, 7, 2, F, E::ModeNot2, C::None},
    {42555, "くりかえし１ (&P)", "Notes Re&peat 1", "", "", &V::onDirect, eDNote, 7, 3, F, E::Mode1, C::None},
    {42556, "くりかえし2 (&T)", "Notes Repea&t 2", "", "", &V::onDirect, eDNote, 7, 4, F, E::Mode2, C::None},
    {42557, "リピート終了 (&Z)", "Repeat End(&Z)", "", "", &V::onDirect, eDJumpEnd, 0, 0, F, E::Always, C::None},
    {42559, "楽譜ウィンドウのキーの割りつけ (&K)...\tShift+Q", "Score Window Shortcut &Key...\tShift+Q", "Shift+Q", "", &V::onSettingsDialog, 470, 0, 0, N, E::Always, C::None},
    {42560, "", "", "Shift+B", "", &V::onBarLine, 1, 0, 0, F, E::Always, C::None},
    {42561, "", "", "Ctrl+B", "", &V::onBarLine, 2, 0, 0, F, E::Always, C::None},
    {42562, "ジャンプ (&J)...\tCtrl+J", "&Jump...\tCtrl+J", "Ctrl+J", "", &V::onJump, 0, 0, 0, N, E::Always, C::None},
    {42564, "初期値に戻す(&R)", "&Reset Color", "", "", &V::onResetColors, 0, 0, 0, N, E::Always, C::None},
    {42565, "ハイライト(&L)...", "Hilight(&L)...", "", "", &V::onColor, 11, 0, 0, N, E::Always, C::None},
    {42566, "トップ部罫 (&T)...", "&Top Ruled Lines...", "", "", &V::onColor, 4, 0, 0, N, E::Always, C::None},
    {42567, "ヘッダ部罫 (&H)...", "&Header Ruled Lines...", "", "", &V::onColor, 5, 0, 0, N, E::Always, C::None},
    {42568, "五線部罫 (&M)...", "&Music Ruled Lines...", "", "", &V::onColor, 6, 0, 0, N, E::Always, C::None},
    {42569, "空白行罫 (&E)...", "&Empty Lines...", "", "", &V::onColor, 7, 0, 0, N, E::Always, C::None},
    {42578, "ピンディスプレイの設定 （&P）...", "Setup &Pin Display...", "", "", &V::onPinSettings, 0, 0, 0, N, E::Always, C::None},
    {42579, "音楽記号入力(&M)...\tF5", "&Music Symbol Input...\tF5", "F5", "", &V::onTextInput, 1, 0, 0, N, E::Always, C::None},
    {42580, "アルファベット入力(&A)...\tF8", "&Alphabet Input...\tF8", "F8", "", &V::onTextInput, 2, 0, 0, N, E::Always, C::None},
    {42581, "かな入力(&K)...\tF7", "&Kana Input...\tF7", "F7", "", &V::onTextInput, 3, 0, 0, N, E::Always, C::None},
    {42586, "", "", "", "", &V::onChangeAllPitch, 0, 0, 0, N, E::Always, C::None},
    {42619, "墨字印刷の設定 (&U)...", "Printer Set&up...", "", "", &V::onPrintLayout, 0, 0, 0, N, E::Always, C::None},
    {42626, "", "", "", "", &V::onFirstTempo, 0, 0, 0, N, E::Always, C::None},
    {42627, "", "", "", "", &V::onFirstTone, 0, 0, 0, N, E::Always, C::None},
    {42628, "ト音記号･へ音記号(&G)...", "Change Clef(&G)...", "", "", &V::onChangeClef, 0, 0, 0, N, E::Always, C::None},
    {42629, "かんたんコピー(&D)...\tShift+C", "Easy Copy(&D)...\tShift+C", "Shift+C", "", &V::onEasyCopy, 0, 0, 0, F, E::Always, C::None},
    {42630, "かんたん貼り付け(&F)...\tShift+V", "Easy Paste(&F)...\tShift+V", "Shift+V", "", &V::onEasyPaste, 0, 0, 0, F, E::Always, C::None},
    {42633, "パートごとの音色設定(&N)...\tCtrl+I", "Set Part Tone(&N)...\tCtrl+I", "Ctrl+I", "", &V::onPartTone, 0, 0, 0, N, E::Always, C::None},
    {42635, "非翻訳点字(&N)...", "Braille Not Trans(&O)...", "", "", &V::onColor, 8, 0, 0, N, E::Always, C::None},
    // P in English: S is the letter of the music symbols' colour.
    {42637, "非出力点字(&O)...", "Braille Not Output(&P)...", "", "", &V::onColor, 9, 0, 0, N, E::Always, C::None},
    {42638, "非翻訳かつ非出力点字(&K)...", "Braille Not Trans and Output(&K)...", "", "", &V::onColor, 10, 0, 0, N, E::Always, C::None},
    {42639, "練習番号(&X)...", "Practice Number(&X)...", "", "", &V::onPalette, 2895, 0, 0, N, E::Always, C::None},
    {42662, "歌詞(&L)...", "&Lyric...", "", "", &V::onLyrics, 0, 0, 0, N, E::Always, C::None},
    {42663, "コード(&N)...", "Chord &Name...", "", "", &V::onChordName, 0, 0, 0, N, E::Always, C::None},
    {42664, "", "", "Shift+P", "", &V::onPlayFromCaret, 0, 0, 0, F, E::Always, C::None},
    {42665, "インポート(&I)...", "&Import...", "", "", &V::onImport, 0, 0, 0, N, E::Always, C::None},
    {42666, "エクスポート(&E)...", "&Export...", "", "", &V::onMusicXmlExport, 0, 0, 0, N, E::Always, C::None},
    {42668, "パート名(&I)...", "Part Name(&I)...", "", "", &V::onPartNames, 0, 0, 0, N, E::Always, C::None},
    {42703, "すべて仮翻訳にする(&U)", "&Untranslate", "", "", &V::onUntranslate, 0, 0, 0, F, E::Always, C::None},
    {42705, "楽譜レベル･レイアウト自動変更(&A)...", "Change Score Level and Layout(&A)...", "", "", &V::onAutoLayout, 0, 0, 0, N, E::Always, C::None},
    {42720, "弦番号(&T)...", "Strings(&T)...", "", "", &V::onPalette, 2960, 0, 0, F, E::Always, C::None},
    {42723, "ポジション記号(&F)...", "Position/&Fret...", "", "", &V::onSelfEntry, 2963, 0, 0, F, E::Always, C::None},
    {42724, "前記号スラー終了(&S)...", "Prefix Slur End(&S)...", "", "", nullptr, 0, 0, 0, N, E::Never, C::None},
    {42726, "弓記号(&B)...", "&Bowing...", "", "", &V::onSelfEntry, 2985, 0, 0, F, E::Always, C::None},
    {42728, "技巧的ハーモニックス(&I)", "Artificial Harmonics(&I)", "", "", &V::onDirect, eDArtificialHarmonics, 0, 0, F, E::Always, C::None},
    {42732, "自然的ハーモニックス(&N)", "&Natural Harmonics", "", "", &V::onDirect, eDNaturalHarmonics, 0, 0, F, E::Always, C::None},
    {42747, "ピアノ手記号(&D)...", "Piano Hand(&D)...", "", "", &V::onSelfEntry, 2964, 0, 0, F, E::Always, C::None},
    {42749, "ポジション記号終了(&I)", "Position Sign End(&I)", "", "", &V::onDirect, eDPositionEnd, 0, 0, F, E::Always, C::None},
    {42753, "行のパート割当て(&E)...\tShift+M", "Apply Part to Line(&E)...\tShift+M", "Shift+M", "", &V::onLineParts, 0, 0, 0, F, E::Always, C::None},
    {42754, "行のパート割当ての反映(&M)\tCtrl+M", "Reflect Part to Line(&M)...\tCtrl+M", "Ctrl+M", "", &V::onReflectLineParts, 0, 0, 0, F, E::Always, C::None},
    {42767, "アラーム(&L)...", "Alarm On/Off(&L)...", "", "", &V::onSoundAlarm, 0, 0, 0, F, E::Always, C::None},
    {42769, "128分音符(&M)", "128ths(&M)", "", "", &V::onNoteValue, 7, 0, 0, F, E::Always, C::None},
    {42770, "128分休符(&M)", "128ths(&M)", "", "", &V::onDirect, eDRest, 0, 7, F, E::Always, C::None},
    // The English menu lists the output-line toggle with its own label; Shift+L is in the Japanese table only.
    {42774, "非出力行指定/解除(&L)\tShift+L", "Set/Unset Output &Line\tShift+L", "", "Shift+L", &V::onMarking, 3, 0, 0, F, E::Always, C::None},
    {42798, "全般(&A)...", "&All...", "", "", &V::onGeneralSettings, 0, 0, 0, N, E::Always, C::None},
    {42799, "和音の書き方の変更(&C)...", "&Chord Type...", "", "", &V::onChordType, 0, 0, 0, N, E::Always, C::None},
    {42801, "楽譜の構成の変更(&P)...", "&Part Formation...", "", "", &V::onPartFormation, 0, 0, 0, N, E::Always, C::None},
    {42806, "言語の変更(&L)...", "&Language...", "", "", &V::onLanguage, 0, 0, 0, N, E::Always, C::None},
    {42808, "非翻訳行指定/解除(&K)\tShift+K", "Set/Unset Braille Trans Line(&K)\tShift+K", "Shift+K", "", &V::onMarking, 1, 0, 0, F, E::Always, C::None},
    {42824, "ツールバー大/小切換(&T)", "Change &Toolbar Size", "", "", &V::onToolBarSize, 0, 0, 0, F, E::Always, C::LargeToolBars},
    {42941, "特別行(&L)...", "Special Line(&L)...", "", "", &V::onColumnChoice, 3117, eDSpecialLine, 0, N, E::Always, C::None},
    {42949, "テキストタブ譜(&G)...", "Tab Score(&G)...", "", "", &V::onSettingsDialog, 3296, 0, 0, N, E::Always, C::None},
    {42952, "パートごとの簡単設定(&I)...\tShift+I", "Set Part Prop Simple(&I)...\tShift+I", "Shift+I", "", &V::onPartQuick, 0, 0, 0, N, E::Always, C::None},
    {42960, "", "", "", "", nullptr, 0, 0, 0, N, E::Never, C::None},
    {57600, "新規作成 (&N)...\tCtrl+N", "&New...\tCtrl+N", "Ctrl+N", "", &V::onFileNew, 0, 0, 0, N, E::Application, C::None},
    {57601, "開く (&O)...\tCtrl+O", "&Open...\tCtrl+O", "Ctrl+O", "", &V::onFileOpen, 0, 0, 0, N, E::Application, C::None},
    {57603, "上書き保存 (&S)\tCtrl+S", "&Save\tCtrl+S", "Ctrl+S", "", &V::onFileSave, 0, 0, 0, F, E::Application, C::None},
    {57604, "名前を付けて保存 (&A)...", "Save &As...", "", "", &V::onFileSaveAs, 0, 0, 0, N, E::Application, C::None},
    {57607, "墨字印刷 (&P)...\tCtrl+P", "&Print...\tCtrl+P", "Ctrl+P", "", &V::onPrint, 0, 0, 0, F, E::Always, C::None},
    {57608, "", "", "", "", &V::onPrint, 0, 0, 0, F, E::Always, C::None},
    {57609, "墨字印刷のプレビュー(&W)...", "Print Previe&w...", "", "", &V::onPrintPreview, 0, 0, 0, N, E::Always, C::None},
    {57634, "コピー(&C)\tCtrl+C", "&Copy\tCtrl+C", "Ctrl+C;Ctrl+Ins", "", &V::onCopy, 0, 0, 0, F, E::Selection, C::None},
    {57635, "切り取り (&T)\tCtrl+X", "Cu&t\tCtrl+X", "Ctrl+X;Shift+Del", "", &V::onCut, 0, 0, 0, F, E::Selection, C::None},
    {57636, "検索(&S)...", "Find(&S)...", "", "", nullptr, 0, 0, 0, N, E::Never, C::None},
    {57637, "貼り付け (&P)\tCtrl+V", "&Paste\tCtrl+V", "Ctrl+V;Shift+Ins", "", &V::onPaste, 0, 0, 0, F, E::ClipboardFormat, C::None},
    {57643, "Undo (&U)\tCtrl+Z", "&Undo\tCtrl+Z", "Ctrl+Z;Alt+Backspace", "", &V::onUndo, 0, 0, 0, F, E::CanUndo, C::None},
    {57644, "Redo (&R)\tCtrl+Y", "&Redo\tCtrl+Y", "Ctrl+Y", "", &V::onRedo, 0, 0, 0, F, E::CanRedo, C::None},
});

// Tells whether each id is greater than the one before it, which is the order find() needs. Only
// the id has to be unique. Two rows may name the same handler with the same arguments, as 42411
// and 42517 both do for the time signature, so that one action can have several command numbers.
// It is constexpr because the assertion below needs its answer during compilation; whatever it
// uses must be usable there too.
constexpr bool sortedById()
{
    // Starts at 1 because each step looks back at the row before. Comparing neighbours is enough:
    // if every id is greater than the previous one, the whole table rises. The test uses >= so
    // that an equal id fails as well as a smaller one; 42410 followed by 42411 passes, 42411
    // followed by 42411 does not. Gaps are allowed, such as the step from 42415 to 42417 or the
    // long one from 42960 to 57600.
    for (std::size_t i = 1; i < kCommands.size(); ++i)
        if (kCommands[i - 1].id >= kCommands[i].id)
            return false;
    // Reached when no neighbouring pair was out of order. A table with a single row would also end
    // here, since the loop would have no pair to compare.
    return true;
}
// Stops the build on a misplaced row. A row 42416 added at the end, after 57644, fails here;
// without this check the binary search could pass it by, and the command would look unknown at run
// time. Only the order of ids is checked. Keys used twice, menu letters used twice, or a shortcut
// in the menu text that differs from the key columns go unnoticed. The shortcut after the tab is
// plain text, separate from those columns: 42538 shows P but lists P and Shift+F4, so changing a
// key means editing both texts and the key column.
static_assert(sortedById(), "the score commands are kept sorted by id, each once");

} // namespace

namespace score_commands {

// Gives every row, in the order of ids and not of any menu: the 128th note is 42769, far behind
// the 64th at 42432. A caller that builds menus has to bring its own order. It must also expect
// rows with empty texts, some of which exist for their keys, such as 42560 with Shift+B. A key
// column can hold several keys separated by semicolons, as in \"Ctrl+C;Ctrl+Ins\", and has to be
// split before use; the column for the Japanese table comes in addition to the common one.
std::span<const ScoreCommand> all()
{
    // The array turns into a span without copying a row. The table has static storage, so the
    // span, and pointers to rows taken from it, stay valid for as long as the program runs; the
    // caller frees nothing and cannot change a row through it.
    return kCommands;
}

// Returns the row with this id, or null when the table has none, as for the palette command 42480,
// which the score window's frame answers. A row that is found need not be runnable: 42724, 42960
// and 57636 have a null handler. These are also the rows with the rule E::Never, so a caller that
// honours the enabling rule does not call through a null pointer. A new row without a handler
// needs the same rule.
const ScoreCommand* find(int id)
{
    // Finds the first row whose id is not less than the wanted one. With fewer than 200 rows that
    // takes about eight comparisons, and the gaps between ids cost nothing, whereas indexing by id
    // would need thousands of empty places. The comparison takes the row on the left and the plain
    // number on the right, because lower_bound passes them in that order; this also avoids
    // building a whole row just to search for its id.
    const auto it = std::lower_bound(kCommands.begin(), kCommands.end(), id,
        [](const ScoreCommand& command, int wanted) { return command.id < wanted; });
    // Both tests are needed, in this order. An id above the last row, such as 57645, gives end(),
    // which must not be dereferenced. An id that falls into a gap gives the next row: 42416 stops
    // at 42417, and 0 stops at the first row, 42409; only the comparison of ids turns these into
    // null. The &* makes a plain pointer from the array's iterator, which need not be a pointer
    // itself.
    return it != kCommands.end() && it->id == id ? &*it : nullptr;
}

} // namespace score_commands
