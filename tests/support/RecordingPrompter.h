#pragma once

// Message boxes for tests: records every box and beep, and answers each box
// from a script of answers. With the script used up, a box answers with its
// default button, as if the user pressed Enter. Install it with
// `auto prompter = RecordingPrompter::install();`.

#include "platform/msgbox/MsgBoxBackend.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class RecordingPrompter : public platform::MsgBoxBackend {
public:
    struct Box {
        platform::MsgBoxRequest request;
        int answer;
    };

    static std::shared_ptr<RecordingPrompter> install();

    int ask(const platform::MsgBoxRequest& request) override;
    void beep(platform::MbIcon icon) override;

    // The answers to give, in order; an answer the box cannot give fails the test.
    std::deque<int> answers;
    // Runs while a box is shown, before it is answered.
    std::function<void(const platform::MsgBoxRequest&)> whileShown;

    std::vector<Box> boxes;
    std::vector<platform::MbIcon> beeps;

    // The text of the last box, or "" when none was shown.
    std::string lastText() const;
};
