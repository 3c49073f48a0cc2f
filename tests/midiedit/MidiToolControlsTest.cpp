// The MIDI port dialog, the line colour dialog and the tempo slider.

#include "midiedit/CLineColDlg.h"
#include "midiedit/CMidiPortDlg.h"
#include "midiedit/CTempoSlider.h"
#include "midiedit/MidiMessageEvent.h"
#include "midiedit/core/CGraphUpd.h"
#include "midiedit/core/CUsrColor.h"
#include "midiedit/core/MidiPortTable.h"
#include "midiedit/core/ScrollCodes.h"
#include "platform/strings/StringTable.h"
#include "support/MemoryMidiDocument.h"
#include "support/SongStore.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <optional>

namespace {

// Tests three small tools through their widgets: the port dialog writes its choice to the shared
// MidiPortTable, the colour dialog edits the shared colour table and tells the document's views,
// and the tempo slider posts its position to its parent. Device names and the language are set for
// the whole process, so each port test supplies its own names and holds the language with a guard.
// The guard's destructor takes the setting away again even when an assertion leaves the test
// early.
struct LanguageGuard {
    explicit LanguageGuard(platform::UiLanguage language) { platform::StringTable::setLanguage(language); }
    ~LanguageGuard() { platform::StringTable::setLanguage(std::nullopt); }
};

TEST(MidiPortDlgTest, ListsOfferNoneTheMapperAndTheDevices)
{
    useMidiDeviceNames([] { return MidiDeviceNames{{"Keys"}, {"Synth"}}; });
    LanguageGuard english(platform::UiLanguage::English);
    CMidiPortDlg dialog;
    QComboBox* outputA = dialog.list(CMidiPortDlg::kOutputA);
    ASSERT_NE(outputA, nullptr);
    // The three entries are none, the mapper and the one device. The input list has no mapper and
    // so one entry fewer.
    EXPECT_EQ(outputA->count(), 3);
    EXPECT_EQ(outputA->currentText(), "MIDI Mapper");  // the mapper until something is chosen
    EXPECT_EQ(dialog.list(CMidiPortDlg::kInputA)->count(), 2);  // "(なし)" and the device
    EXPECT_EQ(dialog.list(CMidiPortDlg::kOutputB)->currentText(), QString::fromUtf8("(なし)"));
    EXPECT_TRUE(dialog.list(CMidiPortDlg::kOutputB)->isEnabled());

    // Entry 2 is the first device, as two fixed entries come before it; accept() therefore stores
    // the device number 0.
    dialog.list(CMidiPortDlg::kOutputA)->setCurrentIndex(2);
    dialog.list(CMidiPortDlg::kInputA)->setCurrentIndex(-1);  // nothing selected
    dialog.accept();
    const MidiPortTable& table = MidiPortTable::instance();
    EXPECT_EQ(table.ids[MidiPortTable::OutputA], 0);
    EXPECT_EQ(table.names[MidiPortTable::OutputA], "Synth");
    // A list with nothing selected is stored as -1, while the untouched output B stores the id of
    // its "none" entry.
    EXPECT_EQ(table.ids[MidiPortTable::InputA], -1);
    EXPECT_EQ(table.ids[MidiPortTable::OutputB], MidiPortId::None);
    EXPECT_EQ(table.names[MidiPortTable::OutputB], "(なし)");
}

TEST(MidiPortDlgTest, TheJapaneseDialogOffersPortAOnly)
{
    useMidiDeviceNames([] { return MidiDeviceNames{{}, {"Synth"}}; });
    LanguageGuard japanese(platform::UiLanguage::Japanese);
    CMidiPortDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("MIDIポート"));
    EXPECT_FALSE(dialog.list(CMidiPortDlg::kOutputB)->isEnabled());
    EXPECT_FALSE(dialog.list(CMidiPortDlg::kInputB)->isEnabled());
    EXPECT_TRUE(dialog.list(CMidiPortDlg::kOutputA)->isEnabled());
}

class LineColDlgTest : public testing::Test {
protected:
    void SetUp() override
    {
        store.emplace("LineColDlgTest");
        ASSERT_TRUE(store->available());
        doc.emplace();
        // The recorder is a member of the fixture, and TearDown drops the document first, so the
        // hub never outlives its observer.
        doc->hub.attach(recorder);
    }
    void TearDown() override
    {
        doc.reset();
        store.reset();
    }
    struct Recorder : MidiViewObserver {
        void OnUpdate(MidiViewObserver*, int hint, const CGraphUpd*) override { hints.push_back(hint); }
        std::vector<int> hints;
    } recorder;
    std::optional<ScopedSongStore> store;
    std::optional<MemoryMidiDocument> doc;
};

