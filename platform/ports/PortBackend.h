#pragma once

// What the embosser port facade needs of whatever drives the ports: opening a
// port by its number, the serial line's settings in the terms of the port
// settings dialog, and plain writes. The program drives the system's serial
// and printer devices (TermiosPorts); tests record (RecordingPorts) or drive
// a pseudo-terminal through the same termios code.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace platform {

// Why a port call failed: the system's error number and its own text.
struct PortFailure {
    int code = 0;
    std::string reason;
};

enum class Parity { None, Odd, Even, Mark, Space };
enum class StopBits { One, OnePointFive, Two };
// How a modem control line (DTR, RTS) is driven: held low, held high, or
// raised and dropped by the driver for flow control (RTS only).
enum class LineControl { Disable, Enable, Handshake };

// The settings of a serial line as the driver holds them.
struct SerialLineState {
    int baudRate = 9600;      // bits per second; 0 for a rate the driver gives no number for
    int byteSize = 8;         // data bits
    Parity parity = Parity::None;
    bool parityCheck = false; // received bytes are checked against the parity
    StopBits stopBits = StopBits::One;
    bool ctsFlow = false;     // output waits while CTS is low
    bool dsrFlow = false;     // output waits while DSR is low
    LineControl dtrControl = LineControl::Enable;
    LineControl rtsControl = LineControl::Enable;
    bool xonXoffOut = false;  // output stops at XOFF and goes on at XON
    bool xonXoffIn = false;   // the driver sends XOFF and XON for its input queue
    friend bool operator==(const SerialLineState&, const SerialLineState&) = default;
};

// One open port. Every call answers false on failure and leaves the reason in failure().
class PortConnection {
public:
    virtual ~PortConnection() = default;

    // The device path that was opened.
    virtual std::string path() const = 0;
    // Writes every byte, or answers false.
    virtual bool write(std::span<const std::uint8_t> bytes) = 0;
    // Serial ports only: the line's settings, as the driver has them.
    virtual bool getState(SerialLineState& state) = 0;
    // Serial ports only: applies what the driver can take; a setting the
    // driver has no form for (4 data bits) keeps the driver's own.
    virtual bool setState(const SerialLineState& state) = 0;
    // Drops whatever waits in the input and output queues.
    virtual bool purge() = 0;
    virtual const PortFailure& failure() const = 0;
};

class PortBackend {
public:
    virtual ~PortBackend() = default;
    // Opens embosser port `number` (0 to 9 the serial ports, 10 the printer
    // port) for this program alone; null with the reason in `failure`.
    virtual std::unique_ptr<PortConnection> open(int number, PortFailure& failure) = 0;
};

} // namespace platform
