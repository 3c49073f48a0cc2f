#pragma once

// Where a braille printer's bytes go: an embosser port, a braille text file,
// memory in tests.

#include <string>
#include <string_view>

class BrailleOutputStream {
public:
    virtual ~BrailleOutputStream() = default;
    // Writes every byte, or answers false.
    virtual bool write(std::string_view bytes) = 0;
    // The system's reason for the last failed write.
    virtual std::string failureReason() const = 0;
};
