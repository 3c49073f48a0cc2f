// The play panel: its fields, what a notice redraws, the traffic bars, the
// relative tempo, and the digit displays and bars it draws with.

#include "midiedit/core/MidiViewFixture.h"

#include "libs/dwmms/CMessage.h"
#include "libs/dwmms/MidFunctions.h"
#include "midiedit/tools/CBitmapNum.h"
#include "midiedit/tools/CPlayPanelDlg.h"
#include "midiedit/tools/CProgBar.h"
#include "support/TempSettingsFolder.h"
#include "support/ui/AccessibleEvents.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTest>

namespace {

// Runs the play panel against chosen numbers instead of a playing song. The subclass supplies
// tick, tempo and traffic through the virtual getters, and logs each field or bar the panel
// decides to draw before letting the base class draw it. A test changes those inputs, sends a
// notice and compares the log, which shows what was redrawn as well as its text. The last test
// needs no window and checks the digit layout and the bar painting directly.
class RecordingPanel : public CPlayPanelDlg {
public:
    std::int32_t tick = 0;
    double tempo = 120.0;
    std::array<int, 2> load{0, 0};
    std::vector<std::pair<Field, std::string>> drawn;
    std::vector<std::pair<int, int>> bars;

protected:
    void drawField(Field field, const std::string& text) override
    {
        // Logging comes first, but the base call must stay: the accessible values read in a later
        // test come from the real widgets.
        drawn.emplace_back(field, text);
        CPlayPanelDlg::drawField(field, text);
    }
    void drawTraffic(int port, int percent) override
    {
        bars.emplace_back(port, percent);
        CPlayPanelDlg::drawTraffic(port, percent);
    }
    std::int32_t playTick() const override { return tick; }
    double currentTempo() const override { return tempo; }
    int traffic(int port) const override { return load[static_cast<std::size_t>(port)]; }
};

class PlayPanelTest : public MidiSongTest {
protected:
    TempSettingsFolder settings;
};

// The log is cleared between notices, so each comparison sees only what that one notice drew.
// Opening draws four fields, a position inside the same beat just the offset, and stopping no
// field but both bars.
TEST_F(PlayPanelTest, FieldsFollowThePlayPositionAndRedrawOnlyWhatChanged)
{
    // The signature goes in before OpenBeatMan gets the song; the numbers below rest on 4 beats of
    // 480 ticks, 1920 to a measure.
    addTimeSignature(doc->song, 0, 4, 480);
    doc->measure.OpenBeatMan(&doc->song);
    RecordingPanel panel;
    ASSERT_EQ(panel.toggleWindow(nullptr, &*doc), 1);
    using F = CPlayPanelDlg::Field;
    // Moves the shared measure object to tick 0 so that m_lMeas holds the first measure, and the
    // expected text needs no fixed measure number.
    doc->measure.TickToMeas(0);
    const std::string firstMeasure = CPlayPanelDlg::fieldText(F::Measure, doc->measure.m_lMeas, 0, 0, 0);
    EXPECT_EQ(panel.drawn, (std::vector<std::pair<F, std::string>>{
                               {F::Measure, firstMeasure}, {F::Beat, "   1_"}, {F::Offset, "    0_"},
                               {F::Tempo, " 120.0_"}}));  // the first beat shows as 1
    panel.drawn.clear();
    panel.tick = 120;  // within the same beat
    panel.load = {40, 150};
    panel.onNotice(SongNotice::Position);
    EXPECT_EQ(panel.drawn, (std::vector<std::pair<F, std::string>>{{F::Offset, "  120_"}}));
    // The recorded value is already 100, so the limit is applied before drawTraffic is called, not
    // inside it.
    EXPECT_EQ(panel.bars.back(), std::make_pair(1, 100));  // above 100 shows as 100

    panel.drawn.clear();
    panel.bars.clear();
    panel.onNotice(SongNotice::StopPlay);
    EXPECT_TRUE(panel.drawn.empty());
    EXPECT_EQ(panel.bars, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}}));

    // Tick 2407 lies 487 past the first measure of 1920, hence beat 2 with offset 7. Measure,
    // beat, offset and tempo all differ from what was last drawn, so four fields are expected.
    panel.tick = 480 * 5 + 7;
    panel.tempo = 96.25;
    panel.onNotice(SongNotice::Rewind);
    EXPECT_EQ(panel.drawn.size(), 4u);
    EXPECT_EQ(panel.drawn[1], std::make_pair(F::Beat, std::string("   2_")));
    // 96.25 is cut to one decimal and comes out as 96.2, not 96.3.
    EXPECT_EQ(panel.drawn[3], std::make_pair(F::Tempo, std::string("  96.2_")));
    panel.toggleWindow(nullptr, nullptr);
}

