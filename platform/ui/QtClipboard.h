#pragma once

// The desktop clipboard through QClipboard: each of the program's formats is
// a MIME type of its own name holding the block's bytes as they are.

#include "platform/clipboard/ClipboardBackend.h"

namespace platform {

class QtClipboard : public ClipboardBackend {
public:
    void setData(const ClipboardData& data) override;
    ClipboardContents contents(const std::vector<std::string>& formats) const override;
};

} // namespace platform
