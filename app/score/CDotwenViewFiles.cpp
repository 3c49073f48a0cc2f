// The file, print, display and settings commands of the score view.

#include "app/common/AppSettings.h"
#include "app/common/AppStrings.h"
#include "app/common/ApplicationShell.h"
#include "app/documents/CDotwenDoc.h"
#include "app/score/CDotwenView.h"
#include "app/documents/FileKinds.h"
#include "app/documents/FileProgressWindow.h"
#include "midiedit/frames/FrameMessages.h"
#include "app/score/ScoreFileDialogs.h"
#include "app/documents/ScoreFiles.h"
#include "app/score/ViewEmbossing.h"
#include "dialogs/kit/CommandDialogs.h"
#include "layout/draw/LayoutMetrics.h"
#include "layout/draw/ViewColors.h"
#include "layout/page/GlLayout.h"
#include "layout/print/BrailleTextFile.h"
#include "model/files/Backup.h"
#include "model/lines/ScSPrinterLayout.h"
#include "model/score/CurrentScore.h"
#include "model/score/Score.h"
#include "model/score/SharedUtilities.h"
#include "platform/locale/Locale.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/speech/Zorod.h"
#include "translate/check/TestGlobal.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace {

// The longest wait for the spoken name of the save command to end.
constexpr int kSpeechWaitMs = 3000;

bool isUntitledOrBackup(const std::string& title)
{
    // A result of 0 from rfind with start 0 means that the title begins with the prefix:
    // "_backup_song" matches, "song_backup_" does not.
    return title == app_strings::load(app_strings::kUntitled) || title.rfind("_backup_", 0) == 0;
}

std::string colorsText(const AppSettings& record)
{
    // The colours are joined as decimal numbers with a colon between them and none at the ends:
    // 255, 0 and 65280 give "255:0:65280".
    std::string text;
    for (std::size_t i = 0; i < record.viewColors.size(); ++i)
        text += (i ? ":" : "") + std::to_string(static_cast<long>(record.viewColors[i]));
    return text;
}

// Exports through the converter, which measures the score at full size; a
// converter that answers success without writing the file has failed.
bool exportAtFullSize(Trans& trans, MusicXmlConverter& converter, const std::string& path, std::string& reason)
{
    // The user's zoom is remembered as a factor and put back after the export whether or not it
    // succeeded, so the view does not stay at 100.
    const float zoom = zoomFactor();
    trans.setZoom(100);
    bool written = converter.exportMusicXml(path, reason);
    // Adding a half before the cut to int rounds to the nearest percent: a product of 124.99
    // becomes 125.49 and then 125, where a plain cast would give 124.
    trans.setZoom(static_cast<int>(zoom * 100 + 0.5f));
    std::error_code error;
    // The error_code form of exists does not throw; an error counts as no file. The reason is
    // cleared because the converter believed it had succeeded, and onMusicXmlExport then shows the
    // path alone.
    if (written && !std::filesystem::exists(path, error)) {
        written = false;
        reason.clear();
    }
    return written;
}

} // namespace

// A music file's path without ".tdm", otherwise the untitled name.
std::string CDotwenView::musicXmlExportName(const std::string& documentPath)
{
    // At least five characters are required, so a bare ".tdm" yields the untitled name and not an
    // empty one. "song.tdm" has eight characters and keeps the first four, "song".
    if (documentPath.size() >= 5 && documentPath.compare(documentPath.size() - 4, 4, ".tdm") == 0)
        return documentPath.substr(0, documentPath.size() - 4);
    return app_strings::load(app_strings::kUntitled);
}

void CDotwenView::setMainTitle(const std::string& text)
{
    if (ApplicationShell* application = app(); application)
        application->setTitleText(text);
}

