/*
 * Starts, runs and ends the program around one score document and its windows: the score frame,
 * the MIDI list and the piano roll. InitInstance() sets up services, templates and the main frame,
 * then opens a file or begins a new score; both go through createScoreDocument(). Later commands
 * reach onCommand(), which asks commandState() whether they are known and enabled. Once a document
 * exists, new and open reuse it instead of making a second one. Windows are always taken down
 * before the document they show.
 */
#include "app/shell/CDotwenApp.h"

#include "app/common/AppStrings.h"
#include "app/shell/CAboutDlg.h"
#include "app/documents/CDotwenDoc.h"
#include "app/score/CDotwenFileDialog.h"
#include "app/shell/CMainFrame.h"
#include "app/score/CTenjiFrame.h"
#include "midiedit/frames/FrameMessages.h"
#include "midiedit/frames/MidiFrames.h"
#include "midiedit/tools/CSelectFile.h"
#include "app/score/CDotwenView.h"
#include "app/score/ScoreViewAccessible.h"
#include "app/voice/DeviceNotices.h"
#include "app/shell/ServiceRegistration.h"
#include "layout/ui/QtPrinterPages.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/files/Backup.h"
#include "model/lines/ScBPrinterLayout.h"
#include "model/score/CurrentScore.h"
#include "model/score/SharedUtilities.h"
#include "musicxml/KyConverter.h"
#include "platform/files/SaveNote.h"
#include "platform/locale/Locale.h"
#include "platform/midiport/SynthMidiOut.h"
#include "platform/profile/Profile.h"
#include "platform/msgbox/DialogResult.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/ui/QtAutomationServer.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrinter>

#include <clocale>
#include <filesystem>

namespace {

// Set by the constructor and cleared by the destructor; the static DoMessageBox() finds the
// application through it.
CDotwenApp* s_instance = nullptr;

// Named because it stands in both lists below: the first gives it its rule, the second lets it
// pass on to the frame that runs it.
constexpr int kDictionary = 42406;
// Commands whose rule is "no print preview".
constexpr int kPreviewRuled[] = {57600, 57601, 57603, 57604, 57664, 57665, 42618, 42631, 42593, kDictionary};
// Of those, the ones whose handlers lie elsewhere: MIDI Port, speech on/off
// and power user mode in the main frame, the dictionary in the score frame.
constexpr int kFrameHandled[] = {42618, 42631, 42593, kDictionary};

// What runs of the program that were killed left behind: the conversion
// folders of their converters and the temporaries of their saves of MIDI
// files, text tablatures and exports. What a running program holds stays.
void removeLeftoversOfKilledRuns()
{
    KyConverter::removeStaleRunFolders();
    platform::removeTemporariesOfKilledSaves();
}

} // namespace

// Sorts the arguments into the automation switch and one file, the first that fits. For
// "-Embedding" automation is set; for "/home/a/song.mid", which is no known switch, the path
// becomes the file; an unknown "-x" is dropped. Counting starts at 1 because argument 0 is the
// program itself.
CDotwenApp::CommandLine CDotwenApp::parseCommandLine(const QStringList& arguments)
{
    CommandLine line;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument.startsWith(QLatin1Char('/')) || argument.startsWith(QLatin1Char('-'))) {
            // Cuts two characters after "--" and one otherwise, so "--Automation", "-automation"
            // and "/AUTOMATION" all compare equal.
            const QString flag = argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
            if (flag.compare(QStringLiteral("Automation"), Qt::CaseInsensitive) == 0
                || flag.compare(QStringLiteral("Embedding"), Qt::CaseInsensitive) == 0)
                line.automation = true;
            // An absolute path starts with "/" too: a file that exists is a file.
            else if (argument.startsWith(QLatin1Char('/')) && line.file.empty())
                line.file = argument.toStdString();
            continue;
        }
        if (line.file.empty())
            line.file = argument.toStdString();
    }
    return line;
}

