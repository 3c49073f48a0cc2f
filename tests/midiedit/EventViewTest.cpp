// The value view in its window: the frame that holds it, its name, its
// pop-up menu from the keyboard, the kind menu that changes what is plotted
// and on which scale, and the scale menu's steps of the tempo scale.

#include "midiedit/CEventView.h"

#include "midiedit/core/CVertScale.h"
#include "midiedit/document/CDwScrDoc.h"
#include "midiedit/frames/CChCeFrame.h"
#include "midiedit/frames/FrameMessages.h"
#include "midiedit/frames/MidiFrames.h"
#include "support/MemoryMidiDocument.h"
#include "support/RecordingScaleCanvas.h"
#include "support/RecordingSpeech.h"
#include "support/SongStore.h"
#include "support/TempSettingsFolder.h"
#include "support/ui/AccessibleEvents.h"
#include "tools/NamedControls.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <mutex>
#include <optional>

namespace {

using Op = RecordingScaleCanvas::Op;

// Drives the value view through its pop-up menu, keyboard and focus events, and reads the results
// from the plotted kind, the scroll bar, a recording canvas and the accessibility events. The
// fixture gives each view a song in memory holding one tempo event of 100, so a plot of the tempo
// has exactly one box to measure. The scales live in the table behind CVertScale::valueKindAt(),
// which outlasts a view, so a test that writes to it directly puts the old value back. The last
// test takes a real document and frame instead and collects the messages that reach the main frame
// when the frame closes.
class EventViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        store.emplace("EventViewTest");
        ASSERT_TRUE(store->available());
        doc.emplace();
        tagAEFORM tempo{};
        tempo.setKind(AeKind::Tempo);
        tempo.setF64(4, 100.0);
        {
            // The song itself is the mutex. The block gives the lock back before the view is
            // attached, so the view's own work never runs while the test still holds it.
            std::scoped_lock lock(doc->song);
            long t = 0;
            doc->song.MmsSeekTickLast(&t);
            doc->song.MmsInsRec(&tempo);
        }
        view.emplace();
        view->setDocument(&*doc);
        view->resize(656, 416);
    }
    void TearDown() override
    {
        // The reverse of SetUp: the view keeps a pointer to the document, and the document was
        // made while the store was open.
        view.reset();
        doc.reset();
        store.reset();
    }
    // Searches depth first, submenus included, for the exact text. Leading blanks count: "   1
    // Scale m.m." is found only with its three.
    QAction* entry(QMenu* menu, const QString& text)
    {
        for (QAction* action : menu->actions()) {
            if (action->text() == text)
                return action;
            if (action->menu())
                if (QAction* inner = entry(action->menu(), text))
                    return inner;
        }
        ADD_FAILURE() << "no entry " << text.toStdString();
        return nullptr;
    }
    // The top of the tempo box, from the centre line of the values.
    int tempoBoxFromCentre()
    {
        RecordingScaleCanvas canvas;
        view->drawEvents(canvas);
        const auto boxes = canvas.callsOf(Op::Rectangle);
        EXPECT_EQ(boxes.size(), 1u);
        // Negative when the box lies above the centre line, since y grows downwards. The empty
        // case returns 0 because EXPECT_EQ does not stop the function and boxes[0] would then read
        // past the end.
        return boxes.empty() ? 0 : boxes[0].rect.top - view->VertCenter();
    }

    // Declared first, so it is in place before the store, document and view are built in SetUp and
    // goes after them.
    TempSettingsFolder settings;
    // These are optional so that SetUp and TearDown, not the fixture's constructor, decide when
    // each one begins and ends.
    std::optional<ScopedSongStore> store;
    std::optional<MemoryMidiDocument> doc;
    std::optional<CEventView> view;
};

