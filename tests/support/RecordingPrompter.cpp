/*
 * Serves as the message box backend: a request first passes the whileShown hook, then gets its
 * answer from the script or the default, and is logged together with that answer.
 */
#include "support/RecordingPrompter.h"

#include "platform/msgbox/MsgBox.h"

#include <gtest/gtest.h>

#include <algorithm>

std::shared_ptr<RecordingPrompter> RecordingPrompter::install()
{
    auto prompter = std::make_shared<RecordingPrompter>();
    platform::MsgBox::useBackend(prompter);
    return prompter;
}

int RecordingPrompter::ask(const platform::MsgBoxRequest& request)
{
    // The hook runs before the script is read, so it can still queue the answer for this very box.
    if (whileShown)
        whileShown(request);
    int answer = platform::defaultAnswerOf(request);
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
        std::span<const int> possible = platform::answersOf(request.buttons);
        // ADD_FAILURE marks the test failed but does not stop it, so the impossible answer is
        // still logged and returned.
        if (std::find(possible.begin(), possible.end(), answer) == possible.end())
            ADD_FAILURE() << "scripted answer " << answer << " is not a button of the box \"" << request.text << "\"";
    }
    boxes.push_back({ request, answer });
    return answer;
}

void RecordingPrompter::beep(platform::MbIcon icon)
{
    beeps.push_back(icon);
}

std::string RecordingPrompter::lastText() const
{
    return boxes.empty() ? std::string() : boxes.back().request.text;
}
