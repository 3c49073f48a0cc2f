#pragma once

// Notices posted from any thread to registered windows and delivered on the UI
// thread, in posting order. A window that cancelled its registration, or whose
// owner object was destroyed, receives nothing more, not even notices already
// queued for it.
//
// Two delivery modes: the real one hands each notice to the Qt event loop of
// the application's thread; the manual one (tests) keeps notices queued until
// the test drains them with deliverPendingNotices().

#include <cstdint>
#include <functional>

class QObject;

namespace platform {

// A registered window; 0 means none.
using WindowHandle = std::uintptr_t;

struct Notice {
    WindowHandle window = 0;
    std::uint32_t message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

using NoticeHandler = std::function<void(const Notice&)>;

// Registers a window. With an owner, the window dies with that object.
WindowHandle registerNoticeWindow(NoticeHandler handler, QObject* owner = nullptr);
void cancelNoticeWindow(WindowHandle window);
bool isNoticeWindow(WindowHandle window);

// Thread-safe. False when the window is not registered (nothing is queued).
bool postNotice(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

// Tests: queue notices until deliverPendingNotices() is called (true), or
// deliver through the UI event loop (false, the default).
void setManualNoticeDelivery(bool manual);
// Delivers every queued notice on the calling thread; returns how many were delivered.
int deliverPendingNotices();

} // namespace platform
