// The braille display: the device table and formats, the line shown with the
// part and measure numbers, the window following the caret, keys and routing,
// and starting against a display that is there, absent or refusing.

#include "app/common/AppSettings.h"
#include "app/common/AppStrings.h"
#include "app/voice/DeviceNotices.h"
#include "app/voice/Pin.h"
#include "model/lines/CaretMan.h"
#include "platform/brldisplay/BrailleDisplay.h"
#include "platform/profile/Profile.h"
#include "platform/msgbox/DialogResult.h"

#include "model/lines/ScBPrinterLayout.h"
#include "support/FakeScoreView.h"
#include "support/FixtureDictionary.h"
#include "support/RecordingBrailleDisplay.h"
#include "support/RecordingPrompter.h"
#include "support/ScoreBuilder.h"
#include "support/TempSettingsFolder.h"

#include <gtest/gtest.h>

namespace {

using platform::BrailleKey;
using platform::BrailleOpenResult;

constexpr std::string_view kFortyCells = "ブレイルノート40A";
constexpr std::uint8_t kDigitZero = 76;
// 128 is 0x80, dot 1 alone, in the display's own dot order rather than that of the dictionary
// index.
constexpr std::uint8_t kDigitOne = 128;

// Keeps keystrokes and refocus calls apart, so a test can tell a key passed on to the view from a
// routing key that only moved the caret.
class RecordingKeyTarget : public PinKeyTarget {
public:
    void sendKeyStroke(Key key) override { keys.push_back(key); }
    void refocus() override { ++refocuses; }
    std::vector<Key> keys;
    int refocuses = 0;
};

// One part; line 1 holds 60 one-cell notes, line 2 five.
class PinTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A message told in an earlier test would otherwise stay silent here, and the test for the
        // absent display would find no box.
        device_notices::forgetTold();
        builder = std::make_unique<ScoreBuilder>(std::vector<int>{0}, &view);
        ScoreBuilder::Codes longLine(60, codes::note(0, 3));
        longLine.push_back(codes::LineChange);
        ScoreBuilder::Codes shortLine(5, codes::note(1, 3));
        shortLine.push_back(codes::LineChange);
        // The measures must be in place before layout(), and the layout made before the view takes
        // it over in the next step.
        builder->measure({longLine}).measure({shortLine}).layout();
        view.relayout(builder->score());
        pin.setKeyTarget(&target);
    }
    // Releases the builder ahead of the other members. Left to member order, pin and caret would
    // be destroyed before it.
    void TearDown() override { builder.reset(); }

    void startForty()
    {
        pin.start(&caret, "9600", 1, std::string(kFortyCells), 5, 1);
        ASSERT_EQ(pin.started, 1);
    }
    // The view shows the caret line after every placement.
    void moveCaret(int line, int column)
    {
        ASSERT_TRUE(caret.moveTo(line, column));
        pin.displayCaretLine();
    }
    // Returns a reference, so the fallback is static. Its 80 empty cells let a test that indexes
    // the line go on to plain failures when nothing was written.
    const std::vector<std::uint8_t>& lastLine() const
    {
        EXPECT_FALSE(display->lines.empty());
        static const std::vector<std::uint8_t> kNone(80, 0);
        return display->lines.empty() ? kNone : display->lines.back();
    }

    TempSettingsFolder settingsFolder;
    std::shared_ptr<RecordingPrompter> prompter = RecordingPrompter::install();
    std::shared_ptr<RecordingBrailleDisplay> display = RecordingBrailleDisplay::install();
    FixtureDictionary dictionary;
    // Lines of 80 cells, so one line is wider than the display; the test
    // listener puts the embosser settings back afterwards.
    int cellsPerLine = currentBPrinterSettings().cells = 80;
    FakeScoreView view;
    std::unique_ptr<ScoreBuilder> builder;
    CaretMan caret;
    RecordingKeyTarget target;
    // Declared after the caret and the key target that it is given pointers to, and therefore
    // destroyed before them.
    Pin pin;
};