TEST_F(LineColDlgTest, ScrollingChangesTheSharedTableAndCancelPutsItBack)
{
    // auto makes a copy. A reference would follow the edits, and the comparison after the cancel
    // would always hold.
    const auto before = CUsrColor::table();
    CLineColDlg dialog(*doc);
    EXPECT_TRUE(dialog.lineButton(0)->isChecked());
    dialog.lineButton(2)->click();  // line 2: (0, 128, 255)
    EXPECT_EQ(dialog.selectedLine(), 2);
    EXPECT_FALSE(dialog.lineButton(0)->isChecked());
    EXPECT_EQ(dialog.componentBar(1)->value(), 128);
    struct Step {
        int component, code;
        int expected;
    };
    // Each step starts from the value the last one left: green goes from 128 to 64 and back to
    // 128, blue from 255 to 255, then 224, then 0.
    const Step steps[] = {
        {0, ScrollCode::LineLeft, 0},     // not below 0
        {0, ScrollCode::LineRight, 1},
        {1, ScrollCode::PageLeft, 64},    // 128 is not above 128
        {1, ScrollCode::PageRight, 128},
        {2, ScrollCode::PageRight, 255},  // 255 is not below 224
        {2, ScrollCode::PageLeft, 224},
        {2, ScrollCode::Left, 0},
    };
    for (const Step& s : steps) {
        dialog.scrollComponent(s.component, s.code);
        // Read through a fresh CUsrColor, which shows that scrolling writes to the shared table at
        // once and not just to the dialog.
        const gdi::Color color = CUsrColor().lineColor(2);
        const int value = s.component == 0 ? gdi::redOf(color) : s.component == 1 ? gdi::greenOf(color) : gdi::blueOf(color);
        EXPECT_EQ(value, s.expected) << s.component << " " << s.code;
    }
    dialog.update();
    // A single hint after seven scrolls: the views hear nothing until update() is called.
    EXPECT_EQ(recorder.hints, (std::vector<int>{MidiHint::ContentsChanged}));
    dialog.reject();
    EXPECT_EQ(CUsrColor::table(), before);
    // Cancelling tells the views once more, since they may have drawn the colours that were just
    // taken back.
    EXPECT_EQ(recorder.hints.size(), 2u);
}

// Every control a keyboard user reaches has a name for the screen reader.
void expectNamedControls(QWidget& dialog)
{
    int controls = 0;
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        // Disabled controls and those Tab does not reach are left out, as the keyboard user never
        // lands on them.
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled())
            continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(accessible, nullptr);
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << w->metaObject()->className();
        ++controls;
    }
    // Without a lower bound a dialog with no reachable controls would pass, the loop having
    // checked nothing.
    EXPECT_GT(controls, 3);
}

TEST_F(LineColDlgTest, EveryControlIsNamed)
{
    useMidiDeviceNames([] { return MidiDeviceNames{{"Keys"}, {"Synth"}}; });
    CMidiPortDlg ports;
    expectNamedControls(ports);
    CLineColDlg colours(*doc);
    expectNamedControls(colours);
}

// A page step goes to the nearest fixed value strictly beyond the present one. From 225 that is
// 224, but from 224 it is already 192; from 200 upwards it is 224. The ends are 0 and 255.
TEST(LineColDlgPaging, StepsBetweenFixedValues)
{
    EXPECT_EQ(CLineColDlg::pageLeft(225), 224);
    EXPECT_EQ(CLineColDlg::pageLeft(224), 192);
    EXPECT_EQ(CLineColDlg::pageLeft(64), 0);
    EXPECT_EQ(CLineColDlg::pageRight(0), 64);
    EXPECT_EQ(CLineColDlg::pageRight(200), 224);
    EXPECT_EQ(CLineColDlg::pageRight(224), 255);
}

TEST(TempoSliderTest, PositionsMapToTempoFactors)
{
    // Every 50 positions double the factor, with a straight line between: 125 lies halfway from
    // 1.0 to 2.0 and gives 1.5. Positions outside 0 to 200 take the factor of the nearer end.
    const std::pair<int, double> cases[] = {
        {0, 0.25}, {25, 0.375}, {50, 0.5}, {75, 0.75}, {100, 1.0}, {125, 1.5}, {150, 2.0}, {175, 3.0}, {200, 4.0},
        {-3, 0.25}, {230, 4.0}};
    for (const auto& [position, factor] : cases)
        EXPECT_DOUBLE_EQ(CTempoSlider::tempoFactorOf(position), factor) << position;
}

TEST(TempoSliderTest, AChangedPositionIsPostedToTheParent)
{
    struct Panel : QWidget {
        bool event(QEvent* e) override
        {
            if (e->type() == MidiMessageEvent::eventType()) {
                const auto* m = static_cast<MidiMessageEvent*>(e);
                received.emplace_back(m->message, m->wParam);
                return true;
            }
            return QWidget::event(e);
        }
        std::vector<std::pair<std::uint32_t, std::uintptr_t>> received;
    } panel;
    // The panel is the parent and deletes the slider, so the plain pointer needs no delete.
    auto* slider = new CTempoSlider(&panel);
    slider->initTempo();
    EXPECT_EQ(slider->value(), 100);
    EXPECT_DOUBLE_EQ(slider->tempoFactor(), 1.0);
    panel.resize(300, 40);
    slider->resize(300, 30);
    QTest::mouseMove(slider, QPoint(150, 15));  // no change: nothing posted
    QCoreApplication::processEvents();
    EXPECT_TRUE(panel.received.empty());
    slider->setValue(125);
    slider->reportPosition();
    // The second report finds the position already posted, so just one message may arrive.
    slider->reportPosition();
    // The message is posted, so the panel receives it only when the queue is worked off here.
    QCoreApplication::processEvents();
    ASSERT_EQ(panel.received.size(), 1u);
    EXPECT_EQ(panel.received[0], (std::pair<std::uint32_t, std::uintptr_t>{CTempoSlider::kPositionMessage, 125}));
}

} // namespace
