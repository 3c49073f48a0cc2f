// The braille print command: what it checks before a port is opened, the
// serial line set up from the port's settings record and confirmed, the job
// sent to a serial or printer port, and the failures reported once.

#include "app/common/AppSettings.h"
#include "app/common/AppStrings.h"
#include "app/output/Embossing.h"

#include "layout/LayoutStrings.h"
#include "layout/print/BPrinter.h"
#include "model/lines/ScBPrinterLayout.h"
#include "model/score/SharedUtilities.h"
#include "platform/msgbox/DialogResult.h"
#include "platform/ports/EmbosserPort.h"
#include "platform/ports/RecordingPorts.h"
#include "platform/ports/TermiosPorts.h"
#include "platform/strings/StringTable.h"

#include "support/FakeScoreView.h"
#include "support/FixtureDictionary.h"
#include "support/PseudoTerminal.h"
#include "support/RecordingPrompter.h"
#include "support/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

namespace {

using platform::LineControl;
using platform::Parity;
using platform::SerialLineState;
using platform::StopBits;

// Kept apart from the text that follows it: a hex escape takes in every hex digit after it, so
// "\x1bF00" in one literal would be read as a single number too large for a char.
const std::string kEscEsc = "\x1b\x1b";

// Records what the command asks of its view and answers from the public fields, which a test sets
// beforehand. The defaults let a job of one page run to its end. The counters are never reset, so
// they add up over several runs in one test.
class FakeEmbossingView : public EmbossingView {
public:
    explicit FakeEmbossingView(const platform::RecordingPorts& ports) : m_ports(ports) {}

    // Answers whether key inquiry was on and switches it off, so it holds for one command only.
    bool announce(std::string_view japanese, std::string_view english) override
    {
        spoken.push_back(std::string(japanese) + "/" + std::string(english));
        const bool wasOn = keyInquiry;
        keyInquiry = false;
        return wasOn;
    }
    bool checkBeforeEmbossing() override
    {
        ++checks;
        return checkPasses;
    }
    int pageCount() const override { return pages; }
    // The hook runs once the job start has been sent and before the first page, which lets a test
    // change the port in the middle of a job.
    void showProgress(int total) override
    {
        ++progressShown;
        progressTotal = total;
        if (onShowProgress)
            onShowProgress();
    }
    void hideProgress() override { ++progressHidden; }
    // False asks for a stop. The page counted in sent has already gone out by then, so cancelling
    // at 1 still leaves one page on paper.
    bool pagesSent(int sent) override
    {
        sentShown.push_back(sent);
        return sent != cancelAfterPage;
    }
    // Each page is one line of one cell, the page's letter.
    int paint(gdi::DrawContext& dc, const std::function<bool(int)>& afterPage) override
    {
        // The cast to a reference throws std::bad_cast if the command paints to anything but a
        // braille printer.
        auto& printer = dynamic_cast<BPrinter&>(dc);
        for (int page = 0; page < pages; ++page) {
            // Page 0 gives A, page 1 gives B and so on; the cell 'r' ends the line and comes out
            // as "\r\n" in the bytes sent.
            printer.putCell(static_cast<char>('A' + page));
            printer.putCell('r');
            // The callback gets the number of pages done, counted from 1. When it returns false,
            // that same number is returned, so the page just finished is included.
            if (!afterPage(page + 1))
                return page + 1;
        }
        return pages;
    }
    // Notes how many ports had been opened by this moment. Zero proves that the display was
    // stopped before the embosser port was opened.
    void stopBrailleDisplay() override
    {
        ++displayStops;
        portsOpenAtStop = m_ports.record.opened.size();
    }
    void restartBrailleDisplay() override { ++displayRestarts; }

