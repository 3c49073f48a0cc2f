// The on-screen keyboard: pointing, clicking and playing keys, handing them
// to an insertion tool, its controls, its sizes and MIDI thru on the
// sequencer with the loopback ports.

#include "libs/dwmms/tagAEFORM.h"
#include "libs/zetseq/ZetSeq32.h"
#include "midiedit/KeyBoardPanel.h"
#include "platform/midiport/MidiLoopback.h"
#include "platform/mmtimer/ManualClock.h"
#include "platform/notify/Notify.h"
#include "support/ui/AccessibleEvents.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <chrono>
#include <thread>
#include <vector>

namespace {

// Operates the keyboard panel with mouse, keys and its own controls, and checks what leaves it
// through its two callbacks: messages for the insertion tool and notes to be played. The fixture
// stores both in order, so a test can tell a note that was merely played from one that was also
// handed on. toolReported() stands for the insertion tool's answers and decides whether clicks and
// thru notices have a target. The last test runs the panel against the sequencer, whose state is
// shared by the whole process, and therefore has to put it back at the end.
struct Posted {
    std::uint32_t message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
};

class KeyBoardPanelTest : public testing::Test {
protected:
    void SetUp() override
    {
        panel = std::make_unique<KeyBoardPanel>(
            [this](std::uint32_t m, std::uintptr_t w, std::intptr_t l) { posted.push_back({m, w, l}); },
            [this](const tagAEFORM& note) { played.push_back(note); });
        // The size is remembered from panel to panel, so it is set here each time; the points from
        // whiteKey() fit the medium picture only.
        panel->setKeyboardSize(KeyBoardLayout::kMedium);
        panel->initialise(false);
        panel->show();
    }
    // Finds a control by its widget type and its "controlId" property together, and gives null
    // when none has both.
    template <typename W>
    W* control(int id)
    {
        for (W* w : panel->findChildren<W*>())
            if (w->property("controlId").toInt() == id)
                return w;
        return nullptr;
    }
    QString noteText() { return control<QLabel>(KeyBoardPanel::kNoteText)->text(); }
    // A point on a white key's lower half, n white keys from A0.
    static QPoint whiteKey(int n) { return {5 + n * 13 + 6, 28 + 60}; }

    std::unique_ptr<KeyBoardPanel> panel;
    std::vector<Posted> posted;
    std::vector<tagAEFORM> played;
};

TEST_F(KeyBoardPanelTest, OpensOnTheFirstChannelAtVelocity80)
{
    // Key 60 is where Left and Right start from, although the text shows no key until one is
    // pointed at.
    EXPECT_EQ(panel->key(), 60);
    EXPECT_EQ(panel->velocity(), 80);
    EXPECT_EQ(panel->channel(), 1);
    EXPECT_EQ(noteText(), "---");
    EXPECT_EQ(control<QSlider>(KeyBoardPanel::kVelocitySlider)->value(), 80);
    EXPECT_EQ(control<QSpinBox>(KeyBoardPanel::kChannelEdit)->minimum(), 1);
    EXPECT_EQ(control<QSpinBox>(KeyBoardPanel::kChannelEdit)->maximum(), 32);
    // Every control is named for a screen reader; the note shown names its value.
    for (QWidget* w : panel->findChildren<QWidget*>()) {
        // Children without an id are passed over, such as the line edit that Qt puts inside a spin
        // box.
        if (w->property("controlId").isValid()) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
            ASSERT_NE(accessible, nullptr);
            EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << w->property("controlId").toInt();
        }
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(control<QLabel>(KeyBoardPanel::kNoteText))->text(QAccessible::Name),
        "---");
}