TEST(PinTables, DeviceTableSpeedsAndDots)
{
    ASSERT_EQ(Pin::deviceTable().size(), 15u);
    EXPECT_EQ(Pin::deviceTable()[2].deviceName, "ブレイルノート46C/46D");
    EXPECT_EQ(Pin::deviceTable()[14].cells, 32);

    // A speed missing from the table, such as 14400 or the empty string, gets index 3, the same as
    // 9600.
    const std::pair<const char*, int> speeds[] = {
        {"1200", 0}, {"9600", 3}, {"14400", 3}, {"115200", 7}, {"230400", 8}, {"", 3}};
    for (const auto& [speed, index] : speeds)
        EXPECT_EQ(Pin::baudRateIndex(speed), index) << speed;

    // dots 1-2-3 are index bits 3-5, dots 4-5-6 bits 0-2
    EXPECT_EQ(Pin::toDeviceDots(8), 0x80);          // dot 1
    // Worked through: 8 is bit 3, dot 1, giving 0x80; 1 and 2 are dots 4 and 5, giving 0x0C;
    // together 0x8C.
    EXPECT_EQ(Pin::toDeviceDots(8 | 1 | 2), 0x8C);  // dots 1, 4, 5
    EXPECT_EQ(Pin::toDeviceDots(63), 0xEE);         // all six
    EXPECT_EQ(Pin::toDeviceDots(64), 0);            // a line end shows nothing
    EXPECT_EQ(Pin::toDeviceDots(-1), 0xEE);         // an unknown character: all six

    EXPECT_EQ(platform::BrailleDisplay::deviceToBrlapiDots(0x80), 0x01);
    // 0x11 and 0xEE share no bit and fill the byte between them, so the tests below mask with 0xEE
    // for the text dots and with 0x11 for the caret.
    EXPECT_EQ(platform::BrailleDisplay::deviceToBrlapiDots(0x11), 0xC0); // caret dots 7 and 8
}

TEST(PinTables, KeyDecodersByLayout)
{
    struct Case {
        int layout;
        std::vector<std::uint8_t> data;
        int result;
        int routing;
    };
    // The cases for layouts 0 and 1 pass a single byte of key bits. Those for layouts 2 to 4 pass
    // two, where the first tells what the second means: in layout 2, {0, 2} is the key Up but {1,
    // 7} is routing cell 7.
    const Case cases[] = {
        {0, {0}, PinKeyDecoder::kNone, 0},
        {0, {8 | 2}, PinKeyDecoder::kLeft, 0},
        {0, {4}, PinKeyDecoder::kRight, 0},
        {1, {4 | 1}, PinKeyDecoder::kNone, 0}, // 4 comes before 1 and means nothing
        {1, {0x10}, PinKeyDecoder::kRight, 0},
        {2, {0, 2}, PinKeyDecoder::kUp, 0},
        {3, {0, 0x20}, PinKeyDecoder::kEnter, 0},
        {2, {1, 7}, PinKeyDecoder::kNone, 7},
        {4, {2, 8}, PinKeyDecoder::kRight, 0},
        {4, {4, 12}, PinKeyDecoder::kNone, 12},
        {4, {1, 1}, PinKeyDecoder::kNone, 0},
    };
    for (const Case& c : cases) {
        PinKeyDecoder decoder{c.layout};
        // Starts at -1 so that an expected 0 proves the decoder wrote the value itself, even when
        // no routing key was pressed.
        int routing = -1;
        EXPECT_EQ(decoder.decode(c.data, routing), c.result) << "layout " << c.layout;
        EXPECT_EQ(routing, c.routing) << "layout " << c.layout;
    }
}

TEST_F(PinTest, FortyCellsShowTextThenPartAndMeasureNumbers)
{
    startForty();
    // The width is the distance from the first to the last text cell: text fills cells 0 to 32,
    // cell 33 is blank, 34 and 35 hold the part, 36 is blank, and 37 to 39 hold the measure, 40 in
    // all.
    EXPECT_EQ(pin.windowWidth, 32);
    moveCaret(1, 3);
    ASSERT_FALSE(display->lines.empty());
    const std::vector<std::uint8_t>& cells = lastLine();
    ASSERT_EQ(cells.size(), 40u);
    for (int i = 0; i <= 32; ++i)
        EXPECT_NE(cells[i] & 0xEE, 0) << "cell " << i;
    EXPECT_EQ(cells[3] & 0x11, 0x11); // the caret cell
    EXPECT_EQ(cells[2] & 0x11, cells[4] & 0x11);
    EXPECT_EQ(cells[33], 0);
    EXPECT_EQ(cells[34], kDigitZero);
    EXPECT_EQ(cells[35], kDigitOne);
    EXPECT_EQ(cells[36], 0);
    EXPECT_EQ(cells[37], kDigitZero);
    EXPECT_EQ(cells[38], kDigitZero);
    EXPECT_EQ(cells[39], kDigitOne);
}

TEST_F(PinTest, ShortLineLeavesTheCellsBeforeTheNumbersEmpty)
{
    startForty();
    moveCaret(2, 0);
    const std::vector<std::uint8_t>& cells = lastLine();
    // The five notes take cells 0 to 4. From cell 6 up to the part number nothing may remain of a
    // longer line.
    for (int i = 6; i <= 33; ++i)
        EXPECT_EQ(cells[i], 0) << "cell " << i;
    EXPECT_EQ(cells[39], 128 | 64); // measure 2
}

