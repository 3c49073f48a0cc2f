#pragma once

// What the score window, its frame and the output commands ask of the
// application object and its main frame. The parts of the application below
// the shell never include the shell: the application installs itself in
// AppServices::shell for its lifetime, and a score view made without the
// application (a test's) finds the slot empty and goes on alone.

#include "app/common/AppServices.h"

#include <cstdint>
#include <string>

// The menu resources the main frame puts on its menu bar.
namespace frame_menus {
inline constexpr int kNoDocument = 105;
inline constexpr int kScore = 116;
inline constexpr int kMidiExtended = 107;
inline constexpr int kMidiSimple = 396;
} // namespace frame_menus

class ApplicationShell {
public:
    virtual ~ApplicationShell() = default;

    // ---- the application ----
    // Asks whether to save a modified score and saves it; false when the
    // caller must stop (cancelled, or the save failed or was cancelled).
    virtual bool saveModified() = 0;
    virtual int getCommandFlag() const = 0;
    virtual void setCommandFlag(int value) = 0;
    // True when the application handles the command; `enabled` then says whether it may run now.
    virtual bool commandState(int id, bool& enabled) const = 0;
    virtual bool writeDefaultViewColors() = 0;
    virtual int getPreviewActive() const = 0;
    virtual void setPreviewActive(int active) = 0;
    // The page layout of the score view, as the process-wide layout root.
    virtual const void* getLayoutRoot() const = 0;
    virtual void setLayoutRoot(const void* layout) = 0;

    // ---- the main frame (nothing happens while it does not exist) ----
    virtual void setTitleText(const std::string& text) = 0;
    // The text of the message pane of the status bar (which a screen reader reads).
    virtual void setMessageText(const std::string& text) = 0;
    // Posts one of the private notices of midiedit/frames/FrameMessages.h.
    virtual void postFrameMessage(std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0) = 0;
    // Handles one notice at once; answers its result.
    virtual std::intptr_t sendFrameMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
    virtual void toggleToolBarSize() = 0;
    virtual void updateCommandUI() = 0;
    // Puts the menu of that resource (frame_menus) on the menu bar.
    virtual void setFrameMenu(int menuId) = 0;
};
