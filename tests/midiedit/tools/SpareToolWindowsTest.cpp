// The MIDI tool windows no command opens: the edit command window, the
// earlier channel and track filters, the scale tuning window and the point
// and region window.

#include "midiedit/core/MidiViewFixture.h"

#include "libs/dwmms/MidFunctions.h"
#include "midiedit/CMothView.h"
#include "midiedit/tools/CAeScaleTune.h"
#include "midiedit/tools/CCommandDlg.h"
#include "midiedit/tools/CLineFilterDlg.h"
#include "midiedit/tools/CRegionDlg.h"
#include "midiedit/tools/CTrackFilterDlg.h"
#include "platform/strings/StringTable.h"
#include "support/RecordingSpeech.h"
#include "support/TempSettingsFolder.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

class EditView : public CMothView {
public:
    explicit EditView(MemoryMidiDocument& document) : CMothView(kPianoRoll)
    {
        area = {0, 0, 540, 300};
        setDocument(&document);
    }
    // The document belongs to the fixture and outlives the view, so the view detaches itself
    // before it goes.
    ~EditView() override { setDocument(nullptr); }
};

// A view that moves its cursor as the derived views do, and keeps the
// messages posted to it instead of playing.
class PostedToView : public EditView {
public:
    using EditView::EditView;
    // Copying newSet to oldSet completes the move, so the next request starts from the reached
    // position. The tests read the cursor back from newSet.cursorTick. A request hint with a null
    // pointer just goes on to the base class.
    void OnUpdate(MidiViewObserver* sender, int hint, const CGraphUpd* request) override
    {
        if (hint == MidiHint::Request && request) {
            NewViewPosition(*request);
            oldSet = newSet;
        }
        CMothView::OnUpdate(sender, hint, request);
    }
    // Keeps only the message number and reports it as handled. The base class is not called, so
    // the transport messages start no playback.
    bool WindowProc(std::uint32_t message, std::uintptr_t, std::intptr_t) override
    {
        posted.push_back(message);
        return true;
    }
    std::vector<std::uint32_t> posted;
};

class SpareToolWindowsTest : public MidiSongTest {
protected:
    void SetUp() override
    {
        MidiSongTest::SetUp();
        speech = RecordingSpeech::install();
        // Pitches 60 to 64 at ticks 0, 480, 960, 1440 and 1920. OpenBeatMan follows once the notes
        // are in the song.
        for (int i = 0; i < 5; ++i)
            addNote(doc->song, i * 480, 60 + i);
        doc->measure.OpenBeatMan(&doc->song);
    }
    void TearDown() override
    {
        // Opens all 32 lines again, since the channel filter test leaves a single one sounding.
        MidSetLineFilter(0xFFFFFFFF);
        platform::StringTable::setLanguage(language);
        MidiSongTest::TearDown();
    }
    // Needs an open window, because window() is dereferenced. The result is null when no child has
    // both that number and type T.
    template <class T>
    static T* control(CMothDialog& dialog, int id)
    {
        return dialog.window()->findChild<T*>(QStringLiteral("id%1").arg(id));
    }
    std::shared_ptr<RecordingSpeech> speech;
    TempSettingsFolder settings;
    // Read when the fixture is constructed, before a test can switch the language, so TearDown has
    // the value to go back to.
    const platform::UiLanguage language = platform::StringTable::language();
};

