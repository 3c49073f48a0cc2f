// The MIDI tools reached from the main frame: each tool command toggles its
// window and its check mark, a tool's own close request and the window list
// notices go through the frame's posted notices, and Ctrl+Tab goes round the
// score window, the list window and the open tools.
#include "AppFixture.h"

#include "app/documents/CDotwenDoc.h"
#include "app/shell/CMainFrame.h"
#include "midiedit/CMothView.h"
#include "midiedit/frames/FrameMessages.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace {

// Starts the whole program for each test and works on its live main frame. Commands and notices
// may only post their effects, so the tests let the event loop run before they check anything.
class MidiToolWiringTest : public AppFixture {
protected:
    void SetUp() override
    {
        // A failed assertion here keeps the test body from running, so the tests use the list
        // window without checking it again.
        ASSERT_TRUE(start());
        ASSERT_TRUE(app->listFrame);
        frame = app->mainFrame();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // Command 11 is the one a tool's own close request carries, as the test that posts it for
        // tool 9 shows. It goes to every tool index, so whatever a test left open is closed too.
        for (int tool = 0; tool < CToolDialog::kToolCount; ++tool)
            frame->tools().toolCommand(tool, 11, nullptr, nullptr);
        QApplication::processEvents();
    }
    // Runs a command as the frame does, then handles the queued events, so that check marks and
    // the window rotation are up to date when it returns.
    void run(int id)
    {
        frame->runCommand(id);
        QApplication::processEvents();
    }
    // Searches the rotation by address and never looks inside the window, so it can also be asked
    // about a tool that has just closed.
    bool listed(const QWidget* window) const
    {
        for (int i = 0; i < frame->rotation().count(); ++i)
            if (frame->rotation().at(i) == window)
                return true;
        return false;
    }
    // The tool must exist, since the result of tool() is used unchecked.
    QWidget* toolWindow(int tool) { return frame->tools().tool(tool)->window(); }

    CMainFrame* frame = nullptr;
};

} // namespace