// Only sets up what needs no window. The main frame is made later in InitInstance(), so the two
// choosers read m_mainFrame when they are called and not here. Both are members so that others can
// take their place.
CDotwenApp::CDotwenApp()
{
    s_instance = this;
    AppServices::shell.install(this);
    scoreTemplate.resourceId = CMainFrame::kMenuScore;
    listTemplate.resourceId = CMainFrame::kMenuMidiSimple;
    pianoRollTemplate.resourceId = CMainFrame::kMenuMidiSimple;
    m_chooseOpenPath = [this]() -> std::optional<std::string> {
        std::string path;
        // A cancelled choice becomes an empty optional, which the callers take as "do nothing".
        if (!CSelectFile().selectFile(CSelectFile::kScoreFiles, m_mainFrame.get(), path))
            return std::nullopt;
        return path;
    };
    m_chooseSavePath = [this](const std::string& proposed) -> std::optional<std::string> {
        CDotwenFileDialog dialog(false, "tdm", proposed, CDotwenFileDialog::scoreFilter(), m_mainFrame.get());
        if (dialog.exec() != QDialog::Accepted || dialog.path.empty())
            return std::nullopt;
        return dialog.path;
    };
}

CDotwenApp::~CDotwenApp()
{
    // Closed while the main frame is still whole, before it is destroyed below.
    if (m_mainFrame)
        m_mainFrame->mdiArea()->closeAllSubWindows();
    // The frames and their views go first: a view still speaks to its
    // document while it is taken down.
    m_mainFrame.reset();
    scoreDocument.reset();
    // A window never painted let nothing go.
    platform::releaseSynthLoads();
    unregisterServices();
    // Withdraws the shell service only if it is still this object; one installed by someone else
    // since stays.
    if (AppServices::shell.get() == this)
        AppServices::shell.reset();
    // The message box hook goes together with s_instance, so a later box does not call into an
    // application that has ended.
    if (s_instance == this) {
        s_instance = nullptr;
        platform::MsgBox::setBeforeShow({});
    }
}

CDotwenApp* CDotwenApp::instance()
{
    return s_instance;
}

// Does nothing without a main frame, which is the case before InitInstance() has made it and once
// the destructor has let it go. The forwarding methods below have the same guard.
void CDotwenApp::setMessageText(const std::string& text)
{
    if (m_mainFrame)
        m_mainFrame->messagePane()->setText(QString::fromStdString(text));
}

void CDotwenApp::setTitleText(const std::string& text)
{
    if (m_mainFrame)
        m_mainFrame->setTitleText(QString::fromStdString(text));
}

void CDotwenApp::postFrameMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (m_mainFrame)
        m_mainFrame->postMessage(message, wParam, lParam);
}

// Runs the frame's handler at once and hands back its result, where postFrameMessage() has none to
// give; without a frame the result is 0.
std::intptr_t CDotwenApp::sendFrameMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
{
    return m_mainFrame ? m_mainFrame->handleMessage(message, wParam, lParam) : 0;
}

void CDotwenApp::toggleToolBarSize()
{
    if (m_mainFrame)
        m_mainFrame->toggleToolBarSize();
}

void CDotwenApp::updateCommandUI()
{
    if (m_mainFrame)
        m_mainFrame->updateCommandUI();
}

void CDotwenApp::setFrameMenu(int menuId)
{
    if (m_mainFrame)
        m_mainFrame->setFrameMenu(menuId);
}

// Called before a message box is shown. While the box has the keyboard, the view would miss the
// release of Shift or Control and go on taking the key as held, so both marks are cleared. It is
// static to fit the hook, hence the way through s_instance.
void CDotwenApp::DoMessageBox()
{
    const CDotwenApp* application = s_instance;
    CTenjiFrame* frame = application && application->m_mainFrame ? application->m_mainFrame->activeScoreFrame() : nullptr;
    if (CDotwenView* view = frame ? frame->scoreView() : nullptr) {
        view->shiftDown = 0;
        view->controlDown = 0;
    }
}

void CDotwenApp::setSavePathChooser(std::function<std::optional<std::string>(const std::string&)> chooser)
{
    m_chooseSavePath = std::move(chooser);
    // An open document got its chooser in connectDocument() and would otherwise keep the old one.
    if (scoreDocument)
        scoreDocument->setSavePathChooser(m_chooseSavePath);
}

