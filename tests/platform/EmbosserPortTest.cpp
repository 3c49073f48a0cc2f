/*
 * Drives the embosser port over a pseudo-terminal, whose other side shows the bytes that arrive
 * and the line settings in force. A port number is looked up in a table of device paths; the
 * pseudo-terminal is at number 0. The mapping between line states and terminal attributes is
 * checked twice with the same cases, first on a bare termios structure and then through an open
 * port. The rest covers failures: a closed peer, a stalled line, a port in use and devices that
 * cannot be opened.
 */
#include "platform/ports/EmbosserPort.h"
#include "platform/ports/RecordingPorts.h"
#include "platform/ports/TermiosPorts.h"

#include "support/PseudoTerminal.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <termios.h>

namespace {

using platform::EmbosserPort;
using platform::LineControl;
using platform::Parity;
using platform::SerialLineState;
using platform::StopBits;
using platform::TermiosPorts;

} // namespace

TEST(EmbosserPort, BytesReachTheSerialLineUnchanged)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ready());
    TermiosPorts ports(pty.table());
    EmbosserPort port;
    ASSERT_TRUE(port.open(ports, 0)) << port.failure().reason;
    EXPECT_EQ(port.path(), pty.path());
    const std::string bytes = "A\r\n\n\f\x1b\x1bN\x7f\x11\x13";
    ASSERT_TRUE(port.write(bytes));
    EXPECT_EQ(pty.received(), bytes);  // no line-end translation, XON and XOFF pass as data
}

namespace {

// A line state with the attributes it must produce. The four flags stand for INPCK, CSTOPB,
// CRTSCTS and IXON in that order.
struct LineCase {
    SerialLineState state;
    speed_t speed;
    tcflag_t size;
    tcflag_t parityBits; // of PARENB, PARODD, CMSPAR
    bool parityCheck, twoStopBits, rtsCts, xonXoffOut;
};

SerialLineState line(int baud, int bits, Parity parity, StopBits stop, bool cts, bool xon)
{
    SerialLineState s;
    s.baudRate = baud;
    s.byteSize = bits;
    s.parity = parity;
    s.parityCheck = parity != Parity::None;
    s.stopBits = stop;
    s.ctsFlow = cts;
    // RTS follows CTS because termios has the single flag CRTSCTS for both; a state that set them
    // apart could not be read back as it was.
    s.rtsControl = cts ? LineControl::Handshake : LineControl::Disable;
    s.dtrControl = LineControl::Disable;
    s.xonXoffOut = xon;
    return s;
}

// CMSPAR makes the parity bit constant: with PARODD it is mark, without it space. The cases also
// cover the sizes from 5 to 8 bits.
const LineCase kLineCases[] = {
    {line(1200, 7, Parity::Odd, StopBits::Two, false, true), B1200, CS7, PARENB | PARODD, true, true, false, true},
    {line(2400, 8, Parity::Even, StopBits::One, true, false), B2400, CS8, PARENB, true, false, true, false},
    {line(4800, 6, Parity::Mark, StopBits::One, false, false), B4800, CS6, PARENB | PARODD | CMSPAR, true, false,
        false, false},
    {line(9600, 5, Parity::Space, StopBits::Two, false, false), B9600, CS5, PARENB | CMSPAR, true, true, false,
        false},
    {line(9600, 8, Parity::None, StopBits::One, true, false), B9600, CS8, 0, false, false, true, false},
};

} // namespace

TEST(EmbosserPort, LineSettingsMapToTerminalAttributes)
{
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(c.state.baudRate);
        termios t{};
        // Starting from CS8 shows that the old size is cleared first: CS7 merely added to the CS8
        // bits would still read as CS8.
        t.c_cflag = CS8 | CREAD | CLOCAL;
        ASSERT_TRUE(platform::applyLineState(c.state, t));
        EXPECT_EQ(::cfgetospeed(&t), c.speed);
        EXPECT_EQ(t.c_cflag & CSIZE, c.size);
        EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CMSPAR), c.parityBits);
        EXPECT_EQ((t.c_iflag & INPCK) != 0, c.parityCheck);
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStopBits);
        EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.rtsCts);
        EXPECT_EQ((t.c_iflag & IXON) != 0, c.xonXoffOut);
        // Speed and size are zeroed, so they can match again only if they are read from the
        // attributes. The other fields already hold the expected values, and for them the
        // comparison shows that reading does not alter them.
        SerialLineState back = c.state;
        back.baudRate = 0;
        back.byteSize = 0;
        platform::readLineState(t, back);
        EXPECT_EQ(back, c.state);
    }
}

TEST(EmbosserPort, LineSettingsReachAPseudoTerminal)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ready());
    TermiosPorts ports(pty.table());
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(c.state.baudRate);
        EmbosserPort port;
        ASSERT_TRUE(port.open(ports, 0)) << port.failure().reason;
        ASSERT_TRUE(port.setState(c.state));
        // A pseudo-terminal has no hardware: it always frames 8 bits without
        // parity, and keeps the rest of what was set.
        const termios t = pty.settings();
        EXPECT_EQ(::cfgetospeed(&t), c.speed);
        // PARENB is masked out of both sides, so the even parity case compares 0 with 0 and shows
        // itself in INPCK alone.
        EXPECT_EQ(t.c_cflag & (PARODD | CMSPAR), c.parityBits & (PARODD | CMSPAR));
        EXPECT_EQ((t.c_iflag & INPCK) != 0, c.parityCheck);
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStopBits);
        EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.rtsCts);
        EXPECT_EQ((t.c_iflag & IXON) != 0, c.xonXoffOut);
        EXPECT_EQ(t.c_oflag & OPOST, 0u); // raw: what is written is what is sent
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);
        // Setting the line must not bring output processing back, so the newline has to arrive
        // without a carriage return.
        ASSERT_TRUE(port.write("AB\n"));
        EXPECT_EQ(pty.received(), "AB\n");
    }
}

