// The staff window: its frame's notices to the host and Ctrl+Tab, its view's
// title, hints and scrolling, and a fixture song drawn on the screen and on a
// printer page (written to the build folder as PNG files, for a look).

#include "StaffSongFixture.h"

#include "libs/dwscore/CChSvFrame.h"
#include "libs/dwscore/CScoreView.h"
#include "platform/notify/Notify.h"
#include "support/RecordingSpeech.h"
#include "support/RenderFolder.h"

#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

// The host's main window: the notices it heard, in order.
struct Host {
    Host()
    {
        platform::setManualNoticeDelivery(true);
        window = platform::registerNoticeWindow([this](const platform::Notice& n) { heard.push_back(n); });
    }
    ~Host()
    {
        platform::cancelNoticeWindow(window);
        platform::setManualNoticeDelivery(false);
    }
    std::vector<platform::Notice> take()
    {
        heard.clear();
        platform::deliverPendingNotices();
        return heard;
    }

    platform::WindowHandle window = 0;
    std::vector<platform::Notice> heard;
};

bool isNotice(const platform::Notice& n, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
{
    return n.message == message && n.wParam == wParam && n.lParam == lParam;
}

// Counts the key presses that reach the view, the modifier keys left out.
struct KeyCounter : QObject {
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() != Qt::Key_Control)
            ++presses;
        return false;
    }
    int presses = 0;
};

class StaffWindowTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        song = std::make_unique<StaffTestSong>();
    }
    void TearDown() override
    {
        song.reset();
        StoreTest::TearDown();
    }
    // A piano song: a treble and a bass part under a brace, in G major and
    // 3/4: a scale with an eighth pair and a dotted half; chords below.
    StaffSong pianoSong()
    {
        song->staff(0, 14, 0, 10, 0);
        song->staff(1, 10, 0, 14, 1);
        song->bracket(0, 1, 0);
        song->time(0, 3);
        song->key(0, 1);
        long t = 0;
        for (const int key : {67, 69, 71})
            song->add((t += 480) - 480, static_cast<std::uint8_t>(key), 480);
        song->add(1440, 72, 240);
        song->add(1680, 74, 240);
        song->add(1920, 76, 960);
        song->add(2880, 77, 1440);
        song->add(4320, 79, 1440);
        for (const int key : {43, 47, 50})
            song->add(0, static_cast<std::uint8_t>(key), 1440, 1);
        for (const int key : {48, 50, 52})
            song->add(1440, static_cast<std::uint8_t>(key), 1440, 1);
        song->add(2880, 43, 2160, 1);
        song->add(4320 + 720, 54, 720, 1);
        return song->open();
    }

    std::unique_ptr<StaffTestSong> song;
};

TEST_F(StaffWindowTest, TheFrameTellsTheHostAndKeepsItsTitle)
{
    Host host;
    auto* frame = new CChSvFrame(host.window);
    auto* view = new CScoreView;
    // Counts what reaches the view after the frame has seen it.
    KeyCounter keys;
    view->installEventFilter(&keys);
    frame->setView(view);
    const std::uintptr_t handle = frame->handle();
    auto heard = host.take();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(isNotice(heard[0], 0x831, handle, 1)) << "created";
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("StaffView"));

    frame->show();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Tab, Qt::ControlModifier);
    heard = host.take();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(isNotice(heard[0], 0x831, handle, 0)) << "Ctrl+Tab goes to the host";
    EXPECT_EQ(keys.presses, 0) << "and not to the view";
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_TRUE(host.take().empty());
    EXPECT_EQ(keys.presses, 1) << "other keys reach the view";

    frame->close(); // deletes itself on closing
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    heard = host.take();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_TRUE(isNotice(heard[0], 0x82E, 3, 0)) << "closed, before it goes";
    EXPECT_TRUE(isNotice(heard[1], 0x831, handle, 2)) << "destroyed";
}

TEST_F(StaffWindowTest, TheViewSaysItsTitleAndFollowsHints)
{
    auto speech = RecordingSpeech::install();
    const StaffSong staffSong = pianoSong();
    CScoreView view;
    view.setSong(staffSong);
    view.resize(400, 300);
    QFocusEvent focus(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(&view, &focus);
    EXPECT_EQ(speech->lastText(), "五線譜ウィンドウ");
    EXPECT_EQ(view.accessibleName(), QStringLiteral("五線譜ウィンドウ"));

    // Drawn once, the view knows how far the song reaches.
    QImage image(view.viewport()->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        view.OnDraw(painter);
    }
    QScrollBar* bar = view.horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "six measures do not fit 400 pixels";
    const CGraphUpd position{bar->maximum() / 2};
    view.OnUpdate(nullptr, CGraphView::kHintMovePosition, &position);
    EXPECT_EQ(bar->value(), bar->maximum() / 2);
    view.OnUpdate(nullptr, CScoreView::kHintUpdateScore, nullptr);

    // A click changes nothing.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(bar->value(), bar->maximum() / 2);
}

TEST_F(StaffWindowTest, AFixtureSongDrawnOnTheScreenAndOnAPrintedPage)
{
    const StaffSong staffSong = pianoSong();
    CScoreView view;
    view.setSong(staffSong);
    view.resize(1200, 420);
    view.show();
    QImage screen(view.viewport()->size(), QImage::Format_RGB32);
    screen.fill(Qt::white);
    {
        QPainter painter(&screen);
        view.OnDraw(painter);
    }
    EXPECT_TRUE(screen.save(QString::fromStdString((renderFolder() / "staff-view.png").string())));
    ASSERT_EQ(view.staffList().count(), 2u);
    EXPECT_EQ(view.staffList()[0].key, 1);
    EXPECT_EQ(view.staffList()[0].numerator, 3);
    EXPECT_EQ(view.staffList()[0].denominator, 4);
    // Ink on both staves.
    auto inkBetween = [&](const QImage& image, int top, int bottom) {
        int inked = 0;
        for (int y = std::max(0, top); y < std::min(image.height(), bottom); ++y)
            for (int x = 0; x < image.width(); ++x)
                inked += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        return inked;
    };
    for (const StaffEntry& staff : view.staffList())
        EXPECT_GT(inkBetween(screen, staff.middle1 - 40, staff.middle1 + 40), 1000);

    // A page of a printer at three times the screen's resolution draws the
    // same staff three times larger.
    QImage page(3000, 1200, QImage::Format_RGB32);
    page.setDotsPerMeterX(static_cast<int>(288 / 0.0254));
    page.setDotsPerMeterY(static_cast<int>(288 / 0.0254));
    page.fill(Qt::white);
    const int screenMiddle = view.staffList()[0].middle1;
    {
        QPainter painter(&page);
        view.OnPrint(painter, page);
    }
    EXPECT_TRUE(page.save(QString::fromStdString((renderFolder() / "staff-view-print.png").string())));
    EXPECT_NEAR(view.staffList()[0].middle1, 3 * screenMiddle, 3);
}

} // namespace