TEST_F(KeyBoardPanelTest, PointingShowsTheKeyAndPlaysItOnlyWhenAsked)
{
    QTest::mouseMove(panel.get(), whiteKey(0));
    EXPECT_EQ(noteText(), " 21");
    EXPECT_TRUE(played.empty());
    // The keys begin at x = 5, so x = 2 lies left of them: the key becomes -1 and the text goes
    // back to the dashes.
    QTest::mouseMove(panel.get(), {2, 60});
    EXPECT_EQ(noteText(), "---");
    EXPECT_EQ(panel->key(), -1);

    control<QCheckBox>(KeyBoardPanel::kPlayOnHover)->click();
    EXPECT_TRUE(panel->playOnHover());
    // White key 23 is middle C: A0 and B0 come first, then three octaves of seven white keys,
    // which leads from note 24 to 24 + 36 = 60. Its point is x = 5 + 23 * 13 + 6 = 310.
    QTest::mouseMove(panel.get(), whiteKey(23));
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].noteNumber(), 60);
    // x = 311 is still inside the key, which covers 304 to 316.
    QTest::mouseMove(panel.get(), whiteKey(23) + QPoint(1, 0));  // the same key plays once
    EXPECT_EQ(played.size(), 1u);
}

TEST_F(KeyBoardPanelTest, AClickPlaysAndGoesToTheInsertToolOnlyWhileOneIsOpen)
{
    control<QSpinBox>(KeyBoardPanel::kChannelEdit)->setValue(4);
    QTest::mouseClick(panel.get(), Qt::LeftButton, {}, whiteKey(23));
    ASSERT_EQ(played.size(), 1u);
    const tagAEFORM& note = played[0];
    EXPECT_EQ(note.kind(), AeKind::Note);
    EXPECT_EQ(note.line(), 3);
    EXPECT_EQ(note.noteNumber(), 60);
    EXPECT_EQ(note.velocity(), 80);
    EXPECT_EQ(note.gate(), 480);
    EXPECT_EQ(note.tick(), 0);
    EXPECT_TRUE(posted.empty());

    struct Report {
        int tool;
        int result;
        bool target;
    };
    // The order matters, as each report starts from the state the one before left. Tool 7 reports
    // a closing while the target is open and must change nothing; tool 4 then closes and opens it,
    // which leaves a target for the click below.
    const Report reports[] = {{0, 1, true}, {7, 0, true}, {4, 0, false}, {4, 1, true}};
    for (const Report& r : reports) {
        panel->toolReported(r.tool, r.result);
        EXPECT_EQ(panel->insertTarget(), r.target);
        EXPECT_EQ(control<QCheckBox>(KeyBoardPanel::kInsertDialog)->isChecked(), r.target);
    }
    QTest::mouseClick(panel.get(), Qt::LeftButton, {}, whiteKey(23));
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, 0x0830u);
    EXPECT_EQ(posted[0].wParam, 0u);
    // The three lower bytes carry the note: 0x03 is the line, 0x3C the key 60 and 0x50 the
    // velocity 80. The cast to 32 bits keeps a sign extension of lParam out of the comparison.
    EXPECT_EQ(static_cast<std::uint32_t>(posted[0].lParam), 0xFF033C50u);

    // Off the keyboard a click does nothing.
    QTest::mouseClick(panel.get(), Qt::LeftButton, {}, {2, 2});
    // The two notes are those of the earlier clicks on the key.
    EXPECT_EQ(played.size(), 2u);
}

TEST_F(KeyBoardPanelTest, TheInsertButtonOpensAndClosesTheSheet)
{
    QCheckBox* insert = control<QCheckBox>(KeyBoardPanel::kInsertDialog);
    insert->click();
    insert->click();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].message, 0x082Fu);
    EXPECT_EQ(posted[0].wParam, 0u);
    // The same message serves both ways: lParam is 10 when the button asks for the sheet and 11
    // when it asks to close it.
    EXPECT_EQ(posted[0].lParam, 10);
    EXPECT_EQ(posted[1].lParam, 11);
    // The sheet closed by its own close box clears the check.
    panel->toolReported(0, 1);
    // The box is already clear after the two clicks, so the opening is reported first; otherwise
    // the closing report would have nothing to clear.
    panel->toolReported(0, 0);
    EXPECT_FALSE(insert->isChecked());
}

