#pragma once

// Notices posted from any thread to registered windows and delivered on the UI
// thread, in posting order. A window that cancelled its registration, or whose
// owner ended, receives nothing more, not even notices already queued for it.
//
// Two delivery modes: the real one hands each notice to the dispatcher that the
// user interface installs at start-up (its event loop); without a dispatcher,
// or in manual mode (tests), notices stay queued until deliverPendingNotices().

#include <cstdint>
#include <functional>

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

// The lifetime of whatever owns notice windows: when it ends, every window
// registered with it is cancelled. A plain owner holds one as a member; the
// user interface ties one to the destruction of a UI object.
class NoticeOwner {
public:
    NoticeOwner();
    ~NoticeOwner();
    NoticeOwner(const NoticeOwner&) = delete;
    NoticeOwner& operator=(const NoticeOwner&) = delete;

    std::uint64_t id() const { return m_id; }

private:
    std::uint64_t m_id;
};

WindowHandle registerNoticeWindow(NoticeHandler handler);
// The window dies with its owner.
WindowHandle registerNoticeWindow(NoticeHandler handler, const NoticeOwner& owner);
void cancelNoticeWindow(WindowHandle window);
bool isNoticeWindow(WindowHandle window);

// Thread-safe. False when the window is not registered (nothing is queued).
bool postNotice(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

// Hands a delivery to the UI thread, to run later in posting order; false when
// it cannot (no event loop yet), and the notice is queued instead. Called with
// the registry's lock held: it must only hand the delivery over.
using NoticeDispatcher = std::function<bool(std::function<void()> deliver)>;
// Installed by the user interface at start-up; an empty dispatcher queues every notice.
void setNoticeDispatcher(NoticeDispatcher dispatcher);

// Tests: queue notices until deliverPendingNotices() is called (true), or
// deliver through the dispatcher (false, the default).
void setManualNoticeDelivery(bool manual);
// Delivers every queued notice on the calling thread; returns how many were delivered.
int deliverPendingNotices();

} // namespace platform