// A screen reader reads each readout by its name with its number as value,
// and hears when the number changes.
TEST_F(PlayPanelTest, ReadoutsGiveTheirNumbersAsValues)
{
    addTimeSignature(doc->song, 0, 4, 480);
    doc->measure.OpenBeatMan(&doc->song);
    RecordingPanel panel;
    ASSERT_EQ(panel.toggleWindow(nullptr, &*doc), 1);
    // Listening starts after the window has opened, so the values drawn on opening are not among
    // the counted changes.
    AccessibleEvents heard;
    panel.tick = 120;
    panel.load = {40, 0};
    panel.onNotice(SongNotice::Position);
    QWidget* offset = panel.window()->findChild<QWidget*>(QStringLiteral("id2337"));
    QWidget* portA = panel.window()->findChild<QWidget*>(QStringLiteral("id2512"));
    ASSERT_TRUE(offset && portA);
    const auto offsetChanges = heard.about(offset, {QAccessible::ValueChanged});
    ASSERT_EQ(offsetChanges.size(), 1u);
    // The spoken value is the bare number, without the padding and the underscore of the drawn
    // text "  120_".
    EXPECT_EQ(offsetChanges[0].value, "120");
    const auto trafficChanges = heard.about(portA, {QAccessible::ValueChanged});
    ASSERT_EQ(trafficChanges.size(), 1u);
    EXPECT_EQ(trafficChanges[0].value, "40");
    QAccessibleInterface* readout = QAccessible::queryAccessibleInterface(offset);
    EXPECT_EQ(readout->text(QAccessible::Name), "Offset");
    ASSERT_NE(readout->valueInterface(), nullptr);
    EXPECT_EQ(readout->valueInterface()->currentValue().toDouble(), 120.0);
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(portA);
    EXPECT_EQ(bar->role(), QAccessible::ProgressBar);
    EXPECT_EQ(bar->valueInterface()->currentValue().toDouble(), 40.0);
    // The same number again is no news.
    heard.clear();
    panel.onNotice(SongNotice::Position);
    EXPECT_TRUE(heard.about(offset, {QAccessible::ValueChanged}).empty());
    panel.toggleWindow(nullptr, nullptr);
}

TEST_F(PlayPanelTest, ResetBringsTheRelativeTempoBack)
{
    RecordingPanel panel;
    ASSERT_EQ(panel.toggleWindow(nullptr, &*doc), 1);
    EXPECT_EQ(panel.relativeTempoText, "1.0000");
    auto* slider = panel.window()->findChild<QSlider*>(QStringLiteral("id2367"));
    ASSERT_NE(slider, nullptr);
    slider->setValue(150);  // twice the tempo
    // The slider's move reaches the panel through an event posted to the window; without this call
    // the text would still be the old one.
    QCoreApplication::sendPostedEvents(panel.window());
    EXPECT_EQ(panel.relativeTempoText, "2.0000");
    QTest::mouseClick(panel.window()->findChild<QPushButton*>(QStringLiteral("id2366")), Qt::LeftButton);
    EXPECT_EQ(panel.relativeTempoText, "1.0000");
    EXPECT_EQ(panel.window()->findChild<QLineEdit*>(QStringLiteral("id2365"))->text(), "1.0000");
    // Without a view the transport buttons say they cannot play.
    EXPECT_FALSE(panel.window()->findChild<QPushButton*>(QStringLiteral("id2329"))->isEnabled());
    EXPECT_FALSE(panel.expanded);
    panel.toggleExpanded();
    EXPECT_TRUE(panel.expanded);
    // isVisibleTo asks whether the slider would show if the window did, so the check does not
    // depend on the window being on screen. The slider was already found while collapsed:
    // expanding reveals it and does not create it.
    EXPECT_TRUE(slider->isVisibleTo(panel.window()));
    panel.toggleWindow(nullptr, nullptr);
    // The relative tempo is set through a free function and outlives the panel, so it is put back
    // to normal for later tests.
    MidSetRelTempo(1.0f);
}

TEST(PlayPanelDrawingTest, DigitsAndBars)
{
    int width = 0;
    const auto glyphs = CBitmapNum::compose("120.5", width);
    EXPECT_EQ(glyphs.size(), 5u);
    // Four digits of 12 and a point of 6 make 54. compose overwrites width on each call, so the
    // results below do not add up.
    EXPECT_EQ(width, 54);  // the point is half a cell
    EXPECT_EQ(glyphs[3].width, 6);
    CBitmapNum::compose("1x2", width);
    EXPECT_EQ(width, 24);  // other characters leave no gap
    CBitmapNum::compose("_ ", width);
    // One full cell of 12 and one half cell of 6.
    EXPECT_EQ(width, 18);

    QImage image(110, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CProgBar bar;
    // With 100 inner pixels one percent is one pixel, and the filled part ends at x = 1 + percent:
    // 101 for 100, 41 for 40.
    bar.rect = QRect(0, 0, 104, 20);  // inner 100 pixels from x 2
    bar.setPercent(painter, 150);
    EXPECT_EQ(bar.percent, 100);
    EXPECT_EQ(image.pixelColor(101, 10), QColor(0, 0, 255));
    bar.setPercent(painter, 40);
    EXPECT_EQ(image.pixelColor(41, 10), QColor(0, 0, 255));   // the part before the new end stays
    EXPECT_EQ(image.pixelColor(42, 10), QColor(192, 192, 192));
    EXPECT_EQ(image.pixelColor(103, 10), QColor(255, 255, 255));  // the margin is left alone
}

} // namespace
