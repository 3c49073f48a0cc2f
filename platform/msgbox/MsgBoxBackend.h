#pragma once

// What the message box facade needs of whatever shows the boxes.

#include <span>
#include <string>

namespace platform {

enum class MbButtons { Ok, OkCancel, YesNo, YesNoCancel };

// Warning is also the exclamation icon, Error the stop (hand) icon.
enum class MbIcon { None, Information, Warning, Error, Question };

struct MsgBoxRequest {
    std::string text;
    std::string caption;
    MbButtons buttons = MbButtons::Ok;
    MbIcon icon = MbIcon::None;
    int defaultButton = 1; // 1, 2 or 3: the button that Enter chooses, counted from the left
};

// The answers a box of these buttons can give, in button order from the left.
// A box with a Cancel button also answers IDCANCEL when closed with Escape.
std::span<const int> answersOf(MbButtons buttons);

// The answer of the request's default button.
int defaultAnswerOf(const MsgBoxRequest& request);

class MsgBoxBackend {
public:
    virtual ~MsgBoxBackend() = default;
    // Shows the box modally and answers IDOK, IDCANCEL, IDYES or IDNO.
    virtual int ask(const MsgBoxRequest& request) = 0;
    // The system sound of the icon's kind.
    virtual void beep(MbIcon icon) = 0;
};

} // namespace platform