// The order matters: the settings title comes before readSettings(), the templates before any
// document. False means that the program cannot go on, because the dictionary did not load or no
// document came about.
bool CDotwenApp::InitInstance(const QStringList& arguments)
{
    // Settings live under the application title of the interface language,
    // so the Japanese and the English interface keep their own.
    platform::Profile::useApplicationTitle(app_strings::load(app_strings::kApplicationTitle));
    platform::MsgBox::setDefaultCaption("Dot'wenX");
    platform::MsgBox::setBeforeShow(&CDotwenApp::DoMessageBox);
    registerServices(*this);
    installScoreViewAccessibility();

    // The templates look up m_mainFrame when a frame is made, so they may be filled before it
    // exists. The cast holds because createScoreDocument() passes in a CDotwenDoc.
    scoreTemplate.createFrame = [this](CDwScrDoc& document) -> QMdiSubWindow* {
        return new CTenjiFrame(static_cast<CDotwenDoc&>(document), m_mainFrame.get());
    };
    listTemplate.createFrame = [this](CDwScrDoc& document) -> QMdiSubWindow* {
        return ::createMidiFrame(MidiWindowKind::List, document, m_mainFrame.get());
    };
    pianoRollTemplate.createFrame = [this](CDwScrDoc& document) -> QMdiSubWindow* {
        return ::createMidiFrame(MidiWindowKind::PianoRoll, document, m_mainFrame.get());
    };

    // Made in both modes, but registered only for an automation start.
    m_server = std::make_unique<platform::QtAutomationServer>();
    m_mainFrame = std::make_unique<CMainFrame>(*this);
    const CommandLine line = parseCommandLine(arguments);
    if (line.automation) {
        // A server without a window: no settings, no dictionary until a file is opened.
        m_automation = true;
        m_server->registerServer();
        return true;
    }
    readSettings();
    removeLeftoversOfKilledRuns();
    startFolder = std::filesystem::current_path().string().substr(0, 256);
    if (!SymbolDictionary::instance().load())
        return false;
    initBPrinterPaperTable();
    // The synthesizer the document opens loads its sounds once the window
    // has been painted, unless it is made to sound before.
    platform::holdSynthLoads();
    // A file that cannot be opened falls back to a new score, but only if no document exists after
    // the attempt.
    if (line.file.empty())
        onFileNew();
    else if (!OpenDocumentFile(line.file) && !scoreDocument)
        onFileNew();
    if (!scoreDocument) {
        // With no window to paint, the hold on the synthesizer would never be lifted, so it is
        // lifted here.
        platform::releaseSynthLoads();
        return false;
    }
    // Asked for before show(), so that the first paint cannot be missed.
    m_mainFrame->afterFirstPaint(&platform::releaseSynthLoads);
    m_mainFrame->show();
    m_mainFrame->raise();
    m_mainFrame->activateWindow();
    device_notices::tellWhenSpeechIsOff();
    // Only the character handling changes; numbers keep the decimal point, which text read and
    // written by C functions depends on.
    if (platform::isJapaneseLocale())
        std::setlocale(LC_CTYPE, "ja_JP.UTF-8");
    return true;
}

// The backup goes only after a normal end; any other exit code leaves it in place.
int CDotwenApp::ExitInstance(int exitCode)
{
    if (exitCode == 0)
        Backup::instance().deleteCurrent();
    return exitCode;
}

// The size test comes first, because size() - 3 would wrap round for a shorter path. "song.mid"
// and "SONG.MID" match.
bool CDotwenApp::isMidiPath(const std::string& path) const
{
    return path.size() >= 3 && (path.compare(path.size() - 3, 3, "mid") == 0 || path.compare(path.size() - 3, 3, "MID") == 0);
}

// Null is allowed, so callers may pass a frame that was never made or is already gone.
void CDotwenApp::raiseMaximized(QMdiSubWindow* frame)
{
    if (!frame)
        return;
    m_mainFrame->mdiArea()->setActiveSubWindow(frame);
    frame->showMaximized();
    frame->raise();
}

// Runs before a file is loaded or a new score is made, so the document can already ask for paths
// and send signals during that work.
void CDotwenApp::connectDocument()
{
    CDotwenDoc& doc = *scoreDocument;
    doc.setSavePathChooser(m_chooseSavePath);
    doc.setFileOpener([this] {
        const std::optional<std::string> path = m_chooseOpenPath();
        return path && scoreDocument->OnOpenDocument(*path);
    });
    // Posted and not called directly, while the title below is set at once. With the main frame as
    // context, these connections end when either the document or the frame goes.
    connect(&doc, &CDotwenDoc::lowerPaneRequested, m_mainFrame.get(),
        [this](int show) { m_mainFrame->postMessage(kLowerPane, static_cast<std::uintptr_t>(show)); });
    connect(&doc, &CDotwenDoc::mainTextRequested, m_mainFrame.get(),
        [this](const QString& text) { m_mainFrame->setTitleText(text); });
    connect(&doc, &CDotwenDoc::scoreReplaced, m_mainFrame.get(), [this] {
        // The score frame may not exist, or no longer, when the document reports a new score.
        if (scoreFrame)
            scoreFrame->scoreView()->resetForDocument();
    });
}