TEST_F(MidiToolWiringTest, EachToolCommandTogglesItsWindowAndCheckMark)
{
    struct Case {
        int command;
        int tool;
    };
    // The pairs are written out because the index does not follow from the command number: 42402
    // is tool 3, but 42403 is tool 7 and 42608 is tool 4.
    const Case cases[] = {
        {42398, 0}, {42400, 1}, {42401, 2}, {42402, 3}, {42608, 4},
        {42405, 5}, {42621, 6}, {42403, 7}, {42404, 8}, {42620, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        QAction* action = frame->action(c.command);
        // Each case starts and ends with its tool closed, so no case depends on the one before it.
        frame->updateCommandUI();
        EXPECT_TRUE(action->isEnabled());
        EXPECT_FALSE(action->isChecked());

        run(c.command);
        EXPECT_TRUE(frame->tools().isToolOpen(c.tool));
        EXPECT_TRUE(action->isCheckable());
        // There is no updateCommandUI() call between the command and this check, so the mark has
        // to change through the command or the events it queues.
        EXPECT_TRUE(action->isChecked());
        // Tool 0 is looked up through its insert sheet, the other tools through the window of
        // their dialog.
        QWidget* window = c.tool == 0 ? frame->tools().getInsertSheet() : toolWindow(c.tool);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(listed(window)) << "an open tool is a stop of Ctrl+Tab";

        run(c.command);
        EXPECT_FALSE(frame->tools().isToolOpen(c.tool));
        EXPECT_FALSE(action->isChecked());
        EXPECT_FALSE(listed(window));
    }
}

TEST_F(MidiToolWiringTest, ToolsOpenOnTheListViewAndTheSong)
{
    run(42621);
    const CMothDialog* region = frame->tools().tool(6);
    EXPECT_EQ(region->view.data(), frame->activeMidiView());
    // Without this check the comparison above would also hold if both views were null.
    EXPECT_NE(region->view.data(), nullptr);
    EXPECT_EQ(region->document, static_cast<MidiSongDocument*>(app->scoreDocument.get()));
}

TEST_F(MidiToolWiringTest, ToolsCloseOnTheirOwnRequestThroughTheFrame)
{
    run(42620);
    // Makes sure the tool was open, or the checks after the notice would prove nothing.
    ASSERT_TRUE(frame->tools().isToolOpen(9));
    // The notice carries the tool index and then the command. It is only queued here, and the tool
    // closes when the events are processed.
    frame->postMessage(kMidiToolCommand, 9, 11);
    QApplication::processEvents();
    EXPECT_FALSE(frame->tools().isToolOpen(9));
    EXPECT_FALSE(frame->action(42620)->isChecked());
}

TEST_F(MidiToolWiringTest, ToolsOfNoWindowAreNotOffered)
{
    // The keyboard's command stays off until the keyboard tool exists.
    frame->updateCommandUI();
    // Comparing the two states holds either way: the command is on when tool 7 exists and off when
    // it is null.
    EXPECT_EQ(frame->action(42403)->isEnabled(), frame->tools().tool(7) != nullptr);
}

TEST_F(MidiToolWiringTest, CtrlTabGoesRoundTheScoreTheListAndTheOpenTools)
{
    EXPECT_TRUE(listed(app->scoreFrame.data()));
    EXPECT_TRUE(listed(app->listFrame.data()));
    run(42400);
    QWidget* filter = toolWindow(1);
    ASSERT_TRUE(listed(filter));
    // Counted after the filter opened, so the filter is one of the stops. With three windows
    // listed, three steps from the filter must lead back to it.
    const int stops = frame->rotation().count();
    QWidget* at = filter;
    for (int i = 0; i < stops; ++i)
        at = frame->rotation().next(at, false);
    EXPECT_EQ(at, filter) << "the rotation wraps after every listed window";
}

TEST_F(MidiToolWiringTest, WindowNoticesOfGoneWindowsAreIgnored)
{
    const int before = frame->rotation().count();
    auto* window = new QWidget;
    // The notice carries the window as a plain number, which cannot tell the frame whether the
    // window still exists.
    const auto address = reinterpret_cast<std::uintptr_t>(window);
    frame->postMessage(kWindowList, address, 1);
    delete window; // gone before the notice is handled
    QApplication::processEvents();
    EXPECT_EQ(frame->rotation().count(), before);

    QWidget kept;
    frame->postMessage(kWindowList, reinterpret_cast<std::uintptr_t>(&kept), 1);
    // The same window is announced twice on purpose, and the count may rise by one only.
    frame->postMessage(kWindowList, reinterpret_cast<std::uintptr_t>(&kept), 1);
    QApplication::processEvents();
    EXPECT_EQ(frame->rotation().count(), before + 1) << "listed once";
    // Value 1 lists a window and value 2 takes it off. This window lives on the stack, so it is
    // removed while it still exists.
    frame->postMessage(kWindowList, reinterpret_cast<std::uintptr_t>(&kept), 2);
    QApplication::processEvents();
    EXPECT_EQ(frame->rotation().count(), before);
}

TEST_F(MidiToolWiringTest, PositionNoticesReachTheRegionPointer)
{
    run(42621);
    ASSERT_TRUE(frame->tools().isToolOpen(6));
    CRegionPtrDlg& region = frame->tools().regionPointer();
    // The three positions differ (2400, 960 and 3840 ticks), so a notice stored in the wrong row
    // would show.
    frame->postMessage(kPlayPosition, 1920 + 480, 0);
    frame->postMessage(kRegionStartPosition, 960, 0);
    frame->postMessage(kRegionEndPosition, 3840, 0);
    QApplication::processEvents();
    EXPECT_EQ(region.positions.ticks[CRegionPtrDlg::Point], 1920 + 480);
    EXPECT_EQ(region.positions.ticks[CRegionPtrDlg::From], 960);
    EXPECT_EQ(region.positions.ticks[CRegionPtrDlg::Thru], 3840);
    // Only the order is checked: tick 960 must fall in an earlier measure than tick 3840.
    EXPECT_GT(region.positions.rows[CRegionPtrDlg::Thru].measure, region.positions.rows[CRegionPtrDlg::From].measure);
}

TEST_F(MidiToolWiringTest, ToolWindowsStayAboveTheMainWindowSideBySide)
{
    // A fixed size and place give the tool windows a known area to be laid out in.
    frame->setGeometry(0, 0, 1024, 768);
    run(42404); // the play panel
    run(42403); // the on-screen keyboard
    run(42620); // the metronome
    std::vector<QWidget*> windows{toolWindow(8), toolWindow(7), toolWindow(9)};
    for (std::size_t i = 0; i < windows.size(); ++i) {
        ASSERT_NE(windows[i], nullptr);
        SCOPED_TRACE(windows[i]->windowTitle().toStdString());
        // A window of the main window: it does not drop behind it when the main window is clicked.
        EXPECT_EQ(windows[i]->parentWidget(), frame);
        EXPECT_EQ(windows[i]->windowType(), Qt::Tool);
        // The frame geometry includes the title bar and borders, so these count as overlap as
        // well. Touching the main window in part is enough.
        EXPECT_TRUE(frame->geometry().intersects(windows[i]->frameGeometry()));
        // Each window is compared with those before it, which covers the three pairs once: 7 with
        // 8, then 9 with 8 and with 7.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(windows[i]->frameGeometry().intersects(windows[j]->frameGeometry()))
                << "over " << windows[j]->windowTitle().toStdString();
    }
}