TEST_F(EventViewTest, TheKindMenuChangesWhatIsPlottedAndItsScale)
{
    EXPECT_EQ(view->kind().valueKind, ValuePlot::kVelocity);
    QMenu* menu = view->popupMenu();
    QStringList kinds;
    // Leaves out separators and submenus, so that just the directly selectable kinds remain; the
    // comparison below checks their order too.
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && !action->menu())
            kinds << action->text();
    EXPECT_EQ(kinds, (QStringList{"Velocity", "Pitch Bend", "Tempo", "Modulation", "Volume", "Pan", "Expression",
                         "Reverb", "Chorus", "Celeste"}));
    EXPECT_TRUE(entry(menu, "Velocity")->isChecked());

    entry(menu, "Pan")->trigger();
    EXPECT_EQ(view->kind().valueKind, ValuePlot::kPan);
    // The menu is asked for again after the choice, so the check marks are read as the user would
    // next see them. Both the new and the old kind are looked at, since two checked entries would
    // also be wrong.
    EXPECT_TRUE(entry(view->popupMenu(), "Pan")->isChecked());
    EXPECT_FALSE(entry(view->popupMenu(), "Velocity")->isChecked());
    EXPECT_EQ(view->vertBar()->minimum(), -64);
    EXPECT_EQ(view->vertBar()->maximum(), 64);
    // The value column shows the -64 .. +64 scale.
    RecordingScaleCanvas canvas;
    // Draws the value column alone into the canvas, so every text recorded is a label of the
    // scale.
    view->DrawUserVScale(canvas);
    QStringList labels;
    for (const auto& call : canvas.callsOf(Op::Text))
        labels << QString::fromStdString(call.text);
    EXPECT_TRUE(labels.contains("-64")) << labels.join(' ').toStdString();
    EXPECT_TRUE(labels.contains("64"));

    entry(view->popupMenu(), "Tempo")->trigger();
    EXPECT_EQ(view->kind().valueKind, ValuePlot::kTempo);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&*view));
    // repaint() paints before it returns, so lastDraw describes the tempo plot and not an earlier
    // one.
    view->repaint();
    EXPECT_EQ(view->lastDraw.boxes, 1) << "the window paints the tempo";
}

TEST_F(EventViewTest, TheScaleMenuSetsTheStepsOfTheTempoScale)
{
    view->chooseKind(ValuePlot::kTempo);
    struct Case {
        const char* text;
        int steps;
    };
    // The one-step case has to come first: its height is the measure for the others.
    const Case cases[] = {{"   1 Scale m.m.", 1}, {"   2 Scale m.m.", 2}, {"   6 Scale m.m.", 6}, {"  12 Scale m.m.", 12},
        {"  24 Scale m.m.", 24}, {"  60 Scale m.m.", 60}};
    // A line of the scale spans that many steps, so the tempo's height above
    // the centre line shrinks with the steps.
    std::optional<int> oneStep;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QAction* action = entry(view->popupMenu(), c.text);
        ASSERT_NE(action, nullptr);
        action->trigger();
        // The reference leads into the shared table, so it shows what the menu entry has just
        // written. shownZoom is an index that zoomValue() turns into steps; newZoom being equal
        // means the choice is already the shown one.
        const CVertScale::ValueKind& tempo = CVertScale::valueKindAt(CVertScale::kLogKind);
        EXPECT_EQ(tempo.zoomValue(tempo.shownZoom), c.steps);
        EXPECT_EQ(tempo.newZoom, tempo.shownZoom);
        EXPECT_TRUE(entry(view->popupMenu(), c.text)->isChecked());
        // Half the box height added to its top gives the middle of the box, which is where the
        // value lies. Without it the fixed box size would spoil the proportion.
        const int height = tempoBoxFromCentre() + ValuePlot::kBoxHeight / 2;
        if (!oneStep)
            oneStep = height;
        // A first height of -240, for instance, would call for -120 at 2 steps and -20 at 12; one
        // pixel is allowed for rounding.
        EXPECT_NEAR(height, static_cast<double>(*oneStep) / c.steps, 1.0);
    }
    // Keeps the loop meaningful: with a height near 0 every quotient would agree within a pixel,
    // whatever the steps.
    EXPECT_LT(*oneStep, -200);
}

TEST_F(EventViewTest, TheMenuKeyOpensTheMenuAndTheViewIsNamed)
{
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&*view));
    view->setFocus();
    QString opened;
    // Has to be set up before the event is sent: the menu runs its own event loop inside
    // sendEvent(), and the timer fires there, notes the name and closes the menu so that the call
    // can return.
    QTimer::singleShot(0, [&opened] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            opened = menu->accessibleName();
            menu->close();
        }
    });
    // The menu key, as the window system hands it to the view.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(10, 10), view->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(&*view, &key);
    EXPECT_EQ(opened, "Value Kind");
    EXPECT_EQ(view->accessibleName(), "Value View");
    EXPECT_EQ(view->focusPolicy(), Qt::StrongFocus);

    auto speech = RecordingSpeech::install();
    // Sent by hand, because the view may already have the focus and setFocus() would then raise no
    // event.
    QFocusEvent focus(QEvent::FocusIn);
    QApplication::sendEvent(&*view, &focus);
    EXPECT_EQ(speech->lastText(), "Value View");
}