// Makes the document, connects it, builds its frame and only then loads the path or, for an empty
// one, starts a new score. Returns 0 on success and 1 on failure; after a failure neither frame
// nor document is left, so callers can try again.
int CDotwenApp::createScoreDocument(const std::string& path)
{
    scoreDocument = std::make_unique<CDotwenDoc>();
    connectDocument();
    QMdiSubWindow* frame = scoreTemplate.createFrame(*scoreDocument);
    scoreFrame = static_cast<CTenjiFrame*>(frame);
    m_mainFrame->mdiArea()->addSubWindow(frame);
    const QString title = QString::fromStdString(app_strings::load(app_strings::kScoreWindow));
    if (!path.empty()) {
        // On failure the frame is deleted before the document, because its view refers to it.
        if (!scoreDocument->OnOpenDocument(path)) {
            // The frame and the document it made go; nothing uses them again.
            delete scoreFrame.data();
            scoreFrame = nullptr;
            scoreDocument.reset();
            return 1;
        }
        // The document gets its path only after loading, so a failed file never becomes the save
        // target.
        scoreDocument->setPathName(path);
    } else if (!scoreDocument->OnNewDocument()) {
        // The very first new score was cancelled: nothing can be lost, the program ends.
        emit exitRequested(0);
        delete scoreFrame.data();
        scoreFrame = nullptr;
        scoreDocument.reset();
        return 1;
    }
    scoreFrame->setWindowTitle(title);
    connect(scoreFrame.data(), &CTenjiFrame::statusChanged, m_mainFrame.get(), [this] { m_mainFrame->updateStatusPanes(); });
    scoreFrame->scoreView()->refresh();
    scoreFrame->show();
    m_mainFrame->rotation().add(scoreFrame.data());
    m_mainFrame->setFrameMenu(CMainFrame::kMenuScore);
    return 0;
}

// Needs a document, which showMidiWindow() checks. Any kind but kListWindowKind means the piano
// roll.
void CDotwenApp::createMidiFrame(int kind)
{
    CDocTemplate& t = kind == kListWindowKind ? listTemplate : pianoRollTemplate;
    QMdiSubWindow* frame = t.createFrame(*scoreDocument);
    m_mainFrame->bindMidiWindowKeys(*frame);
    m_mainFrame->mdiArea()->addSubWindow(frame);
    (kind == kListWindowKind ? listFrame : pianoRollFrame) = frame;
    frame->show();
}

// With show 1 the window is made if missing and brought to the front; without a document the slot
// stays null and raiseMaximized() ignores it. Any other value deletes the window, but only if it
// is visible; a hidden one is left.
void CDotwenApp::showMidiWindow(int kind, int show)
{
    QPointer<QMdiSubWindow>& slot = kind == kListWindowKind ? listFrame : pianoRollFrame;
    if (show == 1) {
        if (!slot && scoreDocument)
            createMidiFrame(kind);
        raiseMaximized(slot);
    } else if (slot && slot->isVisible()) {
        delete slot.data();
        slot = nullptr;
    }
}

// Sets the extended MIDI menu whatever show is, so callers that bring the score forward afterwards
// set the score menu again.
void CDotwenApp::showListWindow(int show)
{
    showMidiWindow(kListWindowKind, show);
    m_mainFrame->setFrameMenu(CMainFrame::kMenuMidiExtended);
    if (listFrame)
        listFrame->setWindowTitle(QString::fromStdString(app_strings::load(app_strings::kListWindow)));
}

void CDotwenApp::showPianoRoll(int show)
{
    showMidiWindow(kPianoRollKind, show);
    m_mainFrame->setFrameMenu(CMainFrame::kMenuMidiExtended);
    if (pianoRollFrame)
        pianoRollFrame->setWindowTitle(QString::fromStdString(app_strings::load(app_strings::kPianoRoll)));
}