    bool keyInquiry = false;
    bool checkPasses = true;
    int pages = 1;
    // Pages sent count from 1, so -1 never matches and the job is not cancelled.
    int cancelAfterPage = -1;  // the user presses Cancel when this page is shown sent
    int progressTotal = 0;
    std::vector<int> sentShown;
    std::function<void()> onShowProgress;
    std::vector<std::string> spoken;
    int checks = 0;
    int progressShown = 0;
    int progressHidden = 0;
    int displayStops = 0;
    int displayRestarts = 0;
    // Starts at a value other than 0, so a run that never stops the display cannot pass the check
    // for 0 open ports.
    std::size_t portsOpenAtStop = 99;

private:
    const platform::RecordingPorts& m_ports;
};

// Holds a score with an embosser chosen, recording ports and a recording prompter. A test picks
// the embosser with useEmbosser and the port with usePort, queues the answers to the boxes and
// calls run; it then reads the results from ports.record, view and prompter.
class EmbossingTest : public testing::Test {
protected:
    EmbossingTest()
    {
        builder = std::make_unique<ScoreBuilder>(std::vector<int>{0}, &document);
        useEmbosser(4, 1, 32, 22);
        // Differs from the 9600 baud of the serial job test, so the rate found there must come
        // from the settings record.
        ports.initialState.baudRate = 1200;
    }
    // The builder goes first, while the document it was given still exists. The settings are one
    // shared instance, so they are reset to keep a test's port choice out of the next test.
    ~EmbossingTest() override
    {
        builder.reset();
        AppSettings::reset();
    }

    void useEmbosser(int model, int paper, int cells, int lines)
    {
        builder->score().getBPrinterLayout().setLayout(model, paper, cells, lines);
    }
    // Only serial ports have a settings record. The printer port's number, 10, lies outside that
    // array, so for it the setting is ignored. An empty setting leaves the line as the system has
    // it.
    void usePort(int number, SerialPortSetting setting = {})
    {
        AppSettings::instance().embosserPort = number;
        if (number < AppSettings::kSerialPortCount)
            AppSettings::instance().serialPorts[static_cast<std::size_t>(number)] = setting;
    }
    EmbossOutcome run() { return onBraillePrint(view, ports); }
    // Nothing was opened and the display was left alone.
    void expectUntouched() const
    {
        EXPECT_TRUE(ports.record.opened.empty());
        EXPECT_EQ(view.displayStops, 0);
        EXPECT_EQ(view.progressShown, 0);
    }
    // Every job that stopped the display gives it its port back.
    void expectDisplayBack() const
    {
        // These counts cover the whole life of the view, so call this after the first job of a
        // test and before a second one.
        EXPECT_EQ(view.displayStops, 1);
        EXPECT_EQ(view.portsOpenAtStop, 0u);
        EXPECT_EQ(view.displayRestarts, 1);
    }

    FixtureDictionary dictionary;
    FakeScoreView document;
    std::unique_ptr<ScoreBuilder> builder;
    std::shared_ptr<RecordingPrompter> prompter = RecordingPrompter::install();
    platform::RecordingPorts ports;
    // Must stay declared after ports, because members are built in this order and the view keeps a
    // reference to ports.
    FakeEmbossingView view{ports};
};

} // namespace

TEST_F(EmbossingTest, InKeyInquiryTheCommandOnlySpeaks)
{
    view.keyInquiry = true;
    EXPECT_EQ(run(), EmbossOutcome::Inquired);
    EXPECT_EQ(view.spoken, std::vector<std::string>{"点字印刷/print braille"});
    // The command speaks before it checks the score, so an inquiry does not reach the check.
    EXPECT_EQ(view.checks, 0);
    EXPECT_TRUE(prompter->boxes.empty());
    expectUntouched();
}

TEST_F(EmbossingTest, NoEmbosserChosenOrAFailedCheckOpensNothing)
{
    useEmbosser(5, 0, 32, 22);
    EXPECT_EQ(run(), EmbossOutcome::NoEmbosser);
    EXPECT_EQ(prompter->lastText(), app_strings::load(embossing_strings::kNoEmbosser));
    // The choice of embosser is looked at before the score is checked, so the check has not run.
    EXPECT_EQ(view.checks, 0);
    expectUntouched();

    useEmbosser(4, 1, 32, 22);
    view.checkPasses = false;
    EXPECT_EQ(run(), EmbossOutcome::CheckFailed);
    // The one box is still the message about the missing embosser; a failed check adds none of its
    // own from the command.
    EXPECT_EQ(prompter->boxes.size(), 1u);
    expectUntouched();
}

