/*
 * Acts as the driver behind the braille facade: opens are answered from a queue, shown cells are
 * copied into a log, and a pressed key waits in m_keys until takeKeys collects it.
 */
#include "support/RecordingBrailleDisplay.h"

#include "platform/brldisplay/BrailleDisplay.h"

#include <utility>

std::shared_ptr<RecordingBrailleDisplay> RecordingBrailleDisplay::install()
{
    auto display = std::make_shared<RecordingBrailleDisplay>();
    platform::BrailleDisplay::useBackend(display);
    return display;
}

platform::BrailleOpenResult RecordingBrailleDisplay::open(const platform::BrailleOpenRequest& request)
{
    requests.push_back(request);
    platform::BrailleOpenResult result = platform::BrailleOpenResult::Opened;
    if (!openResults.empty()) {
        result = openResults.front();
        openResults.pop_front();
    }
    // A scripted refusal also leaves a display that was open closed, without raising `closes`.
    m_open = result == platform::BrailleOpenResult::Opened;
    return result;
}

void RecordingBrailleDisplay::close()
{
    // Closing a display that is not open counts nothing.
    if (m_open)
        ++closes;
    m_open = false;
}

void RecordingBrailleDisplay::write(std::span<const std::uint8_t> cells)
{
    lines.emplace_back(cells.begin(), cells.end());
}

std::vector<platform::BrailleKey> RecordingBrailleDisplay::takeKeys()
{
    // The exchange empties m_keys, so each key is handed out once.
    return std::exchange(m_keys, {});
}

void RecordingBrailleDisplay::press(platform::BrailleKey key)
{
    // The key must be queued before the poll, or the poll would find nothing.
    m_keys.push_back(key);
    platform::BrailleDisplay::pollKeys();
}