void CDotwenApp::forgetScoreDocument()
{
    // subWindowList() returns a list of its own, so deleting the windows while going through it
    // does not disturb the loop. They go before the document their views use.
    for (QMdiSubWindow* child : m_mainFrame->mdiArea()->subWindowList())
        delete child;
    listFrame = nullptr;
    pianoRollFrame = nullptr;
    scoreFrame = nullptr;
    scoreDocument.reset();
    m_mainFrame->setFrameMenu(CMainFrame::kMenuNoDocument);
}

void CDotwenApp::setPreviewActive(int active)
{
    previewActive = active;
    // The commands in kPreviewRuled depend on previewActive, so their enabled state has to be
    // shown anew.
    if (m_mainFrame)
        m_mainFrame->updateCommandUI();
}

// With a document open the path goes to the score view, and the same document is returned whatever
// comes of it. Null means that a first document could not be made.
CDotwenDoc* CDotwenApp::OpenDocumentFile(const std::string& path)
{
    if (scoreDocument) {
        if (scoreFrame)
            scoreFrame->scoreView()->openPath(path);
        return scoreDocument.get();
    }
    if (createScoreDocument(path) != 0)
        return nullptr;
    // The list window is made for every first document. For a score file the score frame is then
    // raised over it; for a MIDI file the list stays in front with its menu.
    showListWindow(1);
    if (!isMidiPath(path)) {
        raiseMaximized(scoreFrame);
        m_mainFrame->setFrameMenu(CMainFrame::kMenuScore);
    }
    return scoreDocument.get();
}

// The return value says whether the application knows the command, and enabled is set only then.
// For 57603 with no preview and no document it returns true with enabled false; for an unknown
// number it returns false and leaves enabled alone.
bool CDotwenApp::commandState(int id, bool& enabled) const
{
    for (int ruled : kPreviewRuled)
        if (ruled == id) {
            enabled = previewActive == 0;
            if (id == 57603 || id == 57604)
                enabled = enabled && scoreDocument != nullptr;
            return true;
        }
    switch (id) {
    case 57606:
        enabled = true;
        return true;
    case 42582:
    case 42583:
        enabled = scoreDocument != nullptr;
        return true;
    case 42587:
        enabled = previewActive == 0 && scoreDocument != nullptr;
        return true;
    case 42617:
        enabled = !scoreFrame.isNull(); // without a cast: the frame may be on its way out
        return true;
    case 57650:
    case 57651:
        enabled = true;
        return true;
    default:
        return false;
    }
}

// True means the command is settled here, false that it is for others. 57601 during a preview
// returns true without opening anything; 42618 returns false even when enabled.
bool CDotwenApp::onCommand(int id)
{
    bool enabled = false;
    if (!commandState(id, enabled))
        return false;
    // The main frame runs these; the application gives only their rule.
    for (int frameCommand : kFrameHandled)
        if (frameCommand == id)
            return false;
    // A disabled command is swallowed, so it is not offered elsewhere.
    if (!enabled)
        return true;
    switch (id) {
    case 57600:
        onFileNew();
        break;
    case 57601:
        onFileOpen();
        break;
    case 57603:
        // The second argument is true only for a document without a path; the command below passes
        // true in any case.
        if (scoreDocument)
            scoreDocument->DoSave(scoreDocument->getPathName(), scoreDocument->getPathName().empty());
        break;
    case 57604:
        if (scoreDocument)
            scoreDocument->DoSave(scoreDocument->getPathName(), true);
        break;
    case 57606:
        onFilePrintSetup();
        break;
    case 57664:
        onAppAbout();
        break;
    case 57665:
        onAppExit();
        break;
    case 42582:
        onListWindow();
        break;
    case 42583:
        onPianoRollWindow();
        break;
    case 42587:
        onScoreToMidi();
        break;
    case 42617:
        onScoreWindow();
        break;
    case 57650:
        m_mainFrame->mdiArea()->cascadeSubWindows();
        break;
    case 57651:
        m_mainFrame->mdiArea()->tileSubWindows();
        break;
    default:
        break;
    }
    return true;
}

void CDotwenApp::onFileNew()
{
    // With the window visible the open document is reused. At the start there is none yet, and one
    // is created below.
    if (scoreDocument && m_mainFrame->isVisible()) {
        // The one document takes the new score, once the old one is safe.
        if (!saveModified() || !scoreDocument->OnNewDocument())
            return;
        if (scoreFrame)
            scoreFrame->scoreView()->refresh();
        m_mainFrame->setTitleText(QString::fromStdString(app_strings::load(app_strings::kUntitled)));
        return;
    }
    if (createScoreDocument({}) != 0)
        return;
    showListWindow(1);
    raiseMaximized(scoreFrame);
    m_mainFrame->setFrameMenu(CMainFrame::kMenuScore);
    // Comes last, so the new score begins with 0 whatever making its windows did to the mark.
    scoreDocument->songChanged = 0;
}

