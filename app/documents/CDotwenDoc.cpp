/*
 * Makes, opens, adopts and saves the score of one document, and keeps CurrentScore pointing at it.
 * New scores come from the wizard loop in runNewScoreFlow. Opened ones go from OnOpenDocument
 * through openFile and openDocument, where a reader fills a ReadResult, to adoptScore, which
 * installs the score and tells the views. Saving runs from DoSave through score_files::saveByKind,
 * with saveArchive writing the archive and MIDI kinds. The score pointer, the path name and the
 * modified flag are the shared state, and they change together at the end of each road.
 */
#include "app/documents/CDotwenDoc.h"

#include "app/common/AppSettings.h"
#include "app/common/AppStrings.h"
#include "app/documents/BufferedSong.h"
#include "dialogs/newscore/NewScoreDialogs.h"
#include "libs/dwmms/CSong.h"
#include "libs/dwmms/CSongLd.h"
#include "model/dictionary/SymbolCode.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/files/Backup.h"
#include "model/files/CDWArchive.h"
#include "model/files/CFileBase.h"
#include "model/files/CStreamSong.h"
#include "model/score/CurrentScore.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "model/score/SharedUtilities.h"
#include "model/symbols/Symbol.h"
#include "platform/msgbox/DialogResult.h"
#include "platform/msgbox/MsgBox.h"
#include "translate/TranslateServices.h"
#include "translate/edit/EditScore.h"
#include "translate/edit/ScoreSettingsValues.h"

#include <system_error>

namespace fs = std::filesystem;

namespace {

void showMessage(int id, platform::MbIcon icon = platform::MbIcon::Warning)
{
    platform::MsgBox::show(app_strings::load(id), platform::MbButtons::Ok, icon);
}

void markUntranslated(ScPart& part)
{
    // The flag is added with OR, so the part's other flags survive.
    part.setFlags(part.getFlags() | ScPart::kChangedFlag);
}

// The parts of a new score as a change of structure takes them: the parts
// page's, or one default staff.
FileNewValues structureOf(const std::optional<NewScoreDialogs::FileNew>& parts)
{
    // Without a parts page only the part list is filled, with one part of default type; the layout
    // and channel fields keep the defaults of FileNewValues.
    FileNewValues values;
    if (!parts) {
        ScPartType defaults;
        defaults.reset();
        values.parts.push_back(
            {defaults.m_kind, defaults.m_clef, defaults.m_chord_direction, defaults.m_finger, defaults.m_strings});
        return values;
    }
    values.parts = parts->parts;
    values.layoutFormat = parts->lineOverLine;
    values.autoBlankLines = parts->blankLineAuto;
    values.blankLines = parts->blankLineBetweenBlocks;
    values.channel10 = parts->channel10ForPart10;
    return values;
}

// Asked of the ends alone: a braille line read from a file keeps its cells.
bool endsWithLineChange(const ScPart& part)
{
    // A part without ends counts as not closed, so adoptScore gives it a line change too.
    const auto ends = part.getSymbolEnds();
    return ends && ends->lastIsLineOrBlockChange;
}

} // namespace

CDotwenDoc::CDotwenDoc() = default;

CDotwenDoc::~CDotwenDoc()
{
    // Compared before the member is destroyed, and reset only for our own score: a score that
    // something else made current stays current.
    if (score && CurrentScore::score() == score.get())
        CurrentScore::reset();
}

void CDotwenDoc::DeleteContents()
{
    score.reset();
    CDwScrDoc::DeleteContents();
    clearRegion();
}

bool CDotwenDoc::OnNewDocument()
{
    // Being first depends on whether any score is current, not on this document's own pointer. It
    // decides whether a backup is offered and whether the wizard shows its start page.
    const bool first = CurrentScore::score() == nullptr;
    int newScore = 0;
    if (first) {
        if (!CDwScrDoc::OnNewDocument())
            return false;
        Backup& backup = Backup::instance();
        // Either answer uses the backup up: openBackup deletes the file after Yes, the branch
        // below deletes it after No. With no backup, a No or a failed opening, the wizard runs
        // instead.
        const std::optional<fs::path> latest = backup.findLatest();
        bool opened = false;
        if (latest) {
            const int answer = platform::MsgBox::show(
                app_strings::load(app_strings::kBackupExists), platform::MbButtons::YesNo, platform::MbIcon::Information);
            if (answer == platform::IDYES)
                opened = openBackup(*latest);
            else
                backup.deleteFile(latest->filename().string());
        }
        if (!opened && !runNewScoreFlow(false, true, newScore))
            return false;
    } else if (!runNewScoreFlow(true, false, newScore)) {
        return false;
    }
    if (score)
        score->makeCurrent();
    emit scoreReplaced();
    emit lowerPaneRequested(0);
    // Views are refreshed here only when a score was already current before this call.
    if (!first) {
        updateAllViews(nullptr, 0);
        songChanged = 0;
    }
    return true;
}

