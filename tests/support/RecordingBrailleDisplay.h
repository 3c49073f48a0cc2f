#pragma once

// A braille display for tests: records every open request and every line of
// cells shown, answers opens from a script, and hands keys pressed by the
// test to the facade's handler. Install it with
// `auto display = RecordingBrailleDisplay::install();` (the previous driver
// comes back when the returned object's guard ends).

#include "platform/brldisplay/BrailleDisplayBackend.h"

#include <deque>
#include <memory>
#include <vector>

class RecordingBrailleDisplay : public platform::BrailleDisplayBackend {
public:
    static std::shared_ptr<RecordingBrailleDisplay> install();

    platform::BrailleOpenResult open(const platform::BrailleOpenRequest& request) override;
    void close() override;
    bool isOpen() const override { return m_open; }
    int cellCount() const override { return m_open ? reportedCells : 0; }
    void write(std::span<const std::uint8_t> cells) override;
    std::vector<platform::BrailleKey> takeKeys() override;

    // Queues a key and delivers it through the facade at once.
    void press(platform::BrailleKey key);

    // Results of the next opens in order; with the script used up, Opened.
    std::deque<platform::BrailleOpenResult> openResults;
    // The cell count the display reports once open (0: it cannot tell).
    int reportedCells = 0;

    std::vector<platform::BrailleOpenRequest> requests;
    std::vector<std::vector<std::uint8_t>> lines;
    int closes = 0;

private:
    bool m_open = false;
    std::vector<platform::BrailleKey> m_keys;
};
