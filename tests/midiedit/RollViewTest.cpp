// The piano roll window: its bars on the screen, the rectangles of the note
// being edited, its messages, zoom buttons and focus speech.

#include "libs/dwmms/CMeasure.h"
#include "libs/dwmms/CMessage.h"
#include "midiedit/CRollView.h"
#include "midiedit/QtScaleCanvas.h"
#include "midiedit/core/CGraphUpd.h"
#include "midiedit/core/EventRowText.h"
#include "midiedit/document/CDwScrDoc.h"
#include "midiedit/frames/CChPrFrame.h"
#include "midiedit/frames/MidiFrames.h"
#include "support/MemoryMidiDocument.h"
#include "support/RecordingSpeech.h"
#include "support/SongStore.h"
#include "support/TempSettingsFolder.h"
#include "support/ui/AccessibleEvents.h"
#include "platform/strings/StringTable.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QToolButton>

#include <mutex>
#include <optional>

namespace {

constexpr gdi::Color kLine0 = gdi::rgb(200, 30, 40);

// Builds a note record with a fixed gate of 960 ticks, a half note at 480 ticks to the quarter.
// Key, velocity and line are cut to one byte, so a caller must keep them within 0 to 255.
tagAEFORM note(std::int32_t tick, int key, int velocity = 127, int line = 0)
{
    tagAEFORM r{};
    r.setKind(AeKind::Note);
    r.setTick(tick);
    r.setGate(960);
    r.setNoteNumber(static_cast<std::uint8_t>(key));
    r.setVelocity(static_cast<std::uint8_t>(velocity));
    r.setLine(static_cast<std::uint8_t>(line));
    return r;
}

class RollViewTest : public testing::Test {
protected:
    // The view comes last because it is bound to the document, and its line colour is set before
    // the first paint. TearDown goes the other way, so the view is gone before the document it
    // points to.
    void SetUp() override
    {
        store.emplace("RollViewTest");
        ASSERT_TRUE(store->available());
        doc.emplace();
        doc->measure.OpenBeatMan(&doc->song);
        roll.emplace();
        roll->GetUserColor().setLineColor(0, kLine0);
        roll->setDocument(&*doc);
        roll->resize(656, 416);
        roll->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&*roll));
        settle();
    }
    void TearDown() override
    {
        roll.reset();
        doc.reset();
        store.reset();
    }
    // repaint() paints at once instead of queueing, and one paint can leave another one pending;
    // four passes bring the view to rest before pixels or counters are read.
    void settle()
    {
        for (int i = 0; i < 4; ++i)
            roll->repaint();
    }
    // Puts a copy of the record after the last one of its tick or earlier, holding the song's lock
    // over both the seek and the insertion so that the position found stays right. The views are
    // not told: a test must call redrawAll() or send a hint before it looks at the screen.
    void add(const tagAEFORM& record)
    {
        tagAEFORM r = record;
        std::scoped_lock lock(doc->song);
        long t = r.tick();
        doc->song.MmsSeekTickLast(&t);
        doc->song.MmsInsRec(&r);
    }
    QRgb pixelAt(int x, int y) { return roll->grab().toImage().pixel(x, y); }
    static QRgb qcolor(gdi::Color c) { return QtScaleCanvas::colorOf(c).rgb(); }

    TempSettingsFolder settings;
    std::optional<ScopedSongStore> store;
    std::optional<MemoryMidiDocument> doc;
    std::optional<CRollView> roll;
};

TEST_F(RollViewTest, BarsAndShadowsOnTheScreen)
{
    add(note(480, 60));
    roll->redrawAll();
    settle();
    EXPECT_EQ(roll->lastDraw.bars, 1);
    const gdi::Rect bar = RollBars::barRect(*roll, note(480, 60));
    // Nine rows high, so top + 4 in the pixel checks is the middle row, clear of the outline at
    // the top and bottom.
    EXPECT_EQ(bar.bottom - bar.top, 9);
    // Inside the bar its line's colour, on its edge the outline, below its
    // right end the shadow.
    EXPECT_EQ(pixelAt((bar.left + bar.right) / 2, bar.top + 4), qcolor(kLine0));
    EXPECT_EQ(pixelAt(bar.left, bar.top + 4), roll->palette().color(QPalette::Shadow).rgb());
    EXPECT_EQ(pixelAt(bar.right + 1, bar.bottom + 1), qcolor(RollBars::kShadowColor));
}

