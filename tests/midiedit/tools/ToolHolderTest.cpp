// The tool holder and the window rotation, the region pointer and the
// metronome.

#include "midiedit/core/MidiViewFixture.h"

#include "libs/dwmms/CMeasure.h"
#include "libs/zetseq/ZetSeq32.h"
#include "midiedit/CMothView.h"
#include "midiedit/frames/FrameMessages.h"
#include "midiedit/tools/CRotateWnd.h"
#include "midiedit/tools/CToolDialog.h"
#include "platform/midiport/MidiLoopback.h"
#include "platform/mmtimer/ManualClock.h"
#include "platform/speech/Zorod.h"
#include "platform/strings/StringTable.h"
#include "support/RecordingPrompter.h"
#include "support/RecordingSpeech.h"
#include "support/TempSettingsFolder.h"
#include "NamedControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

namespace {

// A view window that follows every cursor request at once.
class FollowingView : public CMothView {
public:
    // The view is given its area by hand, 540 by 300, and is tied to the document straight away,
    // so a test can send it cursor requests without opening a real window.
    explicit FollowingView(MemoryMidiDocument& document) : CMothView(kPianoRoll)
    {
        area = {0, 0, 540, 300};
        setDocument(&document);
    }
    // Lets go of the document while this object is still a whole FollowingView, before the base
    // destructor runs.
    ~FollowingView() override { setDocument(nullptr); }
    // Applies a Request hint on the spot: NewViewPosition takes the wanted position into newSet,
    // and copying that to oldSet leaves no difference between the two. This is why the region
    // pointer test can read newSet.cursorTick right after a key press. The base class still sees
    // the hint afterwards, and a Request without data goes to it untouched.
    void OnUpdate(MidiViewObserver* sender, int hint, const CGraphUpd* request) override
    {
        if (hint == MidiHint::Request && request) {
            NewViewPosition(*request);
            oldSet = newSet;
        }
        CMothView::OnUpdate(sender, hint, request);
    }
};

class ToolHolderTest : public MidiSongTest {
protected:
    void SetUp() override
    {
        MidiSongTest::SetUp();
        speech = RecordingSpeech::install();
        prompter = RecordingPrompter::install();
        // Fixed to Japanese because the metronome test compares spoken texts such as "216 最大" word
        // for word.
        platform::StringTable::setLanguage(platform::UiLanguage::Japanese);
    }
    void TearDown() override
    {
        // The language is a static setting, so the override has to be taken back here or it would
        // carry over into later tests in the same process.
        platform::StringTable::setLanguage(std::nullopt);
        MidiSongTest::TearDown();
    }
    std::shared_ptr<RecordingSpeech> speech;
    std::shared_ptr<RecordingPrompter> prompter;
    TempSettingsFolder settings;
};

TEST_F(ToolHolderTest, ToolsOpenCloseAndToggleByNumber)
{
    CToolDialog holder;
    // Command ids map to tool numbers: 42398 is tool 0, the insert sheet, and an id that belongs
    // to no tool gives -1 rather than 0, since 0 is a real tool.
    EXPECT_EQ(CToolDialog::toolOfCommand(42608), 4);
    EXPECT_EQ(CToolDialog::toolOfCommand(42620), 9);
    EXPECT_EQ(CToolDialog::toolOfCommand(42398), 0);
    EXPECT_EQ(CToolDialog::toolOfCommand(1), -1);

    // toolCommand answers with the state after the call, nonzero for open and 0 for closed. The
    // first Toggle therefore gives 1 and the second one 0.
    EXPECT_EQ(holder.toolCommand(4, ToolNotice::Toggle, nullptr, &*doc), 1u);
    QDialog* window = holder.insertDialog().window();
    EXPECT_EQ(holder.toolCommand(4, ToolNotice::Open, nullptr, &*doc), 1u);  // no second window
    EXPECT_EQ(holder.insertDialog().window(), window);
    // A Query changes nothing and needs no document, so null is passed for both pointers.
    EXPECT_EQ(holder.toolCommand(4, ToolNotice::Query, nullptr, nullptr), 1u);
    EXPECT_TRUE(holder.isToolOpen(4));
    EXPECT_EQ(holder.toolCommand(4, ToolNotice::Toggle, nullptr, &*doc), 0u);
    EXPECT_FALSE(holder.isToolOpen(4));
    EXPECT_EQ(holder.toolCommand(4, ToolNotice::Close, nullptr, &*doc), 0u);  // closing a closed tool
    // An unknown notice code and a tool number without a tool both answer 0 instead of failing.
    EXPECT_EQ(holder.toolCommand(4, 99, nullptr, &*doc), 0u);
    EXPECT_EQ(holder.toolCommand(12, ToolNotice::Open, nullptr, &*doc), 0u);

    // The sheet is made on opening and deleted on closing.
    const std::uintptr_t sheet = holder.toolCommand(0, ToolNotice::Toggle, nullptr, &*doc);
    // For tool 0 the answer is the address of the sheet as an integer, not a plain 1, and
    // getInsertSheet must return the same object.
    EXPECT_NE(sheet, 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(holder.getInsertSheet()), sheet);
    EXPECT_TRUE(holder.isToolOpen(0));
    EXPECT_EQ(holder.toolCommand(0, ToolNotice::Toggle, nullptr, &*doc), 0u);
    EXPECT_EQ(holder.sheet(), nullptr);
    EXPECT_EQ(holder.getInsertSheet(), nullptr);
}

TEST_F(ToolHolderTest, EveryToolNamesEveryControl)
{
    CToolDialog holder;
    for (int tool = 0; tool < CToolDialog::kToolCount; ++tool) {
        SCOPED_TRACE(tool);
        // The sheet exists only while it is open, so tool 0 is let through here although there is
        // no object for it yet. Other numbers are skipped when the holder has no tool for them.
        if (tool != 0 && !holder.tool(tool))
            continue;  // not one of the holder's yet
        holder.toolCommand(tool, ToolNotice::Open, nullptr, &*doc);
        QDialog* window = tool == 0 ? holder.sheet()->window() : holder.tool(tool)->window();
        // An ASSERT, because the next checks dereference the window.
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(window->accessibleName().isEmpty());
        EXPECT_EQ(unnamedControls(*window), std::vector<QString>{});
        holder.toolCommand(tool, ToolNotice::Close, nullptr, &*doc);
    }
}

TEST_F(ToolHolderTest, PositionsReachTheOpenToolsAsMeasureBeatAndTick)
{
    addTimeSignature(doc->song, 0, 3, 480);
    // The measure table has to be opened again after the signature is added, or positions would
    // not be counted in 3/4 with 480-tick beats.
    doc->measure.OpenBeatMan(&doc->song);
    CToolDialog holder;
    holder.toolCommand(4, ToolNotice::Open, nullptr, &*doc);
    holder.toolCommand(0, ToolNotice::Open, nullptr, &*doc);
    // Two measures of 3/4 and a beat and a half on.
    ASSERT_TRUE(holder.positionNotice(kPlayPosition, 2 * 1440 + 720, nullptr, &*doc));
    // 2 * 1440 + 720 = 3600. The 720 ticks past the second bar line are one full beat of 480 and
    // 240 more, which gives beat 2 and tick 240 below.
    EXPECT_EQ(holder.insertDialog().insertTick, 3600);
    EXPECT_EQ(holder.insertDialog().measure, doc->measure.m_lMeas);
    EXPECT_EQ(holder.insertDialog().beat, 2);  // the second beat, counted from 1
    EXPECT_EQ(holder.insertDialog().tickInBeat, 240);
    EXPECT_EQ(holder.sheet()->insertTick, 3600);
    EXPECT_EQ(holder.noteDialog().insertTick, 0);  // closed tools hear nothing
    // A code that is not a position notice is turned down with false.
    EXPECT_FALSE(holder.positionNotice(kMidiToolCommand, 0, nullptr, &*doc));

    // The note arrives packed in one integer, with the note number 64 in the second lowest byte.
    // The holder passes it to the open tools that insert notes, and they put it at their
    // insertTick, here 3600.
    holder.insertKeyboardNote((0xFF << 24) | (1 << 16) | (64 << 8) | 90);
    const auto made = songRecordsOfKind(doc->song, AeKind::Note);
    ASSERT_EQ(made.size(), 2u);  // the sheet's note page and the insert dialog
    EXPECT_EQ(made[0].noteNumber(), 64);
    EXPECT_EQ(made[0].tick(), 3600);
}

TEST_F(ToolHolderTest, TheHolderStopsARunningMetronome)
{
    // The clock and the loopback are declared outside the inner block so that they still exist
    // when the holder is destroyed and stops the metronome.
    platform::ManualClock clock{1000};
    platform::MidiLoopback loopback;
    ASSERT_EQ(sqx_InitAeStrm(), 0);
    ASSERT_EQ(sqx_InitTimer(1), 0);
    {
        // The block ends the holder's life before the last check. Closing the window leaves the
        // metronome running; destroying the holder is what stops it.
        CToolDialog holder;
        holder.toolCommand(9, ToolNotice::Open, nullptr, &*doc);
        holder.metronome().setRunning(true);
        ASSERT_EQ(sqx_IsRunMetronome(), 1);
        holder.toolCommand(9, ToolNotice::Close, nullptr, &*doc);
        EXPECT_EQ(sqx_IsRunMetronome(), 1);  // the metronome outlives its window
        // The reopened window has to pick up the running state, so its check box must already be
        // ticked.
        holder.toolCommand(9, ToolNotice::Open, nullptr, &*doc);
        auto* on = holder.metronome().window()->findChild<QCheckBox*>(QStringLiteral("id1936"));
        ASSERT_NE(on, nullptr);
        EXPECT_TRUE(on->isChecked());
    }
    EXPECT_EQ(sqx_IsRunMetronome(), 0);
    sqx_InitAeStrm();
}

TEST_F(ToolHolderTest, MetronomeSpeaksItsTempoAndSilencesKeyEcho)
{
    // The argument is the slider position, not the tempo. Position 0 is the fastest, 216, position
    // 13 is 120 and position 39 the slowest, 40; only the two ends get an extra word.
    EXPECT_EQ(CMetronomeDlg::spokenTempo(0), "216 最大");
    EXPECT_EQ(CMetronomeDlg::spokenTempo(39), "40 最小");
    EXPECT_EQ(CMetronomeDlg::spokenTempo(13), "120");
    EXPECT_EQ(CMetronomeDlg::tempoTable()[26], 69);
    CMetronomeDlg metronome;
    // Set before opening to show that the opening overwrites it.
    metronome.position = 30;
    ASSERT_EQ(metronome.toggleWindow(nullptr, &*doc), 1);
    EXPECT_EQ(metronome.position, CMetronomeDlg::kStartPosition);  // each opening starts at 120
    EXPECT_EQ(speech->lastText(), "120");
    auto* slider = metronome.window()->findChild<QSlider*>(QStringLiteral("id1933"));
    ASSERT_NE(slider, nullptr);
    // Moving the slider updates both outputs: the speech says "216 最大", while the label shows the
    // bare number.
    slider->setValue(0);
    EXPECT_EQ(speech->lastText(), "216 最大");
    EXPECT_EQ(metronome.window()->findChild<QLabel*>(QStringLiteral("id1938"))->text(), "216");
    metronome.window()->activateWindow();
    // Activation is set through Qt directly, so the key echo switches without waiting for the
    // window system.
    QApplication::setActiveWindow(metronome.window());
    EXPECT_EQ(platform::Zorod::keyEcho(), platform::KeyEcho::Off);
    // Losing the activation hands the key echo back to the reader's own setting.
    QApplication::setActiveWindow(nullptr);
    EXPECT_EQ(platform::Zorod::keyEcho(), platform::KeyEcho::ReaderSetting);
    metronome.toggleWindow(nullptr, nullptr);
}

TEST_F(ToolHolderTest, RotationWrapsBothWaysAndIgnoresUnlistedWindows)
{
    CRotateWnd list;
    QWidget a, b, c, unlisted;
    // These calls return 0 on success and 1 when there is nothing to do, as with an empty list, an
    // unlisted window or a second remove.
    EXPECT_EQ(list.rotate(&a, false), 1);  // an empty list
    for (QWidget* w : {&a, &b, &c})
        EXPECT_EQ(list.add(w), 0);
    EXPECT_EQ(list.next(&c, false), &a);
    // The second argument turns the direction round: from the first window backwards is the last,
    // c.
    EXPECT_EQ(list.next(&a, true), &c);
    EXPECT_EQ(list.next(&a, false), &b);
    EXPECT_EQ(list.next(&unlisted, false), nullptr);
    EXPECT_EQ(list.rotate(&unlisted, false), 1);
    EXPECT_EQ(list.rotate(&c, false), 0);
    EXPECT_EQ(list.remove(&b), 0);
    EXPECT_EQ(list.remove(&b), 1);
    EXPECT_EQ(list.next(&a, false), &c);
    {
        QWidget gone;
        // This window is destroyed at the end of the block without being removed, so the list
        // itself has to cope with its end.
        list.add(&gone);
        EXPECT_EQ(list.next(&c, false), &gone);
    }
    EXPECT_EQ(list.next(&c, false), &a);  // a window that went is no stop
}

TEST_F(ToolHolderTest, RegionPointerClampsTypedPositionsAndSteps)
{
    addTimeSignature(doc->song, 0, 4, 480);
    doc->measure.OpenBeatMan(&doc->song);
    FollowingView view(*doc);
    CRegionPtrDlg pointer;
    ASSERT_EQ(pointer.toggleWindow(&view, &*doc), 1);
    // The edit fields are found by object name, "id" followed by the control number.
    auto edit = [&](int id) { return pointer.window()->findChild<QLineEdit*>(QStringLiteral("id%1").arg(id)); };

    QTest::keyClicks(edit(2327), "9");  // beat 9 in 4/4
    // In 4/4 the last beat is 4, so the typed 9 becomes 4 in the row and in the field. Beat 4
    // starts 3 * 480 = 1440 ticks into the measure of 1920.
    EXPECT_EQ(pointer.positions.rows[0].beat, 4);
    EXPECT_EQ(edit(2327)->text(), "4");
    EXPECT_EQ(view.newSet.cursorTick, doc->measure.m_lMeas * 1920 + 1440);
    const std::int32_t beatStart = view.newSet.cursorTick;
    edit(2328)->clear();
    QTest::keyClicks(edit(2328), "500");  // a tick beyond the 480-tick beat
    // Ticks in a beat run from 0 to 479, so 500 is cut to 479 and the cursor moves that far past
    // the start of the beat.
    EXPECT_EQ(pointer.positions.rows[0].tick, 479);
    EXPECT_EQ(view.newSet.cursorTick, beatStart + 479);

    // A report of the tick the row shows does not overwrite what is being typed.
    edit(2326)->setText(QStringLiteral("7"));
    pointer.setCurrentPosition(pointer.positions.ticks[0], 0, 1, 0);
    EXPECT_EQ(edit(2326)->text(), "7");
    // 960 is a different tick from the one shown, so the row is refreshed; 960 = 2 * 480 is beat
    // 3.
    pointer.setCurrentPosition(960, 0, 3, 0);
    EXPECT_EQ(edit(2327)->text(), "3");

    view.gotoTick(0);
    auto* spin160 = pointer.window()->findChild<QSpinBox*>(QStringLiteral("id2353"));
    ASSERT_NE(spin160, nullptr);
    // The spin box works as a pair of step buttons of 160 ticks. This first step moves the cursor
    // from 0 to 160 and the value goes back to 1, which leaves room to step either way. The next
    // step reaches 320, and the one down returns to 160.
    spin160->stepUp();
    EXPECT_EQ(spin160->value(), 1);  // back to rest
    spin160->stepUp();
    EXPECT_EQ(view.newSet.cursorTick, 320);
    spin160->stepDown();
    EXPECT_EQ(view.newSet.cursorTick, 160);
    // The second toggle closes the window, which takes neither a view nor a document.
    pointer.toggleWindow(nullptr, nullptr);
}

} // namespace