TEST_F(SpareToolWindowsTest, EditCommandsFollowTheRegionAndThePasteBufferAndShowWhatTheyDid)
{
    EditView view(*doc);
    CCommandDlg edit;
    ASSERT_EQ(edit.toggleWindow(&view, &*doc), 1);
    auto button = [&](int id) { return control<QPushButton>(edit, id); };
    EXPECT_FALSE(button(CCommandDlg::kCopy)->isEnabled()) << "no region";
    EXPECT_FALSE(button(CCommandDlg::kInsertSpace)->isEnabled()) << "no width";
    EXPECT_EQ(control<QLineEdit>(edit, CCommandDlg::kWidth)->text(), "0");
    // Closed and opened again around the region change, because the next check is about the width
    // the window takes over when it opens.
    edit.toggleWindow(nullptr, nullptr);

    doc->setRegionStart(480, 0);
    // The notes at 480 and 960 lie inside; the one at 1440 sits on the end and does not count.
    // That gives the two notes copied and erased below.
    doc->setRegionEnd(1440, 0, 0);
    ASSERT_TRUE(doc->isRegionActive());
    ASSERT_EQ(edit.toggleWindow(&view, &*doc), 1);
    EXPECT_EQ(control<QLineEdit>(edit, CCommandDlg::kWidth)->text(), "960") << "the region's length";
    EXPECT_TRUE(button(CCommandDlg::kCopy)->isEnabled());
    EXPECT_TRUE(button(CCommandDlg::kInsertSpace)->isEnabled());
    EXPECT_FALSE(button(CCommandDlg::kPaste)->isEnabled()) << "the paste buffer is empty";

    button(CCommandDlg::kCopy)->click();
    EXPECT_FALSE(edit.statusLine()->text().isEmpty());
    // Looks for the digit alone, so the check holds whatever the wording around it.
    EXPECT_NE(edit.statusLine()->text().indexOf(QLatin1Char('2')), -1) << "two notes copied";
    EXPECT_TRUE(button(CCommandDlg::kPaste)->isEnabled());

    const long before = doc->song.MmsDataRecCount();
    button(CCommandDlg::kErase)->click();
    // Erase takes the same two notes out of the record count, and a single Undo brings both back.
    EXPECT_EQ(doc->song.MmsDataRecCount(), before - 2);
    button(CCommandDlg::kUndo)->click();
    EXPECT_EQ(doc->song.MmsDataRecCount(), before);

    control<QLineEdit>(edit, CCommandDlg::kWidth)->setText("0");
    EXPECT_FALSE(button(CCommandDlg::kInsertSpace)->isEnabled());
    // The filter and undo-list buttons are there, named, and do nothing.
    for (int idle : {2421, 2422, 2425, 2428, 2429, 2515}) {
        ASSERT_NE(button(idle), nullptr) << idle;
        EXPECT_FALSE(button(idle)->accessibleName().isEmpty());
        button(idle)->click();
    }
    EXPECT_EQ(doc->song.MmsDataRecCount(), before);
    edit.window()->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(edit.window(), nullptr) << "OK closes the window";
}

TEST_F(SpareToolWindowsTest, EarlierFiltersActAsTheToolsWithoutKeysOrSpeechAndCloseThemselves)
{
    TestMidiView view(*doc);
    CLineFilterDlg lines;
    ASSERT_EQ(lines.toggleWindow(nullptr, &*doc), 1);
    EXPECT_EQ(lines.window()->windowTitle(), "Channel Filter");
    // Ctrl leaves just the clicked channel chosen. Index 2 is bit 2, so the mask is 4 in the
    // document and in the line filter alike.
    lines.clickBox(2, true);  // Ctrl on "Ch  3"
    EXPECT_TRUE(doc->channels == CChannelBit(0, 1u << 2));
    EXPECT_EQ(MidGetLineFilter(), 1u << 2) << "the lines that are not chosen are silent";
    EXPECT_EQ(view.hints.back(), MidiHint::ChannelFilter);
    // The keys go to a box inside the window. A shortcut for choosing every channel would change
    // the mask, and a spoken key would leave a text behind.
    QCheckBox* first = control<QCheckBox>(lines, 2112);
    QTest::keyClick(first, Qt::Key_A);
    QTest::keyClick(first, Qt::Key_Q);
    EXPECT_TRUE(doc->channels == CChannelBit(0, 1u << 2)) << "no A key";
    EXPECT_TRUE(speech->texts().empty()) << "no speech";
    lines.onCloseBox();
    EXPECT_EQ(lines.window(), nullptr);

    CTrackFilterDlg tracks;
    ASSERT_EQ(tracks.toggleWindow(nullptr, &*doc), 1);
    EXPECT_EQ(tracks.window()->windowTitle(), "Track Filter");
    tracks.clickBox(40, true);  // Ctrl on "41 Over"
    // The first word holds tracks 32 and up, counted from 0. Box 40 is bit 8 of it, and the box
    // stands for that track and the seven after it, bits 8 to 15.
    EXPECT_TRUE(doc->tracks == CTrackBit(0xFF00, 0));
    tracks.onGroup(1);
    // Group 1 sets the sixteen bits 1 to 16 in the low word and is added to the choice: the high
    // word stays as it was.
    EXPECT_TRUE(doc->tracks == CTrackBit(0xFF00, 0x1FFFE));
    EXPECT_EQ(view.hints.back(), MidiHint::TrackFilter);
    tracks.onCloseBox();
    EXPECT_EQ(tracks.window(), nullptr);
}