bool CDotwenDoc::openBackup(const fs::path& backup)
{
    // adoptScore has by now set the backup's path as the path name and cleared the modified flag,
    // so the changes below must come after the opening.
    const bool opened = OnOpenDocument(backup.string());
    Backup::instance().deleteFile(backup.filename().string());
    if (opened) {
        // The backup is no file of the user's: the score comes back untitled and changed.
        setPathName({}, false);
        setTitle(app_strings::load(app_strings::kUntitled));
        setModifiedFlag(true);
    }
    return opened;
}

// Runs the wizard as two nested loops. The outer one shows the start page, which notFirst leaves
// out; the inner one shows the edit page and, when other parts are wanted, the parts page. Returns
// true once a score was made or the open choice was accepted, false when the user left.
bool CDotwenDoc::runNewScoreFlow(bool notFirst, bool first, int& newScore)
{
    NewScoreDialogs& dialogs = NewScoreDialogs::get();
    newScore = 1;
    for (;;) {
        if (!notFirst) {
            const int choice = dialogs.fileStart();
            if (choice == NewScoreDialogs::kChoiceOpen) {
                // An opener that was not set counts as nothing opened, and on the first run that
                // leads back to the start page.
                const bool opened = m_openFile && m_openFile();
                if (first && !opened) {
                    showMessage(app_strings::kChooseNewOrOpen, platform::MbIcon::Information);
                    continue;
                }
                newScore = 0;
                return true;
            }
            if (choice == NewScoreDialogs::kChoiceCancel)
                return false;
        }
        // Back on the parts page sets again and repeats the edit page; leaving this loop by break
        // returns to the start page.
        for (bool again = true; again;) {
            again = false;
            const NewScoreDialogs::EditStart edit = dialogs.editStart(!notFirst);
            using EditOutcome = NewScoreDialogs::EditStart::Outcome;
            // On the first run Cancel does not leave the wizard here: it falls to the break below,
            // and only the start page can end the flow.
            if (edit.outcome == EditOutcome::Cancel && !first)
                return false;
            if (edit.outcome != EditOutcome::Ok)
                break; // back to the first step
            std::optional<NewScoreDialogs::FileNew> parts;
            if (edit.otherParts) {
                parts = dialogs.fileNew();
                using NewOutcome = NewScoreDialogs::FileNew::Outcome;
                if (parts->outcome == NewOutcome::Cancel)
                    return false;
                if (parts->outcome == NewOutcome::Back) {
                    again = true;
                    continue;
                }
            }
            // Every cancel above returns before this point, so the document is touched only when
            // all pages were confirmed.
            if (!CDwScrDoc::OnNewDocument())
                return false;
            // Built apart from the member, so the old score stays in place until the new one has
            // its language, parts and mode.
            auto fresh = std::make_unique<Score>(this);
            fresh->setLanguage(edit.language);
            if (!settings::writeInt("Language", edit.language))
                settings::reportWriteFailure();
            if (parts) {
                // The channel numbering of the parts reads the channel-10 choice.
                fresh->setChannel10Allowed(parts->channel10ForPart10);
                fresh->setAutoBlankLines(parts->blankLineAuto);
                fresh->setBlankLinesBetweenBlocks(parts->blankLineBetweenBlocks);
                fresh->initNewScore(parts->mode, parts->parts, parts->lineOverLine);
            } else
                fresh->init(edit.mode, true);
            // The move destroys any score still held, so makeCurrent follows at once, before
            // applyGeneralSettings works on the new one.
            score = std::move(fresh);
            score->makeCurrent();
            // The header the wizard describes: key, time, titles, tempo, expression.
            if (edit.values)
                EditScore::instance().applyGeneralSettings(*edit.values, structureOf(parts));
            setPathName({}, false);
            setTitle(app_strings::load(app_strings::kUntitled));
            // Cleared after the settings were applied, so a new score starts as unmodified.
            setModifiedFlag(false);
            return true;
        }
        // Without a start page there is nothing to go back to, so Back on the edit page ends the
        // flow.
        if (notFirst)
            return false;
    }
}

