/*
 * Runs a braille print job from the command to its final message. onBraillePrint checks that an
 * embosser is chosen and that the score passes, then takes the serial or the printer port way.
 * Both open a port, wrap it in a PortStream for the printer object, let the view paint the pages
 * into it and report the end once. Scope objects pause the braille display and show the progress
 * window, so each early return restores them. The EmbossOutcome tells the caller where the job
 * ended.
 */
#include "app/output/Embossing.h"

#include "app/common/AppStrings.h"
#include "app/common/ApplicationShell.h"

#include "layout/print/BrailleOutputStream.h"
#include "layout/print/EmbosserCommands.h"
#include "layout/print/ParallelBPrinter.h"
#include "layout/print/SerialBPrinter.h"
#include "model/lines/ScBPrinterLayout.h"
#include "model/score/CurrentScore.h"
#include "model/score/Score.h"
#include "model/score/SharedUtilities.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/ports/EmbosserPort.h"
#include "platform/strings/StringTable.h"

#include <array>
#include <string>

namespace embossing_strings {
namespace {

// The numbers choose the arguments, not their place in the sentence: kEmbossingCancelled takes the
// pages sent as %1 and the total as %2, and the Japanese text names %2 first.
constexpr std::array<platform::StringEntry, 12> kStrings{{
    {kNoEmbosser, "点字プリンタが未定です。ファイルメニューの点字印刷の設定で指定してください。",
     "Choose Braille printer."},
    {kComPortNotOpened, "印刷できません。指定のCOMポートを開けません。", "Cannot print Braille. Cannot open the COM port."},
    {kConfirmPort,
     "点字プリンタに出力します。点字プリンタの電源がONで、オンライン状態であることを確認してください\n\n出力ポート:  %1\n",
     "Now you can start braille printing. Check the Braille printer power on, and online.\nOutput Port: %1\n"},
    {kConfirmBaud, "ボーレート: %1\n", "Baud rate: %1\n"},
    {kConfirmDataBits, "データビット: %1\n", "Data bit: %1\n"},
    {kConfirmParity, "パリティ: %1\n", "Parity: %1\n"},
    {kConfirmStopBits, "ストップビット: %1\n", "Stop bit: %1\n"},
    {kConfirmPrinterPort,
     "点字プリンタに出力します。点字プリンタの電源がONで、オンライン状態であることを確認してください\n\n出力ポート:  %1\n",
     "Now you can start braille printing. Check the Braille printer power on, and online.\nOutput Port: %1\n"},
    {kPrinterPortNotOpened, "プリンタポートが開けません。接続を確認してください。",
     "Cannot open the printer port. Check the connection."},
    {kEmbossingStopped, "点字プリンタへの出力を中止しました。最後まで出力されていません。\n%1",
     "Braille printing stopped before the end: the embosser did not receive everything.\n%1"},
    {kEmbossingDone, "点字プリンタへの出力が終わりました。出力したページ数: %1",
     "Braille printing is done. Pages sent: %1"},
    {kEmbossingCancelled, "点字プリンタへの出力を中止しました。%2ページ中%1ページまで出力しました。",
     "Braille printing was cancelled after page %1 of %2."},
}};

} // namespace

void registerStrings()
{
    platform::StringTable::registerStrings(kStrings);
}

} // namespace embossing_strings

