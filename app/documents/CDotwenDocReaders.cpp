// The readers of the score document, one per kind of file it opens. Each
// reads into a ReadResult; only a complete read replaces the document's score.

#include "app/common/AppStrings.h"
#include "app/documents/CDotwenDoc.h"
#include "libs/dwmms/CSong.h"
#include "libs/dwmms/CSongLd.h"
#include "model/files/CDWArchive.h"
#include "model/files/CFileBase.h"
#include "model/score/CurrentScore.h"
#include "model/score/Score.h"
#include "model/score/SharedUtilities.h"
#include "platform/msgbox/MsgBox.h"
#include "translate/TranslateServices.h"

namespace {

void showWarning(int id)
{
    platform::MsgBox::show(app_strings::load(id), platform::MbButtons::Ok, platform::MbIcon::Warning);
}

} // namespace

bool CDotwenDoc::readArchive(FileKind kind, const std::string& path, ReadResult& read)
{
    CDWArchive archive(m_progress);
    read.hasSong = kind == kFileTdm;
    archive.setSongStream(&read.song);
    const int opened = kind == kFileTdm ? archive.openMusicFile(path) : archive.openDataFile(path);
    if (!opened) {
        // A newer program's file was refused with its own message; any
        // other header that cannot be read is damaged.
        if (CDWArchive::isReadableVersion(archive.fileVersion()))
            showWarning(app_strings::kBrokenFile);
        return false;
    }
    try {
        read.score = archive.readScore();
    } catch (const TDMReadException&) {
        archive.flushAndClose();
        showWarning(app_strings::kBrokenFile);
        return false;
    }
    archive.flushAndClose();
    read.retranslate = archive.dictionaryVersion().rfind(CDWArchive::kDictionaryVersion, 0) != 0;
    if (kind == kFileTdm)
        read.retranslate = read.retranslate || archive.formatVersion().rfind(CDWArchive::kFormatVersion, 0) != 0
            || archive.partTypeFault();
    return read.score != nullptr;
}

bool CDotwenDoc::readBrailleFile(FileKind kind, const std::string& path, ReadResult& read)
{
    CFileBase reader(m_progress, kind == kFileBse ? CFileBase::FileKind::Base : CFileBase::FileKind::Nab);
    if (!reader.openForRead(path)) {
        showWarning(app_strings::kFileNotFound);
        return false;
    }
    read.score = reader.readScore();
    reader.flushAndClose();
    if (!read.score)
        return false;
    compareBPrinterLayout(reader, *read.score);
    read.retranslate = true;
    return true;
}

bool CDotwenDoc::readSongFile(const std::string& path, ReadResult& read)
{
    // A trial read into a song of its own, so that a file that cannot be read
    // leaves the document's song as it was.
    CStream trial;
    CSong trialSong;
    CSongLd loader;
    loader.AttachStream(&trial);
    loader.AttachSong(&trialSong);
    if (const int status = loader.ReadPhrase(path.c_str()); status != 0) {
        platform::MsgBox::show(score_files::songReadFailure(status, loader.fault()), platform::MbButtons::Ok,
            platform::MbIcon::Warning);
        return false;
    }
    read.midiFile = true;
    return true;
}

bool CDotwenDoc::importMusicXml(const std::string& path, ReadResult& read)
{
    MusicXmlServices* services = TranslateServices::musicXml.get();
    if (!services) {
        showWarning(score_files::kMusicXmlNotStarted);
        return false;
    }
    // The converter reads into the current score: the new one, until the read fails.
    CurrentScore::Restorer restorer;
    read.score = std::make_unique<Score>(this);
    read.score->makeCurrent();
    if (importMode >= 0 && importMode <= 2)
        read.score->setChordWritingMethod(importMode);
    if (importLanguage >= 0 && importLanguage <= 98)
        read.score->setLanguage(importLanguage);
    // The import options serve one import.
    importMode = 99;
    importLanguage = 99;
    std::unique_ptr<MusicXmlConverter> converter = services->makeConverter(false, false);
    if (converter && importGroups)
        converter->setImportGroups(*importGroups);
    importGroups.reset();
    std::string reason;
    if (!converter || !converter->importMusicXml(path, reason)) {
        read.score.reset();
        platform::MsgBox::show(formatMessage(app_strings::load(score_files::kMusicXmlNotRead),
                                   {reason.empty() ? path : path + "\n" + reason}),
            platform::MbButtons::Ok, platform::MbIcon::Warning);
        return false;
    }
    restorer.keep();
    read.retranslate = true;
    return true;
}
