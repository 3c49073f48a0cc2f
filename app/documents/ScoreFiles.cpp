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

constexpr std::array<platform::StringEntry, 7> kStrings{{
    {kSetFileName, "名前をつけて保存してください。", "Set Filename to save"},
    {kChooseSuffix, "拡張子を指定してください。", "Choose Suffix of Filename"},
    {kIncorrectFileType, "ファイルの種類が違います", "Incorrect File Type."},
    {kMusicXmlNotWritten, "MusicXMLファイルを書き込めませんでした。\n%1", "The MusicXML file could not be written.\n%1"},
    {kMusicXmlNotAvailable, "MusicXMLの変換は、この版ではまだ使えません。",
     "MusicXML conversion is not available in this version."},
    {kMusicXmlNotRead, "MusicXMLファイルを読み込めませんでした。\n%1", "The MusicXML file could not be read.\n%1"},
    {kSongTooManyTracks, "トラックが多すぎるため、MIDIファイルを読み込めません（256トラックまで）。",
     "The MIDI file has too many tracks to be read (at most 256)."},
}};

constexpr std::array<std::string_view, 2> kUntitledNames{"無題.tdm", "noname.tdm"};

void showMessage(int id)
{
    platform::MsgBox::show(app_strings::load(id));
}

void showFailure(int id, const std::string& detail)
{
    std::string text = app_strings::load(id);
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
    default:
        return BrailleTextKind::Brl;
    }
}

bool writeBraille(const std::string& path, FileKind kind, const SaveServices& services)
{
    std::string reason;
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
    const bool brailleFile = kind == kFileBrl || kind == kFileBse || kind == kFileNab;
    if (brailleFile && services.globalCheck && !services.globalCheck())
        return false;
    FileProgressWindow progress(document);
    switch (kind) {
    case kFileTdo:
    case kFileMid:
    case kFileTdm:
        return document.saveArchive(path, kind);
    case kFileXml:
        return writeMusicXml(path, services);
    default:
        return writeBraille(path, kind, services);
    }
}

std::optional<FileKind> openableKind(const std::string& path)
{
    const FileKind kind = fileKindOfPath(path);
    if (kind == kFileOther) {
        showMessage(kIncorrectFileType);
        return std::nullopt;
    }
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        showMessage(app_strings::kFileNotFound);
        return std::nullopt;
    }
    if (!std::filesystem::is_regular_file(path, error)) {
        showMessage(app_strings::kNotAFile);
        return std::nullopt;
    }
    if (std::filesystem::file_size(path, error) == 0 || error) {
        showMessage(app_strings::kFileSizeZero);
        return std::nullopt;
    }
    if (!isReadableKind(kind)) {
        showMessage(app_strings::kFileKindUnknown);
        return std::nullopt;
    }
    return kind;
}

bool openPath(CDotwenDoc& document, const std::string& path)
{
    const std::optional<FileKind> kind = openableKind(path);
    return kind && document.openFile(*kind, path);
}

bool needsImportOptions(std::string_view path)
{
    return fileKindOfPath(std::filesystem::path(path)) == kFileXml;
}

std::string proposedSaveName(const std::string& path, const std::string& title)
{
    std::string name = path;
    if (path.empty() || path == app_strings::load(app_strings::kUntitled))
        name = title.substr(0, title.find_first_of(" #%;/\\"));
    constexpr std::string_view kMusicFile = ".tdm";
    if (name.size() > kMusicFile.size() && name.ends_with(kMusicFile))
        name.resize(name.size() - kMusicFile.size());
    return name;
}

std::string songReadFailure(int status)
{
    if (status == SongStatus::TooManyTracks)
        return app_strings::load(kSongTooManyTracks);
    return formatMessage(app_strings::load(app_strings::kSongNotRead), {std::to_string(status)});
}

} // namespace score_files