bool CDotwenDoc::OnOpenDocument(const std::string& path)
{
    // The path's kind is worked out in score_files, which gets this document to open it with.
    return score_files::openPath(*this, path);
}

bool CDotwenDoc::openFile(FileKind kind, const std::string& path)
{
    if (openDocument(kind, path) == 0)
        return false;
    emit mainTextRequested(QString::fromStdString(path));
    // Each part takes the clef of its part type; a part without a type is left alone.
    for (int part = 0; part < score->getPartCount(); ++part)
        if (const ScPartType* type = score->getPartType(part))
            score->setPartClef(part, type->m_clef);
    return true;
}

// The reader runs first and writes into a local ReadResult; a failed one returns before the
// document's song is renewed. A successful read then takes one of three ways: a MIDI file loads
// the song and gets an empty score, a .tdm replays its buffered song, and the other kinds bring a
// score alone.
int CDotwenDoc::openDocument(FileKind kind, const std::string& path)
{
    // Started as an automation server, nothing loaded the dictionary yet.
    if (!SymbolDictionary::instance().isLoaded() && !SymbolDictionary::instance().load())
        return 0;
    ReadResult read;
    bool opened = false;
    switch (kind) {
    case kFileTdo:
    case kFileTdm:
        opened = readArchive(kind, path, read);
        break;
    case kFileBse:
    case kFileNab:
        opened = readBrailleFile(kind, path, read);
        break;
    case kFileMid:
        opened = readSongFile(path, read);
        break;
    case kFileXml:
        opened = importMusicXml(path, read);
        break;
    default:
        showMessage(app_strings::kFileKindUnknown);
        break;
    }
    if (!opened)
        return 0;

    // Must come before loadSong and the replay, which fill the renewed song.
    CDwScrDoc::OnNewDocument();
    if (read.midiFile) {
        // The second read of the same file: readSongFile tried it on a song of its own, this one
        // goes into the document's song.
        if (const int status = loadSong(path); status != 0) {
            platform::MsgBox::show(score_files::songReadFailure(status), platform::MbButtons::Ok, platform::MbIcon::Warning);
            return 0;
        }
        // readSongFile leaves the score null, and adoptScore needs one.
        read.score = std::make_unique<Score>(this);
        read.score->init(0, true);
    } else if (read.hasSong) {
        // The buffered inserts go into the document's stream first; attachSong follows once they
        // are there.
        CStreamSong target(stream);
        read.song.replayInto(target);
        attachSong();
    }
    adoptScore(std::move(read.score), read.retranslate, path);
    return 1;
}

void CDotwenDoc::adoptScore(std::unique_ptr<Score> newScore, bool retranslate, const std::string& path)
{
    score = std::move(newScore);
    // The archive and braille readers are not given the document, so their scores learn of it
    // here.
    score->setDocument(this);
    score->makeCurrent();
    // For a braille file compareBPrinterLayout has already settled this layout with the user, so
    // the settings receive the chosen sizes.
    const ScBPrinterLayout& layout = score->getBPrinterLayout();
    if (!AppSettings::instance().writeBPrinterLayout(layout.m_model, layout.m_paper, layout.m_cells, layout.m_lines))
        settings::reportWriteFailure();
    setModifiedFlag(false);

    ScAllHeader& header = score->getHeader();
    // Marks everything for translation: header parts, page-top parts, then each part in each
    // measure, so 10 measures of 2 parts give 20 marks.
    if (retranslate) {
        for (auto& part : header.getHeaderParts())
            markUntranslated(*part);
        for (auto& part : header.getPageTopParts())
            markUntranslated(*part);
        for (int m = 0; m < score->getMeasureCount(); ++m)
            for (int p = 0; p < score->getPartCount(); ++p)
                score->setPartChanged(m, p, true);
    }
    // The entry can be null, and then no line change is appended. Only header parts are completed,
    // not page-top parts.
    const DiWord* lineChange = SymbolDictionary::instance().entryForCode(makeSymbolCode(eDChangeLine, 0, 0));
    for (auto& part : header.getHeaderParts())
        if (!endsWithLineChange(*part) && lineChange)
            part->createSymbol(lineChange);
    // Runs after the line changes were appended, so the layout takes them in.
    score->updateLineLayout(-2);
    setPathName(path);
    // Sent only now that score, layout and path are in place, because receivers may read them at
    // once.
    emit scoreReplaced();
    // Staff notation under the braille lines needs no lower pane.
    emit lowerPaneRequested(score->getStaffNotationFlag() == 1 ? 0 : 1);
}

