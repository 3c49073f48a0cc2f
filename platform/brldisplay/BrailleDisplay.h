#pragma once

// The refreshable braille display: one per process, opened and closed by the
// score view's display object. It shows a line of cells and hands the
// display's keys to one handler. The driver behind it is a
// BrailleDisplayBackend: BrlAPI (the braille service of the desktop) in the
// program, a recorder in tests.

#include "platform/brldisplay/BrailleDisplayBackend.h"

#include <functional>
#include <memory>

namespace platform {

class BrailleDisplay {
public:
    BrailleDisplay() = delete;

    static BrailleOpenResult open(const BrailleOpenRequest& request);
    static void close();
    static bool isOpen();
    static int cellCount();
    static void write(std::span<const std::uint8_t> cells);

    // The handler that receives the display's keys (an empty one drops them).
    static void setKeyHandler(std::function<void(const BrailleKey&)> handler);
    // Hands every waiting key to the handler; answers how many there were.
    static int pollKeys();
    static int keyDescriptor();

    // Chooses the driver and answers the one it replaces (closing it first).
    // Until one is chosen, the first use connects through BrlAPI.
    static std::shared_ptr<BrailleDisplayBackend> useBackend(std::shared_ptr<BrailleDisplayBackend> backend);

    // Converts device-format cells (see BrailleDisplayBackend::write) to the
    // dot bits of BrlAPI (dot n is bit n - 1; the caret dots are 7 and 8).
    static std::uint8_t deviceToBrlapiDots(std::uint8_t cell);
};

} // namespace platform
