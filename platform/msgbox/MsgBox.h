#pragma once

// Modal message boxes and the warning beep. Every box is shown on the UI
// thread and waits for the user's answer. In the program the boxes are Qt
// message boxes, also spoken, which the user interface installs at start-up;
// tests install a prompter that records each box and answers from a script.

#include "platform/msgbox/DialogResult.h"
#include "platform/msgbox/MsgBoxBackend.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class MsgBox {
public:
    MsgBox() = delete;

    // A box with the program's title as caption. Answers IDOK, IDCANCEL, IDYES or IDNO.
    static int show(std::string_view text, MbButtons buttons = MbButtons::Ok, MbIcon icon = MbIcon::None,
        int defaultButton = 1);
    // A box with its own caption.
    static int show(std::string_view text, std::string_view caption, MbButtons buttons,
        MbIcon icon = MbIcon::None, int defaultButton = 1);
    static int show(const MsgBoxRequest& request);

    // The warning sound (caret at a limit).
    static void beep(MbIcon icon = MbIcon::None);

    // The caption of boxes shown without one: the program's title.
    static void setDefaultCaption(std::string caption);
    static std::string defaultCaption();

    // Called before every box, so the application can forget modifier keys
    // held when the box came up.
    static void setBeforeShow(std::function<void()> hook);

    // Chooses what shows the boxes and answers the one it replaces. Until one is
    // chosen, a box is written to stderr and takes its default answer.
    static std::shared_ptr<MsgBoxBackend> useBackend(std::shared_ptr<MsgBoxBackend> backend);
};

} // namespace platform