TEST_F(PinTest, WindowFollowsTheCaretWithTheMargin)
{
    startForty();
    moveCaret(1, 40);
    // Column 40 plus the margin of 5 gives the end, 45, and 45 less the width of 32 gives the
    // start, 13. The caret is then drawn in cell 40 - 13 = 27.
    EXPECT_EQ(pin.windowStart, 13);
    EXPECT_EQ(pin.windowEnd, 45);
    EXPECT_EQ(lastLine()[40 - 13] & 0x11, 0x11);
    moveCaret(1, 3);
    // Column 3 less the margin would lie before the line, so the window stops at 0.
    EXPECT_EQ(pin.windowStart, 0);
    EXPECT_EQ(pin.windowEnd, 32);
}

TEST_F(PinTest, KeysReachTheViewAndRoutingMovesTheCaret)
{
    startForty();
    moveCaret(1, 3);
    display->press({BrailleKey::Command::Up, 0});
    display->press({BrailleKey::Command::Enter, 0});
    EXPECT_EQ(target.keys, (std::vector<PinKeyTarget::Key>{PinKeyTarget::Key::Up, PinKeyTarget::Key::Return}));

    display->press({BrailleKey::Command::Route, 3}); // the caret's own cell
    EXPECT_EQ(caret.getColumn(), 3);
    EXPECT_EQ(target.refocuses, 0);
    // The window starts at 0 here, so cell 10 is also column 10. A real move gives the focus back
    // to the view once.
    display->press({BrailleKey::Command::Route, 10});
    EXPECT_EQ(caret.getColumn(), 10);
    EXPECT_EQ(target.refocuses, 1);

    pin.onKey(std::vector<std::uint8_t>{0, 4}); // layout 1 of this model: 4 is no key
    pin.keysOn = 0;
    display->press({BrailleKey::Command::Down, 0});
    // With keysOn at 0 the Down key is dropped, and the two keys from before remain the only ones.
    EXPECT_EQ(target.keys.size(), 2u);
}

TEST_F(PinTest, AbsentDisplayIsToldOnceAndKeepsTheSwitch)
{
    platform::Profile::WriteProfileString("Settings", "PinOn", "1");
    display->openResults = {BrailleOpenResult::NoDisplay, BrailleOpenResult::NoDisplay};
    pin.start(&caret, "9600", 1, std::string(kFortyCells), 0, 1);
    EXPECT_EQ(pin.started, 0);
    // A margin of 0 passed to start() is replaced by 5.
    EXPECT_EQ(pin.margin, 5);
    ASSERT_EQ(prompter->boxes.size(), 1u);
    EXPECT_EQ(prompter->lastText(), app_strings::load(app_strings::kDisplayNotReached));
    EXPECT_EQ(platform::Profile::GetProfileString("Settings", "PinOn", ""), "1");
    moveCaret(1, 3);
    // Moving the caret still asks for the line to be shown, but nothing is sent while no display
    // is started.
    EXPECT_TRUE(display->lines.empty());
    // A later start (another score opened) says nothing more.
    pin.start(&caret, "9600", 1, std::string(kFortyCells), 0, 1);
    EXPECT_EQ(prompter->boxes.size(), 1u);
}

TEST_F(PinTest, RefusingDisplayIsTriedTwiceThenReportedAndSwitchedOff)
{
    display->openResults = {BrailleOpenResult::Failed, BrailleOpenResult::Failed};
    pin.start(&caret, "9600", 2, std::string(kFortyCells), 5, 1);
    EXPECT_EQ(pin.started, 0);
    EXPECT_EQ(display->requests.size(), 2u);
    // The caller counts ports from 1 and the request from 0, so port 2 is asked for as 1.
    EXPECT_EQ(display->requests[0].port, 1);
    ASSERT_EQ(prompter->boxes.size(), 1u);
    EXPECT_NE(prompter->lastText().find("KBDC MESSAGE"), std::string::npos);
    // Unlike an absent display, a refusing one is switched off both in the stored profile and in
    // the settings in memory.
    EXPECT_EQ(platform::Profile::GetProfileString("Settings", "PinOn", ""), "0");
    EXPECT_EQ(AppSettings::instance().pinOn, 0);
}

TEST_F(PinTest, UnknownModelNamesNoDeviceAndUsesSixteenCells)
{
    pin.start(&caret, "19200", 1, "no such model", 5, 1);
    ASSERT_EQ(display->requests.size(), 1u);
    EXPECT_EQ(display->requests[0].deviceName, "");
    EXPECT_EQ(display->requests[0].baudIndex, 4);
    // With no table entry to give a size, 16 cells are assumed; the speed is still looked up,
    // 19200 being index 4.
    EXPECT_EQ(pin.cells, 16);
    EXPECT_EQ(platform::Profile::GetProfileString("Settings", "PinOn", ""), "1");
}

TEST_F(PinTest, SizeReportedByTheDisplayWins)
{
    // Has to be set before the start, which takes the size from the display in place of the 40
    // cells in the table.
    display->reportedCells = 20;
    startForty();
    EXPECT_EQ(pin.cells, 20);
    moveCaret(1, 0);
    EXPECT_EQ(lastLine().size(), 20u);
}

} // namespace