TEST(EmbosserPort, ASizeTheDriverHasNoFormForKeepsTheDriversOwn)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ready());
    TermiosPorts ports(pty.table());
    EmbosserPort port;
    ASSERT_TRUE(port.open(ports, 0));
    SerialLineState before;
    ASSERT_TRUE(port.getState(before));
    SerialLineState asked = before;
    // termios has sizes from 5 to 8 bits and one or two stop bits, so neither value asked for here
    // can be expressed. The call still succeeds, and both fields read back as before.
    asked.byteSize = 4;
    asked.stopBits = StopBits::OnePointFive;
    ASSERT_TRUE(port.setState(asked));
    SerialLineState after;
    ASSERT_TRUE(port.getState(after));
    EXPECT_EQ(after.byteSize, before.byteSize);
    EXPECT_EQ(after.stopBits, before.stopBits);
}

TEST(EmbosserPort, AWriteToAClosedPeerFailsWithTheSystemsReason)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ready());
    TermiosPorts ports(pty.table());
    EmbosserPort port;
    ASSERT_TRUE(port.open(ports, 0));
    pty.closePeer();
    EXPECT_FALSE(port.write("ABC"));
    EXPECT_EQ(port.failure().code, EIO);
    // The reason is the device path, a colon and the system's text for the error code.
    EXPECT_EQ(port.failure().reason, pty.path() + ": Input/output error");
}

TEST(EmbosserPort, AWriteThatMakesNoProgressFailsInsteadOfWaitingForever)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ready());
    // The short limit keeps the test quick, as the write below has to run into it.
    TermiosPorts ports(pty.table(), std::chrono::milliseconds(50));
    EmbosserPort port;
    ASSERT_TRUE(port.open(ports, 0));
    // Nobody reads the other side: the line's buffer fills up.
    EXPECT_FALSE(port.write(std::string(4 << 20, 'A')));
    // The 4 MiB are far more than a terminal buffers, so the write gets stuck partway and ends
    // with the time limit's code.
    EXPECT_EQ(port.failure().code, ETIMEDOUT);
}

TEST(EmbosserPort, APortIsOpenedForOneJobAtATime)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ready());
    TermiosPorts ports(pty.table());
    EmbosserPort first;
    ASSERT_TRUE(first.open(ports, 0));
    EmbosserPort second;
    EXPECT_FALSE(second.open(ports, 0));
    EXPECT_EQ(second.failure().code, EBUSY);
    first.close();
    // The port that was refused can be opened with the same object once the first has closed; the
    // earlier failure does not stick.
    EXPECT_TRUE(second.open(ports, 0));
}

TEST(EmbosserPort, OpeningFailsWithAReasonForAMissingDeviceOrAnUnknownPort)
{
    TempFolder folder;
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ready());
    TermiosPorts ports(pty.table());
    EmbosserPort port;
    // Number 10 has a path that does not exist, so the system's own error comes through. Numbers 3
    // and 11 lead to no device at all and give ENODEV.
    EXPECT_FALSE(port.open(ports, 10));
    EXPECT_EQ(port.failure().reason, "/nonexistent/lp0: No such file or directory");
    EXPECT_FALSE(port.open(ports, 3));  // no device in this table
    EXPECT_EQ(port.failure().code, ENODEV);
    EXPECT_FALSE(port.open(ports, 11));
    EXPECT_EQ(port.failure().code, ENODEV);
    // After a failed open a write must report failure too.
    EXPECT_FALSE(port.write("A"));

    // The printer port is written as it is; it has no line settings.
    writeFileBytes(folder.file("lp0"), "");
    // An ordinary file takes the place of the printer device, so what was written can be read back
    // after closing.
    TermiosPorts printer(pty.table(folder.file("lp0").string()));
    ASSERT_TRUE(port.open(printer, EmbosserPort::kPrinterPort));
    EXPECT_TRUE(port.write("AB\r\n"));
    SerialLineState state;
    EXPECT_FALSE(port.getState(state));
    port.close();
    EXPECT_EQ(readFileBytes(folder.file("lp0")), "AB\r\n");
}

TEST(EmbosserPort, TheSystemTableTriesAUsbAdapterBeforeTheBuiltInPort)
{
    // Compares the lists of paths without opening a port, so the result does not depend on the
    // devices present. Numbers 0 and 9 carry their own number into both names; 10 is the printer.
    const TermiosPorts::PathTable table = TermiosPorts::systemTable();
    EXPECT_EQ(table[0], (std::vector<std::string>{"/dev/ttyUSB0", "/dev/ttyS0"}));
    EXPECT_EQ(table[9], (std::vector<std::string>{"/dev/ttyUSB9", "/dev/ttyS9"}));
    EXPECT_EQ(table[10], (std::vector<std::string>{"/dev/lp0", "/dev/usb/lp0"}));
}
