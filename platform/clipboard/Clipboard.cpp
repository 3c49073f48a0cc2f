/*
 * Passes clipboard calls on to one process-wide backend. setData() and contents() fetch it through
 * currentBackend(), which makes an in-process one when none is set, and useBackend() swaps it. The
 * mutex guards only the pointer: calls on the backend run after it is released.
 */
#include "platform/clipboard/Clipboard.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace platform {

namespace {

struct ClipboardState {
    std::mutex mutex;
    std::shared_ptr<ClipboardBackend> backend;
};

ClipboardState& state()
{
    static ClipboardState instance;
    return instance;
}

std::shared_ptr<ClipboardBackend> currentBackend()
{
    ClipboardState& s = state();
    std::scoped_lock lock(s.mutex);
    if (!s.backend)
        s.backend = std::make_shared<MemoryClipboard>();
    // The caller gets its own shared reference, so a backend replaced by another thread stays
    // alive until the call on it ends.
    return s.backend;
}

} // namespace

ClipboardContents MemoryClipboard::contents(const std::vector<std::string>& formats) const
{
    ClipboardContents result;
    if (std::find(formats.begin(), formats.end(), m_data.format) != formats.end())
        result.items.push_back(m_data);
    return result;
}

void Clipboard::setData(const ClipboardData& data)
{
    currentBackend()->setData(data);
}

ClipboardContents Clipboard::contents(const std::vector<std::string>& formats)
{
    return currentBackend()->contents(formats);
}

std::shared_ptr<ClipboardBackend> Clipboard::useBackend(std::shared_ptr<ClipboardBackend> backend)
{
    ClipboardState& s = state();
    std::scoped_lock lock(s.mutex);
    return std::exchange(s.backend, std::move(backend));
}

} // namespace platform