void CDotwenView::waitForSpeech()
{
    // The spoken name of the command is heard to its end; the window keeps
    // painting meanwhile, and typing waits until the save is done.
    QDeadlineTimer deadline(kSpeechWaitMs);
    // The wait ends when speech is switched off, when the voice falls silent or when the deadline
    // passes, whichever comes first. Events are handled in slices of at most 20 milliseconds, so
    // the conditions are looked at often.
    while (platform::Zorod::isTalkOn() && platform::Zorod::isSpeaking() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
}

// ---- files ----

bool CDotwenView::easyDialogsClosed()
{
    // The commands that replace the score call this first. Without a dialog service neither dialog
    // can be showing through it, so the answer is true.
    ViewDialogs* dialogs = AppServices::dialogs.get();
    if (!dialogs)
        return true;
    if (dialogs->isEasyCopyShown()) {
        platform::MsgBox::show(app_strings::load(app_strings::kCloseEasyCopy));
        return false;
    }
    if (dialogs->isEasyPasteShown()) {
        platform::MsgBox::show(app_strings::load(app_strings::kCloseEasyPaste));
        return false;
    }
    return true;
}

void CDotwenView::onFileNew(const ScoreCommand&)
{
    if (!easyDialogsClosed())
        return;
    // The name is spoken in either case; a set keyInquiry then ends the command before the user is
    // asked about saving.
    speak("ファイルの新規作成", "file new", keyInquiry);
    if (keyInquiry) {
        keyInquiry = 0;
        return;
    }
    ApplicationShell* application = app();
    if (application && !application->saveModified())
        return;
    if (!m_document.OnNewDocument())
        return;
    // The view and the engine hold separate selections, and both refer to the score just replaced,
    // so both are cleared.
    clearSelection();
    m_trans.clearSelection();
    setMainTitle(app_strings::load(app_strings::kUntitled));
}

bool CDotwenView::fileOpen(int importOnly)
{
    if (!easyDialogsClosed())
        return false;
    // The flag is reset before the inquiry, so a false return with openFailed still 0 means that
    // no opening was attempted, while 1 marks one that was given up or failed.
    openFailed = 0;
    // The command's name is spoken in Japanese whatever the interface language.
    m_trans.talk("ファイルを開く", keyInquiry);
    if (keyInquiry) {
        keyInquiry = 0;
        return false;
    }
    std::optional<std::string> path;
    std::optional<FileKind> kind;
    int next = ScoreFileDialogs::kImportBack;
    // The loop runs until the user closes the file dialog or a file is ready to read. A file of no
    // openable kind leaves next at kImportBack and so asks again, and the import options can
    // return the same value to go back to the choice of file.
    while (next == ScoreFileDialogs::kImportBack) {
        path = m_fileDialogs->openPath(importOnly != 0);
        if (!path) {
            next = ScoreFileDialogs::kImportClosed;
            break;
        }
        // Only files the program can open are opened: else the message, and the user chooses again.
        kind = score_files::openableKind(*path);
        if (!kind)
            continue;
        // MusicXML has options to settle before it is read; the other kinds are ready at once.
        next = *kind == kFileXml ? m_fileDialogs->importOptions(m_document) : ScoreFileDialogs::kImportOk;
    }
    // Past this test path and kind both hold a value, because kImportOk is reached only after both
    // were set.
    if (next != ScoreFileDialogs::kImportOk) {
        if (m_caret->hasSavedPosition())
            m_caret->restorePosition();
        openFailed = 1;
        return false;
    }
    // The question about unsaved changes comes after the choice of file, so a user who cancels the
    // file dialog is not asked it.
    if (!saveModified())
        return false;
    if (!readIntoDocument(*path, *kind))
        return false;
    openedFileName = std::filesystem::path(*path).filename().string();
    return true;
}

bool CDotwenView::openCommand(int importOnly)
{
    if (!fileOpen(importOnly))
        return false;
    showOpened(openedFileName);
    return true;
}

bool CDotwenView::openPath(const std::string& path)
{
    if (!easyDialogsClosed())
        return false;
    openFailed = 0;
    // The kind is tested before anything is spoken or asked; an unsuitable path returns false with
    // openFailed at 0.
    const std::optional<FileKind> kind = score_files::openableKind(path);
    if (!kind)
        return false;
    m_trans.talk("ファイルを開く", keyInquiry);
    if (keyInquiry) {
        keyInquiry = 0;
        return false;
    }
    if (!saveModified() || !readIntoDocument(path, *kind))
        return false;
    const std::string name = std::filesystem::path(path).filename().string();
    // Path and title are set after a successful read, so a failed one does not give the document
    // the new name.
    m_document.setPathName(path);
    m_document.setTitle(name);
    showOpened(name);
    return true;
}

bool CDotwenView::readIntoDocument(const std::string& path, FileKind kind)
{
    // MusicXML is read by the converter, which shows its own progress.
    const bool withProgress = kind != kFileXml;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    bool opened = false;
    {
        // The optional lives in its own block, so the progress window is gone before the cursor is
        // restored and the result returned.
        std::optional<FileProgressWindow> progress;
        if (withProgress)
            progress.emplace(m_document);
        // The progress window paints before the read takes the thread.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        opened = m_document.openFile(kind, path);
        if (opened) {
            Score* opened = score();
            opened->updateLineLayout(-2);
            // The caret is saved at the first place behind the header and page top entries: with 2
            // and 1 of them that is index 3. It is saved before relayout, once the new score is in
            // place.
            m_caret->savePosition(opened->getHeaderCount() + opened->getPageTopCount(), 0);
            relayout();
        }
    }
    QGuiApplication::restoreOverrideCursor();
    if (!opened)
        openFailed = 1;
    return opened;
}

void CDotwenView::showOpened(const std::string& fileName)
{
    // A file opened is shown translated, whichever way it came.
    m_trans.translateAll(0);
    relayout();
    OnUpdate();
    setMainTitle(fileName);
}

bool CDotwenView::saveModified()
{
    ApplicationShell* application = app();
    // Without the application nobody can be asked: a changed score is not dropped.
    const bool goOn = application ? application->saveModified() : !m_document.isModified();
    if (!goOn)
        openFailed = 1;
    return goOn;
}

bool CDotwenView::doSave(const std::string& path, bool chooseName)
{
    // A failed save returns at once and leaves the caret alone; the saved position is restored
    // after a success, and only if there is one.
    if (!m_document.DoSave(path, chooseName))
        return false;
    if (m_caret->hasSavedPosition())
        m_caret->restorePosition();
    return true;
}

bool CDotwenView::saveByKind(const std::string& path)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The writing itself is left to score_files, which calls back into this view through the
    // functions made by saveServices.
    const bool saved = score_files::saveByKind(m_document, path, saveServices());
    QGuiApplication::restoreOverrideCursor();
    return saved;
}