TEST_F(KeyBoardPanelTest, TypedVelocitiesAreLimited)
{
    QLineEdit* edit = control<QLineEdit>(KeyBoardPanel::kVelocityEdit);
    const std::pair<const char*, int> cases[] = {{"0", 1}, {"200", 127}, {"64", 64}};
    for (const auto& [typed, value] : cases) {
        SCOPED_TRACE(typed);
        // The field has to stay empty here. If the limit were written in at once as 1, typing 64
        // would make 164 and end at 127.
        edit->clear();
        // The limit works while typing: "200" arrives as 2, 20 and 200, and the last keystroke
        // turns the text into 127.
        QTest::keyClicks(edit, typed);
        EXPECT_EQ(panel->velocity(), value);
        EXPECT_EQ(edit->text(), QString::number(value));
        EXPECT_EQ(control<QSlider>(KeyBoardPanel::kVelocitySlider)->value(), value);
    }
    // The other direction: moving the slider has to rewrite the text as well as the velocity.
    control<QSlider>(KeyBoardPanel::kVelocitySlider)->setValue(100);
    EXPECT_EQ(edit->text(), "100");
    EXPECT_EQ(panel->velocity(), 100);
}

TEST_F(KeyBoardPanelTest, SizesAndTheKeysOfTheKeyboard)
{
    for (const KeyBoardSize& size : KeyBoardLayout::kSizes) {
        panel->setKeyboardSize(size.id);
        const gdi::Size client = KeyBoardLayout::clientSize(size);
        EXPECT_EQ(panel->height(), client.cy);
        // The height is exact, but the panel may be wider than the picture.
        EXPECT_GE(panel->width(), client.cx);
    }
    // The size chosen stays for the next opening.
    panel->setKeyboardSize(KeyBoardLayout::kSmall);
    // Built without a size of its own, so what it reports can only be the remembered one. The
    // empty callbacks do no harm, as nothing is played or posted.
    KeyBoardPanel again({}, {});
    EXPECT_EQ(again.keyboardSize(), KeyBoardLayout::kSmall);
    panel->setKeyboardSize(KeyBoardLayout::kMedium);

    // Left, Right and Space on the picture.
    panel->setFocus();
    QTest::keyClick(panel.get(), Qt::Key_Right);
    QTest::keyClick(panel.get(), Qt::Key_Space);
    ASSERT_EQ(played.size(), 1u);
    // From 60 one step to the right is 61. The single note shows that Right moves without playing
    // and Space plays.
    EXPECT_EQ(played[0].noteNumber(), 61);
}

// A screen reader finds the 88 keys as items and the pointed key focused;
// each Left and Right is one event naming the new key, and the note shown
// is named by its value.
TEST_F(KeyBoardPanelTest, EachMoveOnTheKeysIsOneEventNamingTheNewKey)
{
    // The focus is only real in an active window; without it the pointed key could not be reported
    // as focused.
    QApplication::setActiveWindow(panel.get());
    panel->setFocus();
    AccessibleEvents heard;
    struct Step {
        Qt::Key key;
        const char* name;
        const char* shown;
    };
    // The steps build on each other: 60 to 61, back to 60, then 59, where the name changes to the
    // octave below.
    for (const Step& step : {Step{Qt::Key_Right, "61 (C#4)", " 61"}, Step{Qt::Key_Left, "60 (C 4)", " 60"},
             Step{Qt::Key_Left, "59 (B 3)", " 59"}}) {
        heard.clear();
        QTest::keyClick(panel.get(), step.key);
        const auto moves = heard.about(panel.get(), {QAccessible::Focus, QAccessible::NameChanged});
        // Focus and NameChanged are counted together, so a move that raised both would fail here
        // and would be read out twice.
        ASSERT_EQ(moves.size(), 1u) << step.name;
        EXPECT_EQ(moves[0].role, QAccessible::Button);
        EXPECT_EQ(moves[0].name, step.name);
        const auto shown = heard.about(control<QLabel>(KeyBoardPanel::kNoteText), {QAccessible::NameChanged});
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].name, step.shown);
    }
    QAccessibleInterface* keys = QAccessible::queryAccessibleInterface(panel.get());
    ASSERT_NE(keys->focusChild(), nullptr);
    EXPECT_EQ(keys->focusChild()->text(QAccessible::Name), "59 (B 3)");
    EXPECT_TRUE(keys->focusChild()->state().focused);
    // The lowest and the highest key are there, at their places on the picture.
    int keyItems = 0;
    // The keys are drawn, not widgets, so their items have no QObject. That tells them from the
    // panel's real buttons, which share the role.
    for (int i = 0; i < keys->childCount(); ++i)
        if (keys->child(i)->role() == QAccessible::Button && keys->child(i)->object() == nullptr) {
            ++keyItems;
            EXPECT_FALSE(keys->child(i)->rect().isEmpty());
        }
    EXPECT_EQ(keyItems, 88);
}

