// The file, print, display and settings commands of the score view.

#include "app/AppSettings.h"
#include "app/AppStrings.h"
#include "app/CDotwenApp.h"
#include "app/CDotwenDoc.h"
#include "app/CDotwenView.h"
#include "app/CMainFrame.h"
#include "app/EngineCalls.h"
#include "app/FrameMessages.h"
#include "app/ViewEmbossing.h"
#include "dialogs/CommandDialogs.h"
#include "layout/draw/LayoutMetrics.h"
#include "layout/draw/ViewColors.h"
#include "layout/page/GlLayout.h"
#include "model/files/Backup.h"
#include "model/lines/ScSPrinterLayout.h"
#include "model/score/Score.h"
#include "platform/locale/Locale.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/speech/Zorod.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <cmath>
#include <filesystem>
#include <string>

namespace {

// The longest wait for the spoken name of the save command to end.
constexpr int kSpeechWaitMs = 3000;

// True for titles that must not be saved over without asking for a name. The backup test looks at
// the start only: "_backup_song.tdm" matches, "my_backup_song.tdm" does not.
bool isUntitledOrBackup(const std::string& title)
{
    return title == app_strings::load(app_strings::kUntitled) || title.rfind("_backup_", 0) == 0;
}

// Joins the colours as decimal numbers in index order, with a colon between them: 255, 0 and 128
// become "255:0:128".
std::string colorsText(const AppSettings& record)
{
    std::string text;
    for (std::size_t i = 0; i < record.viewColors.size(); ++i)
        text += (i ? ":" : "") + std::to_string(static_cast<long>(record.viewColors[i]));
    return text;
}

} // namespace

// A music file's path without ".tdm", otherwise the untitled name.
std::string CDotwenView::musicXmlExportName(const std::string& documentPath)
{
    // At least five characters are required so that something remains before the extension:
    // "song.tdm" gives "song", while ".tdm" alone gives the untitled name. Directories in the path
    // are kept.
    if (documentPath.size() >= 5 && documentPath.compare(documentPath.size() - 4, 4, ".tdm") == 0)
        return documentPath.substr(0, documentPath.size() - 4);
    return app_strings::load(app_strings::kUntitled);
}

void CDotwenView::setMainTitle(const std::string& text)
{
    if (CDotwenApp* application = app(); application && application->mainFrame())
        application->mainFrame()->setTitleText(QString::fromStdString(text));
}

