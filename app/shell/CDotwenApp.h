#pragma once

// The application object: start-up, the one braille music score document and
// the frames of its three kinds of window, the application-level commands
// (new, open, exit, about, print setup, the window commands), the settings
// chain and the deletion of the current backup at a normal exit.

#include "app/common/ApplicationShell.h"
#include "app/score/CTenjiFrame.h"

#include <QMdiSubWindow>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class CDotwenDoc;
class CDwScrDoc;
class CMainFrame;

namespace platform {
class QtAutomationServer;
}

// A document template: the resource of its child frame's menu and how a frame
// of its kind is made over a document.
struct CDocTemplate {
    int resourceId = 0;
    std::function<QMdiSubWindow*(CDwScrDoc& document)> createFrame;
};

class CDotwenApp : public QObject, public ApplicationShell {
    Q_OBJECT
public:
    static constexpr int kPianoRollKind = 0;
    static constexpr int kListWindowKind = 2;

    struct CommandLine {
        bool automation = false; // /Automation or /Embedding: a server without a window
        std::string file;
    };
    static CommandLine parseCommandLine(const QStringList& arguments);

    CDotwenApp();
    ~CDotwenApp() override;
    CDotwenApp(const CDotwenApp&) = delete;
    CDotwenApp& operator=(const CDotwenApp&) = delete;

    // The one application object while it lives.
    static CDotwenApp* instance();

    bool InitInstance(const QStringList& arguments);
    // After the event loop: deletes the current backup when the exit code is 0.
    int ExitInstance(int exitCode);

    CDotwenDoc* OpenDocumentFile(const std::string& path);
    int createScoreDocument(const std::string& path);
    void createMidiFrame(int kind);
    void showMidiWindow(int kind, int show);
    void showListWindow(int show);
    void showPianoRoll(int show);
    void setCommandFlag(int value) override { commandFlag = value; }
    int getCommandFlag() const override { return commandFlag; }
    void forgetPianoRollFrame() { pianoRollFrame = nullptr; }
    void forgetListFrame() { listFrame = nullptr; }
    // The score frame went: every child window closes and the document ends.
    void forgetScoreDocument();
    void setPreviewActive(int active) override;
    int getPreviewActive() const override { return previewActive; }
    const void* getLayoutRoot() const override { return layoutRoot; }
    void setLayoutRoot(const void* layout) override { layoutRoot = layout; }
    // Runs before every message box of the program: the active score view
    // forgets the Shift and Control it holds as its own flags, since a key
    // held to answer the box is released to the box, not to the view.
    static void DoMessageBox();

    // ---- settings (the start-up chain) ----
    bool readSettings();
    void readBPrinterLayout();
    void readTransMessageLevel();
    void readInputDotsMode();
    void readBackupFile();
    void readTransHeaderAuto();
    void readBPrinterPortNo();
    void readViewColors();
    void readSerialPorts();
    bool writeBackupFile(const std::string& baseName, int number, int interval);
    bool writeDefaultViewColors() override;

    // ---- commands ----
    // True when the application handles the command; `enabled` then says
    // whether it may run now.
    bool commandState(int id, bool& enabled) const override;
    // Runs an application command; false when the application has none of that id.
    bool onCommand(int id);
    void onFileNew();
    void onFileOpen();
    // Asks for a file to open; nothing when cancelled.
    std::optional<std::string> chooseOpenPath();
    void onFilePrintSetup();
    void onAppAbout();
    // Asks to save a modified score; false when the program must stay (the
    // user cancelled, or the save failed or was cancelled).
    bool queryExit();
    // Asks whether to save a modified score and saves it; false when the
    // caller must stop (cancelled, or the save failed or was cancelled).
    bool saveModified() override;
    void onAppExit();
    void onScoreToMidi();
    void onListWindow();
    void onPianoRollWindow();
    void onScoreWindow();

    // Tests and the automation client choose how files are asked for.
    void setOpenPathChooser(std::function<std::optional<std::string>()> chooser)
    {
        m_chooseOpenPath = std::move(chooser);
    }
    void setSavePathChooser(std::function<std::optional<std::string>(const std::string&)> chooser);

    CMainFrame* mainFrame() const { return m_mainFrame.get(); }

    // ---- the main frame, for the parts below the shell ----
    void setTitleText(const std::string& text) override;
    void setMessageText(const std::string& text) override;
    void postFrameMessage(std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0) override;
    std::intptr_t sendFrameMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
    void toggleToolBarSize() override;
    void updateCommandUI() override;
    void setFrameMenu(int menuId) override;
    bool isAutomation() const { return m_automation; }

    CDocTemplate scoreTemplate;
    CDocTemplate listTemplate;
    CDocTemplate pianoRollTemplate;
    std::unique_ptr<CDotwenDoc> scoreDocument;
    QPointer<CTenjiFrame> scoreFrame;
    QPointer<QMdiSubWindow> listFrame;
    QPointer<QMdiSubWindow> pianoRollFrame;
    std::string startFolder;
    int previewActive = 0;
    const void* layoutRoot = nullptr;
    int commandFlag = 0;

signals:
    // The program is to end with this code (the event loop quits).
    void exitRequested(int code);

private:
    void connectDocument();
    void raiseMaximized(QMdiSubWindow* frame);
    bool isMidiPath(const std::string& path) const;

    std::unique_ptr<CMainFrame> m_mainFrame;
    std::unique_ptr<platform::QtAutomationServer> m_server;
    std::function<std::optional<std::string>()> m_chooseOpenPath;
    std::function<std::optional<std::string>(const std::string&)> m_chooseSavePath;
    bool m_automation = false;
    bool m_exiting = false;
};