namespace {

using namespace embossing_strings;
using platform::LineControl;
using platform::Parity;
using platform::SerialLineState;
using platform::StopBits;

constexpr std::string_view kPrinterPortName = "PRINTER_PORT";
constexpr std::string_view kErrorCaption = "Error";

// The lists of the port settings dialog, from index 1 on.
constexpr int kBaudRates[] = {1200, 2400, 4800, 9600};
constexpr int kDataBits[] = {4, 5, 6, 7, 8};
constexpr StopBits kStopBits[] = {StopBits::One, StopBits::OnePointFive, StopBits::Two};
// These two name lists are indexed from 0 by the enum values in serialConfirmation, not by the
// dialog's index, so their order must follow Parity and StopBits.
constexpr std::string_view kParityNames[] = {" NO", " ODD", " EVEN", " MARK", " SPACE"};
constexpr std::string_view kStopBitNames[] = {" 1", " 1.5", " 2"};

// Turns a stored index, counted from 1, into an entry: 4 in kBaudRates gives 9600, while 0 or 5
// gives null. Callers take null as "leave the port's value as it is".
template <typename T, std::size_t N>
const T* listEntry(const T (&list)[N], int index)
{
    return index >= 1 && index <= static_cast<int>(N) ? &list[index - 1] : nullptr;
}

std::string text(int id, std::string_view value)
{
    return formatMessage(app_strings::load(id), {value});
}

// The port a job writes to, as a braille printer sees it.
class PortStream : public BrailleOutputStream {
public:
    // Keeps a reference, so the port must outlive the stream.
    explicit PortStream(platform::EmbosserPort& port) : m_port(port) {}
    bool write(std::string_view bytes) override { return m_port.write(bytes); }
    std::string failureReason() const override { return m_port.failure().reason; }

private:
    platform::EmbosserPort& m_port;
};

// The braille display has its port back when the job ends, however it ends.
class DisplayPause {
public:
    explicit DisplayPause(EmbossingView& view) : m_view(view) { m_view.stopBrailleDisplay(); }
    ~DisplayPause() { m_view.restartBrailleDisplay(); }
    DisplayPause(const DisplayPause&) = delete;
    DisplayPause& operator=(const DisplayPause&) = delete;

private:
    EmbossingView& m_view;
};

class ProgressShown {
public:
    // Lives inside sendPages, so the window is hidden before the closing message of the job
    // appears.
    ProgressShown(EmbossingView& view, int pages) : m_view(view) { m_view.showProgress(pages); }
    ~ProgressShown() { m_view.hideProgress(); }
    ProgressShown(const ProgressShown&) = delete;
    ProgressShown& operator=(const ProgressShown&) = delete;

private:
    EmbossingView& m_view;
};

bool confirmed(const std::string& message)
{
    // Whatever the answer, if it is not OK the job does not go on.
    return platform::MsgBox::show(message, platform::MbButtons::OkCancel, platform::MbIcon::Information)
        == platform::IDOK;
}

void reportNotOpened(int id, const platform::PortFailure& failure)
{
    platform::MsgBox::show(app_strings::load(id) + "\n" + failure.reason);
}

// One report of a job that stopped, with the system's reason.
EmbossOutcome reportStopped(const BPrinter& printer)
{
    platform::MsgBox::show(text(kEmbossingStopped, printer.failureReason()), kErrorCaption, platform::MbButtons::Ok,
        platform::MbIcon::Information);
    return EmbossOutcome::Failed;
}

// How far a job's pages went.
struct PagesSent {
    int sent = 0;
    bool stopped = false;  // by the user's Cancel
};

// Sends the pages with the window of the pages sent shown; the user's Cancel
// stops the job after the page that is going out, so that the embosser ends
// on a whole page.
PagesSent sendPages(EmbossingView& view, BPrinter& printer)
{
    const int pages = view.pageCount();
    ProgressShown progress(view, pages);
    PagesSent result;
    result.sent = view.paint(printer, [&](int sent) {
        // Cancel is asked for only while pages remain. With 3 pages the view is asked after 1 and
        // 2 but not after 3, so a job that is complete cannot be marked as stopped.
        result.stopped = sent < pages && !view.pagesSent(sent);
        // False asks the view to paint no further page, either for the user's Cancel or because
        // the printer has failed.
        return !result.stopped && !printer.failed();
    });
    // Brings the window to the final count, which the callback leaves out for the last page. The
    // answer is ignored because nothing is left to cancel.
    if (!result.stopped)
        view.pagesSent(result.sent);
    return result;
}

// The end of a job whose pages were painted: the user hears that it is done,
// that it was stopped, or why it failed.
EmbossOutcome reportEnd(EmbossingView& view, const BPrinter& printer, const PagesSent& pages)
{
    // Failure is tested before Cancel, so a job with both is reported with the reason of the
    // failure.
    if (printer.failed())
        return reportStopped(printer);
    if (pages.stopped) {
        platform::MsgBox::show(formatMessage(app_strings::load(kEmbossingCancelled),
            {std::to_string(pages.sent), std::to_string(view.pageCount())}));
        return EmbossOutcome::Stopped;
    }
    platform::MsgBox::show(text(kEmbossingDone, std::to_string(pages.sent)), platform::MbButtons::Ok,
        platform::MbIcon::Information);
    return EmbossOutcome::Sent;
}

// The port is opened before the user is asked, because the confirmation shows the line settings
// read from it. The order is open, configure, confirm, purge, print.
EmbossOutcome embossSerial(EmbossingView& view, platform::PortBackend& ports, int portNumber,
    const ScBPrinterLayout& layout)
{
    // Declared before the port, so it is destroyed after it: the display restarts only when the
    // port object is gone. It has to be paused before the port is opened.
    DisplayPause display(view);
    platform::EmbosserPort port;
    if (!port.open(ports, portNumber)) {
        reportNotOpened(kComPortNotOpened, port.failure());
        return EmbossOutcome::NotOpened;
    }
    SerialLineState state;
    const SerialPortSetting setting = AppSettings::instance().serialPorts[static_cast<std::size_t>(portNumber)];
    // Set, then read back, so that the confirmation shows what the driver took.
    if (!port.getState(state) || !port.setState(applySerialPortSetting(state, setting)) || !port.getState(state)) {
        reportNotOpened(kComPortNotOpened, port.failure());
        return EmbossOutcome::NotOpened;
    }
    if (!confirmed(serialConfirmation(port.path(), state)))
        return EmbossOutcome::Cancelled;
    // The confirmed state is applied once more after the purge, so the job starts with the values
    // the user has just seen.
    if (!port.purge() || !port.setState(state)) {
        reportNotOpened(kComPortNotOpened, port.failure());
        return EmbossOutcome::NotOpened;
    }
    // Declared before the printer, which is given a pointer to it, so that the stream is destroyed
    // later than its user.
    PortStream stream(port);
    SerialBPrinter printer;
    printer.setPort(&stream);
    if (!printer.openPort(&layout))
        return reportStopped(printer);
    const PagesSent pages = sendPages(view, printer);
    // Closed before the report, because reportEnd asks the printer whether it failed and so judges
    // its state after closing.
    printer.close();
    return reportEnd(view, printer, pages);
}

EmbossOutcome embossParallel(EmbossingView& view, platform::PortBackend& ports, const ScBPrinterLayout& layout)
{
    // No line settings are shown here, so the question can come before the port is opened, and a
    // Cancel leaves the braille display running.
    if (!confirmed(text(kConfirmPrinterPort, kPrinterPortName)))
        return EmbossOutcome::Cancelled;
    DisplayPause display(view);
    platform::EmbosserPort port;
    if (!port.open(ports, platform::EmbosserPort::kPrinterPort)) {
        reportNotOpened(kPrinterPortNotOpened, port.failure());
        return EmbossOutcome::NotOpened;
    }
    PortStream stream(port);
    ParallelBPrinter printer;
    // Opening can be turned down without a failure of the printer; that ends as Refused, with no
    // message from here.
    if (!printer.openStream(&stream, &layout))
        return printer.failed() ? reportStopped(printer) : EmbossOutcome::Refused;
    const PagesSent pages = sendPages(view, printer);
    printer.close();
    return reportEnd(view, printer, pages);
}

} // namespace

