#pragma once

// The system clipboard for the program's own formats. In the program the
// clipboard is the desktop's (a Qt backend that the user interface installs
// at start-up); until one is installed, and in tests, an in-process clipboard
// holds the data.

#include "platform/clipboard/ClipboardBackend.h"

#include <memory>

namespace platform {

class Clipboard {
public:
    Clipboard() = delete;
    static void setData(const ClipboardData& data);
    static ClipboardContents contents(const std::vector<std::string>& formats);
    // Chooses the clipboard and answers the one it replaces; null goes back
    // to a fresh in-process clipboard.
    static std::shared_ptr<ClipboardBackend> useBackend(std::shared_ptr<ClipboardBackend> backend);
};

// The clipboard of one process: what was set last.
class MemoryClipboard : public ClipboardBackend {
public:
    void setData(const ClipboardData& data) override { m_data = data; }
    ClipboardContents contents(const std::vector<std::string>& formats) const override;

private:
    ClipboardData m_data;
};

} // namespace platform
