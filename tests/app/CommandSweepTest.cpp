// Every command of the program's menus, toolbars and keys, run as a user runs
// it in the program as it ships: started through Program with its own
// services, dialogs and message boxes, on a small translated score of real
// music. Each command does its work (a dialog or window opens, the score, the
// song or the view changes, a file or a setting is written, a help page
// opens) or is greyed where its rule says, and none answers that it is not
// available. Only the devices are stand-ins that record what they are given:
// the MIDI ports, the timer, speech, the braille display, the embosser's
// port, the printer's page size and the desktop's browser. What each command
// did is written to command-sweep.txt in the test program's build folder.
#include "AppFixture.h"

#include "app/common/AppSettings.h"
#include "app/common/AppStrings.h"
#include "app/documents/CDotwenDoc.h"
#include "app/documents/ScoreFiles.h"
#include "app/output/Playback.h"
#include "app/score/CDotwenView.h"
#include "app/score/CTenjiFrame.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/Program.h"
#include "layout/LayoutRoomServices.h"
#include "layout/draw/LayoutMetrics.h"
#include "layout/page/GlLayout.h"
#include "layout/page/GlLine.h"
#include "layout/page/GlSymbol.h"
#include "libs/dwmms/CDevice.h"
#include "libs/dwmms/CStream.h"
#include "midiedit/CMothView.h"
#include "model/lines/CaretMan.h"
#include "model/score/CurrentScore.h"
#include "platform/midiport/MidiLoopback.h"
#include "platform/mmtimer/ManualClock.h"
#include "platform/ports/RecordingPorts.h"
#include "platform/speech/Zorod.h"
#include "platform/strings/StringTable.h"

#include "support/FakePrinterPages.h"
#include "support/RecordingSpeech.h"
#include "support/RenderFolder.h"
#include "support/ScoreBuilder.h"
#include "support/ScoreSnapshot.h"
#include "support/TypedMusicScore.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>

// The desktop's browser: the help pages it is asked to open.
class HelpPageRecorder : public QObject {
    Q_OBJECT
public:
    std::vector<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.push_back(url); }
};

namespace {

// Closes every modal window as soon as it runs, as a user cancelling it
// would, and notes what it was.
class ModalCloser {
public:
    ModalCloser()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { closeModal(); });
    }
    void start() { m_timer.start(); }
    void clear()
    {
        dialogs.clear();
        boxes.clear();
    }

    // Boxes that begin with one of these are answered OK, as a user going on would.
    std::vector<QString> goOn;
    std::vector<std::string> dialogs; // class and title
    std::vector<std::string> boxes;   // texts of message boxes

private:
    void closeModal()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        dialogs.push_back(std::string(modal->metaObject()->className()) + " \"" + modal->windowTitle().toStdString()
            + "\"");
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes.push_back(box->text().toStdString());
            for (const QString& start : goOn)
                if (box->text().startsWith(start) && box->button(QMessageBox::Ok)) {
                    box->button(QMessageBox::Ok)->click();
                    return;
                }
        }
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }

    QTimer m_timer;
};

// What one command did.
struct Outcome {
    std::vector<std::string> dialogs;
    std::vector<std::string> boxes;
    std::vector<std::string> windows; // modeless windows it opened
    std::vector<std::string> changes; // what changed in the program's state
    std::vector<std::string> spoken;
    std::vector<int> triggered;       // the commands a key ran

    bool didSomething() const { return !dialogs.empty() || !windows.empty() || !changes.empty(); }
    bool changed(const std::string& what) const
    {
        return std::find(changes.begin(), changes.end(), what) != changes.end();
    }
    std::string text() const
    {
        std::string line;
        for (const std::string& d : dialogs)
            line += " dialog " + d + ";";
        for (const std::string& w : windows)
            line += " window " + w + ";";
        for (const std::string& b : boxes)
            line += " says \"" + b.substr(0, b.find('\n')) + "\";";
        if (!changes.empty()) {
            line += " changed";
            for (const std::string& c : changes)
                line += " " + c;
            line += ";";
        }
        return line.empty() ? " nothing" : line;
    }
};

using State = std::map<std::string, std::string>;

std::string hashOf(const std::string& bytes)
{
    return std::to_string(std::hash<std::string>{}(bytes));
}

// The texts of a command refused because a part of the program is missing.
std::vector<std::string> notAvailableTexts()
{
    return {app_strings::load(app_strings::kServiceNotStarted),
        platform::StringTable::load(score_files::kMusicXmlNotStarted)};
}

