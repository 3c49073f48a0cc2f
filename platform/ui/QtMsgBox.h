#pragma once

// Message boxes as modal QMessageBox windows over the active window. The text
// is spoken first, so that a user who cannot see the screen hears what is asked.

#include "platform/msgbox/MsgBoxBackend.h"

namespace platform {

class QtMsgBox : public MsgBoxBackend {
public:
    explicit QtMsgBox(bool speakText = true) : speakText_(speakText) { }

    int ask(const MsgBoxRequest& request) override;
    void beep(MbIcon icon) override;

private:
    bool speakText_;
};

} // namespace platform
