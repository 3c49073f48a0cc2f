#pragma once

// A pseudo-terminal standing in for serial port 0 (COM1): the embosser port
// opens its terminal side; the test reads what the embosser would receive
// from the other side, and keeps the terminal side open itself so that the
// line's settings can be read after the job.

#include "platform/ports/TermiosPorts.h"

#include <string>
#include <termios.h>

class PseudoTerminal {
public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool ready() const { return m_master >= 0 && m_terminal >= 0; }
    const std::string& path() const { return m_path; }
    // Port 0 is this terminal (after a USB adapter that is not there), the
    // printer port the given path.
    platform::TermiosPorts::PathTable table(const std::string& printerPath = "/nonexistent/lp0") const;
    // Everything the port sent since the last call.
    std::string received();
    termios settings() const;
    // The embosser goes away: writes to the terminal side fail from now on.
    void closePeer();

private:
    int m_master = -1;
    int m_terminal = -1;
    std::string m_path;
};
