/*
 * Supplies the shell's messages and labels in two languages and hands them to the platform's
 * string table. registerStrings() has to run first; after that load() fetches a text by its number
 * alone. Since no table name goes with the number, all registered tables share one range of
 * numbers, and a number used here must not stand for a different text elsewhere. Texts with
 * placeholders are fetched as patterns, and the caller fills them in afterwards.
 */
#include "app/common/AppStrings.h"
#include "platform/strings/StringTable.h"

#include <array>

namespace app_strings {
namespace {

// Each row holds the number, the Japanese text and the English text. Both languages must use the
// same placeholders, because the caller passes one list of values whichever text is chosen:
// kLayoutQuestion takes %1 to %4 in both, the file's cells and lines and then the program's. The
// page, line and measure positions end in a comma and a space so that another piece can follow;
// with 3 for %1, kLinePosition reads "3 line, ". Rows are not in order of number. The array size
// is written out, so adding or removing a row means changing 48 as well.
constexpr std::array<platform::StringEntry, 48> kStrings{{
    {kCloseEasyPaste, "かんたん貼り付けダイアログを閉じてください", "Close EasyPaste Dialog"},
    {kCloseEasyCopy, "かんたんコピーダイアログを閉じてください", "Close EasyCopy Dialog"},
    // The English text names the time signature the refusal is about.
    {kTimeSignatureExists, "拍子はすでに入力されています。", "Time sign already exist."},
    {kHeaderLineLabel, "ヘッダ部", "Header line"},
    {kTopLineLabel, "トップ部", "Top line"},
    {kBlankLineLabel, "空白行", "Blank line"},
    {kPagePosition, "%1 頁, ", "%1 page, "},
    {kLinePosition, "%1 行, ", "%1 line, "},
    {kColumnPosition, "%1 マス", "%1 col"},
    {kMeasurePosition, "%1 小節, ", "%1 measure, "},
    {kCellInMeasure, "小節内%1 マス目", "%1 col in measure"},
    {kIntervalsMethod, "音程法", "intervals type"},
    {kLowerNoteMethod1, "音符法Ⅰ", "lower note 1"},
    {kLowerNoteMethod2, "音符法Ⅱ", "lower note 2"},
    {kCannotChangeTopLine, "トップ行は変更できません", "Cannot change Top line"},
    {kServiceNotStarted, "この操作を行う部分が起動していません。", "The part of Dotwen that does this was not started."},
    {kBackupExists, "バックアップファイルがあります。読み込みますか？", "Backup File exist. Do you read this?"},
    {kChooseNewOrOpen, "新規作成か、ファイルを開くか、どちらかを選んでください。", "Choose new or open"},
    {kFileNotFound, "ファイルが見つかりません。", "File not found"},
    {kFileSizeZero, "ファイルのサイズが０で読み込めません。", "File size is 0"},
    // A folder, a FIFO or a device named as a score file.
    {kNotAFile, "ドットウェンで開けるファイルではありません。", "This is not a file Dotwen can open."},
    {kMoveToStaffPart, "カレットを五線のパートに置いてください。", "Move caret to Staff part."},
    {kHelpNotFound, "HTMLヘルプファイルが見つかりません。\n  File Path [ %1 ]",
     "HTML help file cannot found.\nFile Path [ %1 ]"},
    {kDisplayUnusable, "ＢＭシリーズ機器を利用できません。：%1", "Cannot use BM-braille-display.:%1"},
    {kScoreWindow, "点字楽譜ウィンドウ", "Score Window"},
    {kVersionInfo, "ドットウェンX(Dot'wenX)\nバージョン番号: %1", "Dotwen Writer X (Dot'wenX)\nVersion No: %1"},
    {kSaveChanges, "%1への変更を保存しますか?", "%1 is not saved. Do you want to save your changes?"},
    // The damaged file is not opened and the score on screen stays.
    {kBrokenFile, "このファイルは壊れているため、開けませんでした。今の楽譜はそのままです。",
     "This file is damaged and was not opened. The current score is kept."},
    {kApplicationTitle, "Dot'wen", "Dotwen Writer"},
    {kSettingsNotSaved, "設定を保存できませんでした。次のファイルに書き込めるか確認してください。\n%1",
     "The settings could not be saved. Check that this file can be written:\n%1"},
    {kSongNotRead, "MIDIファイルを読み込めませんでした。（エラー %1）", "The MIDI file could not be read (error %1)."},
    {kSongNotWritten, "MIDIファイルを書き込めませんでした。（エラー %1）",
     "The MIDI file could not be written (error %1)."},
    {kFileKindUnknown, "この種類のファイルは開けません。", "Files of this kind cannot be opened."},
    {kLayoutQuestion,
     "ファイルに書かれている点字プリンタの設定と、ドットウェンに設定されている点字プリンタの設定が異なります。\n"
     "ファイル：%1マス, %2行\nドットウェン：%3マス, %4行\n"
     "ファイル中の点字プリンタ設定を読み込む場合は「はい」を、現在のドットウェンの点字プリンタ設定のままにする場合は「いいえ」を押してください。",
     "The braille printer setting written in the file differs from the braille printer setting of Dotwen.\n"
     "File: %1 cells, %2 lines\nDotwen: %3 cells, %4 lines\n"
     "Press Yes to take the braille printer setting of the file, or No to keep the current setting of Dotwen."},
    {kFileKindNotSaved, "この種類のファイルには楽譜を保存できません。", "Scores cannot be saved as files of this kind."},
    {kSaveFailed, "保存できませんでした。\n%1", "The file could not be saved.\n%1"},
    {kSongStoreUnavailable, "演奏データの記憶域を使えません。今回は演奏、録音と MIDI ファイルが使えません。",
     "The song store cannot be used: playing, recording and MIDI files are not available in this run."},
    {kCredits, "ドットウェンは、点字楽譜の作成と再生のためのプログラムです。",
     "Dotwen is a program for writing and playing braille music."},
    {kSpeechUnavailable, "音声サーバーが応答しません。今回はドットウェン自身の読み上げはオフです。",
     "No speech server answers: Dotwen's own speech is off in this run."},
    {kDisplayNotReached,
     "点字ディスプレイの表示がオンですが、点字サービス (BrlAPI) に接続できません。今回は点字ディスプレイに何も表示されません。",
     "The braille display is switched on, but the braille service (BrlAPI) cannot be reached: nothing is shown on "
     "the display in this run."},
    {kPlayNoMidiPort, "演奏を始められません。MIDI 出力ポートを開けません。MIDI ポートの設定を確かめてください。",
     "Playing cannot start: the MIDI output port cannot be opened. Check the MIDI port settings."},
    {kPlayNoSynthesizer, "演奏を始められません。内蔵シンセサイザーを開けません (音色ファイルか音声出力がありません)。",
     "Playing cannot start: the built-in synthesizer cannot be opened (its SoundFont or the sound output is "
     "missing)."},
    {kPlayNoTimer, "演奏を始められません。演奏用のタイマーを開始できません。",
     "Playing cannot start: the play timer cannot be started."},
    {kPlayNotStarted, "演奏を始められませんでした。", "Playing could not be started."},
    {kPlayNotConverted, "楽譜を演奏データに変換できませんでした。", "The score could not be converted for playing."},
    {kPlayTimingNoRealtimeKit,
     "演奏のタイミングが乱れることがあります。このユーザーにはリアルタイム優先度が許されておらず、それを与える "
     "RealtimeKit サービス (rtkit) も応答しません。ほかのプログラムが忙しいと音が遅れます。",
     "Playback timing may waver: this user may not use real-time priority, and no RealtimeKit service (rtkit) "
     "answers to grant it. Notes come late while other programs are busy."},
    {kPlayTimingRefused,
     "演奏のタイミングが乱れることがあります。このユーザーにはリアルタイム優先度が許されておらず、RealtimeKit "
     "サービス (rtkit) もそれを断りました。ほかのプログラムが忙しいと音が遅れます。",
     "Playback timing may waver: this user may not use real-time priority, and the RealtimeKit service (rtkit) "
     "refused it. Notes come late while other programs are busy."},
    {kHelpNotShown,
     "ヘルプを表示できません。HTML ファイルを表示するプログラム（ウェブブラウザー）が見つかりません。\n  File Path [ %1 ]",
     "The help cannot be shown: no program to show HTML files (a web browser) was found.\nFile Path [ %1 ]"},
}};

} // namespace

// Passes the whole table on in one call. The table is a constant with static storage, so its rows
// stay valid for the whole run. kListWindow, kPianoRoll and kUntitled have no row here: their
// numbers come from midiedit_state, and this call does not supply their texts.
void registerStrings()
{
    platform::StringTable::registerStrings(kStrings);
}

// Only the number is passed on, so no values can be filled in at this point. reportWriteFailure(),
// for example, loads kSettingsNotSaved and gives it to formatMessage() with the path of the
// settings file for %1. The caller gets a string of its own, and a text kept by a widget, such as
// the accessible name of the score preview, is the one chosen when it was loaded.
std::string load(int id)
{
    return platform::StringTable::load(id);
}

} // namespace app_strings