void CDotwenView::waitForSpeech()
{
    // The spoken name of the command is heard to its end; the window keeps
    // painting meanwhile, and typing waits until the save is done.
    QDeadlineTimer deadline(kSpeechWaitMs);
    // Ends at the first of three events: speech is switched off, the speaker falls silent, or the
    // deadline passes. Each pass handles events for at most 20 ms. Excluded user input is not
    // lost; Qt delivers it later.
    while (platform::Zorod::isTalkOn() && platform::Zorod::isSpeaking() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
}

// ---- files ----

void CDotwenView::onFileNew(const ScoreCommand&)
{
    // The easy copy and easy paste windows must be closed first, so this test comes before
    // anything is spoken, saved or replaced. With no dialogs installed neither can be open.
    if (ViewDialogs* dialogs = AppServices::dialogs.get()) {
        if (dialogs->isEasyCopyShown()) {
            platform::MsgBox::show(app_strings::load(app_strings::kCloseEasyCopy));
            return;
        }
        if (dialogs->isEasyPasteShown()) {
            platform::MsgBox::show(app_strings::load(app_strings::kCloseEasyPaste));
            return;
        }
    }
    speak("ファイルの新規作成", "file new", keyInquiry);
    // In key inquiry the command is only named, not run. Clearing the flag makes the inquiry last
    // for one command.
    if (keyInquiry) {
        keyInquiry = 0;
        return;
    }
    CDotwenApp* application = app();
    // A false answer stops here, while the old document is still untouched.
    if (application && !application->saveModified())
        return;
    if (!m_document.OnNewDocument())
        return;
    // Both selections, the view's and the engine's, are dropped only once the new document exists;
    // a failed creation returns earlier and keeps them.
    clearSelection();
    m_trans.clearSelection();
    setMainTitle(app_strings::load(app_strings::kUntitled));
}

void CDotwenView::onFileOpen(const ScoreCommand&)
{
    CDotwenApp* application = app();
    if (!application)
        return;
    const std::optional<std::string> path = application->chooseOpenPath();
    // The file is chosen before the question about unsaved changes, so cancelling the choice never
    // leads to that question.
    if (!path || !application->saveModified())
        return;
    if (!m_document.OnOpenDocument(*path))
        return;
    // Only the last path component goes into the title: "/music/song.tdm" shows as "song.tdm".
    openedFileName = std::filesystem::path(*path).filename().string();
    // The translation runs before the relayout, so the lines are laid out from its result. The 0
    // asks for a translation that is not spoken.
    engine_calls::translateAll(m_trans, 0, score());
    m_caret->savePosition(0, 0);
    relayout();
    refresh();
    setMainTitle(openedFileName);
}

void CDotwenView::onFileSave(const ScoreCommand&)
{
    speak("ファイルの上書き保存", "file save", keyInquiry);
    if (keyInquiry) {
        keyInquiry = 0;
        return;
    }
    waitForSpeech();
    // A name is asked for when the document has no path yet, and also when the title is untitled
    // or a backup's, even if a path exists. Otherwise the known path is written directly.
    const bool chooseName = isUntitledOrBackup(m_document.getTitle()) || m_document.getPathName().empty();
    // The save point moves only after a successful save, so a failed one does not make the score
    // count as saved.
    if (m_document.DoSave(m_document.getPathName(), chooseName))
        m_trans.markSavePoint();
}

void CDotwenView::onFileSaveAs(const ScoreCommand&)
{
    if (m_document.DoSave(m_document.getPathName(), true))
        m_trans.markSavePoint();
}

void CDotwenView::onBackupSetup(const ScoreCommand&)
{
    AppSettings& record = AppSettings::instance();
    // The dialog edits a copy, so the record keeps its interval unless the dialog is accepted.
    int interval = record.backupInterval;
    ViewDialogs* dialogs = AppServices::dialogs.get();
    if (!handleDialog(dialogs ? dialogs->backup(interval) : DialogOutcome::NotAvailable))
        return;
    // A negative interval becomes 0, which also keeps it from wrapping round in the unsigned
    // 16-bit field below.
    interval = std::max(interval, 0);
    Backup::instance().setInterval(interval);
    record.backupInterval = static_cast<std::uint16_t>(interval);
    // Number, interval and name share one setting, so the unchanged two are written again with the
    // new interval: number 3, interval 10 and name "b" give "3:10:b".
    const std::string text = std::to_string(record.backupNumber) + ":" + std::to_string(interval) + ":" + record.backupName;
    if (!settings::writeString("BackupFile", text))
        settings::reportWriteFailure();
}

void CDotwenView::onSettingsDialog(const ScoreCommand& command)
{
    ViewDialogs* dialogs = AppServices::dialogs.get();
    ScoreEditing context = editing();
    // The command's kind selects which dialog opens. It works on the score through the editing
    // context, so nothing has to be copied back here.
    handleDialog(dialogs ? dialogs->selfEntry(command.kind, context, 0) : DialogOutcome::NotAvailable);
}

void CDotwenView::onPrintLayout(const ScoreCommand&)
{
    ScSPrinterLayout& layout = score()->getSPrinterLayout();
    // The values are filled in by position, so their order has to follow the members of
    // PrintLayoutChoice. The layout itself is a reference into the score and changes only after
    // the dialog is accepted.
    PrintLayoutChoice choice{layout.m_print_mode, layout.m_auto_measures, layout.m_measures_per_line,
        layout.m_auto_systems, layout.m_systems_per_page};
    ViewDialogs* dialogs = AppServices::dialogs.get();
    if (!handleDialog(dialogs ? dialogs->printLayout(choice) : DialogOutcome::NotAvailable))
        return;
    layout.m_print_mode = choice.printMode;
    layout.m_auto_measures = choice.autoMeasures;
    layout.m_measures_per_line = choice.measuresPerLine;
    layout.m_auto_systems = choice.autoSystems;
    layout.m_systems_per_page = choice.systemsPerPage;
}

void CDotwenView::onPrintPreview(const ScoreCommand&)
{
    if (!engine_calls::checkRepeatsForStaffPrint(m_trans))
        return;
    tellNotAvailable();
}

void CDotwenView::onPrint(const ScoreCommand&)
{
    speak("墨字印刷", "print in ink", keyInquiry);
    if (keyInquiry) {
        keyInquiry = 0;
        viewport()->update();
        return;
    }
    if (!engine_calls::checkRepeatsForStaffPrint(m_trans))
        return;
    tellNotAvailable();
}

void CDotwenView::onMusicXmlExport(const ScoreCommand&)
{
    MusicXmlServices* services = TranslateServices::musicXml.get();
    std::unique_ptr<MusicXmlConverter> converter = services ? services->makeConverter(true, false) : nullptr;
    if (!converter) {
        tellNotAvailable();
        return;
    }
    // The check comes before the file dialog, so the user is not asked for a path when the score
    // cannot be exported.
    if (!converter->preExportCheck())
        return;
    std::string path = musicXmlExportName(m_document.getPathName());
    ViewDialogs* dialogs = AppServices::dialogs.get();
    if (!handleDialog(dialogs ? dialogs->exportPath(path) : DialogOutcome::NotAvailable))
        return;
    const float zoom = zoomFactor();
    // The export runs at 100 percent. The earlier zoom is put back before the result is tested, so
    // a failed export restores it too.
    m_trans.setZoom(100);
    const bool exported = engine_calls::exportMusicXml(*converter, path);
    // Turns the factor back into a percentage; adding 0.5 rounds to the nearest whole number. A
    // factor of 1.25 gives 125.5, cut to 125, and a product just below 125 is not cut to 124.
    m_trans.setZoom(static_cast<int>(zoom * 100 + 0.5f));
    if (!exported)
        tellNotAvailable();
}

// ---- display ----

void CDotwenView::onStaffNotation(const ScoreCommand&)
{
    const int previous = score()->getStaffNotationFlag();
    staffShown = previous ? 0 : 1;
    score()->setStaffNotationFlag(staffShown);
    // The caret position is saved before the relayout and restored after it, because the lines may
    // be arranged differently by then.
    m_caret->savePosition();
    m_layout->relayout();
    updateScrollSizes();
    if (CDotwenApp* application = app(); application && application->mainFrame())
        application->mainFrame()->handleMessage(kLowerPane, static_cast<std::uintptr_t>(previous), 0);
    m_caret->restorePosition();
    viewport()->update();
}

void CDotwenView::onAbbreviations(const ScoreCommand&)
{
    showAbbreviationsFlag = showAbbreviationsFlag ? 0 : 1;
    m_caret->savePosition();
    // The abbreviation row changes every line's height.
    m_layout->relayout();
    OnUpdate();
}

void CDotwenView::onRules(const ScoreCommand&)
{
    // Only the value 1 counts as on; any other value switches to 1.
    showRulesFlag = showRulesFlag != 1 ? 1 : 0;
    m_caret->savePosition();
    OnUpdate();
}

void CDotwenView::onPinSettings(const ScoreCommand&)
{
    AppSettings& record = AppSettings::instance();
    PinChoice choice;
    // The on state and the realtime move are read from the stored settings each time, with 0 and 1
    // as defaults. Text that is not a number counts as 0.
    choice.on = std::atoi(settings::readString("PinOn", "0").c_str());
    // Has to run before the fields below are copied, or the dialog would start from older values.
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
    // Only 1 starts the pin display; every other value stops it. This happens before the settings
    // are written, so a failed write is reported but does not undo it.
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

// Changes one colour in the drawing table and, for colours drawn with a pen, the pen as well. The
// index must lie inside the table.
void CDotwenView::applyViewColor(int index, gdi::Color color)
{
    view_colors::table()[static_cast<std::size_t>(index)] = color;
    // The braille and abbreviation colours are text colours: no pen to make.
    if (index != view_colors::kBraille && index != view_colors::kAbbreviation)
        m_layout->setPenColor(index, color);
}

void CDotwenView::onColor(const ScoreCommand& command)
{
    const int index = command.kind;
    AppSettings& record = AppSettings::instance();
    gdi::Color color = record.viewColors[static_cast<std::size_t>(index)];
    ViewDialogs* dialogs = AppServices::dialogs.get();
    if (!handleDialog(dialogs ? dialogs->color(color) : DialogOutcome::NotAvailable))
        return;
    // Keeps the low 24 bits, three channels of 8 bits each, and clears the top byte: 0x01123456
    // becomes 0x00123456. The view below gets the same masked value, so record and screen agree.
    record.viewColors[static_cast<std::size_t>(index)] = color & 0x00FFFFFF;
    // The setting holds the whole list, so all colours are written even though one changed. If
    // writing fails, the new colour still applies on screen.
    if (!settings::writeString("ViewColors", colorsText(record)))
        settings::reportWriteFailure();
    applyViewColor(index, color & 0x00FFFFFF);
    OnUpdate();
}

void CDotwenView::onResetColors(const ScoreCommand&)
{
    if (CDotwenApp* application = app())
        application->writeDefaultViewColors();
    else
        AppSettings::instance().viewColors = AppSettings::kDefaultViewColors;
    // Copies from the settings record, so the defaults must be in the record before this call.
    syncViewColors();
    OnUpdate();
}

void CDotwenView::syncViewColors()
{
    const AppSettings& record = AppSettings::instance();
    for (int i = 0; i < view_colors::kCount; ++i)
        view_colors::table()[static_cast<std::size_t>(i)] = record.viewColors[static_cast<std::size_t>(i)];
    // Once, after the loop, when the whole table holds the new colours.
    m_layout->refreshPens();
}

void CDotwenView::onZoom(const ScoreCommand& command)
{
    // The kind carries the zoom in percent. The scroll ranges are recalculated afterwards because
    // the drawn size changes with the zoom.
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
    AppSettings& record = AppSettings::instance();
    int mode = record.inputDotsMode;
    std::string freeKeys = record.inputDotsFreeKey;
    ViewDialogs* dialogs = AppServices::dialogs.get();
    if (!handleDialog(dialogs ? dialogs->sixDots(mode, freeKeys) : DialogOutcome::NotAvailable))
        return;
    record.inputDotsMode = mode;
    record.inputDotsFreeKey = freeKeys;
    // The second text is written only if the first succeeded, so the user sees one report at most.
    if (!settings::writeString("InputDotsMode", std::to_string(mode)) || !settings::writeString("InputDotsFreeKey", freeKeys))
        settings::reportWriteFailure();
}

void CDotwenView::onSoundAlarm(const ScoreCommand&)
{
    // This dialog comes from a different slot and answers with a bool, so the missing dialog is
    // handled here instead of by handleDialog.
    CommandDialogs* dialogs = CommandDialogs::slot.get();
    if (!dialogs) {
        tellNotAvailable();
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
    // The leading :: below selects the free function; without it the name would refer to this
    // member. The embossing object lives only for the call.
    ViewEmbossing embossing(*this);
    ::onBraillePrint(embossing, *m_embosserPorts);
}
