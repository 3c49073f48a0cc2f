// The channel, track and event filter windows: what a click, Ctrl+click and
// the buttons make of the document's filters, what plays, and what Q speaks.

#include "midiedit/core/MidiViewFixture.h"

#include "libs/dwmms/MidFunctions.h"
#include "midiedit/tools/CChFilterDlg.h"
#include "midiedit/tools/CEvFilterDlg.h"
#include "midiedit/tools/CTrkFilterDlg.h"
#include "support/RecordingSpeech.h"
#include "support/TempSettingsFolder.h"

#include <QCheckBox>
#include <QTest>

namespace {

// Drives the three filter windows by their own methods and by key presses, with a test view
// attached to the same document. A click changes the dialog's filter, the filter goes into the
// document, and the view receives a hint naming the kind of filter. The channel filter also sets
// the MIDI line filter, which outlives a dialog and is therefore opened again after each test. The
// summaries are static functions and are checked without a window.
class FilterDialogsTest : public MidiSongTest {
protected:
    void SetUp() override
    {
        MidiSongTest::SetUp();
        speech = RecordingSpeech::install();
    }
    void TearDown() override
    {
        // Lets all 32 lines through again; otherwise a later test would start with the lines this
        // one muted.
        MidSetLineFilter(0xFFFFFFFF);
        MidiSongTest::TearDown();
    }
    std::shared_ptr<RecordingSpeech> speech;
    TempSettingsFolder settings;
};

TEST_F(FilterDialogsTest, ChannelFilterDecidesWhatShowsAndWhatPlays)
{
    TestMidiView view(*doc);
    CChFilterDlg dialog;
    ASSERT_EQ(dialog.toggleWindow(nullptr, &*doc), 1);
    // Controls carry the object name "id" plus their number, so 2114 is looked up as "id2114".
    auto box = [&](int id) { return dialog.window()->findChild<QCheckBox*>(QStringLiteral("id%1").arg(id)); };
    EXPECT_TRUE(box(2114)->isChecked());

    // Boxes count from 0, so box 2 is channel 3 and bit 1u << 2. With Ctrl the box becomes the
    // only one chosen.
    dialog.clickBox(2, true);  // Ctrl on "Ch  3"
    EXPECT_TRUE(doc->channels == CChannelBit(0, 1u << 2));
    EXPECT_EQ(MidGetLineFilter(), 1u << 2);
    EXPECT_EQ(view.hints.back(), MidiHint::ChannelFilter);
    EXPECT_FALSE(box(2112)->isChecked());
    EXPECT_EQ(box(2114)->text(), "Ch  3");

    // The first word of CChannelBit holds the ports' control bits and the second the 32 channels;
    // box 32 is thus bit 0 of the first word.
    dialog.clickBox(32, true);  // Ctrl on "A:Cont": no line sounds
    EXPECT_TRUE(doc->channels == CChannelBit(1, 0));
    EXPECT_EQ(MidGetLineFilter(), 0u);

    // "A Port" completes an incomplete port, then clears it.
    dialog.filter = CChannelBit(0, 0xFFFF);
    // All 16 channels of port A are set but its control bit is not, so the port counts as
    // incomplete and the first press fills it.
    dialog.onPort(false);
    EXPECT_TRUE(doc->channels == ChannelBit_AllA);
    dialog.onPort(false);
    EXPECT_TRUE(doc->channels == CChannelBit(0, 0));

    box(2117)->setChecked(true);  // a plain click reads every box
    dialog.clickBox(5, false);
    EXPECT_TRUE(doc->channels == CChannelBit(0, 1u << 5));

    QTest::keyClick(box(2112), Qt::Key_A);
    EXPECT_TRUE(doc->channels == ChannelBit_All);
    QTest::keyClick(box(2112), Qt::Key_Q);
    EXPECT_EQ(speech->lastText(), "全てのチャンネルが選択されています");
    QTest::keyClick(box(2112), Qt::Key_I);
    EXPECT_TRUE(doc->channels == CChannelBit(0, 0));
    dialog.toggleWindow(nullptr, nullptr);
}

TEST_F(FilterDialogsTest, ChannelSummaries)
{
    std::string allNumbers;
    for (int n = 1; n <= 32; ++n)
        allNumbers += std::to_string(n) + " ";
    const std::pair<CChannelBit, std::string> cases[] = {
        {ChannelBit_All, "全てのチャンネルが選択されています"},
        {CChannelBit(0, 0), "いずれのチャンネルも選択されていません"},
        {CChannelBit(0, 0xFFFFFFFF), allNumbers},  // neither port complete without its control bit
        {CChannelBit(1, 0xFFFF), "全てのAポート "},
        {CChannelBit(3, 0x00010005), "Aポートコントロール 1 3 Bポートコントロール 17 "},
    };
    for (const auto& [filter, text] : cases)
        EXPECT_EQ(CChFilterDlg::summary(filter), text);
}

TEST_F(FilterDialogsTest, TrackFilterGroupsAndSummaries)
{
    TestMidiView view(*doc);
    CTrkFilterDlg dialog;
    ASSERT_EQ(dialog.toggleWindow(nullptr, &*doc), 1);
    // The last box stands for eight tracks at once, bits 8 to 15 of the first word, hence 0xFF00.
    dialog.clickBox(40, true);  // Ctrl on "41 Over"
    EXPECT_TRUE(doc->tracks == CTrackBit(0xFF00, 0));
    EXPECT_EQ(view.hints.back(), MidiHint::TrackFilter);
    // Group 1 covers bits 1 to 16 (0x1FFFE) and leaves the other tracks alone; pressed again when
    // full, it clears just those bits.
    dialog.onGroup(1);  // 2 - 17
    EXPECT_TRUE(doc->tracks == CTrackBit(0xFF00, 0x1FFFE));
    dialog.onGroup(1);
    EXPECT_TRUE(doc->tracks == CTrackBit(0xFF00, 0));
    dialog.toggleWindow(nullptr, nullptr);

    // The first word starts at track 33, so 0x1 | 0x80 gives 33 and 40. A full group is spoken as
    // a range: 0x1FFFF is track 1 and then 2 to 17.
    const std::pair<CTrackBit, std::string> cases[] = {
        {CTrackBit(0, (1u << 1) | (1u << 4)), "2 5 トラック "},
        {CTrackBit(0, 0), "いずれのトラックも選択されていません"},
        {TrackBit_All, "全てのトラックが選択されています"},
        {CTrackBit(0, 0x1FFFF), "1 2から17 トラック "},
        {CTrackBit(0x1 | 0x80 | 0xFF00, 0), "33 40 41 トラック "},
        {CTrackBit(0xFFFE, 0x1), "1 34から41 トラック "},
    };
    for (const auto& [filter, text] : cases)
        EXPECT_EQ(CTrkFilterDlg::summary(filter), text);
}

TEST_F(FilterDialogsTest, EventFilterReachesTheDocumentAndTheViews)
{
    TestMidiView view(*doc);
    // Starts from the notes alone, so the two presses of onMeta can be seen to add the meta events
    // and take them away without touching the notes.
    doc->events = EventBit_Note;
    CEvFilterDlg dialog;
    ASSERT_EQ(dialog.toggleWindow(nullptr, &*doc), 1);
    auto box = [&](int id) { return dialog.window()->findChild<QCheckBox*>(QStringLiteral("id%1").arg(id)); };
    EXPECT_TRUE(box(1966)->isChecked());
    EXPECT_FALSE(box(1992)->isChecked());
    dialog.onMeta();
    EXPECT_TRUE((doc->events & EventBit_Meta) == EventBit_Meta);
    EXPECT_TRUE(box(1992)->isChecked());  // Tempo follows
    EXPECT_EQ(view.hints.back(), MidiHint::EventFilter);
    dialog.onMeta();
    EXPECT_TRUE(doc->events == EventBit_Note);
    // Ctrl replaces the whole filter, so the notes drop out too.
    dialog.clickBox(26, true);  // Ctrl on "Volume"
    EXPECT_TRUE(doc->events == EventBit_Volume);

    // The views' own event filter reaches the document too.
    view.setEventFilter(EventBit_Tempo);
    EXPECT_TRUE(doc->events == EventBit_Tempo);
    EXPECT_EQ(view.hints.back(), MidiHint::EventFilter);
    dialog.toggleWindow(nullptr, nullptr);
}

} // namespace
