/*
 * Opens both ends of a pseudo-terminal, hands out the terminal end's path in a port table, and
 * collects from the master end what was written to it.
 */
#include "support/PseudoTerminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

PseudoTerminal::PseudoTerminal()
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    // On this early return m_terminal stays -1, so ready() answers false.
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
        return;
    m_path = ::ptsname(m_master);
    m_terminal = ::open(m_path.c_str(), O_RDWR | O_NOCTTY);
    ::fcntl(m_master, F_SETFL, O_NONBLOCK);
}

PseudoTerminal::~PseudoTerminal()
{
    closePeer();
    if (m_terminal >= 0)
        ::close(m_terminal);
}

platform::TermiosPorts::PathTable PseudoTerminal::table(const std::string& printerPath) const
{
    platform::TermiosPorts::PathTable t;
    t[0] = {"/nonexistent/ttyUSB0", m_path};
    t[10] = {printerPath};
    return t;
}

std::string PseudoTerminal::received()
{
    std::string bytes;
    char buffer[4096];
    ssize_t n = 0;
    // The master is non-blocking, so with nothing waiting the read returns -1 and ends the loop
    // instead of hanging the test.
    while ((n = ::read(m_master, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<std::size_t>(n));
    return bytes;
}

termios PseudoTerminal::settings() const
{
    termios t{};
    ::tcgetattr(m_terminal, &t);
    return t;
}

void PseudoTerminal::closePeer()
{
    if (m_master >= 0)
        ::close(m_master);
    // The reset lets the destructor call this again without closing the descriptor twice.
    m_master = -1;
}
