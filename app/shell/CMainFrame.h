#pragma once

// The main window: a multiple-document frame with the menus of the active
// child window, nine toolbars in a small and a large size (one size shown),
// the status bar, the application's private notices, dropped files and help.
// Every command is a QAction carrying its command id; the application and the
// frame decide which are enabled and checked.

#include "app/common/ApplicationShell.h"
#include "midiedit/tools/CRotateWnd.h"
#include "midiedit/tools/CToolDialog.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CDotwenApp;
class QMdiArea;
class QMdiSubWindow;
class QToolBar;
class QLabel;
class QMenu;
class QKeySequence;
class QKeyEvent;
class CDotwenView;
class CTenjiFrame;
class CMothView;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    // Menu resources.
    static constexpr int kMenuNoDocument = frame_menus::kNoDocument;
    static constexpr int kMenuScore = frame_menus::kScore;
    static constexpr int kMenuMidiExtended = frame_menus::kMidiExtended;
    static constexpr int kMenuMidiSimple = frame_menus::kMidiSimple;

    // The bars of one size, in the order of the table: standard, view, play,
    // then the six symbol bars.
    static constexpr int kBarCount = 9;
    static constexpr int kFirstSymbolBar = 3;

    explicit CMainFrame(CDotwenApp& app, QWidget* parent = nullptr);
    ~CMainFrame() override;

    QMdiArea* mdiArea() const { return m_mdi; }

    void setTitleText(const QString& text);
    // Puts the menu of that resource on the menu bar.
    void setFrameMenu(int menuId);
    int frameMenu() const { return m_menuId; }
    void toggleToolBarSize();
    // Posts a private notice to this frame.
    void postMessage(std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
    // Handles one notice at once; answers its result.
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

    // The keys of a MIDI window's accelerator table, on its frame.
    void bindMidiWindowKeys(QWidget& midiFrame);

    // The action of a command id (made on first use).
    QAction* action(int id);
    // Runs a command as its menu entry or button would.
    void runCommand(int id);
    // Enables and checks every command by the current state.
    void updateCommandUI();
    // The caret position and chord method panes from the score frame.
    void updateStatusPanes();
    // The score frame when it is the active child window.
    CTenjiFrame* activeScoreFrame() const;

    // The view of the current MIDI window, else of the list window, else of
    // the piano roll; null when no MIDI window is open.
    CMothView* activeMidiView() const;
    // The view of the MIDI window on top; null when another window is.
    CMothView* currentMidiView() const;
    // The MIDI tools and the windows Ctrl+Tab goes round.
    CToolDialog& tools() { return m_tools; }
    CRotateWnd& rotation() { return m_rotation; }

    QToolBar* bar(bool small, int index) const;
    QLabel* messagePane() const { return m_messagePane; }

    // Help: the help pages in the desktop's browser (HTML help command numbers).
    void WinHelp(std::uintptr_t data, int command);
    // Runs `then` once, right after the frame's first paint.
    void afterFirstPaint(std::function<void()> then) { m_afterFirstPaint = std::move(then); }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createToolBars();
    // A key of a window's own table that runs a command of this frame.
    QAction* addWindowKey(QWidget& window, const QKeySequence& key, int id, Qt::ShortcutContext context);
    void createStatusBar();
    bool handleFrameCommand(int id);
    // Whether the frame may run its command now; false for commands it does not have.
    bool isFrameCommandEnabled(int id) const;
    void runQuantize();
    void runMidiPorts();
    // The Edit commands of the MIDI windows on the region of the active MIDI view.
    bool runMidiEdit(int id);
    bool midiEditState(int id, bool& enabled) const;
    bool isFrameCommandChecked(int id, bool& checkable) const;
    void showBarsOfStoredSize();
    bool runToolCommand(int id);
    bool isToolBuilt(int tool);
    // The window of an open tool, or null.
    QWidget* toolWindow(int tool);
    void windowListNotice(std::uintptr_t window, std::intptr_t what);
    void markListRegion(const QKeyEvent& key);

    CDotwenApp& m_app;
    QMdiArea* m_mdi;
    std::map<int, QAction*> m_actions;
    std::array<QToolBar*, kBarCount> m_smallBars{};
    std::array<QToolBar*, kBarCount> m_largeBars{};
    QLabel* m_messagePane = nullptr;
    QLabel* m_caretPane = nullptr;
    QLabel* m_chordPane = nullptr;
    int m_menuId = 0;
    std::vector<QAction*> m_noDocumentKeys;
    std::function<void()> m_afterFirstPaint;
    // Declared last: the tools close their windows before the frame's bars go.
    CToolDialog m_tools{this};
    CRotateWnd m_rotation;
};