constexpr int kNew = 57600;
constexpr int kOpen = 57601;
constexpr int kExit = 57665;
constexpr int kUndo = 57643;
constexpr int kRedo = 57644;
constexpr int kCut = 57635;
constexpr int kCopy = 57634;
constexpr int kPaste = 57637;
constexpr int kScoreWindow = 42617;
constexpr int kListWindow = 42582;
constexpr int kPianoRoll = 42583;
constexpr int kPowerUserOn = 42593;
constexpr int kPlayAll = 42541;
constexpr int kStopPlay = 42487;
constexpr int kShowTranslateInfo = 42481;
constexpr int kMidiUndo = 42622;
constexpr int kMidiCut = 42623;
constexpr int kMidiCopy = 42624;
constexpr int kMidiPaste = 42625;

// The commands greyed in each window as the fixture starts it, with the rule
// that greys each: what a user sees before anything is selected, copied or done.
const std::map<int, const char*> kScoreWindowGreyed{
    {kUndo, "nothing to undo"},
    {kRedo, "nothing to redo"},
    {kCut, "no symbols selected"},
    {kCopy, "no symbols selected"},
    {kPaste, "the clipboard holds no braille"},
    {57636, "no find window in this version"},
    {42588, "no conversion of MIDI into braille"},
    {42724, "no prefix slur end in this version"},
    {42555, "the score's chord method is not 1"},
    {42556, "the score's chord method is not 2"},
};
const std::map<int, const char*> kMidiWindowGreyed{
    {kMidiUndo, "no edit of the song to undo"},
    {kMidiCut, "no region marked"},
    {kMidiCopy, "no region marked"},
    {kMidiPaste, "nothing copied from the song"},
    // The standard toolbar's edit buttons run the MIDI view's region edits here.
    {kCut, "no region marked"},
    {kCopy, "no region marked"},
    {kPaste, "nothing copied from the song"},
    // Buttons of the score window's commands, which nothing handles in a MIDI window.
    {42412, "a command of the score window"},
    {42414, "a command of the score window"},
    {42415, "a command of the score window"},
    {42477, "a command of the score window"},
    {kPlayAll, "a command of the score window"},
    {kStopPlay, "a command of the score window"},
    {42549, "a command of the score window"},
    {57607, "a command of the score window"},
    {42588, "no conversion of MIDI into braille"},
};

class CommandSweepTest : public AppFixture {
protected:
    ~CommandSweepTest() override
    {
        printerGuard.reset();
        program.reset();
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        std::ofstream(renderFolder() / "command-sweep.txt", std::ios::app) << log.str();
    }