TEST_F(EmbossingTest, ASerialJobSetsTheLineConfirmsItAndSendsTheWholeJob)
{
    // 9600 baud, 8 data bits, even parity, 1 stop bit, hardware flow.
    usePort(2, {4, 5, 2, 1, 2});
    prompter->answers = {platform::IDOK};
    EXPECT_EQ(run(), EmbossOutcome::Sent);

    EXPECT_EQ(ports.record.opened, std::vector<int>{2});
    ASSERT_EQ(ports.record.statesSet.size(), 2u);  // set before the confirmation, and again before the job
    const SerialLineState& line = ports.record.statesSet[0];
    EXPECT_EQ(line.baudRate, 9600);
    EXPECT_EQ(line.byteSize, 8);
    EXPECT_EQ(line.parity, Parity::Even);
    EXPECT_TRUE(line.parityCheck);
    EXPECT_EQ(line.stopBits, StopBits::One);
    EXPECT_TRUE(line.ctsFlow);  // hardware flow control is the RTS/CTS handshake
    EXPECT_EQ(line.rtsControl, LineControl::Handshake);
    // The line set before the job must equal the one the user confirmed.
    EXPECT_EQ(ports.record.statesSet[1], line);
    EXPECT_EQ(ports.record.purges, 1);

    ASSERT_GE(prompter->boxes.size(), 1u);
    EXPECT_EQ(prompter->boxes[0].request.text, serialConfirmation("/dev/ttyS2", line));
    EXPECT_EQ(prompter->boxes[0].request.buttons, platform::MbButtons::OkCancel);
    // The job start is the escape sequence with F00 twice, then comes the page "A\r\n", and the
    // job end is a form feed with the sequence once more.
    EXPECT_EQ(ports.record.written, kEscEsc + "F00" + kEscEsc + "F00" + "A\r\n" + "\f" + kEscEsc + "F00");
    EXPECT_EQ(ports.record.closes, 1);
    EXPECT_EQ(view.progressShown, 1);
    EXPECT_EQ(view.progressHidden, 1);
    expectDisplayBack();
    // The user hears that the job is done.
    ASSERT_EQ(prompter->boxes.size(), 2u);
    EXPECT_EQ(prompter->lastText(), formatMessage(app_strings::load(embossing_strings::kEmbossingDone), {"1"}));
}

// The window shows the pages sent of the pages to send; Cancel stops the job
// after the page that was going out, and the job ends as a whole job does.
TEST_F(EmbossingTest, CancelStopsTheJobCleanlyBetweenPages)
{
    usePort(0);
    view.pages = 3;
    prompter->answers = {platform::IDOK};
    EXPECT_EQ(run(), EmbossOutcome::Sent);
    EXPECT_EQ(view.progressTotal, 3);
    EXPECT_EQ(view.sentShown, (std::vector<int>{1, 2, 3}));
    const std::string start = kEscEsc + "F00" + kEscEsc + "F00";
    const std::string end = "\f" + kEscEsc + "F00";
    EXPECT_EQ(ports.record.written, start + "A\r\nB\r\nC\r\n" + end);
    EXPECT_EQ(prompter->lastText(), formatMessage(app_strings::load(embossing_strings::kEmbossingDone), {"3"}));

    // A fresh record makes the bytes and closes below belong to the second run alone. The view
    // keeps its progress counts, which is why hidden is compared with shown instead of with 1.
    ports.record = {};
    view.sentShown.clear();
    view.cancelAfterPage = 1;
    prompter->answers = {platform::IDOK};
    EXPECT_EQ(run(), EmbossOutcome::Stopped);
    EXPECT_EQ(view.sentShown, std::vector<int>{1});
    // Only page A went out, yet the job end follows it, as it does after a whole job.
    EXPECT_EQ(ports.record.written, start + "A\r\n" + end);
    EXPECT_EQ(ports.record.closes, 1);
    EXPECT_EQ(view.progressHidden, view.progressShown);
    // The message gives the pages sent and the pages there were to send, 1 of 3.
    EXPECT_EQ(prompter->lastText(),
        formatMessage(app_strings::load(embossing_strings::kEmbossingCancelled), {"1", "3"}));
}

TEST_F(EmbossingTest, TheConfirmationShowsThePortAndTheLineAsTheDriverTookIt)
{
    platform::StringTable::setLanguage(platform::UiLanguage::English);
    SerialLineState line;
    line.baudRate = 4800;
    line.byteSize = 7;
    line.parity = Parity::Mark;
    line.stopBits = StopBits::OnePointFive;
    EXPECT_EQ(serialConfirmation("/dev/ttyS9", line),
        "Now you can start braille printing. Check the Braille printer power on, and online.\n"
        "Output Port: /dev/ttyS9\nBaud rate: 4800\nData bit: 7\nParity:  MARK\nStop bit:  1.5\n");
    platform::StringTable::setLanguage(platform::UiLanguage::Japanese);
    // Only parity and stop bits change, so the Japanese text must show the same 4800 baud and 7
    // data bits.
    line.parity = Parity::None;
    line.stopBits = StopBits::Two;
    EXPECT_EQ(serialConfirmation("/dev/ttyS0", line),
        "点字プリンタに出力します。点字プリンタの電源がONで、オンライン状態であることを確認してください\n\n"
        "出力ポート:  /dev/ttyS0\nボーレート: 4800\nデータビット: 7\nパリティ:  NO\nストップビット:  2\n");
}

