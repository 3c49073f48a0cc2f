#pragma once

// The system's embosser ports: serial ports through termios, the printer port
// as a plain character device. Each port number has a fixed list of device
// paths, tried in order; the first that exists is opened. A port is opened
// without becoming the controlling terminal, held exclusively (an advisory
// lock that other programs honour, and the terminal's exclusive mode), and
// written synchronously. A write that makes no progress for a minute fails
// rather than hold the program forever (an embosser switched off with
// hardware flow control).

#include "platform/ports/PortBackend.h"

#include <array>
#include <chrono>
#include <string>
#include <termios.h>
#include <vector>

namespace platform {

// The line settings in a terminal's attributes (false when the speed cannot
// be set), and back. The modem lines (DTR, RTS) are not attributes.
bool applyLineState(const SerialLineState& state, termios& t);
void readLineState(const termios& t, SerialLineState& state);

class TermiosPorts : public PortBackend {
public:
    using PathTable = std::array<std::vector<std::string>, 11>;

    // The fixed table: serial port n (0 to 9) is /dev/ttyUSBn when such an
    // adapter is plugged in, else /dev/ttySn; the printer port /dev/lp0, else
    // /dev/usb/lp0.
    TermiosPorts();
    // Another table (tests: a pseudo-terminal); the last entry is the printer port.
    explicit TermiosPorts(PathTable table, std::chrono::milliseconds writeTimeout = std::chrono::minutes(1));

    static PathTable systemTable();

    std::unique_ptr<PortConnection> open(int number, PortFailure& failure) override;

private:
    PathTable m_table;
    std::chrono::milliseconds m_writeTimeout;
};

} // namespace platform