// Received NUL bytes are never dropped by the line here, so there is no
// null-stripping switch to turn off.
SerialLineState applySerialPortSetting(SerialLineState state, const SerialPortSetting& setting)
{
    // An index outside a list leaves that field of the given state as it was.
    if (const int* baud = listEntry(kBaudRates, setting.baud))
        state.baudRate = *baud;
    if (const int* bits = listEntry(kDataBits, setting.dataBits))
        state.byteSize = *bits;
    // This is the order of the dialog, which differs from that of kParityNames: setting 1 is Odd
    // and 3 is None. The parity check is switched off only for None.
    static constexpr Parity kParities[] = {Parity::Odd, Parity::Even, Parity::None, Parity::Mark, Parity::Space};
    if (const Parity* parity = listEntry(kParities, setting.parity)) {
        state.parity = *parity;
        state.parityCheck = *parity != Parity::None;
    }
    if (const StopBits* stop = listEntry(kStopBits, setting.stopBits))
        state.stopBits = *stop;
    switch (setting.flowControl) {
    case 1: // none
        state.ctsFlow = state.dsrFlow = state.xonXoffOut = false;
        state.dtrControl = state.rtsControl = LineControl::Disable;
        break;
    case 2: // hardware: RTS/CTS handshake
        state.ctsFlow = true;
        state.rtsControl = LineControl::Handshake;
        state.dsrFlow = state.xonXoffOut = state.xonXoffIn = false;
        break;
    case 3: // software: XON/XOFF on output
        state.ctsFlow = state.dsrFlow = false;
        state.dtrControl = state.rtsControl = LineControl::Disable;
        state.xonXoffOut = true;
        break;
    // Other values keep the flow control the port already had.
    default:
        break;
    }
    return state;
}

