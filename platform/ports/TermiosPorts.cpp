/*
 * Drives serial and printer devices through file descriptors. Opening turns a port number into a
 * device path, takes the lock, and for a serial port switches the line to raw mode; the connection
 * then owns the descriptor until it is destroyed. Line settings go through tcgetattr, a change of
 * the fetched attributes and tcsetattr, so bits that SerialLineState does not cover survive. DTR
 * and RTS lie outside those attributes and go through ioctl calls, with the last known choice
 * remembered in the connection.
 */
#include "platform/ports/TermiosPorts.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

constexpr int kPrinterPort = 10;

struct BaudRate {
    speed_t code;
    int rate;
};

// The B constants are codes, not necessarily the rates themselves, so both directions go through
// this table. A rate must be listed here to be set or reported.
constexpr BaudRate kBaudRates[] = {
    {B50, 50}, {B75, 75}, {B110, 110}, {B134, 134}, {B150, 150}, {B200, 200}, {B300, 300}, {B600, 600},
    {B1200, 1200}, {B1800, 1800}, {B2400, 2400}, {B4800, 4800}, {B9600, 9600}, {B19200, 19200},
    {B38400, 38400}, {B57600, 57600}, {B115200, 115200}, {B230400, 230400},
};

// The code arrives by value, so errno is read before the string work here can change it.
PortFailure failureOf(int code, const std::string& path = {})
{
    std::string reason = std::strerror(code);
    if (!path.empty())
        reason = path + ": " + reason;
    return {code, std::move(reason)};
}

// Bytes pass the line as they are: no line-end translation, no echo, no
// special characters. The line's own settings (speed, framing, flow control)
// stay as the system has them until the caller sets them.
void makeRaw(termios& t)
{
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag |= CLOCAL | CREAD;
    // With both at zero a read returns at once with whatever is there, even nothing.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
}

int rateOf(speed_t code)
{
    for (const BaudRate& b : kBaudRates)
        if (b.code == code)
            return b.rate;
    // 0 stands for an unlisted speed. codeOf does not know 0 either, so a state read from such a
    // line and applied again leaves its speed alone.
    return 0;
}

bool codeOf(int rate, speed_t& code)
{
    for (const BaudRate& b : kBaudRates)
        if (b.rate == rate) {
            code = b.code;
            return true;
        }
    return false;
}

int byteSizeOf(tcflag_t cflag)
{
    switch (cflag & CSIZE) {
    case CS5: return 5;
    case CS6: return 6;
    case CS7: return 7;
    default: return 8;
    }
}

Parity parityOf(tcflag_t cflag)
{
    if (!(cflag & PARENB))
        return Parity::None;
    // CMSPAR turns odd and even into a fixed parity bit: with PARODD it is mark (1), without it
    // space (0).
    if (cflag & CMSPAR)
        return (cflag & PARODD) ? Parity::Mark : Parity::Space;
    return (cflag & PARODD) ? Parity::Odd : Parity::Even;
}

void setParity(tcflag_t& cflag, Parity parity)
{
    // All three bits are cleared first, or going from Mark to Even would leave PARODD and CMSPAR
    // set.
    cflag &= ~static_cast<tcflag_t>(PARENB | PARODD | CMSPAR);
    switch (parity) {
    case Parity::None: break;
    case Parity::Odd: cflag |= PARENB | PARODD; break;
    case Parity::Even: cflag |= PARENB; break;
    case Parity::Mark: cflag |= PARENB | PARODD | CMSPAR; break;
    case Parity::Space: cflag |= PARENB | CMSPAR; break;
    }
}

void setFlag(tcflag_t& flags, tcflag_t bit, bool on)
{
    if (on)
        flags |= bit;
    else
        flags &= ~bit;
}

class TermiosConnection : public PortConnection {
public:
    TermiosConnection(int fd, std::string path, bool serial, std::chrono::milliseconds writeTimeout)
        : m_fd(fd), m_path(std::move(path)), m_serial(serial), m_writeTimeout(writeTimeout)
    {
    }
    ~TermiosConnection() override
    {
        // The exclusive mode would otherwise outlive the job on some drivers.
        if (m_serial)
            ::ioctl(m_fd, TIOCNXCL);
        ::close(m_fd);
    }
    TermiosConnection(const TermiosConnection&) = delete;
    TermiosConnection& operator=(const TermiosConnection&) = delete;