TEST_F(EmbossingTest, ThePortSettingsRecordChangesOnlyTheFieldsItNames)
{
    // Each expected state starts as a copy of this one, so the comparison also catches a change to
    // a field that the setting leaves alone.
    SerialLineState system;
    system.baudRate = 19200;
    system.byteSize = 7;
    system.parity = Parity::Odd;
    system.parityCheck = true;
    system.stopBits = StopBits::Two;
    system.ctsFlow = true;
    system.rtsControl = LineControl::Handshake;
    system.xonXoffIn = true;
    EXPECT_EQ(applySerialPortSetting(system, {}), system);            // "same as system" everywhere
    EXPECT_EQ(applySerialPortSetting(system, {9, 9, 9, 9, 9}), system);  // indexes outside the lists too

    // The function takes the state by value and edits its own copy, so system stays the same for
    // every row. The lambdas must capture nothing, or they would not convert to a function
    // pointer.
    struct Case {
        SerialPortSetting setting;
        SerialLineState (*expected)(SerialLineState);
    };
    // The settings are list indexes in the order baud, data bits, parity, stop bits, flow, and 0
    // leaves a field alone. Baud 1 is 1200 and 2 is 2400; data bits are the index plus 3, so 1
    // gives 4 and 2 gives 5. Stop index 3 means two stop bits, which system already has, so that
    // row expects only the parity to change.
    const Case cases[] = {
        {{1, 1, 0, 0, 0}, [](SerialLineState s) { s.baudRate = 1200; s.byteSize = 4; return s; }},
        {{2, 2, 3, 1, 0}, [](SerialLineState s) {
             // No parity also turns parity checking off, while the mark, space and even rows keep
             // it on.
             s.baudRate = 2400; s.byteSize = 5; s.parity = Parity::None; s.parityCheck = false;
             s.stopBits = StopBits::One; return s; }},
        {{0, 0, 4, 2, 0}, [](SerialLineState s) { s.parity = Parity::Mark; s.stopBits = StopBits::OnePointFive; return s; }},
        {{0, 0, 5, 3, 0}, [](SerialLineState s) { s.parity = Parity::Space; return s; }},
        {{0, 0, 2, 0, 0}, [](SerialLineState s) { s.parity = Parity::Even; return s; }},
        // no flow control
        {{0, 0, 0, 0, 1}, [](SerialLineState s) {
             // Both control lines are disabled along with the handshake. The XON/XOFF input flag
             // stays as system has it, so it is not touched here.
             s.ctsFlow = false; s.xonXoffOut = false;
             s.dtrControl = s.rtsControl = LineControl::Disable; return s; }},
        // software flow: XON/XOFF on output, the input side as it was
        {{0, 0, 0, 0, 3}, [](SerialLineState s) {
             s.ctsFlow = false; s.xonXoffOut = true;
             s.dtrControl = s.rtsControl = LineControl::Disable; return s; }},
    };
    for (const Case& c : cases) {
        // Packs the five indexes into one number to name a failing row: {2, 2, 3, 1, 0} shows as
        // 22310.
        SCOPED_TRACE(c.setting.baud * 10000 + c.setting.dataBits * 1000 + c.setting.parity * 100
                     + c.setting.stopBits * 10 + c.setting.flowControl);
        EXPECT_EQ(applySerialPortSetting(system, c.setting), c.expected(system));
    }
    // Hardware flow turns the RTS/CTS handshake on, and XON/XOFF off.
    SerialLineState plain;
    // A separate line is needed because system already has the handshake on, so a change there
    // would not show. XON/XOFF on output is switched on first so that turning it off can be seen.
    plain.xonXoffOut = true;
    const SerialLineState hardware = applySerialPortSetting(plain, {0, 0, 0, 0, 2});
    EXPECT_TRUE(hardware.ctsFlow);
    EXPECT_EQ(hardware.rtsControl, LineControl::Handshake);
    EXPECT_FALSE(hardware.xonXoffOut);
}

