#pragma once

// A clipboard for tests: an in-process clipboard that also records every
// block set on it. Install it with `auto clipboard = RecordingClipboard::install();`;
// the previous clipboard comes back when the returned holder ends.

#include "platform/clipboard/Clipboard.h"

#include <memory>
#include <vector>

class RecordingClipboard : public platform::MemoryClipboard {
public:
    struct Holder {
        std::shared_ptr<RecordingClipboard> clipboard;
        std::shared_ptr<platform::ClipboardBackend> previous;
        ~Holder() { platform::Clipboard::useBackend(previous); }
        RecordingClipboard* operator->() const { return clipboard.get(); }
    };
    static std::unique_ptr<Holder> install();

    void setData(const platform::ClipboardData& data) override
    {
        set.push_back(data);
        MemoryClipboard::setData(data);
    }

    std::vector<platform::ClipboardData> set;
};