    // The program on a score of two staff parts, each with two measures of
    // quarter notes in G major and 4/4, translated and unchanged; the caret
    // in the first measure.
    void startOnScore()
    {
        scorePath = files.file("sweep.tdm");
        {
            ScoreBuilder builder({kStaffPart, kStaffPart});
            builder.header({makeSymbolCode(eDKey, 0, 0), makeSymbolCode(eDTime, 0, 8), codes::LineChange});
            builder.measure({TypedMusicScore::typedCells("5 1456 156 1246 12456 |"),
                TypedMusicScore::typedCells("46 1256 246 2456 1456 |")});
            builder.measure({TypedMusicScore::typedCells("1256 246 2456 1456 |"),
                TypedMusicScore::typedCells("12456 1246 156 1456 |")});
            builder.measure({{codes::LineChange}, {codes::LineChange}});
            ASSERT_TRUE(saveBuiltScore(builder, scorePath));
        }
        // The lines that take lyrics and chord names.
        textPartsPath = files.file("text-parts.tdm");
        {
            ScoreBuilder builder({kStaffPart, kLyricPart, kChordNamePart});
            builder.measure({TypedMusicScore::typedCells("5 1456 156 1246 12456 |"), {}, {}});
            builder.measure({{codes::LineChange}, {codes::LineChange}, {codes::LineChange}});
            ASSERT_TRUE(saveBuiltScore(builder, textPartsPath));
        }
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &helpPages, "open");
        closer.start();
        program = std::make_unique<Program>();
        QObject::connect(&program->app(), &CDotwenApp::exitRequested, [this](int code) { exitCode = code; });
        ASSERT_TRUE(program->start({QStringLiteral("Dotwen"), QString::fromStdString(scorePath.string())}));
        // In place of the system's default printer: an A4 page.
        printerGuard.emplace(layout_services::printer(), &printerPages);
        view().useEmbosserPorts(embosser);
        closer.goOn = {QStringLiteral("Now you can start braille printing")};
        QApplication::setActiveWindow(&frame());
        QApplication::processEvents();
        closer.clear();
        // Translated and saved by the program, then opened afresh.
        activate(application().scoreFrame);
        view().runCommand(42477);
        view().runCommand(57603);
        view().openPath(scorePath.string());
        ASSERT_TRUE(closer.dialogs.empty()) << closer.dialogs.front();
        ASSERT_EQ(untranslated(), 0) << "the fixture is music the engine translates";
        prepareScore();
    }

    CDotwenApp& application() { return program->app(); }
    CMainFrame& frame() { return *application().mainFrame(); }
    CDotwenView& view() { return *application().scoreFrame->scoreView(); }
    Score& score() { return *application().scoreDocument->score; }

    int untranslated()
    {
        int count = 0;
        for (int m = 0; m < score().getMeasureCount(); ++m)
            for (int p = 0; p < score().getPartCount(); ++p)
                count += score().getPart(m, p)->isChanged() ? 1 : 0;
        return count;
    }

    // Unchanged, the caret in the first measure.
    void prepareScore()
    {
        application().scoreDocument->setModifiedFlag(false);
        caretToMeasure(0);
        caret = {view().caret()->getLine(), view().caret()->getColumn()};
        pristine = ScoreSnapshot(score()).bytes();
    }

    // The caret on the line of part `part` in the first measure, after its first sign.
    void caretToMeasure(int part)
    {
        for (int n = 0; n < view().layout()->getLineCount(); ++n) {
            const GlLine* line = view().layout()->findLine(n);
            if (!line || line->getKind() != GlLine::kMusicLine || line->getPart() != part)
                continue;
            for (int column = 0; column < line->getCellCount(); ++column)
                if (view().caret()->moveTo(n, column) && view().caret()->getMeasure() >= 0) {
                    view().caret()->moveTo(n, column + 1);
                    return;
                }
        }
        FAIL() << "no line of part " << part << " in a measure";
    }

    // The caret on the first sign of that kind on a line of that kind.
    void caretOnSign(int kind, int lineKind)
    {
        for (int n = 0; n < view().layout()->getLineCount(); ++n) {
            const GlLine* line = view().layout()->findLine(n);
            if (!line || line->getKind() != lineKind)
                continue;
            for (int column = 0; column <= line->getCellCount(); ++column)
                if (const GlSymbol* symbol = line->symbolAtColumn(column); symbol && symbol->getKind() == kind) {
                    ASSERT_TRUE(view().caret()->moveTo(n, column));
                    return;
                }
        }
        FAIL() << "no sign of kind " << kind;
    }

    // The score as the fixture made it, after a command changed it: undo
    // where the command left an undo step, else the file again.
    void restoreScore(int undoBefore)
    {
        for (int attempt = 0; attempt < 5 && view().trans().getUndo().getCurrent() != undoBefore; ++attempt) {
            if (!view().trans().getUndo().canUndo())
                break;
            view().runCommand(kUndo);
        }
        application().scoreDocument->setModifiedFlag(false);
        if (ScoreSnapshot(score()).bytes() != pristine) {
            view().openPath(scorePath.string());
            prepareScore();
        }
        view().trans().clearSelection();
    }

    State state()
    {
        State s;
        CDotwenApp& a = application();
        s["menu"] = std::to_string(frame().frameMenu());
        QMdiSubWindow* active = frame().mdiArea()->activeSubWindow();
        s["active window"] = active ? active->windowTitle().toStdString() : "-";
        std::string placement;
        for (QMdiSubWindow* w : frame().mdiArea()->subWindowList())
            placement += std::to_string(w->x()) + "," + std::to_string(w->y()) + "," + std::to_string(w->width())
                + "," + std::to_string(w->isMaximized()) + ";";
        s["window placement"] = placement;
        s["main title"] = frame().windowTitle().toStdString();
        s["score"] = std::to_string(reinterpret_cast<std::uintptr_t>(CurrentScore::score()));
        if (a.scoreDocument) {
            s["modified"] = std::to_string(a.scoreDocument->isModified());
            CStream& song = a.scoreDocument->songStream();
            s["song"] = std::to_string(song.MmsDataRecCount());
        }
        if (a.scoreFrame) {
            CDotwenView& v = view();
            s["undo"] = std::to_string(v.trans().getUndo().getCurrent()) + "/"
                + std::to_string(v.trans().getUndo().getRedoCurrent());
            s["view"] = std::to_string(v.noteValue) + std::to_string(v.staffShown) + std::to_string(v.showRulesFlag)
                + std::to_string(v.showAbbreviationsFlag);
            s["selection"] = std::to_string(v.trans().hasSelection());
        }
        s["zoom"] = std::to_string(zoomFactor());
        std::string colors;
        for (std::uint32_t color : AppSettings::instance().viewColors)
            colors += std::to_string(color) + ",";
        s["colors"] = colors;
        std::string checked;
        for (QAction* action : frame().findChildren<QAction*>(Qt::FindDirectChildrenOnly))
            if (action->isCheckable() && action->isChecked())
                checked += action->data().toString().toStdString() + ",";
        s["check marks"] = checked;
        std::string bars;
        for (int i = 0; i < CMainFrame::kBarCount; ++i)
            bars += std::to_string(frame().bar(true, i)->isVisible()) + std::to_string(frame().bar(false, i)->isVisible());
        s["toolbars"] = bars;
        s["midi out"] = std::to_string(midi.sentCount());
        s["playing"] = std::to_string(CDevice().GetPlayMode());
        s["embosser"] = std::to_string(embosser.record.written.size());
        s["help pages"] = std::to_string(helpPages.opened.size());
        s["speech on"] = std::to_string(platform::Zorod::isTalkOn());
        s["exit"] = std::to_string(exitCode);
        const QMimeData* clipboard = QApplication::clipboard()->mimeData();
        s["clipboard"] = clipboard ? clipboard->formats().join(QLatin1Char(',')).toStdString() : "";
        std::string written;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(files.path()))
            if (entry.is_regular_file())
                written += entry.path().filename().string() + ":" + hashOf(readFileBytes(entry.path())) + ","
                    + std::to_string(entry.last_write_time().time_since_epoch().count()) + ";";
        s["files"] = written;
        std::string settings;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(settingsFolder.root()))
            if (entry.is_regular_file())
                settings += hashOf(readFileBytes(entry.path()));
        s["settings"] = settings;
        return s;
    }

    std::set<QWidget*> visibleWindows()
    {
        std::set<QWidget*> shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != &frame())
                shown.insert(w);
        return shown;
    }

    // Runs `trigger` (a menu entry, a button, a key), closing the modal
    // windows it opens, and notes what it did; the modeless windows it opened
    // are closed again, and the score, the caret and the note value are put back.
    Outcome observe(const std::function<void()>& trigger)
    {
        const State before = state();
        const int undoBefore = application().scoreFrame ? view().trans().getUndo().getCurrent() : 0;
        const std::set<QWidget*> shownBefore = visibleWindows();
        const std::size_t spokenBefore = speech->events.size();
        closer.clear();
        trigger();
        QApplication::processEvents();
        Outcome outcome;
        outcome.dialogs = closer.dialogs;
        outcome.boxes = closer.boxes;
        const State after = state();
        for (const auto& [key, value] : after)
            if (before.count(key) == 0 || before.at(key) != value)
                outcome.changes.push_back(key);
        for (QWidget* w : visibleWindows())
            if (shownBefore.count(w) == 0) {
                outcome.windows.push_back(
                    std::string(w->metaObject()->className()) + " \"" + w->windowTitle().toStdString() + "\"");
                w->close();
            }
        for (std::size_t i = spokenBefore; i < speech->events.size(); ++i)
            if (speech->events[i].kind == RecordingSpeech::Kind::Speak)
                outcome.spoken.push_back(speech->events[i].text);
        QApplication::processEvents();
        if (application().scoreFrame) {
            view().noteValue = 2;
            if (converting)
                pristine = ScoreSnapshot(score()).bytes(); // the symbols keep their song records
            else if (outcome.changed("modified") || outcome.changed("undo") || outcome.changed("score") || otherScore)
                restoreScore(undoBefore);
            view().caret()->moveTo(caret.first, caret.second);
        }
        converting = false;
        otherScore = false;
        return outcome;
    }

    // The window a window command brings to the top.
    QMdiSubWindow* windowOf(int id)
    {
        switch (id) {
        case kScoreWindow:
            return application().scoreFrame;
        case kListWindow:
            return application().listFrame;
        default:
            return application().pianoRollFrame;
        }
    }

    // What a command needs first so that its work shows in this fixture.
    void prepare(int id)
    {
        switch (id) {
        case kNew:
        case kOpen:
            // No save question first: the new-score wizard and the file dialog open.
            if (application().scoreDocument)
                application().scoreDocument->setModifiedFlag(false);
            break;
        case 42457:
            view().runCommand(42458); // at 50 %, the reset shows
            break;
        case 42564:
            AppSettings::instance().viewColors[0] = 0x123456;
            break;
        case 42587:
            playback::ScoreSongDocument(*application().scoreDocument).clearSongStreams();
            converting = true;
            break;
        case kPlayAll:
        case 42538:
        case 42664:
            // Playing converts the score into the song, which its symbols record.
            converting = true;
            view().runCommand(kStopPlay);
            break;
        case kStopPlay:
            view().runCommand(kPlayAll); // something to stop
            break;
        case 42428:
            view().noteValue = 0; // the quarter is the one chosen at start
            break;
        case 42489:
            caretOnSign(eDKey, GlLine::kHeaderLine); // a sign of more than one cell
            break;
        case 42483:
            caretOnSign(eDChangeLine, GlLine::kMusicLine);
            break;
        case kShowTranslateInfo:
            view().trans().translateScore(&score());
            break;
        case 42662:
        case 42663:
            application().scoreDocument->setModifiedFlag(false);
            view().openPath(textPartsPath.string());
            otherScore = true;
            caretToLine(view(), GlLine::kMusicLine, id == 42662 ? 1 : 2);
            break;
        case 42477:
            for (int m = 0; m < score().getMeasureCount(); ++m)
                for (int p = 0; p < score().getPartCount(); ++p)
                    score().getPart(m, p)->markChanged();
            break;
        case kScoreWindow:
        case kListWindow:
        case kPianoRoll:
            // Another window on top, so that the command brings its own.
            for (QMdiSubWindow* w : frame().mdiArea()->subWindowList())
                if (w != windowOf(id)) {
                    activate(w);
                    break;
                }
            break;
        default:
            break;
        }
    }

    // Runs the command of a menu entry or button, as a click does.
    Outcome run(int id)
    {
        prepare(id);
        QAction* action = frame().action(id);
        return observe([action] { action->trigger(); });
    }

    // The commands of the menus on the menu bar and of the visible toolbars, in order.
    std::vector<int> commandsShown()
    {
        std::vector<int> ids;
        std::set<int> seen;
        std::function<void(QMenu*)> walk = [&](QMenu* menu) {
            for (QAction* action : menu->actions()) {
                if (action->menu())
                    walk(action->menu());
                else if (!action->isSeparator() && seen.insert(action->data().toInt()).second)
                    ids.push_back(action->data().toInt());
            }
        };
        for (QAction* top : frame().menuBar()->actions())
            if (top->menu())
                walk(top->menu());
        for (int i = 0; i < CMainFrame::kBarCount; ++i)
            for (bool small : {true, false})
                if (QToolBar* bar = frame().bar(small, i); bar->isVisible())
                    for (QAction* action : bar->actions())
                        if (!action->isSeparator() && seen.insert(action->data().toInt()).second)
                            ids.push_back(action->data().toInt());
        return ids;
    }

    std::map<int, std::string> greyedNow()
    {
        frame().updateCommandUI();
        std::map<int, std::string> off;
        for (int id : commandsShown())
            if (!frame().action(id)->isEnabled())
                off.emplace(id, frame().action(id)->text().remove(QLatin1Char('&')).toStdString());
        return off;
    }

    // The greyed commands of the window on top are exactly those of `expected`.
    void expectGreyed(const std::string& where, const std::map<int, const char*>& expected)
    {
        const std::map<int, std::string> off = greyedNow();
        for (const auto& [id, text] : off) {
            EXPECT_TRUE(expected.count(id)) << where << ": " << id << " " << text << " is greyed";
            log << where << " " << id << " " << text << ": greyed"
                << (expected.count(id) ? std::string(", ") + expected.at(id) : std::string()) << "\n";
        }
        for (const auto& [id, rule] : expected)
            EXPECT_TRUE(off.count(id)) << where << ": " << id << " is not greyed (" << rule << ")";
    }

    void activate(QMdiSubWindow* window)
    {
        frame().mdiArea()->setActiveSubWindow(window);
        QApplication::processEvents();
    }

    // Runs every command shown while `onTop` puts its window on top, but
    // those of `skip`; only those of `greyed` may be greyed.
    void sweep(const std::string& where, const std::function<void()>& onTop,
        const std::map<int, const char*>& greyed, const std::set<int>& skip = {})
    {
        onTop();
        for (int id : commandsShown()) {
            if (skip.count(id))
                continue;
            onTop();
            frame().updateCommandUI();
            if (!frame().action(id)->isEnabled()) {
                EXPECT_TRUE(greyed.count(id)) << where << ": " << id << " is greyed";
                continue;
            }
            checkOutcome(where, id, run(id));
        }
    }

    void checkOutcome(const std::string& where, int id, const Outcome& outcome)
    {
        const std::string name = frame().action(id)->text().remove(QLatin1Char('&')).toStdString();
        SCOPED_TRACE(where + " " + std::to_string(id) + " " + name);
        log << where << " " << id << " " << name << ":" << outcome.text() << "\n";
        expectAvailable(outcome);
        EXPECT_TRUE(outcome.didSomething()) << outcome.text();
        if (id == kShowTranslateInfo) {
            // Its work is a message: what the sign at the caret is.
            EXPECT_EQ(outcome.boxes.size(), 1u) << outcome.text();
            return;
        }
        // A message box alone is not the command's work.
        EXPECT_FALSE(outcome.boxes.size() == outcome.dialogs.size() && !outcome.boxes.empty()
                     && outcome.windows.empty() && outcome.changes.empty())
            << outcome.text();
    }

    static void expectAvailable(const Outcome& outcome)
    {
        for (const std::string& text : notAvailableTexts()) {
            for (const std::string& box : outcome.boxes)
                EXPECT_NE(box, text);
            for (const std::string& spoken : outcome.spoken)
                EXPECT_NE(spoken, text);
        }
    }

    // Presses a key in `target`, as the user does, and notes which commands it ran.
    Outcome press(QWidget* target, const QKeySequence& key)
    {
        std::vector<int> triggered;
        std::vector<QMetaObject::Connection> connections;
        for (QAction* action : frame().findChildren<QAction*>())
            if (action->data().isValid())
                connections.push_back(QObject::connect(action, &QAction::triggered,
                    [&triggered, action] { triggered.push_back(action->data().toInt()); }));
        Outcome outcome = observe([&] {
            QApplication::setActiveWindow(&frame());
            target->setFocus();
            // Taking the focus may lay the score out again: the caret goes back where the key is meant.
            QApplication::processEvents();
            if (application().scoreFrame)
                view().caret()->moveTo(caret.first, caret.second);
            QTest::keyClick(target, key[0].key(), key[0].keyboardModifiers());
        });
        for (const auto& connection : connections)
            QObject::disconnect(connection);
        outcome.triggered = triggered;
        return outcome;
    }

    // Every key of the window's own table and of the main frame's menus
    // reaches the one enabled command bound to it, and only it.
    void pressEveryKey(const std::string& where, QMdiSubWindow* window, QWidget* focus, QWidget* table)
    {
        std::set<int> shown;
        for (int id : commandsShown())
            shown.insert(id);
        std::vector<QAction*> keyed;
        const auto addKeyed = [&keyed](QAction* action) {
            if (action->data().isValid() && !action->shortcuts().isEmpty())
                keyed.push_back(action);
        };
        for (QAction* action : table->actions())
            addKeyed(action);
        // The main window's keys while no document exists.
        const QList<QAction*> ownKeys = frame().actions();
        for (QAction* action : ownKeys)
            addKeyed(action);
        // The keys of the menu entries and buttons shown that work in every window.
        for (QAction* action : frame().findChildren<QAction*>(Qt::FindDirectChildrenOnly))
            if (action->shortcutContext() == Qt::WindowShortcut && !ownKeys.contains(action)
                && shown.count(action->data().toInt()))
                addKeyed(action);
        std::map<int, std::vector<int>> bound; // the enabled commands of each key
        for (QAction* action : keyed)
            for (const QKeySequence& key : action->shortcuts())
                if (action->isEnabled())
                    bound[key[0].toCombined()].push_back(action->data().toInt());
                else
                    bound[key[0].toCombined()];
        ASSERT_FALSE(bound.empty());
        for (const auto& [key, commands] : bound) {
            const QString name = QKeySequence(key).toString();
            SCOPED_TRACE(where + " " + name.toStdString());
            EXPECT_LE(commands.size(), 1u) << "one key, one command";
            activate(window);
            frame().updateCommandUI();
            const Outcome outcome = press(focus, QKeySequence(key));
            log << where << " key " << name.toStdString() << " runs";
            for (int id : outcome.triggered)
                log << " " << id;
            log << ":" << outcome.text() << "\n";
            expectAvailable(outcome);
            EXPECT_EQ(outcome.triggered, commands);
        }
    }

    std::filesystem::path scorePath;
    std::filesystem::path textPartsPath;
    std::string pristine;
    std::pair<int, int> caret;
    bool converting = false;
    bool otherScore = false; // the command ran on another score than the fixture
    std::ostringstream log;

    platform::ManualClock clock;
    platform::MidiLoopback midi;
    std::shared_ptr<RecordingSpeech> speech = RecordingSpeech::install();
    HelpPageRecorder helpPages;
    FakePrinterPages printerPages;
    platform::RecordingPorts embosser;
    ModalCloser closer;
    std::unique_ptr<Program> program;
    std::optional<seams::ServiceSlot<PrinterPages>::Scoped> printerGuard;
};

} // namespace