// A screen reader reads the cursor's place as in the piano roll, but no key
// at the middle: the heights here are values, and a key the piano roll
// scrolls to is not this view's news.
TEST_F(EventViewTest, AScreenReaderReadsTheCursorsPlaceOnly)
{
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&*view));
    QApplication::setActiveWindow(&*view);
    view->setFocus();
    view->repaint();
    // Listening starts after the first paint, so what the view announces on opening is not
    // counted.
    AccessibleEvents heard;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&*view);
    ASSERT_NE(accessible, nullptr);

    QTest::keyClick(&*view, Qt::Key_Right);
    view->repaint();
    auto moves = heard.about(&*view, {QAccessible::Focus, QAccessible::NameChanged});
    // One event in all: the focus stays on the same item and just its name changes. A Focus event
    // beside it would have the place read twice.
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].type, QAccessible::NameChanged);
    const std::string place = view->cursorLabel(view->newSet.cursorTick);
    EXPECT_EQ(moves[0].name.toStdString(), place);

    heard.clear();
    // Moves the note scale's reference by an octave, as a scrolling piano roll would, while this
    // view handles a key of its own.
    CVertScale::ValueKind& keys = CVertScale::valueKindAt(CVertScale::kNoteKind);
    const int middleKey = keys.newReference;
    keys.newReference = middleKey + 12;
    QTest::keyClick(&*view, Qt::Key_Up);
    view->repaint();
    // Put back before the checks, since the table is shared with the tests that follow.
    keys.newReference = middleKey;
    EXPECT_TRUE(heard.about(&*view, {QAccessible::Focus, QAccessible::NameChanged}).empty());
    ASSERT_NE(accessible->focusChild(), nullptr);
    EXPECT_EQ(accessible->focusChild()->text(QAccessible::Name).toStdString(), place);
}

// Catches what a frame posts to the main frame.
class Notices : public QObject {
public:
    // Takes the frame messages and hands all else to QObject. The type is compared first, which is
    // what makes the static_cast valid.
    bool event(QEvent* e) override
    {
        if (e->type() != FrameMessageEvent::eventType())
            return QObject::event(e);
        const auto* notice = static_cast<FrameMessageEvent*>(e);
        posted.emplace_back(notice->message, notice->wParam);
        return true;
    }
    std::vector<std::pair<std::uint32_t, std::uintptr_t>> posted;
};

TEST(ValueViewFrameTest, TheFrameHoldsTheValueViewAndSaysSoWhenItCloses)
{
    TempSettingsFolder settings;
    ScopedSongStore store("ValueViewFrameTest");
    ASSERT_TRUE(store.available());
    CDwScrDoc document;
    document.OnNewDocument();
    Notices mainFrame;
    {
        QMdiSubWindow* frame = createMidiFrame(MidiWindowKind::ValueView, document, &mainFrame);
        ASSERT_NE(dynamic_cast<CChCeFrame*>(frame), nullptr);
        EXPECT_EQ(frame->windowTitle(), "ValueView");
        auto* view = dynamic_cast<CEventView*>(frame->widget());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->document(), &document);
        EXPECT_TRUE(document.views().isAttached(*view));
        EXPECT_EQ(unnamedControls(*frame), std::vector<QString>{});
        EXPECT_EQ(view->focusPolicy(), Qt::StrongFocus);
        frame->close();  // deletes itself
        // close() only schedules the deletion. No event loop runs here, so the deferred deletes
        // are carried out by hand; otherwise the view would still be attached at the count below.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The notices are posted, not sent, and wait in the queue until this call delivers them in
    // order.
    QApplication::sendPostedEvents(&mainFrame);
    EXPECT_EQ(document.views().viewCount(), 0u);
    ASSERT_GE(mainFrame.posted.size(), 3u);
    // The second half is taken from the notice itself, so only the message is compared.
    EXPECT_EQ(mainFrame.posted[0], std::make_pair(std::uint32_t{kWindowList}, mainFrame.posted[0].second));
    EXPECT_EQ(mainFrame.posted[1], std::make_pair(std::uint32_t{kMidiFrameClosed}, std::uintptr_t{1}));
    EXPECT_EQ(mainFrame.posted[2].first, std::uint32_t{kWindowList});
}

} // namespace