score_files::SaveServices CDotwenView::saveServices()
{
    // The functions capture this view by pointer, so the returned object must not be used after
    // the view is destroyed.
    score_files::SaveServices services;
    services.globalCheck = [this] {
        // Score and layout are handed over when the check runs, not when the services are made, so
        // the check sees the document being saved. A nonzero result is passed on as true.
        TestGlobal& checker = m_trans.getTestGlobal();
        checker.setScore(score());
        checker.setLayout(CurrentScore::layout());
        return checker.check(TestGlobal::kFileCheck) != 0;
    };
    // The layout is made anew for every document: take the one of the moment.
    services.writeBrailleText = [this](const std::string& path, BrailleTextKind kind, std::string& reason) {
        return saveBrailleText(path, kind, *m_layout, score()->getBPrinterLayout(), m_layout->getPageCount(), reason);
    };
    services.writeMusicXml = [this](const std::string& path, std::string& reason) {
        return writeMusicXml(path, reason);
    };
    return services;
}

bool CDotwenView::writeMusicXml(const std::string& path, std::string& reason)
{
    MusicXmlServices* services = TranslateServices::musicXml.get();
    // A null service and a service that returns no converter end in the same way: the reason says
    // that MusicXML has not started.
    std::unique_ptr<MusicXmlConverter> converter = services ? services->makeConverter(true, false) : nullptr;
    if (!converter) {
        reason = app_strings::load(score_files::kMusicXmlNotStarted);
        return false;
    }
    // The check comes first, and if it fails the export is skipped with reason left as the caller
    // passed it.
    return converter->preExportCheck() && exportAtFullSize(m_trans, *converter, path, reason);
}