TEST_F(CommandSweepTest, EveryCommandOfTheScoreWindowDoesItsWorkOrIsGreyedByItsRule)
{
    startOnScore();
    const auto scoreOnTop = [this] { activate(application().scoreFrame); };
    scoreOnTop();
    expectGreyed("score window", kScoreWindowGreyed);
    sweep("score window", scoreOnTop, kScoreWindowGreyed, {kExit});
}

TEST_F(CommandSweepTest, EveryCommandOfTheMidiWindowsDoesItsWorkOrIsGreyedByItsRule)
{
    startOnScore();
    application().showPianoRoll(1);
    const auto listOnTop = [this] { activate(application().listFrame); };
    const auto rollOnTop = [this] { activate(application().pianoRollFrame); };
    listOnTop();
    ASSERT_EQ(frame().frameMenu(), CMainFrame::kMenuMidiExtended);
    expectGreyed("list window", kMidiWindowGreyed);
    sweep("list window", listOnTop, kMidiWindowGreyed, {kExit, kPowerUserOn});
    rollOnTop();
    expectGreyed("piano roll", kMidiWindowGreyed);
    sweep("piano roll", rollOnTop, kMidiWindowGreyed, {kExit, kPowerUserOn});

    // The simple MIDI menu: power user mode goes to it and back.
    listOnTop();
    checkOutcome("list window", kPowerUserOn, run(kPowerUserOn));
    ASSERT_EQ(frame().frameMenu(), CMainFrame::kMenuMidiSimple);
    expectGreyed("list window, simple menu", kMidiWindowGreyed);
    sweep("list window, simple menu", listOnTop, kMidiWindowGreyed, {kExit});
    EXPECT_EQ(frame().frameMenu(), CMainFrame::kMenuMidiExtended);
}