TEST_F(EmbossingTest, CancellingTheConfirmationClosesThePortAndSendsNothing)
{
    usePort(0);
    prompter->answers = {platform::IDCANCEL};
    EXPECT_EQ(run(), EmbossOutcome::Cancelled);
    // A serial port is already open when the user is asked, since the box shows the line as set.
    // Cancelling therefore has to close it and give the display its port back.
    EXPECT_EQ(ports.record.closes, 1);
    EXPECT_TRUE(ports.record.written.empty());
    EXPECT_EQ(view.progressShown, 0);
    expectDisplayBack();
}

TEST_F(EmbossingTest, APortThatCannotBeOpenedIsReportedWithTheSystemsReason)
{
    usePort(0);
    // Stays in force for every run of this test, so the serial port and the printer port both fail
    // to open.
    ports.openError = EACCES;
    EXPECT_EQ(run(), EmbossOutcome::NotOpened);
    EXPECT_EQ(prompter->lastText(),
        app_strings::load(embossing_strings::kComPortNotOpened) + "\n/dev/ttyS0: Permission denied");
    // Even when the port does not open, the display was stopped first and has to be started again.
    expectDisplayBack();

    // The printer port's message in both languages.
    usePort(platform::EmbosserPort::kPrinterPort);
    const std::pair<platform::UiLanguage, std::string> cases[] = {
        {platform::UiLanguage::Japanese, "プリンタポートが開けません。接続を確認してください。"},
        {platform::UiLanguage::English, "Cannot open the printer port. Check the connection."},
    };
    // The language belongs to the string table and not to this test, so it is noted here and put
    // back after the loop.
    const platform::UiLanguage before = platform::StringTable::language();
    for (const auto& [language, text] : cases) {
        platform::StringTable::setLanguage(language);
        // The printer port is confirmed before it is opened, so the run needs an OK to reach the
        // open that fails.
        prompter->answers = {platform::IDOK};
        EXPECT_EQ(run(), EmbossOutcome::NotOpened);
        EXPECT_EQ(prompter->lastText(), text + "\n/dev/lp0: Permission denied");
    }
    platform::StringTable::setLanguage(before);
}

TEST_F(EmbossingTest, AFailedWriteStopsTheJobAndIsReportedOnce)
{
    useEmbosser(1, 1, 32, 22);  // the plotter: many writes per cell
    usePort(0);
    prompter->answers = {platform::IDOK};
    // The limit counts bytes: exactly 20 are recorded before writing fails, which still falls
    // inside this embosser's job start.
    ports.failWritesAfter = 20;
    EXPECT_EQ(run(), EmbossOutcome::Failed);
    ASSERT_EQ(prompter->boxes.size(), 2u);  // the confirmation, then one report
    const platform::MsgBoxRequest& report = prompter->boxes[1].request;
    EXPECT_EQ(report.caption, "Error");
    EXPECT_NE(report.text.find("/dev/ttyS0: Input/output error"), std::string::npos);
    EXPECT_EQ(ports.record.written.size(), 20u);
    EXPECT_EQ(view.progressShown, 0);  // the job start already failed: no pages went out
    expectDisplayBack();
}

TEST_F(EmbossingTest, AFailureDuringThePagesIsReportedOnceAfterThem)
{
    usePort(0);
    prompter->answers = {platform::IDOK};
    // The job start takes 10 bytes, two escapes and three characters sent twice, so byte 11 is the
    // A and the line end after it fails.
    ports.failWritesAfter = 11;  // the job start, then "A"
    EXPECT_EQ(run(), EmbossOutcome::Failed);
    // The confirmation and one report. The failure does not bring up the message that the job is
    // done as well.
    EXPECT_EQ(prompter->boxes.size(), 2u);
    EXPECT_EQ(ports.record.written, kEscEsc + "F00" + kEscEsc + "F00" + "A");
    EXPECT_EQ(view.progressShown, 1);
    // The progress window has to be hidden after a failure too, or it would stay up over the
    // score.
    EXPECT_EQ(view.progressHidden, 1);
}

