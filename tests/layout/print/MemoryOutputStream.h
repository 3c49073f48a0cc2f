#pragma once

// A braille printer's output kept in memory; it can be made to fail once a
// number of bytes went out, as a port or disk would.

#include "layout/print/BrailleOutputStream.h"

#include <optional>
#include <string>

class MemoryOutputStream : public BrailleOutputStream {
public:
    bool write(std::string_view more) override
    {
        ++writes;
        if (failAfter && bytes.size() + more.size() > *failAfter) {
            bytes += more.substr(0, *failAfter - bytes.size());
            return false;
        }
        bytes += more;
        return true;
    }
    std::string failureReason() const override { return "Input/output error"; }

    std::string bytes;
    int writes = 0;
    std::optional<std::size_t> failAfter;
};