void CDotwenApp::onFileOpen()
{
    // An open document leaves the choice of file to its view; the path is asked for here only for
    // the first document.
    if (scoreDocument) {
        if (scoreFrame)
            scoreFrame->scoreView()->openCommand(0);
        return;
    }
    const std::optional<std::string> path = chooseOpenPath();
    if (!path)
        return;
    if (createScoreDocument(*path) != 0)
        return;
    showListWindow(1);
    if (isMidiPath(*path)) {
        // The menu is not set in this branch, since showListWindow() has already put up the one
        // for MIDI windows.
        raiseMaximized(listFrame);
    } else {
        raiseMaximized(scoreFrame);
        m_mainFrame->setFrameMenu(CMainFrame::kMenuScore);
    }
}

std::optional<std::string> CDotwenApp::chooseOpenPath()
{
    // An unset chooser counts as a cancelled choice; calling an empty std::function would throw.
    return m_chooseOpenPath ? m_chooseOpenPath() : std::nullopt;
}

void CDotwenApp::onFilePrintSetup()
{
    QPrinter printer(QPrinter::HighResolution);
    // The dialog starts from the printer already chosen; a cancelled dialog leaves that choice as
    // it was.
    programPrinter().applyTo(printer);
    QPrintDialog dialog(&printer, m_mainFrame.get());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The choice holds for the rest of the run; the staff print is paged
    // for the chosen page from now on.
    programPrinter().choose(printer);
    if (scoreFrame)
        scoreFrame->scoreView()->printerChosen();
}

void CDotwenApp::onAppAbout()
{
    CAboutDlg dialog(m_mainFrame.get());
    dialog.exec();
}

bool CDotwenApp::queryExit()
{
    // Once onAppExit() has had its answer, m_exiting keeps a further query from asking again.
    return m_exiting || saveModified();
}

// True means the caller may go on and replace or close the score. That holds at once if there is
// no document, no score or no change; otherwise Yes gives the result of the save, No gives true,
// and Cancel gives false.
bool CDotwenApp::saveModified()
{
    if (!scoreDocument || !CurrentScore::score() || !scoreDocument->isModified())
        return true;
    const std::string question = formatMessage(
        app_strings::load(app_strings::kSaveChanges), {scoreDocument->getDisplayName()});
    const int answer = platform::MsgBox::show(question, platform::MbButtons::YesNoCancel, platform::MbIcon::Question);
    if (answer == platform::IDYES) {
        const std::string& path = scoreDocument->getPathName();
        // Nothing is lost: a save that fails or is cancelled keeps the program open.
        return scoreDocument->DoSave(path, path.empty());
    }
    if (answer == platform::IDNO) {
        // The mark is cleared, so a later call does not ask about the same changes again.
        scoreDocument->setModifiedFlag(false);
        return true;
    }
    return false;
}

void CDotwenApp::onAppExit()
{
    if (!queryExit())
        return;
    // Set before close(), so that closing the frame finds the question already answered.
    m_exiting = true;
    m_mainFrame->close();
    emit exitRequested(0);
}

void CDotwenApp::onScoreToMidi()
{
    if (scoreFrame)
        scoreFrame->scoreView()->scoreToMidi(-1);
}

void CDotwenApp::onListWindow()
{
    showListWindow(1);
}

void CDotwenApp::onPianoRollWindow()
{
    // The mark is kept over the opening of the window and put back, so that looking at the piano
    // roll does not itself count as a change to the song.
    const std::int32_t changed = scoreDocument ? scoreDocument->songChanged : 0;
    showPianoRoll(1);
    if (scoreDocument)
        scoreDocument->songChanged = changed;
}

void CDotwenApp::onScoreWindow()
{
    setCommandFlag(1);
    raiseMaximized(scoreFrame);
    m_mainFrame->setFrameMenu(CMainFrame::kMenuScore);
    if (scoreFrame)
        scoreFrame->setWindowTitle(QString::fromStdString(app_strings::load(app_strings::kScoreWindow)));
}