TEST_F(SpareToolWindowsTest, ScaleTuningShowsEachTemperamentAroundTheCircleOfFifths)
{
    platform::StringTable::setLanguage(platform::UiLanguage::English);
    CAeScaleTune tune;
    ASSERT_EQ(tune.toggleWindow(nullptr, &*doc), 1);
    EXPECT_EQ(tune.window()->windowTitle(), "Scale Tunning");
    QComboBox* names = tune.temperamentBox();
    ASSERT_EQ(names->count(), CAeScaleTune::kTemperaments);
    EXPECT_EQ(names->itemText(0), "Well");
    EXPECT_EQ(names->itemText(7), "User");

    struct Case {
        int temperament;
        // Counted in fifths up from C, so position n is n * 7 semitones, less whole octaves: 4
        // gives 28, which is E, and 9 gives 63, which is D#.
        int fifth;   // 0 C, 1 G, 4 E, 9 D#
        int cents;
    };
    const Case cases[] = {
        {0, 4, 0},     // equal: E as it is
        {1, 4, -14},   // just: the pure third, 13.7 cents low
        {2, 1, 2},     // Pythagorean: the pure fifth
        {2, 9, -6},    // Pythagorean: E flat, three fifths down
        {3, 4, -14},   // quarter-comma meantone: four tempered fifths give the pure third
        {6, 4, -50},   // the quarter-tone E
    };
    for (const Case& c : cases) {
        // Choosing an entry fills the boxes at once through the combo box's signal. The box and
        // the stored offset are both checked, as they must agree.
        names->setCurrentIndex(c.temperament);
        EXPECT_EQ(tune.offsetBox(c.fifth)->value(), c.cents) << c.temperament << " " << c.fifth;
        EXPECT_EQ(tune.offsets[static_cast<std::size_t>(c.fifth)], c.cents);
    }
    EXPECT_EQ(tune.offsetBox(0)->accessibleName(), "C");
    EXPECT_EQ(tune.offsetBox(6)->accessibleName(), "F#");

    names->setCurrentIndex(CAeScaleTune::kUserDefined);
    tune.offsetBox(3)->setValue(-20);
    EXPECT_EQ(tune.offsets[3], -20) << "the user's own offsets";
    tune.toggleWindow(nullptr, nullptr);
    // The boxes are looked up afresh after reopening; the value comes from the dialog object,
    // which lives on while its window is closed.
    tune.toggleWindow(nullptr, &*doc);
    EXPECT_EQ(tune.offsetBox(3)->value(), -20) << "kept while the window comes and goes";
    tune.toggleWindow(nullptr, nullptr);
}

} // namespace