// Polls every millisecond for at most two seconds and returns false when the time is up. The
// condition runs on the calling thread, so it may deliver the notices itself. The time comes from
// the steady clock, which goes on while a ManualClock stands still.
bool eventually(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST_F(KeyBoardPanelTest, MidiThruOnTheLoopbackPorts)
{
    // The clock and the loopback ports exist before the sequencer is started, and as locals they
    // go only after the clean-up at the end.
    platform::ManualClock clock{1000};
    platform::MidiLoopback loopback;
    // Notices now wait until deliverPendingNotices() is called, so the list below changes only
    // where the test asks for it.
    platform::setManualNoticeDelivery(true);
    ASSERT_EQ(sqx_InitAeStrm(), 0);
    ASSERT_EQ(sqx_InitTimer(1), 0);
    std::vector<std::uint32_t> heard;
    const platform::WindowHandle window =
        platform::registerNoticeWindow([&heard](const platform::Notice& n) { heard.push_back(n.message); });
    panel->setThruNoticeWindow(window);
    // Opens the insert target, without which the thru notices would not be passed on.
    panel->toolReported(0, 1);

    QCheckBox* thru = control<QCheckBox>(KeyBoardPanel::kMidiThru);
    thru->click();
    EXPECT_TRUE(thru->isChecked());
    EXPECT_EQ(sqx_IsMidiThru(), 1);
    // A note-on for the first channel: key 60 at velocity 100.
    const std::vector<unsigned char> noteOn{0x90, 60, 100};
    ASSERT_TRUE(loopback.receive(0, noteOn));
    EXPECT_TRUE(eventually([&] {
        platform::deliverPendingNotices();
        return !heard.empty();
    }));
    EXPECT_EQ(heard.front(), SQX_MSG_THRU_SHORT);

    // Without an insert target the notices go nowhere.
    panel->toolReported(4, 0);
    platform::deliverPendingNotices();
    // Delivers and drops what was still on its way, so that anything heard afterwards comes from
    // the next note.
    heard.clear();
    ASSERT_TRUE(loopback.receive(0, noteOn));
    // That nothing comes cannot be polled for, so the test gives a notice a fixed time to turn up.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    platform::deliverPendingNotices();
    EXPECT_TRUE(heard.empty());

    thru->click();
    EXPECT_FALSE(thru->isChecked());
    EXPECT_EQ(sqx_IsMidiThru(), 0);
    // A new opening shows the sequencer's state.
    sqx_StartThru();
    panel->initialise(false);
    EXPECT_TRUE(thru->isChecked());

    // Undoes the process-wide state: thru and its callback first, then the notices still queued,
    // while delivery is manual. The window is cancelled before the function ends because its
    // handler refers to the local list.
    sqx_StopThru();
    sqx_ReqThruCallback(0);
    sqx_InitAeStrm();
    platform::deliverPendingNotices();
    platform::setManualNoticeDelivery(false);
    platform::cancelNoticeWindow(window);
}

} // namespace
