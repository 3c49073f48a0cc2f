/*
 * Tests message boxes with no user interface. A RecordingPrompter stands in as the backend,
 * keeping each request and beep and answering from a script, so a test sets the script, shows
 * boxes and then reads the record. The last test removes the backend altogether to reach the
 * fallback to stderr.
 */
#include "platform/msgbox/MsgBox.h"
#include "support/RecordingPrompter.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

TEST(MsgBox, ScriptedAnswersComeInOrderThenTheDefaultButton)
{
    auto prompter = RecordingPrompter::install();
    // Two answers for four boxes: the first two use them up, the third falls to its default button
    // 2, which is No, and the fourth to OK.
    prompter->answers = { IDNO, IDCANCEL };

    EXPECT_EQ(MsgBox::show("Save?", MbButtons::YesNoCancel, MbIcon::Question), IDNO);
    EXPECT_EQ(MsgBox::show("Again?", "Title", MbButtons::YesNoCancel), IDCANCEL);
    EXPECT_EQ(MsgBox::show("Backup?", MbButtons::YesNo, MbIcon::Information, 2), IDNO);
    EXPECT_EQ(MsgBox::show("Broken."), IDOK);

    ASSERT_EQ(prompter->boxes.size(), 4u);
    const MsgBoxRequest& first = prompter->boxes[0].request;
    EXPECT_EQ(first.text, "Save?");
    // A box shown without a caption gets this one.
    EXPECT_EQ(first.caption, "Dotwen");
    EXPECT_EQ(first.buttons, MbButtons::YesNoCancel);
    EXPECT_EQ(first.icon, MbIcon::Question);
    EXPECT_EQ(prompter->boxes[1].request.caption, "Title");
    EXPECT_EQ(prompter->boxes[2].answer, IDNO);
    EXPECT_EQ(prompter->lastText(), "Broken.");
}

TEST(MsgBox, DefaultAnswerIsTheButtonEnterChooses)
{
    struct Case {
        MbButtons buttons;
        int defaultButton;
        int answer;
    };
    const Case cases[] = {
        { MbButtons::Ok, 1, IDOK },
        { MbButtons::Ok, 3, IDOK }, // no such button: the first
        { MbButtons::OkCancel, 2, IDCANCEL },
        { MbButtons::YesNo, 1, IDYES },
        { MbButtons::YesNoCancel, 3, IDCANCEL },
    };
    for (const Case& c : cases) {
        MsgBoxRequest request { "text", "caption", c.buttons, MbIcon::None, c.defaultButton };
        EXPECT_EQ(defaultAnswerOf(request), c.answer) << int(c.buttons) << " button " << c.defaultButton;
    }
}

TEST(MsgBox, BeepsAreRecordedAndTheHookRunsBeforeEveryBox)
{
    auto prompter = RecordingPrompter::install();
    int hookCalls = 0;
    // The hook compares the boxes recorded so far with its own earlier calls: 0 before the first
    // box, 1 before the second. If it ran after the box was recorded, the numbers would be off by
    // one.
    MsgBox::setBeforeShow([&] { EXPECT_EQ(prompter->boxes.size(), std::size_t(hookCalls++)); });
    MsgBox::beep(MbIcon::Warning);
    MsgBox::show("one");
    MsgBox::show("two");
    // One call for each box shown; the beep before them did not run the hook.
    EXPECT_EQ(hookCalls, 2);
    EXPECT_EQ(prompter->beeps, std::vector<MbIcon> { MbIcon::Warning });
}

TEST(MsgBox, WithoutAUserInterfaceABoxIsWrittenToStderrAndTakesItsDefaultAnswer)
{
    // The former backend is kept and put back below, since the setting outlives this test.
    auto previous = MsgBox::useBackend(nullptr);
    testing::internal::CaptureStderr();
    const int answer = MsgBox::show("Overwrite?", "Title", MbButtons::YesNo, MbIcon::Question, 2);
    MsgBox::beep(MbIcon::Warning);
    const std::string written = testing::internal::GetCapturedStderr();
    MsgBox::useBackend(previous);
    EXPECT_EQ(answer, IDNO);
    // The line is the caption, a colon and the text; the beep adds nothing to it.
    EXPECT_EQ(written, "Title: Overwrite?\n");
}
