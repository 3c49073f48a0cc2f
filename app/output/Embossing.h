#pragma once

// The braille print command of the score view: it checks the score, opens the
// embosser's port (a serial port set up from its port settings, or the
// printer port), asks the user to confirm, and paints every page into a
// braille printer that sends the embosser's commands and cells. The view's
// command table calls onBraillePrint with the view and the ports to use.

#include "app/common/AppSettings.h"
#include "platform/ports/PortBackend.h"

#include <functional>
#include <string>
#include <string_view>

namespace gdi {
class DrawContext;
}

// What the command needs of the score view that runs it.
class EmbossingView {
public:
    virtual ~EmbossingView() = default;

    // Speaks the command's name, in the other tone while key inquiry is on;
    // true when key inquiry was on (it is then switched off) and the command
    // is to do nothing more.
    virtual bool announce(std::string_view japanese, std::string_view english) = 0;
    // The global check of the current score and layout before embossing;
    // false when it found errors (it has shown them).
    virtual bool checkBeforeEmbossing() = 0;
    // The pages the job sends: the pages of the laid-out document.
    virtual int pageCount() const = 0;
    // Shows the window of the pages sent, with its Cancel, and takes it away
    // again.
    virtual void showProgress(int pages) = 0;
    virtual void hideProgress() = 0;
    // Shows that many pages sent, letting the window paint and hear the
    // user; false once the user asked to stop.
    virtual bool pagesSent(int sent) = 0;
    // Paints the document into the printer page by page, as for the screen;
    // after each page `afterPage` hears how many pages went out, and false
    // stops there. Answers the pages that went out.
    virtual int paint(gdi::DrawContext& printer, const std::function<bool(int sent)>& afterPage) = 0;
    // The braille display gives up its serial port for the job and takes it
    // again afterwards.
    virtual void stopBrailleDisplay() = 0;
    virtual void restartBrailleDisplay() = 0;
};

enum class EmbossOutcome {
    Inquired,    // key inquiry: only spoken
    NoEmbosser,  // no embosser chosen
    CheckFailed, // the global check found errors
    NotOpened,   // the port could not be opened or set up
    Cancelled,   // the user did not confirm
    Refused,     // the embosser model cannot be used on this port
    Failed,      // a write failed: the job stopped and the reason was shown
    Stopped,     // the user stopped the job between two pages
    Sent,
};

EmbossOutcome onBraillePrint(EmbossingView& view, platform::PortBackend& ports);

// The serial line after a port's settings record: each field at index 0 stays
// as the driver has it, an index outside its list too.
platform::SerialLineState applySerialPortSetting(platform::SerialLineState state, const SerialPortSetting& setting);
// The confirmation shown before a serial job: the port as opened and the line
// as the driver took it.
std::string serialConfirmation(const std::string& portName, const platform::SerialLineState& state);

namespace embossing_strings {
inline constexpr int kNoEmbosser = 2762;
inline constexpr int kComPortNotOpened = 2764;
inline constexpr int kConfirmPort = 2765;
inline constexpr int kConfirmBaud = 2766;
inline constexpr int kConfirmDataBits = 2767;
inline constexpr int kConfirmParity = 2768;
inline constexpr int kConfirmStopBits = 2769;
inline constexpr int kConfirmPrinterPort = 2771;
// Texts of this program's own.
inline constexpr int kPrinterPortNotOpened = 61101;
inline constexpr int kEmbossingStopped = 61102;
inline constexpr int kEmbossingDone = 61103;
inline constexpr int kEmbossingCancelled = 61104;

void registerStrings();
} // namespace embossing_strings