    std::string path() const override { return m_path; }
    const PortFailure& failure() const override { return m_failure; }

    // Sends the bytes piece by piece: with 100 bytes and 60 taken, the next round offers the last
    // 40. A failure can therefore come after a leading part has gone out.
    bool write(std::span<const std::uint8_t> bytes) override
    {
        while (!bytes.empty()) {
            const ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
            if (n > 0) {
                bytes = bytes.subspan(static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            // A full queue, or a write that took nothing, falls through to the wait; other errors
            // end the write.
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                return fail(errno);
            if (!waitWritable())
                return false;
        }
        return true;
    }

    bool getState(SerialLineState& state) override
    {
        termios t{};
        if (!m_serial)
            return fail(ENOTTY);
        if (::tcgetattr(m_fd, &t) != 0)
            return fail(errno);
        readLineState(t, state);
        readModemLines();
        state.dtrControl = m_dtr;
        // With the handshake on, readLineState has already set Handshake, and the driver moves
        // RTS, so its momentary level is not reported.
        if (!state.ctsFlow)
            state.rtsControl = m_rts;
        return true;
    }

    bool setState(const SerialLineState& state) override
    {
        termios t{};
        if (!m_serial)
            return fail(ENOTTY);
        if (::tcgetattr(m_fd, &t) != 0)
            return fail(errno);
        if (!applyLineState(state, t))
            return fail(errno);
        // tcsetattr reports success when at least one change took, so what the driver really
        // accepted shows only in getState.
        if (::tcsetattr(m_fd, TCSANOW, &t) != 0)
            return fail(errno);
        setModemLine(TIOCM_DTR, state.dtrControl, m_dtr);
        if (state.rtsControl != LineControl::Handshake)
            setModemLine(TIOCM_RTS, state.rtsControl, m_rts);
        return true;
    }

    bool purge() override
    {
        // For the printer port nothing is dropped and the answer is still true.
        if (m_serial && ::tcflush(m_fd, TCIOFLUSH) != 0)
            return fail(errno);
        return true;
    }

private:
    bool fail(int code)
    {
        m_failure = failureOf(code, m_path);
        return false;
    }

    bool waitWritable()
    {
        pollfd p{m_fd, POLLOUT, 0};
        for (;;) {
            // Each wait gets the full time limit, so a slow device that keeps taking bytes does
            // not time out, however long the whole write lasts.
            const int ready = ::poll(&p, 1, static_cast<int>(m_writeTimeout.count()));
            if (ready > 0)
                return true; // an error or hang-up shows in the next write
            if (ready == 0)
                return fail(ETIMEDOUT);
            if (errno != EINTR)
                return fail(errno);
        }
    }

    // A pseudo-terminal has no modem lines; the choice is then only remembered.
    void readModemLines()
    {
        int lines = 0;
        if (::ioctl(m_fd, TIOCMGET, &lines) != 0)
            return;
        m_dtr = (lines & TIOCM_DTR) ? LineControl::Enable : LineControl::Disable;
        m_rts = (lines & TIOCM_RTS) ? LineControl::Enable : LineControl::Disable;
    }

    void setModemLine(int line, LineControl control, LineControl& remembered)
    {
        if (control == LineControl::Handshake)
            return; // DTR has no handshake here: the line stays as it is
        ::ioctl(m_fd, control == LineControl::Enable ? TIOCMBIS : TIOCMBIC, &line);
        remembered = control;
    }

    int m_fd;
    std::string m_path;
    bool m_serial;
    std::chrono::milliseconds m_writeTimeout;
    PortFailure m_failure;
    // A freshly opened terminal raises both lines.
    LineControl m_dtr = LineControl::Enable;
    LineControl m_rts = LineControl::Enable;
};

} // namespace

bool applyLineState(const SerialLineState& state, termios& t)
{
    speed_t code{};
    // An unlisted rate is no failure: the speed stays as it was. False comes only from a listed
    // rate that the calls refuse.
    if (codeOf(state.baudRate, code) && (::cfsetospeed(&t, code) != 0 || ::cfsetispeed(&t, code) != 0))
        return false;
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    if (state.byteSize >= 5 && state.byteSize <= 8) {
        t.c_cflag &= ~static_cast<tcflag_t>(CSIZE);
        // Index 0 is 5 bits, so 7 picks kSizes[2], CS7; a size outside 5 to 8 never reaches the
        // array.
        t.c_cflag |= kSizes[state.byteSize - 5];
    }
    setParity(t.c_cflag, state.parity);
    setFlag(t.c_iflag, INPCK, state.parityCheck);
    // One and a half stop bits have no termios flag, so CSTOPB stays as it was.
    if (state.stopBits != StopBits::OnePointFive)
        setFlag(t.c_cflag, CSTOPB, state.stopBits == StopBits::Two);
    // One switch covers both directions of the RTS/CTS handshake.
    setFlag(t.c_cflag, CRTSCTS, state.ctsFlow || state.rtsControl == LineControl::Handshake);
    setFlag(t.c_iflag, IXON, state.xonXoffOut);
    setFlag(t.c_iflag, IXOFF, state.xonXoffIn);
    return true;
}

void readLineState(const termios& t, SerialLineState& state)
{
    state.baudRate = rateOf(::cfgetospeed(&t));
    state.byteSize = byteSizeOf(t.c_cflag);
    state.parity = parityOf(t.c_cflag);
    state.parityCheck = (t.c_iflag & INPCK) != 0;
    state.stopBits = (t.c_cflag & CSTOPB) ? StopBits::Two : StopBits::One;
    state.ctsFlow = (t.c_cflag & CRTSCTS) != 0;
    state.dsrFlow = false; // the line discipline has no DSR flow control
    // Without the handshake rtsControl keeps the caller's value, as the attributes do not tell the
    // line's level; getState fills it in.
    if (state.ctsFlow)
        state.rtsControl = LineControl::Handshake;
    state.xonXoffOut = (t.c_iflag & IXON) != 0;
    state.xonXoffIn = (t.c_iflag & IXOFF) != 0;
}

TermiosPorts::PathTable TermiosPorts::systemTable()
{
    PathTable table;
    for (int n = 0; n < kPrinterPort; ++n)
        table[static_cast<std::size_t>(n)] = {"/dev/ttyUSB" + std::to_string(n), "/dev/ttyS" + std::to_string(n)};
    table[kPrinterPort] = {"/dev/lp0", "/dev/usb/lp0"};
    return table;
}

TermiosPorts::TermiosPorts() : TermiosPorts(systemTable()) {}

TermiosPorts::TermiosPorts(PathTable table, std::chrono::milliseconds writeTimeout)
    : m_table(std::move(table)), m_writeTimeout(writeTimeout)
{
}

std::unique_ptr<PortConnection> TermiosPorts::open(int number, PortFailure& failure)
{
    if (number < 0 || number > kPrinterPort || m_table[static_cast<std::size_t>(number)].empty()) {
        failure = failureOf(ENODEV);
        return nullptr;
    }
    const auto& candidates = m_table[static_cast<std::size_t>(number)];
    // When no candidate exists the first one is still tried, so that the failure names a path,
    // such as /dev/ttyUSB3 for port 3.
    std::string path = candidates.front();
    for (const std::string& candidate : candidates) {
        struct stat info {};
        if (::stat(candidate.c_str(), &info) == 0) {
            path = candidate;
            break;
        }
    }
    const bool serial = number != kPrinterPort;
    // Not blocking: the open must not wait for a carrier, and writes wait in
    // poll with a time limit.
    const int fd = ::open(path.c_str(), (serial ? O_RDWR : O_WRONLY) | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        failure = failureOf(errno, path);
        return nullptr;
    }
    // The connection owns the descriptor from here, so the early returns below close it, and with
    // it the lock.
    auto connection = std::make_unique<TermiosConnection>(fd, path, serial, m_writeTimeout);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // EWOULDBLOCK here means that another holder has the lock; EBUSY gives that a fitting
        // text.
        failure = failureOf(errno == EWOULDBLOCK ? EBUSY : errno, path);
        return nullptr;
    }
    if (serial) {
        termios t{};
        // This also turns away a path that is not a terminal, with ENOTTY.
        if (::tcgetattr(fd, &t) != 0) {
            failure = failureOf(errno, path);
            return nullptr;
        }
        ::ioctl(fd, TIOCEXCL);
        makeRaw(t);
        if (::tcsetattr(fd, TCSANOW, &t) != 0) {
            failure = failureOf(errno, path);
            return nullptr;
        }
    }
    return connection;
}

} // namespace platform
