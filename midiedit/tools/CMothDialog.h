#pragma once

// The base of the modeless MIDI tool windows. The tool object lives as long
// as the main frame; only its window comes and goes. The base remembers the
// song document and the MIDI view the tool works on, opens the window where
// the user last left it, tells the main frame when the window is created or
// destroyed and when Ctrl+Tab is pressed in it (the window rotation), closes
// it on Enter or Esc, hands the close box to the main frame so that the tool
// holder closes it, and speaks the tool's title when the window becomes
// active.

#include <QDialog>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>

class CMothView;
class MidiSongDocument;
class QKeyEvent;

// What a tool posts to the main frame: close requests and the window list.
namespace ToolNotice {
inline constexpr std::intptr_t Open = 10;
inline constexpr std::intptr_t Close = 11;
inline constexpr std::intptr_t Toggle = 12;
inline constexpr std::intptr_t Query = 13;
inline constexpr std::intptr_t Rotate = 0;
inline constexpr std::intptr_t Created = 1;
inline constexpr std::intptr_t Destroyed = 2;
}  // namespace ToolNotice

// Where a tool sends a key it looks at first.
enum class KeyRoute {
    Base,     // on to the base's keys (Ctrl+Tab, Enter, Esc), then the control
    Consumed, // handled: nobody else sees it
    Control,  // straight to the control, past the base's keys
};

class CMothDialog {
public:
    // No tool number: the window is not one of the tool holder's.
    static constexpr int kNoTool = -1;

    CMothDialog(int templateId, std::string caption, std::string windowName, int toolNumber);
    virtual ~CMothDialog();
    CMothDialog(const CMothDialog&) = delete;
    CMothDialog& operator=(const CMothDialog&) = delete;

    // The main frame that hears the tools' notices; shared by every tool.
    static void setMainFrame(QObject* mainFrame);
    static QObject* mainFrame();

    // Opens the window for the view and document (1), or closes it when it is open (0).
    int toggleWindow(CMothView* view, MidiSongDocument* document);
    // Runs the window modally for the view and document: the dialog's result.
    int runModal(CMothView* view, MidiSongDocument* document);
    // Clears the open flag and stores the window's position under windowName.
    void closeAndSavePosition();
    // Every view of the document reports its cursor (hint 6) or its region (hint 7).
    void requestCurrentPosition();
    void requestRegion();

    // The window while it is open.
    QDialog* window() const { return m_window; }
    // The window as the main frame's notices name it.
    std::uintptr_t windowHandle() const { return reinterpret_cast<std::uintptr_t>(m_window.data()); }
    int toolNumber() const { return m_toolNumber; }
    const std::string& caption() const { return m_caption; }

    MidiSongDocument* document = nullptr;
    QPointer<CMothView> view;
    std::string windowName;
    int templateId;
    int isOpen = 0;

    // Handed the window's keys before the dialog's own handling.
    KeyRoute preTranslateKey(QKeyEvent& event);
    // The close box of the window.
    void onCloseBox();
    // The window became active or inactive.
    void onActivate(bool active);
    bool windowMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
    {
        return onWindowMessage(message, wParam, lParam);
    }

protected:
    // Builds the window's controls (each time the window is made).
    virtual void onInitDialog(QDialog& window) = 0;
    // The window is about to go.
    virtual void onDestroy() {}
    // Keys of the tool's own, before the base's.
    virtual KeyRoute onToolKey(QKeyEvent&) { return KeyRoute::Base; }
    // The window became active or inactive.
    virtual void onActiveChanged(bool) {}
    // A message posted to the window (MidiMessageEvent): true when handled.
    virtual bool onWindowMessage(std::uint32_t, std::uintptr_t, std::intptr_t) { return false; }
    // The string-table id of the title spoken on activation; 0 for none.
    virtual int titleTextId() const { return 0; }
    // Destroys the window now (Enter, Esc, the holder's close).
    void destroyWindow();
    void postToMainFrame(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) const;

private:
    std::string m_caption;
    int m_toolNumber;
    QPointer<QDialog> m_window;
};
