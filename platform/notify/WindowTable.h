#pragma once

// A fixed table of windows that hear a library's notices, used slots packed
// from the first. The table's storage belongs to the caller (the libraries
// expose it by name); every operation takes the table's lock, because the UI
// thread registers while service threads post.

#include "platform/notify/Notify.h"

#include <cstdint>
#include <mutex>
#include <span>

namespace platform {

class WindowTable {
public:
    explicit WindowTable(std::span<WindowHandle> slots)
        : slots_(slots)
    {
    }

    void clear();
    // False when every slot is used.
    bool add(WindowHandle window);
    // Removes the window and moves the later ones down; false when it is not there.
    bool remove(WindowHandle window);
    // Posts to each registered window in slot order; a window that is gone gets nothing.
    void post(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

private:
    std::span<WindowHandle> slots_;
    std::mutex mutex_;
};

} // namespace platform