TEST_F(CommandSweepTest, WithoutADocumentTheFirstMenuOffersNewOpenAboutAndExit)
{
    startOnScore();
    // The score window has no close box; when its frame goes, the document goes with it.
    delete application().scoreFrame.data();
    QApplication::processEvents();
    ASSERT_FALSE(application().scoreDocument);
    ASSERT_EQ(frame().frameMenu(), CMainFrame::kMenuNoDocument);
    // Only the application's own commands run without a document: the
    // buttons of the score window's commands have no window to run in.
    const std::set<int> running{kNew, kOpen, kExit, 57664, 57669};
    std::map<int, const char*> greyed;
    for (int id : commandsShown())
        if (!running.count(id))
            greyed.emplace(id, "no score window");
    expectGreyed("no document", greyed);
    sweep("no document", [] {}, greyed, {kNew, kExit});
    // Cancelling the very first new score ends the program: nothing can be lost.
    const Outcome outcome = run(kNew);
    checkOutcome("no document", kNew, outcome);
    EXPECT_TRUE(outcome.changed("exit")) << outcome.text();
    exitCode = -1;
    const Outcome exit = run(kExit);
    checkOutcome("no document", kExit, exit);
    EXPECT_EQ(exitCode, 0);
}

TEST_F(CommandSweepTest, EveryKeyOfEachWindowRunsItsCommand)
{
    startOnScore();
    activate(application().scoreFrame);
    pressEveryKey("score window", application().scoreFrame, &view(), &view());

    application().showListWindow(1);
    activate(application().listFrame);
    pressEveryKey("list window", application().listFrame, application().listFrame->widget(), application().listFrame);

    application().showPianoRoll(1);
    activate(application().pianoRollFrame);
    pressEveryKey(
        "piano roll", application().pianoRollFrame, application().pianoRollFrame->widget(), application().pianoRollFrame);
}