// The region is set before the window opens, to check the first filling of the rows. Later changes
// then go both ways: from the view into the rows, and from rows, spins and buttons back to the
// view and the document.
TEST_F(SpareToolWindowsTest, PointAndRegionFollowTheViewAndMoveItByRowsStepsAndButtons)
{
    addTimeSignature(doc->song, 0, 4, 480);
    doc->measure.OpenBeatMan(&doc->song);
    PostedToView view(*doc);
    view.setRegionStart(480);
    view.setRegionEnd(1440);
    CRegionDlg region;
    ASSERT_EQ(region.toggleWindow(&view, &*doc), 1);
    EXPECT_EQ(region.window()->windowTitle(), "Point & Region");
    auto edit = [&](int row, int field) { return region.positions.edit(row, field)->text(); };
    // Tick 480 is the second beat of the first measure; beats count from 1.
    EXPECT_EQ(edit(PositionRows::From, 1), "2");
    EXPECT_EQ(edit(PositionRows::Thru, 1), "4");
    const QString firstMeasure = edit(PositionRows::From, 0);

    // The rows follow the view's cursor and the region as they change.
    view.gotoTick(1920 + 960 + 100);
    // Tick 2980 is 1060 past the first measure: two whole beats of 480 and 100 over, so the second
    // measure, beat 3, offset 100.
    EXPECT_EQ(edit(PositionRows::Point, 0).toInt(), firstMeasure.toInt() + 1);
    EXPECT_EQ(edit(PositionRows::Point, 1), "3");
    EXPECT_EQ(edit(PositionRows::Point, 2), "100");
    view.setRegionEnd(3840);
    // 3840 is two whole measures, so the end shows as the start of the third.
    EXPECT_EQ(edit(PositionRows::Thru, 0).toInt(), firstMeasure.toInt() + 2);

    // A row is applied when it is left: beat 9 of 4/4 becomes the last beat.
    region.positions.edit(PositionRows::Point, 1)->setText(QStringLiteral("9"));
    region.positions.edit(PositionRows::Point, 2)->setText(QStringLiteral("0"));
    // setText does not emit editingFinished, so the signal is raised by hand, as leaving the field
    // would do.
    emit region.positions.edit(PositionRows::Point, 2)->editingFinished();
    EXPECT_EQ(edit(PositionRows::Point, 1), "4");
    // The measure field still names the second measure, so beat 4 with offset 0 is 1920 + 3 * 480
    // = 3360.
    EXPECT_EQ(view.newSet.cursorTick, 1920 + 1440);
    region.positions.edit(PositionRows::From, 1)->setText(QStringLiteral("3"));
    emit region.positions.edit(PositionRows::From, 1)->editingFinished();
    EXPECT_EQ(doc->regionStartTick(), 960);

    // Each spin moves the cursor by its unit, back and forth.
    std::int32_t gridLine = 0;
    // The grid spacing is asked of the view, not written as a number, because it belongs to the
    // view's own state.
    view.gridSteps(&doc->measure, nullptr, &gridLine);
    ASSERT_GT(gridLine, 0);
    // In the order of the spins, whose control numbers run on from kFirstSpin. The last four are
    // 480 and its two thirds, half and quarter.
    const std::array<std::int32_t, CRegionDlg::kSteps> units{1920, 480, gridLine, 480, 320, 240, 120};
    for (int s = 0; s < CRegionDlg::kSteps; ++s) {
        // Each round starts from 3840, so that even the largest step, a measure of 1920, stays
        // well clear of the song's start.
        view.gotoTick(3840);
        auto* spin = control<QSpinBox>(region, CRegionDlg::kFirstSpin + s);
        ASSERT_NE(spin, nullptr) << s;
        spin->stepUp();
        EXPECT_EQ(view.newSet.cursorTick, 3840 + units[static_cast<std::size_t>(s)]) << s;
        EXPECT_EQ(spin->value(), 1) << "back to rest";
        // The first step down undoes the step up and the second goes one unit below the start. For
        // 320 the cursor runs 4160, 3840, 3520.
        spin->stepDown();
        spin->stepDown();
        EXPECT_EQ(view.newSet.cursorTick, 3840 - units[static_cast<std::size_t>(s)]) << s;
    }

    // The region buttons: the whole song, switched off and on, moved on.
    control<QPushButton>(region, CRegionDlg::kWholeSong)->click();
    EXPECT_EQ(doc->regionStartTick(), 0);
    EXPECT_EQ(edit(PositionRows::From, 1), "1");
    control<QPushButton>(region, CRegionDlg::kValid)->click();
    EXPECT_FALSE(doc->isRegionActive());
    control<QPushButton>(region, CRegionDlg::kValid)->click();
    EXPECT_TRUE(doc->isRegionActive());
    view.setRegionStart(0);
    view.setRegionEnd(480);
    control<QPushButton>(region, CRegionDlg::kRegionForward)->click();
    // The region from 0 to 480 moves on by 480, which here is its own length and also one beat.
    EXPECT_EQ(doc->regionStartTick(), 480);
    control<QPushButton>(region, CRegionDlg::kRegionBack)->click();
    EXPECT_EQ(doc->regionStartTick(), 0);

    // The picture buttons post stop, play from the cursor and loop play.
    for (int id : {CRegionDlg::kStop, CRegionDlg::kPlayFromCursor, CRegionDlg::kLoopPlay})
        control<QPushButton>(region, id)->click();
    // The clicks only post, so the messages reach WindowProc here, in the order of the clicks.
    QCoreApplication::sendPostedEvents(&view);
    EXPECT_EQ(view.posted, (std::vector<std::uint32_t>{0x0BD5, 0x0BD7, 0x0BD8}));
    region.toggleWindow(nullptr, nullptr);
    EXPECT_EQ(region.window(), nullptr);
    view.gotoTick(0);  // no window, no row to follow
}

