#pragma once

// A port backend for tests: records what a job opens, sets and writes, and
// fails an open or a write on request with a system error number.

#include "platform/ports/PortBackend.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

class RecordingPorts : public PortBackend {
public:
    struct Record {
        std::vector<int> opened;                  // port numbers, in order
        std::vector<SerialLineState> statesSet;
        int purges = 0;
        int closes = 0;
        std::string written;                      // every byte written, in order
    };

    std::unique_ptr<PortConnection> open(int number, PortFailure& failure) override;

    // The state a port reports before anything is set. Like a real driver,
    // a port keeps its data bits when asked for a size it has no form for.
    SerialLineState initialState;
    // The open fails with this error number.
    std::optional<int> openError;
    // Writes fail with this error number once this many bytes went out.
    std::optional<std::size_t> failWritesAfter;
    int writeError = 5; // EIO
    Record record;
    // The device path a port number opens as.
    static std::string pathOf(int number);
};

} // namespace platform