void CDotwenView::onFileOpen(const ScoreCommand&)
{
    openCommand(0);
}

void CDotwenView::onImport(const ScoreCommand&)
{
    openCommand(1);
}

void CDotwenView::onFileSave(const ScoreCommand&)
{
    speak("ファイルの上書き保存", "file save", keyInquiry);
    if (keyInquiry) {
        keyInquiry = 0;
        return;
    }
    // The wait comes after the inquiry test and before the save, so the spoken name is heard out
    // first.
    waitForSpeech();
    // A name is asked for when the document has no real one yet: the title is the untitled name,
    // it begins with "_backup_", or the path is empty.
    const bool chooseName = isUntitledOrBackup(m_document.getTitle()) || m_document.getPathName().empty();
    // The save point is marked only after a successful save; marked earlier, a failed save would
    // count as saved.
    if (doSave(m_document.getPathName(), chooseName))
        m_trans.markSavePoint();
}

void CDotwenView::onFileSaveAs(const ScoreCommand&)
{
    if (doSave(m_document.getPathName(), true))
        m_trans.markSavePoint();
}

void CDotwenView::onBackupSetup(const ScoreCommand&)
{
    AppSettings& record = AppSettings::instance();
    int interval = record.backupInterval;
    ViewDialogs* dialogs = AppServices::dialogs.get();
    if (!handleDialog(dialogs ? dialogs->backup(interval) : DialogOutcome::NotAvailable))
        return;
    // A negative interval is raised to 0 before it reaches the backup and the unsigned record,
    // where -1 would turn into 65535.
    interval = std::max(interval, 0);
    Backup::instance().setInterval(interval);
    record.backupInterval = static_cast<std::uint16_t>(interval);
    // The three backup values share one setting in the order number, interval, name: 3, 10 and
    // "copy" become "3:10:copy".
    const std::string text = std::to_string(record.backupNumber) + ":" + std::to_string(interval) + ":" + record.backupName;
    if (!settings::writeString("BackupFile", text))
        settings::reportWriteFailure();
}

void CDotwenView::onSettingsDialog(const ScoreCommand& command)
{
    ViewDialogs* dialogs = AppServices::dialogs.get();
    ScoreEditing context = editing();
    // The command's kind selects the dialog, so one handler serves several menu entries.
    handleDialog(dialogs ? dialogs->selfEntry(command.kind, context, 0) : DialogOutcome::NotAvailable);
}

void CDotwenView::onMusicXmlExport(const ScoreCommand&)
{
    MusicXmlServices* services = TranslateServices::musicXml.get();
    std::unique_ptr<MusicXmlConverter> converter = services ? services->makeConverter(true, false) : nullptr;
    if (!converter) {
        tellServiceNotStarted();
        return;
    }
    // The converter is made and the score checked before a path is asked for, so the user does not
    // choose a file for an export that cannot start.
    if (!converter->preExportCheck())
        return;
    std::string path = musicXmlExportName(m_document.getPathName());
    ViewDialogs* dialogs = AppServices::dialogs.get();
    if (!handleDialog(dialogs ? dialogs->exportPath(path) : DialogOutcome::NotAvailable))
        return;
    std::string reason;
    if (!exportAtFullSize(m_trans, *converter, path, reason))
        platform::MsgBox::show(formatMessage(app_strings::load(score_files::kMusicXmlNotWritten),
                                   {reason.empty() ? path : path + "\n" + reason}),
            platform::MbButtons::Ok, platform::MbIcon::Warning);
}

