// The MIDI view window: its bars and their layout, messages posted to it from
// other threads, the song store's notices, keys reaching the views, and the
// wizard the view's commands run.

#include "midiedit/CMothView.h"
#include "midiedit/core/CGraphUpd.h"
#include "platform/keys/VirtualKeys.h"
#include "platform/notify/Notify.h"
#include "support/MemoryMidiDocument.h"
#include "support/SongStore.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <optional>
#include <thread>

namespace {

// A view that keeps a log of the hints it receives. For a request hint it also works out the new
// position with NewViewPosition and copies it into oldSet at once, so a test can read the position
// there without painting first.
class RecordingView : public CMothView {
public:
    explicit RecordingView(MemoryMidiDocument& document, std::uint16_t kind = kEventList) : CMothView(kind)
    {
        setDocument(&document);
    }
    // Lets go of the document while it still exists: the views are locals of a test body, and the
    // document is reset later, in TearDown.
    ~RecordingView() override { setDocument(nullptr); }
    void OnUpdate(MidiViewObserver* sender, int hint, const CGraphUpd* request) override
    {
        hints.push_back(hint);
        if (hint == MidiHint::Request && request) {
            NewViewPosition(*request);
            oldSet = newSet;
        }
        CMothView::OnUpdate(sender, hint, request);
    }
    std::vector<int> hints;
};

class MothViewTest : public testing::Test {
protected:
    // A failed assertion here skips the test body but still runs TearDown, which may then find doc
    // empty; resetting an empty optional does nothing. The document is made after the store and
    // dropped before it.
    void SetUp() override
    {
        store.emplace("MothViewTest");
        ASSERT_TRUE(store->available());
        doc.emplace();
    }
    void TearDown() override
    {
        doc.reset();
        store.reset();
    }
    std::optional<ScopedSongStore> store;
    std::optional<MemoryMidiDocument> doc;
};

TEST_F(MothViewTest, BarsTakeSixteenPixelStrips)
{
    RecordingView view(*doc, MidiViewCore::kPianoRoll);
    EXPECT_EQ(view.horzBar(), nullptr);
    ASSERT_EQ(view.CreateHorzBar(1), 0);
    ASSERT_EQ(view.CreateVertBar(0), 0);
    ASSERT_EQ(view.CreateSizeBar(), 0);
    EXPECT_EQ(view.CreateHorzBar(1), 0);  // once only
    view.resize(400, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Both bars take 16 pixels off the window: 400 - 16 = 384 and 300 - 16 = 284.
    EXPECT_EQ(view.GetClientRect(), QRect(0, 0, 384, 284));
    // With zoom buttons the horizontal bar starts after them; without, the bar fills its strip.
    EXPECT_EQ(view.horzBar()->geometry(), QRect(32, 284, 384 - 32, 16));
    EXPECT_EQ(view.vertBar()->geometry(), QRect(384, 0, 16, 284));
    EXPECT_EQ(view.sizeBoxRect(), QRect(384, 284, 16, 16));
    view.destroyHorzBar();
    EXPECT_EQ(view.horzBar(), nullptr);
    // Without the horizontal bar its 16 rows return to the client area, 284 + 16 = 300, while the
    // vertical bar still keeps the width at 384.
    EXPECT_EQ(view.GetClientRect(), QRect(0, 0, 384, 300));
}

TEST_F(MothViewTest, AViewOpenedLaterTakesThePositionOfTheOthers)
{
    doc->measure.OpenBeatMan(&doc->song);
    RecordingView first(*doc, MidiViewCore::kPianoRoll);
    first.resize(400, 300);
    first.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
    first.area = {0, 0, 400, 300};
    first.gotoTick(7680);
    RecordingView second(*doc, MidiViewCore::kPianoRoll);
    second.area = {0, 0, 400, 300};
    second.resize(400, 300);
    second.show();  // the first size: hint 5 to the others
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    // The test never moves the second view itself, so 7680 can only be the first view's position,
    // handed over through the document they share.
    EXPECT_EQ(second.oldSet.cursorTick, 7680);
}

TEST_F(MothViewTest, MessagesPostedFromOtherThreadsArriveInOrder)
{
    RecordingView view(*doc);
    RecordingView other(*doc);
    std::thread poster([&view] {
        view.postMessage(MidiViewMessage::Recorded);
        view.postMessage(MidiViewMessage::PlayPosition, 6, 480);  // not followed
        view.postMessage(MidiViewMessage::Recorded);
    });
    // Joining first makes sure that all three messages are waiting before the loop runs, so the
    // order checked is the order of posting.
    poster.join();
    EXPECT_TRUE(other.hints.empty());  // nothing before the event loop runs
    QCoreApplication::processEvents();
    // The messages went to view, yet the other view on the same document hears of them. Two hints
    // and no third show that the play position gave none.
    EXPECT_EQ(other.hints, (std::vector<int>{MidiHint::Recorded, MidiHint::Recorded}));
}

TEST_F(MothViewTest, TheSongStoresNoticesReachTheView)
{
    RecordingView view(*doc);
    RecordingView other(*doc);
    const platform::WindowHandle window = view.noticeWindow();
    EXPECT_EQ(view.noticeWindow(), window);
    std::thread service([window] { platform::postNotice(window, MidiViewMessage::Recorded, 12, 0); });
    service.join();
    QCoreApplication::processEvents();
    platform::deliverPendingNotices();
    EXPECT_EQ(other.hints, (std::vector<int>{MidiHint::Recorded}));
}

TEST_F(MothViewTest, FunctionKeysMarkTheRegion)
{
    RecordingView view(*doc, MidiViewCore::kPianoRoll);
    view.area = {0, 0, 400, 300};
    view.gotoTick(480);
    QTest::keyClick(&view, Qt::Key_F9);
    view.gotoTick(1440);
    QTest::keyClick(&view, Qt::Key_F10);
    EXPECT_TRUE(doc->region.active);
    EXPECT_EQ(doc->region.start, 480);
    EXPECT_EQ(doc->region.end, 1440);
    view.gotoTick(960);
    QTest::keyClick(&view, Qt::Key_F9, Qt::ShiftModifier);
    // With Shift the same key sets the region's pointer instead of its start.
    EXPECT_EQ(doc->region.pointer, 960);
    EXPECT_EQ(CMothView::virtualKey(Qt::Key_F24), vk::F24);
    EXPECT_EQ(CMothView::virtualKey(Qt::Key_A), 0);
}

} // namespace

TEST_F(MothViewTest, BothWizardCommandsRunTheSmfWizardModally)
{
    RecordingView view(*doc);
    for (const int command : {MidiViewCommand::SmfWizard, MidiViewCommand::OpenSmfWizard}) {
        QString shown;
        // onCommand does not return while the dialog is open, so the timer is set beforehand and
        // fires inside the dialog's own event loop. It notes the title and rejects the dialog; if
        // no modal window is up, shown stays empty and the title check fails.
        QTimer::singleShot(0, [&shown] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                shown = modal->windowTitle();
                static_cast<QDialog*>(modal)->reject();
            }
        });
        EXPECT_TRUE(view.onCommand(command));
        EXPECT_EQ(shown, QStringLiteral("SMF Wizard")) << command;
    }
}
