#pragma once

// The port an embosser is attached to: one of ten serial ports or the printer
// port, opened for this program alone for the length of one job and closed
// when the object goes. The caller chooses the backend: the system's devices
// (systemPorts) in the program, a recorder or a pseudo-terminal in tests.

#include "platform/ports/PortBackend.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace platform {

class EmbosserPort {
public:
    static constexpr int kSerialPortCount = 10;
    static constexpr int kPrinterPort = 10;

    // The system's serial and printer devices.
    static PortBackend& systemPorts();
    static bool isSerialPort(int number) { return number >= 0 && number < kSerialPortCount; }
    static bool isPortNumber(int number) { return number >= 0 && number <= kPrinterPort; }

    EmbosserPort() = default;
    EmbosserPort(const EmbosserPort&) = delete;
    EmbosserPort& operator=(const EmbosserPort&) = delete;

    // False, with the reason in failure(), when the port cannot be opened
    // (a number outside 0 to 10 included).
    bool open(PortBackend& backend, int number);
    bool isOpen() const { return m_connection != nullptr; }
    void close() { m_connection.reset(); }
    std::string path() const;

    bool write(std::span<const std::uint8_t> bytes);
    bool write(std::string_view bytes);
    bool getState(SerialLineState& state);
    bool setState(const SerialLineState& state);
    bool purge();
    const PortFailure& failure() const;

private:
    bool notOpen();

    std::unique_ptr<PortConnection> m_connection;
    PortFailure m_failure;
};

} // namespace platform
