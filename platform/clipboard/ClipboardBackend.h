#pragma once

// What the clipboard facade needs of whatever holds the clipboard: the
// program's own formats as named byte blocks.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One block of clipboard data in one named format.
struct ClipboardData {
    std::string format;
    std::vector<std::uint8_t> bytes;
};

// What the clipboard offers: each format once, in the order offered.
struct ClipboardContents {
    std::vector<ClipboardData> items;

    bool hasFormat(std::string_view format) const { return find(format) != nullptr; }
    // The bytes of the format, or null when it is not offered.
    const std::vector<std::uint8_t>* find(std::string_view format) const
    {
        for (const ClipboardData& item : items)
            if (item.format == format)
                return &item.bytes;
        return nullptr;
    }
};

class ClipboardBackend {
public:
    virtual ~ClipboardBackend() = default;
    // Replaces the clipboard's contents with the block.
    virtual void setData(const ClipboardData& data) = 0;
    // The blocks of the named formats that the clipboard offers now.
    virtual ClipboardContents contents(const std::vector<std::string>& formats) const = 0;
};

} // namespace platform