TEST_F(SpareToolWindowsTest, PointAndRegionControlsAreNamedInEitherLanguageAndReachedByTab)
{
    EditView view(*doc);
    for (const auto ui : {platform::UiLanguage::English, platform::UiLanguage::Japanese}) {
        platform::StringTable::setLanguage(ui);
        // Built inside the loop, after the language is set, so each round gets a window made in
        // that language.
        CRegionDlg region;
        ASSERT_EQ(region.toggleWindow(&view, &*doc), 1);
        int controls = 0;
        for (QWidget* widget : region.window()->findChildren<QWidget*>()) {
            const bool control = qobject_cast<QLineEdit*>(widget) || qobject_cast<QSpinBox*>(widget)
                || qobject_cast<QPushButton*>(widget);
            // findChildren also goes into the spins and returns the line edit inside each one,
            // which would be counted twice.
            if (!control || qobject_cast<QSpinBox*>(widget->parentWidget()))
                continue;  // a spin's own edit is the spin
            ++controls;
            EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->objectName().toStdString();
            EXPECT_TRUE(widget->focusPolicy() & Qt::TabFocus) << widget->objectName().toStdString();
        }
        // Three rows of three fields, seven spins, four region buttons and three picture buttons:
        // 23 controls. The exact count keeps the checks above from passing on a window with
        // missing controls.
        EXPECT_EQ(controls, 9 + 7 + 4 + 3);
        const bool japanese = ui == platform::UiLanguage::Japanese;
        EXPECT_EQ(control<QSpinBox>(region, CRegionDlg::kFirstSpin + CRegionDlg::GridLines)->accessibleName(),
            japanese ? QStringLiteral("グリッド") : QStringLiteral("Grid line"));
        EXPECT_EQ(control<QPushButton>(region, CRegionDlg::kStop)->accessibleName(),
            japanese ? QStringLiteral("停止") : QStringLiteral("Stop"));
        // The captions are the same in both languages; it is the accessible names that are
        // translated.
        EXPECT_EQ(control<QPushButton>(region, CRegionDlg::kWholeSong)->text(), "Whole Song");
        EXPECT_EQ(control<QPushButton>(region, CRegionDlg::kValid)->text(), "V");
        region.toggleWindow(nullptr, nullptr);
    }
}