TEST_F(RollViewTest, AnEditedNoteRepaintsAtItsOldAndItsNewPlace)
{
    add(note(0, 60));
    roll->redrawAll();
    settle();
    doc->currentRecord = note(0, 60);
    doc->hub.updateAllViews(nullptr, MidiHint::CurrentRecord);
    EXPECT_EQ(roll->editedEventRect, RollBars::eventRect(*roll, note(0, 60)));
    EXPECT_EQ(roll->previewEventRect, roll->editedEventRect);

    // The dialog previews the note a fourth higher.
    doc->previewRecord = note(0, 65);
    doc->hub.updateAllViews(nullptr, MidiHint::PreviewRecord);
    EXPECT_EQ(roll->editedEventRect, RollBars::eventRect(*roll, note(0, 60)));
    EXPECT_EQ(roll->previewEventRect, RollBars::eventRect(*roll, note(0, 65)));

    // The edit moves the note in the song; the document sets the record and says so.
    {
        // The inner block releases the song before add() locks it again.
        std::scoped_lock lock(doc->song);
        doc->song.MmsClearStream();
    }
    add(note(0, 65));
    doc->currentRecord = note(0, 65);
    doc->previewRecord = note(0, 65);
    doc->hub.updateAllViews(nullptr, MidiHint::CurrentRecord);
    // There is no redrawAll() here: the old and the new place must both be repainted through the
    // hints alone.
    doc->hub.updateAllViews(nullptr, MidiHint::RecordChanged);
    settle();
    const gdi::Rect before = RollBars::barRect(*roll, note(0, 60));
    const gdi::Rect after = RollBars::barRect(*roll, note(0, 65));
    EXPECT_EQ(pixelAt((before.left + before.right) / 2, before.top + 4), qcolor(CTickView::kBackground));
    EXPECT_EQ(pixelAt((after.left + after.right) / 2, after.top + 4), qcolor(kLine0));

    // A record that is not a note leaves the rectangles alone.
    doc->currentRecord = tagAEFORM{};
    doc->currentRecord.setKind(AeKind::ControlChange);
    doc->hub.updateAllViews(nullptr, MidiHint::CurrentRecord);
    EXPECT_EQ(roll->editedEventRect, RollBars::eventRect(*roll, note(0, 65)));
}

TEST_F(RollViewTest, HiddenLinesAndTheResetMessage)
{
    add(note(0, 60, 127, 0));
    add(note(0, 64, 127, 1));
    CChannelBit onlyLine0(0, 1);
    roll->setChannelFilter(onlyLine0);
    settle();
    EXPECT_EQ(roll->lastDraw.frames, 1);
    EXPECT_EQ(roll->lastDraw.bars, 1);

    doc->markRegion(480, 1920);
    // The one message undoes both the filter set through the view and the region marked in the
    // document.
    roll->WindowProc(CRollView::kResetEditing, 0, 0);
    settle();
    EXPECT_TRUE(doc->channels == ChannelBit_All);
    EXPECT_TRUE(doc->tracks == TrackBit_All);
    EXPECT_EQ(doc->region.active, 0);
    EXPECT_EQ(roll->lastDraw.frames, 0);
    EXPECT_EQ(roll->lastDraw.bars, 2);
}

TEST_F(RollViewTest, TheSongStoresRewindTakesTheCursorToTheStart)
{
    bool registered = false;
    for (platform::WindowHandle window : CMessage::m_hWndCallBack)
        registered = registered || window == roll->noticeWindow();
    EXPECT_TRUE(registered);
    roll->gotoTick(7680);
    settle();
    // Makes sure the cursor has really left the start, or the rewind below would prove nothing.
    ASSERT_EQ(roll->oldSet.cursorTick, 7680);
    roll->WindowProc(SongNotice::Rewind, 0, 0);
    settle();
    EXPECT_TRUE(roll->beforeFirst);
}

TEST_F(RollViewTest, ZoomButtonsZoomAndGiveTheFocusBack)
{
    QToolButton* horzIn = nullptr;
    QToolButton* vertOut = nullptr;
    for (QToolButton* button : roll->findChildren<QToolButton*>()) {
        if (button->property("controlId").toInt() == CMothView::kHorzZoomIn)
            horzIn = button;
        if (button->property("controlId").toInt() == CMothView::kVertZoomOut)
            vertOut = button;
    }
    ASSERT_TRUE(horzIn && vertOut);
    EXPECT_FALSE(horzIn->accessibleName().isEmpty());
    roll->activateWindow();
    horzIn->click();
    settle();
    // A smaller zoom number shows the time axis larger, so zooming in takes one off the default,
    // and zooming out of the keys below adds one.
    EXPECT_EQ(roll->oldSet.zoom, CHorzScale::kDefaultZoom - 1);
    // The key zoom belongs to the value kind, not to this view, so the test compares it with the
    // value read just before the click instead of a fixed number.
    const int keyZoom = CVertScale::valueKindAt(CVertScale::kNoteKind).shownZoom;
    vertOut->click();
    settle();
    EXPECT_EQ(CVertScale::valueKindAt(CVertScale::kNoteKind).shownZoom, keyZoom + 1);
    EXPECT_EQ(QApplication::focusWidget(), &*roll);
}

