// The keyboard as tool 7: its window holds the keyboard, keeps the insert
// target the tool holder reported while it was closed, hands clicked keys to
// the main frame and speaks its title.

#include "midiedit/core/MidiViewFixture.h"

#include "midiedit/KeyBoardPanel.h"
#include "midiedit/frames/FrameMessages.h"
#include "midiedit/tools/CKeyBoardDlg.h"
#include "midiedit/tools/CToolDialog.h"
#include "platform/strings/StringTable.h"
#include "support/RecordingSpeech.h"
#include "support/TempSettingsFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QTest>

namespace {

// Drives the keyboard window both alone and through the tool holder, with mouse clicks sent
// straight to its panel. Clicked keys travel as posted events to the main frame, and the recording
// QObject here stands in for that frame and stores what arrives. Whether a click is passed on
// depends on the last toolReported call, whose result is kept even while no panel exists. The
// frame pointer and the interface language are shared by the whole process, so the tests that
// change them set them back at the end.
struct Frame : QObject {
    bool event(QEvent* e) override
    {
        // The cast below is valid only for this event type; other events take the normal QObject
        // route.
        if (e->type() != FrameMessageEvent::eventType())
            return QObject::event(e);
        const auto* m = static_cast<FrameMessageEvent*>(e);
        // kWindowList is consumed without being recorded, so seen.size() counts just the other
        // messages.
        if (m->message != kWindowList)
            seen.push_back({m->message, m->wParam, m->lParam});
        return true;
    }
    struct Seen {
        std::uint32_t message;
        std::uintptr_t wParam;
        std::intptr_t lParam;
    };
    std::vector<Seen> seen;
};

using KeyBoardDlgTest = MidiSongTest;

TEST_F(KeyBoardDlgTest, OpensWithTheReportedInsertTargetAndPostsClickedKeys)
{
    TempSettingsFolder settings;
    // Declared before the keyboard, so it is destroyed after it and outlives the window that posts
    // to it.
    Frame frame;
    CMothDialog::setMainFrame(&frame);
    CKeyBoardDlg keyboard;
    EXPECT_EQ(keyboard.windowName, "KeyBoard");
    EXPECT_EQ(keyboard.toolNumber(), 7);
    keyboard.toolReported(4, 1);  // the insert dialog opened while the keyboard was closed
    ASSERT_EQ(keyboard.toggleWindow(nullptr, &*doc), 1);
    KeyBoardPanel* panel = keyboard.panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->insertTarget());
    EXPECT_TRUE(keyboard.window()->findChild<QCheckBox*>("id1872")->isChecked());

    // x is 5 + 299 + 6 = 310: past a margin of 5, the middle of the column with index 23 when
    // columns are 13 pixels wide.
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(5 + 23 * 13 + 6, 28 + 60));
    // The note is posted, not sent, and no event loop runs here, so it must be delivered by hand
    // before seen is read.
    QCoreApplication::sendPostedEvents(&frame);
    ASSERT_EQ(frame.seen.size(), 1u);
    EXPECT_EQ(frame.seen[0].message, static_cast<std::uint32_t>(kKeyboardNote));
    EXPECT_EQ(static_cast<std::uint32_t>(frame.seen[0].lParam), KeyBoardLayout::packNote(80, 60, 0));

    // The sheet closes: nothing more goes to the tools.
    keyboard.toolReported(0, 0);
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(5 + 23 * 13 + 6, 28 + 60));
    QCoreApplication::sendPostedEvents(&frame);
    EXPECT_EQ(frame.seen.size(), 1u);

    EXPECT_EQ(keyboard.toggleWindow(nullptr, &*doc), 0);
    EXPECT_EQ(keyboard.panel(), nullptr);
    // The frame is a local of this test; left registered, the static pointer would dangle for
    // later tests.
    CMothDialog::setMainFrame(nullptr);
}

TEST_F(KeyBoardDlgTest, SpeaksItsTitleWhenActivated)
{
    TempSettingsFolder settings;
    auto speech = RecordingSpeech::install();
    platform::StringTable::setLanguage(platform::UiLanguage::English);
    CKeyBoardDlg keyboard;
    ASSERT_EQ(keyboard.toggleWindow(nullptr, &*doc), 1);
    keyboard.onActivate(true);
    EXPECT_EQ(speech->lastText(), "Keyboard");
    // The window stays open across the switch, so the second text shows that the title is looked
    // up at each activation.
    platform::StringTable::setLanguage(platform::UiLanguage::Japanese);
    keyboard.onActivate(true);
    EXPECT_EQ(speech->lastText(), "キーボード");
    keyboard.toggleWindow(nullptr, &*doc);
    platform::StringTable::setLanguage(std::nullopt);
}

TEST_F(KeyBoardDlgTest, TheToolHolderOpensTheKeyboardAndReportsTheInsertTools)
{
    TempSettingsFolder settings;
    CToolDialog holder;
    EXPECT_EQ(holder.tool(7), &holder.keyboard());
    // Tool 7 has no window yet; the holder passes the report on and the keyboard keeps it for the
    // panel made two steps later.
    EXPECT_EQ(holder.toolCommand(4, ToolNotice::Open, nullptr, &*doc), 1u);
    EXPECT_TRUE(holder.keyboard().insertTarget());
    EXPECT_EQ(holder.toolCommand(7, ToolNotice::Toggle, nullptr, &*doc), 1u);
    ASSERT_NE(holder.keyboard().panel(), nullptr);
    EXPECT_TRUE(holder.keyboard().panel()->insertTarget());
    holder.toolCommand(4, ToolNotice::Close, nullptr, &*doc);
    EXPECT_FALSE(holder.keyboard().panel()->insertTarget());
    EXPECT_EQ(holder.toolCommand(7, ToolNotice::Toggle, nullptr, &*doc), 0u);
}

} // namespace