// Asks only when the sizes differ. A file of 32 cells and 25 lines against a layout of 40 and 25
// puts 32, 25, 40, 25 into the question, the file's sizes first. Yes takes the file's sizes; any
// other answer keeps the layout.
void CDotwenDoc::compareBPrinterLayout(const CFileBase& reader, Score& newScore)
{
    ScBPrinterLayout& layout = newScore.getBPrinterLayout();
    const int cells = reader.cellsPerLine();
    const int lines = reader.linesPerPage();
    if (cells == layout.m_cells && lines == layout.m_lines)
        return;
    const std::string question = formatMessage(app_strings::load(app_strings::kLayoutQuestion),
        {std::to_string(cells), std::to_string(lines), std::to_string(layout.m_cells), std::to_string(layout.m_lines)});
    if (platform::MsgBox::show(question, platform::MbButtons::YesNo, platform::MbIcon::Information) != platform::IDYES)
        return;
    // findModel returns its result through these two, which stay 0 if it sets neither.
    int model = 0;
    int paper = 0;
    ScBPrinterLayout::findModel(cells, lines, model, paper);
    layout.setLayout(model, paper, cells, lines);
}

bool CDotwenDoc::DoSave(const std::string& path, bool chooseName)
{
    if (!path.empty() && path != app_strings::load(app_strings::kUntitled) && !chooseName) {
        // A name without an extension becomes a .tdm, so "song" is saved as "song.tdm"; the
        // caller's path stays as given and is what the proposed name is made from.
        std::string target = path;
        if (extensionOf(target).empty())
            target += ".tdm";
        if (score_files::saveByKind(*this, target, m_saveServices))
            return true;
        // Not saved under its name (an untitled name, a refused check, a
        // failed write; each said why): the user may choose another.
    }
    // Without a chooser the result is empty, which counts as a cancelled dialog.
    const std::optional<std::string> chosen =
        m_chooseSavePath ? m_chooseSavePath(score_files::proposedSaveName(path, getTitle())) : std::nullopt;
    if (!chosen || chosen->empty())
        return false;
    // A failure under the chosen name ends the save; the dialog is not shown a second time.
    if (!score_files::saveByKind(*this, *chosen, m_saveServices))
        return false;
    emit mainTextRequested(QString::fromStdString(fs::path(*chosen).filename().string()));
    return true;
}

// Writes a MIDI file from the song alone, or an archive from the score, where each kind other than
// kFileTdm becomes a data file. The path name and modified flag change only after a complete
// write, so a failed save leaves the document still marked as it was.
bool CDotwenDoc::saveArchive(const std::string& path, int kind)
{
    if (kind == kFileMid) {
        if (const int status = storeSong(path); status != 0) {
            platform::MsgBox::show(
                formatMessage(app_strings::load(app_strings::kSongNotWritten), {std::to_string(status)}),
                platform::MbButtons::Ok, platform::MbIcon::Warning);
            return false;
        }
    } else {
        if (!score)
            return false;
        CDWArchive archive(m_progress);
        CStreamSong song(stream);
        // Attached before the file is created, for both archive kinds.
        archive.setSongStream(&song);
        const int created = kind == kFileTdm ? archive.createMusicFile(path) : archive.createDataFile(path);
        bool reported = false; // the archive reports a failed write itself
        // A file that could not be created skips writing and closing and goes straight to the
        // message.
        bool written = created != 0;
        try {
            if (written && !archive.writeScore(*score))
                written = false, reported = true;
            // Closing is part of the save: if it fails, the file does not count as written.
            written = written && archive.flushAndClose();
        } catch (const ArchiveWriteError&) {
            // An exception leaves reported false, even when writeScore threw it, so the message
            // below is shown.
            written = false;
        }
        if (!written) {
            // Read while the archive still exists; with no reason the message names the path
            // alone, otherwise the reason follows on a second line.
            const std::string reason = archive.failureReason();
            if (!reported)
                platform::MsgBox::show(formatMessage(app_strings::load(app_strings::kSaveFailed),
                                           {reason.empty() ? path : path + "\n" + reason}),
                    platform::MbButtons::Ok, platform::MbIcon::Warning);
            return false;
        }
    }
    setPathName(path);
    setModifiedFlag(false);
    return true;
}

// The path wins over the title, so a new or restored score, whose path is empty, shows its title.
std::string CDotwenDoc::getDisplayName() const
{
    if (!getPathName().empty())
        return getPathName();
    if (!getTitle().empty())
        return getTitle();
    return app_strings::load(app_strings::kUntitled);
}