TEST_F(RollViewTest, TheFocusSpeaksTheWindowsName)
{
    auto speech = RecordingSpeech::install();
    platform::StringTable::setLanguage(platform::UiLanguage::English);
    QFocusEvent focus(QEvent::FocusIn);
    // Sent straight to the widget, so the handler runs before sendEvent returns and needs no real
    // change of focus.
    QApplication::sendEvent(&*roll, &focus);
    EXPECT_EQ(speech->lastText(), "Piano Roll");
    EXPECT_EQ(roll->accessibleName(), QString("Piano Roll"));
    // The language is a static setting; leaving English in place would reach the tests that run
    // after this one.
    platform::StringTable::setLanguage(std::nullopt);
}

// A screen reader reads the cursor's place (measure.beat.tick) and the key
// at the middle of the roll; each arrow key is one event with the new value:
// the focus moving to the item that changed, or its new name.
TEST_F(RollViewTest, EachArrowKeyIsOneEventWithTheNewPlace)
{
    add(note(0, 60));
    add(note(1920, 64));
    QApplication::setActiveWindow(&*roll);
    roll->setFocus();
    settle();
    // Listening starts after the view has the focus and is settled, so the events of the set-up
    // are not counted.
    AccessibleEvents heard;
    struct Step {
        Qt::Key key;
        QAccessible::Event event;
        int item;
    };
    // The reading focus starts on the cursor item. Right changes that item's name; the first Up
    // moves the focus to the key item, the second changes the key's name; Left moves the focus
    // back to the cursor, again as one event, not a focus change plus a new name.
    const Step steps[] = {
        {Qt::Key_Right, QAccessible::NameChanged, CTickView::kCursorItem},
        {Qt::Key_Up, QAccessible::Focus, CTickView::kKeyItem},
        {Qt::Key_Up, QAccessible::NameChanged, CTickView::kKeyItem},
        {Qt::Key_Left, QAccessible::Focus, CTickView::kCursorItem},
    };
    for (const Step& step : steps) {
        heard.clear();
        QTest::keyClick(&*roll, step.key);
        settle();
        const auto moves = heard.about(&*roll, {QAccessible::Focus, QAccessible::NameChanged});
        ASSERT_EQ(moves.size(), 1u) << step.key;
        EXPECT_EQ(moves[0].type, step.event);
        EXPECT_EQ(moves[0].name.toStdString(), roll->accessibleItemText(step.item));
    }
    // Back where it started: the start of the song.
    EXPECT_EQ(roll->accessibleItemText(CTickView::kCursorItem), roll->cursorLabel(0));
    const int key = CVertScale::valueKindAt(CVertScale::kNoteKind).newReference;
    EXPECT_EQ(roll->accessibleItemText(CTickView::kKeyItem),
        std::to_string(key) + " " + event_list::noteText(key).substr(1));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&*roll);
    ASSERT_NE(accessible->focusChild(), nullptr);
    EXPECT_EQ(accessible->focusChild()->text(QAccessible::Name).toStdString(), roll->cursorLabel(0));
}

TEST(RollFrameTest, ThePianoRollFrameHoldsARollOverTheDocumentsSong)
{
    TempSettingsFolder settings;
    ScopedSongStore store("RollFrameTest");
    ASSERT_TRUE(store.available());
    CDwScrDoc document;
    document.OnNewDocument();
    {
        // The frame owns the roll and dies at the end of this block, before the document; the view
        // count of 0 afterwards shows that the roll was detached on the way.
        std::unique_ptr<QMdiSubWindow> frame(createMidiFrame(MidiWindowKind::PianoRoll, document, nullptr));
        ASSERT_NE(dynamic_cast<CChPrFrame*>(frame.get()), nullptr);
        EXPECT_EQ(frame->windowTitle(), "PianoRoll");
        auto* roll = dynamic_cast<CRollView*>(frame->widget());
        ASSERT_NE(roll, nullptr);
        EXPECT_EQ(roll->document(), &document);
        EXPECT_TRUE(document.views().isAttached(*roll));
    }
    EXPECT_EQ(document.views().viewCount(), 0u);
}

} // namespace