std::string serialConfirmation(const std::string& portName, const SerialLineState& state)
{
    // A value beyond the name lists prints as blank instead of reading past the array. A state of
    // 9600 baud and 8 data bits gives the English lines "Baud rate: 9600" and "Data bit: 8".
    const auto parity = static_cast<std::size_t>(state.parity);
    const auto stop = static_cast<std::size_t>(state.stopBits);
    return text(kConfirmPort, portName) + text(kConfirmBaud, std::to_string(state.baudRate))
         + text(kConfirmDataBits, std::to_string(state.byteSize))
         + text(kConfirmParity, parity < std::size(kParityNames) ? kParityNames[parity] : std::string_view())
         + text(kConfirmStopBits, stop < std::size(kStopBitNames) ? kStopBitNames[stop] : std::string_view());
}

EmbossOutcome onBraillePrint(EmbossingView& view, platform::PortBackend& ports)
{
    if (ApplicationShell* app = AppServices::shell.get())
        app->setCommandFlag(1);
    // A true result ends the command before any test or port access.
    if (view.announce("点字印刷", "print braille"))
        return EmbossOutcome::Inquired;
    const Score* score = CurrentScore::score();
    // Without a score the model becomes kNoEmbosser, so the test below returns before score is
    // dereferenced further down.
    const int model = score ? score->getBPrinterLayout().m_model : embosser::kNoEmbosser;
    if (!embosser::isModel(model) || model == embosser::kNoEmbosser) {
        platform::MsgBox::show(app_strings::load(kNoEmbosser));
        return EmbossOutcome::NoEmbosser;
    }
    // Comes after the embosser test, so the score is not checked for a job that has no printer to
    // go to.
    if (!view.checkBeforeEmbossing())
        return EmbossOutcome::CheckFailed;
    const ScBPrinterLayout& layout = score->getBPrinterLayout();
    const int port = AppSettings::instance().embosserPort;
    // The setting holds either the special printer port value or the number of a serial port,
    // which also selects the stored line settings.
    if (port == platform::EmbosserPort::kPrinterPort)
        return embossParallel(view, ports, layout);
    return embossSerial(view, ports, port, layout);
}
