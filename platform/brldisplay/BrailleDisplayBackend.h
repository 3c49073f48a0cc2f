#pragma once

// What the braille display facade needs of whatever drives a display.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

// A key of the display, already decoded: a cursor key, Enter, or a routing
// key over a cell (0-based, counted from the left end of the display).
struct BrailleKey {
    enum class Command { Up, Down, Left, Right, Enter, Route };
    Command command = Command::Enter;
    int cell = 0; // Route only
};

// The connection asked for: the display's own device name, its serial port
// (0-based) and the index of its baud rate. A driver that finds the display
// itself may ignore them.
struct BrailleOpenRequest {
    std::string deviceName;
    int port = 0;
    int baudIndex = 3;
};

enum class BrailleOpenResult {
    Opened,
    NoDisplay, // nothing to talk to (no braille service running): not an error to report
    Failed,    // a display service answered but refused the connection
};

class BrailleDisplayBackend {
public:
    virtual ~BrailleDisplayBackend() = default;

    virtual BrailleOpenResult open(const BrailleOpenRequest& request) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // The display's cell count; 0 while closed or when the driver cannot tell.
    virtual int cellCount() const = 0;
    // Shows cells in the device format: dot 1 bit 7, dot 2 bit 6, dot 3 bit 5,
    // dot 4 bit 3, dot 5 bit 2, dot 6 bit 1, the two lower caret dots bits 4
    // and 0. Cells beyond the display are dropped; missing ones are blank.
    virtual void write(std::span<const std::uint8_t> cells) = 0;
    // A descriptor that becomes readable when keys wait, or -1 when the
    // driver has none (keys are then only taken when polled).
    virtual int keyDescriptor() const { return -1; }
    // The keys pressed since the last call, in order.
    virtual std::vector<BrailleKey> takeKeys() = 0;
};

} // namespace platform
