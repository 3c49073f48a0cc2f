/*
 * Keeps window handles packed at the front of the caller's slots, where the first 0 ends the used
 * part.
 */
#include "platform/notify/WindowTable.h"

#include <algorithm>

namespace platform {

void WindowTable::clear()
{
    std::lock_guard lock(mutex_);
    std::ranges::fill(slots_, WindowHandle{ 0 });
}

bool WindowTable::add(WindowHandle window)
{
    std::lock_guard lock(mutex_);
    // Duplicates are not looked for: a window added twice hears each notice twice.
    const auto free = std::ranges::find(slots_, WindowHandle{ 0 });
    if (free == slots_.end())
        return false;
    *free = window;
    return true;
}

bool WindowTable::remove(WindowHandle window)
{
    std::lock_guard lock(mutex_);
    const auto used = std::ranges::find(slots_, WindowHandle{ 0 });
    const auto found = std::find(slots_.begin(), used, window);
    if (found == used)
        return false;
    // In a full table 5, 7, 9, removing 7 leaves 5, 9, 9, so the last slot must be cleared.
    std::shift_left(found, slots_.end(), 1);
    slots_.back() = 0;
    return true;
}

void WindowTable::post(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
{
    std::lock_guard lock(mutex_);
    for (WindowHandle window : slots_) {
        if (window == 0)
            break;
        postNotice(window, message, wParam, lParam);
    }
}

} // namespace platform
