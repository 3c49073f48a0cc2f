/*
 * Decides whether a path may be saved or opened, tells the user why not, and passes accepted paths
 * on. Saving runs from the name checks through the optional braille check to the document's
 * archive writer or to one of the callbacks in SaveServices. Opening runs through openableKind,
 * whose result picks the document's reader. Refusals and failed exports show their message here,
 * so a caller gets only a plain result. The text for an unreadable MIDI file is built here too,
 * but returned instead of shown.
 */
#include "app/documents/ScoreFiles.h"

#include "app/common/AppStrings.h"
#include "app/documents/CDotwenDoc.h"
#include "app/documents/FileKinds.h"
#include "app/documents/FileProgressWindow.h"
#include "layout/page/GlLayout.h"
#include "libs/dwmms/SongStatus.h"
#include "model/lines/ScBPrinterLayout.h"
#include "model/score/Score.h"
#include "model/score/SharedUtilities.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/strings/StringTable.h"

#include <array>
#include <filesystem>
#include <system_error>

namespace score_files {
namespace {

// Each entry holds the id, the Japanese text and the English text. Both texts must give a number
// the same meaning, because one argument list serves either language: in kSongTrackCutOff %3 is
// the expected and %4 the found byte count, although the English sentence names %4 first.
constexpr std::array<platform::StringEntry, 17> kStrings{{
    {kSetFileName, "名前をつけて保存してください。", "Set Filename to save"},
    {kChooseSuffix, "拡張子を指定してください。", "Choose Suffix of Filename"},
    {kIncorrectFileType, "ファイルの種類が違います", "Incorrect File Type."},
    {kMusicXmlNotWritten, "MusicXMLファイルを書き込めませんでした。\n%1", "The MusicXML file could not be written.\n%1"},
    {kMusicXmlNotStarted, "MusicXMLの変換部分が起動していません。",
     "The MusicXML converter was not started."},
    {kMusicXmlNotRead, "MusicXMLファイルを読み込めませんでした。\n%1", "The MusicXML file could not be read.\n%1"},
    {kSongTooManyTracks, "トラックが多すぎるため、MIDIファイルを読み込めません（256トラックまで）。",
     "The MIDI file has too many tracks to be read (at most 256)."},
    {kSongDamaged, "MIDIファイルを読み込めませんでした。\n%1", "The MIDI file could not be read.\n%1"},
    {kSongNotMidi, "標準MIDIファイルではありません（先頭が「MThd」ではありません）。",
     "It is not a Standard MIDI File: it does not begin with \"MThd\"."},
    {kSongHeaderCutOff, "ファイルがヘッダーの途中、%1 バイト目で切れています。",
     "The file is cut off at byte %1, inside its header."},
    {kSongBadHeader, "ヘッダーの %1 バイト目の値が壊れています。", "Its header is damaged at byte %1."},
    {kSongTracksMissing, "ファイルが %1 バイト目で切れています。ヘッダーではトラックが %2 個ですが、%3 個しかありません。",
     "The file is cut off at byte %1: its header gives a track count of %2, but the file holds %3."},
    {kSongNoTrackChunk, "トラック %1 がありません（%2 バイト目がトラックの始まりではありません）。",
     "Track %1 is missing: no track begins at byte %2."},
    {kSongTrackCutOff,
     "ファイルが %1 バイト目で切れています。トラック %2 はヘッダーでは %3 バイトですが、%4 バイトしかありません。",
     "The file is cut off at byte %1: track %2 is shorter than its header says (%4 of %3 bytes)."},
    {kSongEventCutOff, "トラック %1 が、%2 バイト目から始まるイベントの途中で終わっています。",
     "Track %1 ends in the middle of the event that begins at byte %2."},
    {kSongBadEvent, "トラック %1 の %2 バイト目のイベントが壊れています。", "Track %1 has a damaged event at byte %2."},
    {kSongTooLarge, "ファイルが大きすぎるため、MIDIファイルを読み込めません（64MBまで）。",
     "The MIDI file is too large to be read (at most 64 MB)."},
}};

// Both names are tested whatever the interface language is, so a path made under the other
// language is still recognised.
constexpr std::array<std::string_view, 2> kUntitledNames{"無題.tdm", "noname.tdm"};

void showMessage(int id)
{
    platform::MsgBox::show(app_strings::load(id));
}

void showFailure(int id, const std::string& detail)
{
    std::string text = app_strings::load(id);
    // Only the first "%1" is replaced, and the result is not searched again, so a path that itself
    // contains "%1" appears unchanged.
    if (const std::size_t at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, detail);
    platform::MsgBox::show(text, platform::MbButtons::Ok, platform::MbIcon::Warning);
}

BrailleTextKind brailleKindOf(FileKind kind)
{
    switch (kind) {
    case kFileBse:
        return BrailleTextKind::Bse;
    case kFileNab:
        return BrailleTextKind::Nab;
    case kFileTxt:
        return BrailleTextKind::Txt;
    // Among the kinds saveByKind sends here, this is kFileBrl.
    default:
        return BrailleTextKind::Brl;
    }
}

bool writeBraille(const std::string& path, FileKind kind, const SaveServices& services)
{
    std::string reason;
    // An unset writer takes the same way as a failed one; reason then stays empty and the message
    // names only the path.
    if (services.writeBrailleText && services.writeBrailleText(path, brailleKindOf(kind), reason))
        return true;
    showFailure(app_strings::kSaveFailed, reason.empty() ? path : path + "\n" + reason);
    return false;
}

bool writeMusicXml(const std::string& path, const SaveServices& services)
{
    std::string reason;
    if (services.writeMusicXml && services.writeMusicXml(path, reason))
        return true;
    showFailure(kMusicXmlNotWritten, reason.empty() ? path : path + "\n" + reason);
    return false;
}

} // namespace

void registerStrings()
{
    platform::StringTable::registerStrings(kStrings);
}

// The returned function keeps references, so the layout and the score must outlive it. The printer
// layout and page count are read at each call, so a later save uses the values of that moment.
std::function<bool(const std::string&, BrailleTextKind, std::string&)> brailleTextWriter(GlLayout& layout,
    const Score& score)
{
    return [&layout, &score](const std::string& path, BrailleTextKind kind, std::string& reason) {
        return saveBrailleText(path, kind, layout, score.getBPrinterLayout(), layout.getPageCount(), reason);
    };
}

bool isUntitledPath(std::string_view path)
{
    if (path.empty())
        return true;
    for (std::string_view name : kUntitledNames) {
        // Only the end of the path is compared, so "/tmp/noname.tdm" counts as untitled in any
        // directory. Unlike the extension lookup, this comparison is case-sensitive.
        if (path.ends_with(name))
            return true;
    }
    return false;
}

bool saveByKind(CDotwenDoc& document, const std::string& path, const SaveServices& services)
{
    if (isUntitledPath(path)) {
        showMessage(kSetFileName);
        return false;
    }
    const FileKind kind = fileKindOfPath(path);
    if (kind == kFileOther) {
        showMessage(kChooseSuffix);
        return false;
    }
    // Plain text is missing here on purpose of the test below: it goes through the same braille
    // writer but is saved without the global check. An unset check counts as passed.
    const bool brailleFile = kind == kFileBrl || kind == kFileBse || kind == kFileNab;
    if (brailleFile && services.globalCheck && !services.globalCheck())
        return false;
    // Opened after the refusals and the check, so their messages appear without a progress window.
    // It stays until the chosen writer has returned.
    FileProgressWindow progress(document);
    switch (kind) {
    case kFileTdo:
    case kFileMid:
    case kFileTdm:
        return document.saveArchive(path, kind);
    case kFileXml:
        return writeMusicXml(path, services);
    // The kinds left are .brl, .bse, .nab and .txt, because kFileOther was refused above.
    default:
        return writeBraille(path, kind, services);
    }
}

std::optional<FileKind> openableKind(const std::string& path)
{
    const FileKind kind = fileKindOfPath(path);
    // The name is judged before the disk is touched, so an unknown extension gives the file type
    // message even if the file does not exist. The first test that fails decides the one message
    // shown.
    if (kind == kFileOther) {
        showMessage(kIncorrectFileType);
        return std::nullopt;
    }
    std::error_code error;
    // The overloads that take an error code do not throw on a file system error; such an error
    // makes this test fail and is reported as a missing file.
    if (!std::filesystem::exists(path, error)) {
        showMessage(app_strings::kFileNotFound);
        return std::nullopt;
    }
    if (!std::filesystem::is_regular_file(path, error)) {
        showMessage(app_strings::kNotAFile);
        return std::nullopt;
    }
    // On an error file_size returns the largest value, not zero, so the error has to be tested as
    // well. It is read after the call because || evaluates its left side first.
    if (std::filesystem::file_size(path, error) == 0 || error) {
        showMessage(app_strings::kFileSizeZero);
        return std::nullopt;
    }
    // Catches .brl and .txt, which have a known kind but no reader: an existing "a.brl" with
    // content stops here, whereas "a.doc" was already refused at the first test.
    if (!isReadableKind(kind)) {
        showMessage(app_strings::kFileKindUnknown);
        return std::nullopt;
    }
    return kind;
}

bool openPath(CDotwenDoc& document, const std::string& path)
{
    const std::optional<FileKind> kind = openableKind(path);
    // The kind is dereferenced only when there is one; after a refusal the document is not
    // touched.
    return kind && document.openFile(*kind, path);
}

bool needsImportOptions(std::string_view path)
{
    return fileKindOfPath(std::filesystem::path(path)) == kFileXml;
}

std::string proposedSaveName(const std::string& path, const std::string& title)
{
    std::string name = path;
    // The title "Sonata #1" gives "Sonata", cut at the space. A title with none of these
    // characters is used whole, since find_first_of then returns npos, and one that begins with
    // such a character gives an empty name.
    if (path.empty() || path == app_strings::load(app_strings::kUntitled))
        name = title.substr(0, title.find_first_of(" #%;/\\"));
    constexpr std::string_view kMusicFile = ".tdm";
    // The strict comparison keeps a name that is just ".tdm" from becoming empty; "noname.tdm"
    // becomes "noname".
    if (name.size() > kMusicFile.size() && name.ends_with(kMusicFile))
        name.resize(name.size() - kMusicFile.size());
    return name;
}

namespace {

// The reader's fault in the interface's language; tracks are counted from 1 as the MIDI windows show them.
std::string songFaultText(const CSongLd::Fault& fault)
{
    using F = CSongLd::Fault;
    // Both numbers are prepared up front, although some faults use only one of them or none; a
    // track index of 0 becomes "1".
    const std::string at = std::to_string(fault.offset);
    const std::string track = std::to_string(fault.track + 1);
    switch (fault.kind) {
    case F::NotMidi:
        return app_strings::load(kSongNotMidi);
    case F::HeaderCutOff:
        return formatMessage(app_strings::load(kSongHeaderCutOff), {at});
    case F::BadHeader:
        return formatMessage(app_strings::load(kSongBadHeader), {at});
    case F::TracksMissing:
        return formatMessage(app_strings::load(kSongTracksMissing),
            {at, std::to_string(fault.expected), std::to_string(fault.found)});
    case F::NoTrackChunk:
        return formatMessage(app_strings::load(kSongNoTrackChunk), {track, at});
    case F::TrackCutOff:
        return formatMessage(app_strings::load(kSongTrackCutOff),
            {at, track, std::to_string(fault.expected), std::to_string(fault.found)});
    case F::EventCutOff:
        return formatMessage(app_strings::load(kSongEventCutOff), {track, at});
    case F::BadEvent:
        return formatMessage(app_strings::load(kSongBadEvent), {track, at});
    // No fault gives an empty text; songReadFailure tests for this kind first and does not call in
    // that case.
    case F::None:
        break;
    }
    return {};
}

} // namespace

std::string songReadFailure(int status, const CSongLd::Fault& fault)
{
    // These two statuses explain themselves, so they are answered without looking at the fault.
    if (status == SongStatus::TooManyTracks)
        return app_strings::load(kSongTooManyTracks);
    if (status == SongStatus::NoMemory)
        return app_strings::load(kSongTooLarge);
    // The fault's sentence fills %1 of the general one: BadHeader at offset 9 gives "The MIDI file
    // could not be read." and, on the next line, "Its header is damaged at byte 9."
    if (status == SongStatus::BadFile && fault.kind != CSongLd::Fault::None)
        return formatMessage(app_strings::load(kSongDamaged), {songFaultText(fault)});
    // Any other status, and BadFile without a recorded fault, is shown by its number.
    return formatMessage(app_strings::load(app_strings::kSongNotRead), {std::to_string(status)});
}

} // namespace score_files