TEST_F(CommandSweepTest, WhileThePrintPreviewIsShownItsCommandsAreGreyed)
{
    startOnScore();
    application().showListWindow(1);
    const std::vector<int> ruled{kNew, kOpen, 57603, 57604, 57664, kExit, 42618, 42631, kPowerUserOn, 42406, 42587};
    for (QMdiSubWindow* window : {static_cast<QMdiSubWindow*>(application().scoreFrame), application().listFrame.data()}) {
        activate(window);
        application().setPreviewActive(1);
        for (int id : ruled)
            EXPECT_FALSE(frame().action(id)->isEnabled()) << id << " " << window->windowTitle().toStdString();
        application().setPreviewActive(0);
        EXPECT_TRUE(frame().action(kOpen)->isEnabled());
    }
}

TEST_F(CommandSweepTest, CommandsGreyedByTheScoresStateRunOnceItAllowsThem)
{
    startOnScore();
    activate(application().scoreFrame);
    const auto enabled = [this](int id) {
        frame().updateCommandUI();
        return frame().action(id)->isEnabled();
    };
    const auto trigger = [this](int id) {
        frame().action(id)->trigger();
        QApplication::processEvents();
        return ScoreSnapshot(score()).bytes();
    };
    const std::string original = ScoreSnapshot(score()).bytes();

    // Two signs selected: Copy and Cut; the copied braille: Paste.
    QApplication::setActiveWindow(&frame());
    view().setFocus();
    QTest::keyClick(&view(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&view(), Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_TRUE(view().trans().hasSelection());
    ASSERT_TRUE(enabled(kCopy));
    ASSERT_TRUE(enabled(kCut));
    EXPECT_EQ(trigger(kCopy), original);
    ASSERT_TRUE(enabled(kPaste)) << "the clipboard holds the copied braille";
    const std::string cut = trigger(kCut);
    EXPECT_NE(cut, original);

    // The cut undone and done again.
    ASSERT_TRUE(enabled(kUndo));
    EXPECT_EQ(trigger(kUndo), original);
    ASSERT_TRUE(enabled(kRedo));
    EXPECT_EQ(trigger(kRedo), cut);
    EXPECT_NE(trigger(kPaste), cut);

    // The note repeats of the score's chord method.
    for (int method : {1, 2}) {
        SCOPED_TRACE(method);
        score().setChordWritingMethod(method);
        const int repeat = method == 1 ? 42555 : 42556;
        EXPECT_EQ(enabled(42554), method != 2);
        ASSERT_TRUE(enabled(repeat));
        const std::string before = ScoreSnapshot(score()).bytes();
        EXPECT_NE(trigger(repeat), before) << "the repeat sign goes in at the caret";
    }
}

TEST_F(CommandSweepTest, TheMidiWindowsEditTheMarkedRegionFromTheirMenuKeysAndButtonsWithUndo)
{
    startOnScore();
    application().showListWindow(1);
    QMdiSubWindow* list = application().listFrame;
    activate(list);
    auto* view = qobject_cast<CMothView*>(list->widget());
    ASSERT_NE(view, nullptr);
    checkOutcome("list window", 42587, run(42587));
    CStream& song = application().scoreDocument->songStream();
    const long events = song.MmsDataRecCount();
    ASSERT_GT(events, 0);
    const auto enabled = [this](int id) {
        frame().updateCommandUI();
        return frame().action(id)->isEnabled();
    };
    const auto key = [view](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        view->setFocus();
        QTest::keyClick(view, k, modifiers);
        QApplication::processEvents();
    };

    // S marks the start of the region at the cursor, E its end: the first measure.
    QApplication::setActiveWindow(&frame());
    view->gotoTick(0);
    key(Qt::Key_S);
    view->gotoTick(1920);
    key(Qt::Key_E);
    ASSERT_NE(application().scoreDocument->isRegionActive(), 0);
    EXPECT_TRUE(enabled(kMidiCut));
    EXPECT_TRUE(enabled(kMidiCopy));
    EXPECT_FALSE(enabled(kMidiPaste)) << "nothing copied yet";
    EXPECT_FALSE(enabled(kMidiUndo));

    key(Qt::Key_C, Qt::ControlModifier);
    const long copied = view->GetBuffClass()->MmsDataRecCount();
    EXPECT_GT(copied, 0);
    EXPECT_EQ(song.MmsDataRecCount(), events) << "copy leaves the song";
    EXPECT_TRUE(enabled(kMidiPaste));

    // Cut takes the region's events and its time out of the song; undo puts them back.
    key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(song.MmsDataRecCount(), events - copied);
    ASSERT_TRUE(enabled(kMidiUndo));
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(song.MmsDataRecCount(), events);

    // The Edit menu: paste at the cursor, then undo it.
    view->gotoTick(0);
    frame().action(kMidiPaste)->trigger();
    EXPECT_EQ(song.MmsDataRecCount(), events + copied);
    frame().action(kMidiUndo)->trigger();
    EXPECT_EQ(song.MmsDataRecCount(), events);

    // The standard toolbar's Copy copies the region too.
    view->GetBuffClass()->MmsClearStream();
    ASSERT_TRUE(enabled(kCopy));
    frame().action(kCopy)->trigger();
    EXPECT_EQ(view->GetBuffClass()->MmsDataRecCount(), copied);
}

#include "CommandSweepTest.moc"