// ---- display ----

void CDotwenView::onStaffNotation(const ScoreCommand&)
{
    const int previous = score()->getStaffNotationFlag();
    // The view's copy and the score's flag are set to the same value and must stay equal; a
    // previous value other than 0 turns the notation off.
    staffShown = previous ? 0 : 1;
    score()->setStaffNotationFlag(staffShown);
    // The caret is saved before the layout is rebuilt and restored after it, because the lines are
    // placed anew in between.
    m_caret->savePosition();
    m_layout->relayout();
    updateScrollSizes();
    // The frame is told the state before the switch, not the new one, so the receiver has to read
    // the value that way.
    if (ApplicationShell* application = app(); application)
        application->sendFrameMessage(kLowerPane, static_cast<std::uintptr_t>(previous), 0);
    m_caret->restorePosition();
    viewport()->update();
}

void CDotwenView::onAbbreviations(const ScoreCommand&)
{
    const int previous = score()->getAbbreviationFlag();
    showAbbreviationsFlag = previous ? 0 : 1;
    score()->setAbbreviationFlag(showAbbreviationsFlag);
    m_caret->savePosition();
    // The abbreviation row changes every line's height.
    m_layout->relayout();
    OnUpdate();
}

void CDotwenView::onRules(const ScoreCommand&)
{
    // This flag belongs to the view and not to the score, unlike the staff and abbreviation flags;
    // a value other than 1 becomes 1.
    showRulesFlag = showRulesFlag != 1 ? 1 : 0;
    m_caret->savePosition();
    OnUpdate();
}

void CDotwenView::onPinSettings(const ScoreCommand&)
{
    AppSettings& record = AppSettings::instance();
    PinChoice choice;
    // The switch is read as text with "0" as default, and atoi turns text without a leading number
    // into 0 as well.
    choice.on = std::atoi(settings::readString("PinOn", "0").c_str());
    // The record is refreshed from the settings before its fields are copied, so the dialog starts
    // from the stored values.
    record.readPinSettings();
    choice.modelName = record.pinName;
    choice.portNumber = record.pinPortNo;
    choice.speed = record.pinSpeed;
    choice.shift = record.pinShift;
    choice.keysOn = record.pinKeyOn;
    record.pinRealtimeMove = settings::readInt("PinRealtimeMove", 1);
    choice.realtimeMove = record.pinRealtimeMove;
    ViewDialogs* dialogs = AppServices::dialogs.get();
    if (!handleDialog(dialogs ? dialogs->pinDisplay(choice) : DialogOutcome::NotAvailable))
        return;
    // The display is started or stopped before the record is written, so a failed write is
    // reported but does not hold back the new choice. A value other than 1 stops it.
    if (choice.on == 1)
        m_pin.start(m_caret.get(), choice.speed, choice.portNumber, choice.modelName, choice.shift, choice.keysOn);
    else
        m_pin.stop();
    record.pinOn = choice.on;
    record.pinName = choice.modelName;
    record.pinPortNo = choice.portNumber;
    record.pinSpeed = choice.speed;
    record.pinShift = choice.shift;
    record.pinKeyOn = choice.keysOn;
    record.pinRealtimeMove = choice.realtimeMove;
    if (!record.writePinSettings())
        settings::reportWriteFailure();
}

void CDotwenView::onToolBarSize(const ScoreCommand&)
{
    m_trans.talk("ツールバーサイズの大小切換え", keyInquiry);
    if (keyInquiry) {
        keyInquiry = 0;
        return;
    }
    m_trans.toggleToolBarSize();
    shiftDown = 0;
}

void CDotwenView::applyViewColor(int index, gdi::Color color)
{
    // The index must be a valid place in the colour table, and the table is set first for all
    // colours, with or without a pen.
    view_colors::table()[static_cast<std::size_t>(index)] = color;
    // The braille and abbreviation colours are text colours: no pen to make.
    if (index != view_colors::kBraille && index != view_colors::kAbbreviation)
        m_layout->setPenColor(index, color);
}