TEST_F(EmbossingTest, ThePrinterPortJobIsConfirmedFirstAndRefusesTheEsa721)
{
    useEmbosser(3, 1, 32, 22);
    usePort(platform::EmbosserPort::kPrinterPort);
    prompter->answers = {platform::IDOK};
    EXPECT_EQ(run(), EmbossOutcome::Sent);
    EXPECT_EQ(prompter->boxes[0].request.text,
        formatMessage(app_strings::load(embossing_strings::kConfirmPrinterPort), {"PRINTER_PORT"}));
    EXPECT_EQ(ports.record.opened, std::vector<int>{10});
    // A printer port has no baud rate or parity to set, so no line state may be written.
    EXPECT_TRUE(ports.record.statesSet.empty());
    // With this embosser there is no job start: the page comes first, and the form feed and a
    // closing sequence ending in N follow.
    EXPECT_EQ(ports.record.written, "A\r\n\f" + kEscEsc + "N");
    expectDisplayBack();

    useEmbosser(2, 1, 32, 22);
    ports.record = {};
    prompter->answers = {platform::IDOK};
    // The refusal comes after the confirmation and the opening, so the port still has to be closed
    // although nothing was written.
    EXPECT_EQ(run(), EmbossOutcome::Refused);
    EXPECT_EQ(prompter->lastText(), layout_strings::load(layout_strings::kEsa721OnPrinterPort));
    EXPECT_TRUE(ports.record.written.empty());
    EXPECT_EQ(ports.record.closes, 1);
    EXPECT_EQ(view.progressHidden, view.progressShown);
}

TEST_F(EmbossingTest, APseudoTerminalAsTheSerialPortGetsTheLineOfEachRecordAndTheJob)
{
    // Pairs a settings record with the terminal flags expected after the job. The speed and flags
    // are read back from the terminal itself, not from what the command asked for.
    struct Case {
        SerialPortSetting setting;
        speed_t speed;
        bool parityCheck, twoStopBits, rtsCts, xonXoff;
    };
    // A pseudo-terminal always frames 8 bits without parity, so the job is
    // confirmed and sent with what it took; the rest of each record holds.
    const Case cases[] = {
        {{1, 4, 1, 3, 3}, B1200, true, true, false, true},    // 7 data bits, odd, 2 stop bits, software flow
        {{4, 5, 3, 1, 2}, B9600, false, false, true, false},  // 8 data bits, no parity, 1 stop bit, hardware flow
        {{3, 5, 4, 1, 1}, B4800, true, false, false, false},  // mark parity, no flow control
        {{2, 5, 5, 1, 1}, B2400, true, false, false, false},  // space parity
    };
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ready());
    platform::TermiosPorts serialPorts(pty.table());
    for (const Case& c : cases) {
        // Packs baud, parity and flow into one number: {4, 5, 3, 1, 2} shows as 432.
        SCOPED_TRACE(c.setting.baud * 100 + c.setting.parity * 10 + c.setting.flowControl);
        usePort(0, c.setting);
        prompter->answers = {platform::IDOK};
        // Calls the command directly because run always uses the recording ports, while this test
        // needs real terminal calls.
        ASSERT_EQ(onBraillePrint(view, serialPorts), EmbossOutcome::Sent) << prompter->lastText();
        const termios t = pty.settings();
        EXPECT_EQ(::cfgetospeed(&t), c.speed);
        // INPCK follows the parity setting: on for odd, mark and space, off for none.
        EXPECT_EQ((t.c_iflag & INPCK) != 0, c.parityCheck);
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStopBits);
        EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.rtsCts);
        // IXON is XON/XOFF on output, so only the software flow row expects it.
        EXPECT_EQ((t.c_iflag & IXON) != 0, c.xonXoff);
        // Each row expects exactly one job, so bytes left over from the row before would fail
        // here.
        EXPECT_EQ(pty.received(), kEscEsc + "F00" + kEscEsc + "F00" + "A\r\n" + "\f" + kEscEsc + "F00");
    }
}

TEST_F(EmbossingTest, AnEmbosserThatGoesAwayIsReportedAsAFailure)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ready());
    platform::TermiosPorts serialPorts(pty.table());
    usePort(0);
    prompter->answers = {platform::IDOK};
    // The hook holds a reference to pty, which must therefore live until the command returns. With
    // the other end closed, writing the first page fails.
    view.onShowProgress = [&] { pty.closePeer(); };  // after the job start went out
    EXPECT_EQ(onBraillePrint(view, serialPorts), EmbossOutcome::Failed);
    // The confirmation, then one report that names the terminal's own path and the system's
    // reason.
    ASSERT_EQ(prompter->boxes.size(), 2u);
    EXPECT_NE(prompter->lastText().find(pty.path() + ": Input/output error"), std::string::npos)
        << prompter->lastText();
}
