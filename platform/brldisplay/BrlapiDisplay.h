#pragma once

// The braille display through BrlAPI, the client interface of the desktop's
// braille service: the display's size comes from the service, cells are shown
// in "tty mode" on the window's path, and the service's driver-independent
// commands become the display keys the program knows. When no braille service
// runs, opening answers NoDisplay and nothing is printed.

#include "platform/brldisplay/BrailleDisplayBackend.h"

#include <cstdint>
#include <optional>

namespace platform {

class BrlapiDisplay : public BrailleDisplayBackend {
public:
    BrlapiDisplay() = default;
    ~BrlapiDisplay() override;
    BrlapiDisplay(const BrlapiDisplay&) = delete;
    BrlapiDisplay& operator=(const BrlapiDisplay&) = delete;

    BrailleOpenResult open(const BrailleOpenRequest& request) override;
    void close() override;
    bool isOpen() const override { return m_descriptor >= 0; }
    int cellCount() const override { return m_cells; }
    void write(std::span<const std::uint8_t> cells) override;
    int keyDescriptor() const override { return m_descriptor; }
    std::vector<BrailleKey> takeKeys() override;

    // The display key of a BrlAPI key code; nothing for keys the program does not use.
    static std::optional<BrailleKey> translateKey(std::uint64_t code);

private:
    int m_descriptor = -1;
    int m_cells = 0;
    int m_rows = 0;
};

} // namespace platform