void CDotwenView::onColor(const ScoreCommand& command)
{
    // The kind is the colour's index in viewColors and in the view's table alike, so both must
    // keep the same order.
    const int index = command.kind;
    AppSettings& record = AppSettings::instance();
    gdi::Color color = record.viewColors[static_cast<std::size_t>(index)];
    ViewDialogs* dialogs = AppServices::dialogs.get();
    if (!handleDialog(dialogs ? dialogs->color(color) : DialogOutcome::NotAvailable))
        return;
    // The mask keeps the low 24 bits, so 0xFF102030 is stored as 0x00102030. The same masked value
    // goes to the table and the pen.
    record.viewColors[static_cast<std::size_t>(index)] = color & 0x00FFFFFF;
    if (!settings::writeString("ViewColors", colorsText(record)))
        settings::reportWriteFailure();
    applyViewColor(index, color & 0x00FFFFFF);
    OnUpdate();
}

void CDotwenView::onResetColors(const ScoreCommand&)
{
    // The shell writes the defaults if there is one; otherwise they are set in the record alone.
    // syncViewColors then copies the record, so it has to follow.
    if (ApplicationShell* application = app())
        application->writeDefaultViewColors();
    else
        AppSettings::instance().viewColors = AppSettings::kDefaultViewColors;
    syncViewColors();
    OnUpdate();
}

void CDotwenView::syncViewColors()
{
    const AppSettings& record = AppSettings::instance();
    // The table is filled completely before the pens are refreshed, so that they are made from the
    // new colours.
    for (int i = 0; i < view_colors::kCount; ++i)
        view_colors::table()[static_cast<std::size_t>(i)] = record.viewColors[static_cast<std::size_t>(i)];
    m_layout->refreshPens();
}

void CDotwenView::onZoom(const ScoreCommand& command)
{
    // The kind is the zoom in percent, with 100 as full size. The scroll sizes depend on the zoom
    // and are updated after it, as in onZoomStep.
    m_trans.setZoom(command.kind);
    updateScrollSizes();
}

void CDotwenView::onZoomStep(const ScoreCommand& command)
{
    m_trans.zoomStep(command.kind);
    updateScrollSizes();
}

void CDotwenView::onSixDots(const ScoreCommand&)
{
    const AppSettings& record = AppSettings::instance();
    // The dialog changes copies, so a cancel leaves the record as it was; an accepted choice goes
    // through setInputDotsMode and not straight into the record.
    int mode = record.inputDotsMode;
    std::string freeKeys = record.inputDotsFreeKey;
    ViewDialogs* dialogs = AppServices::dialogs.get();
    if (!handleDialog(dialogs ? dialogs->sixDots(mode, freeKeys) : DialogOutcome::NotAvailable))
        return;
    // A setting the keys cannot use (user keys short of six) leaves the stored one.
    setInputDotsMode(mode, freeKeys);
}

void CDotwenView::onSoundAlarm(const ScoreCommand&)
{
    // This dialog comes from CommandDialogs and returns a plain bool, so the absent service is
    // reported here and not by handleDialog.
    CommandDialogs* dialogs = CommandDialogs::slot.get();
    if (!dialogs) {
        tellServiceNotStarted();
        return;
    }
    int alarmOn = AppSettings::instance().alarm;
    if (!dialogs->soundAlarm(alarmOn))
        return;
    AppSettings::instance().alarm = alarmOn;
    if (!settings::writeInt("Alarm", alarmOn))
        settings::reportWriteFailure();
}

void CDotwenView::onBraillePrint(const ScoreCommand&)
{
    // The adapter lives for this one call and refers to the view. The leading :: below picks the
    // free function; without it the name would find this member, which takes other arguments.
    ViewEmbossing embossing(*this);
    ::onBraillePrint(embossing, *m_embosserPorts);
}
