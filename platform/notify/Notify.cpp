/*
 * Keeps the registered windows and carries notices to their handlers. A posted notice goes to the
 * dispatcher or, failing that, into a queue that deliverPending() empties; both ways end in
 * deliver(), which looks the window up again before calling its handler. One mutex guards the
 * table, queue, mode and dispatcher, and is released before a handler runs.
 */
#include "platform/notify/Notify.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace platform {
namespace {

struct Window {
    NoticeHandler handler;
    std::uint64_t owner = 0; // 0: none
};

// Starts at 1, because owner 0 marks a window without an owner.
std::atomic<std::uint64_t> nextOwnerId{1};

class NoticeRegistry {
public:
    static NoticeRegistry& instance()
    {
        static NoticeRegistry registry;
        return registry;
    }

    WindowHandle add(NoticeHandler handler, std::uint64_t owner)
    {
        std::lock_guard lock(mutex_);
        // Handles count upwards and are not given out again after a cancel, so an old handle
        // cannot reach a newer window.
        const WindowHandle handle = nextHandle_++;
        windows_.emplace(handle, Window{std::move(handler), owner});
        return handle;
    }

    void cancelOwnedBy(std::uint64_t owner)
    {
        std::lock_guard lock(mutex_);
        std::erase_if(windows_, [owner](const auto& entry) { return entry.second.owner == owner; });
    }

    // An unknown handle is ignored. A handler that deliver() has already copied is not waited for.
    void cancel(WindowHandle window)
    {
        std::lock_guard lock(mutex_);
        windows_.erase(window);
    }

    bool contains(WindowHandle window)
    {
        std::lock_guard lock(mutex_);
        return windows_.count(window) != 0;
    }

    // True means the notice was accepted, not that it was delivered: the window may be cancelled
    // before its turn.
    bool post(const Notice& notice)
    {
        std::lock_guard lock(mutex_);
        if (windows_.count(notice.window) == 0)
            return false;
        // Handing over under the lock keeps notices from different threads in
        // posting order.
        if (manual_ || !dispatcher_ || !dispatcher_([notice] { NoticeRegistry::instance().deliver(notice); }))
            queue_.push_back(notice);
        return true;
    }

    void setManual(bool manual)
    {
        std::lock_guard lock(mutex_);
        // Changing the mode leaves the queue as it is; notices already in it still wait for
        // deliverPending().
        manual_ = manual;
    }

    void setDispatcher(NoticeDispatcher dispatcher)
    {
        std::lock_guard lock(mutex_);
        dispatcher_ = std::move(dispatcher);
    }

    int deliverPending()
    {
        std::deque<Notice> pending;
        {
            std::lock_guard lock(mutex_);
            // Taking the whole queue at once lets handlers post without disturbing the loop. What
            // they queue waits for the next call, so a handler that posts to itself cannot keep
            // this one going forever.
            pending.swap(queue_);
        }
        int delivered = 0;
        for (const Notice& notice : pending)
            delivered += deliver(notice) ? 1 : 0;
        // Notices for cancelled windows are not counted: three queued, one of them for a cancelled
        // window, gives 2.
        return delivered;
    }

    // The handler runs without the lock, so it may post or cancel in turn; a
    // window cancelled after posting is looked up again and gets nothing.
    bool deliver(const Notice& notice)
    {
        NoticeHandler handler;
        {
            std::lock_guard lock(mutex_);
            auto it = windows_.find(notice.window);
            if (it == windows_.end())
                return false;
            // A copy, so the handler survives cancelling its own window while it runs.
            handler = it->second.handler;
        }
        // An empty handler is skipped, yet its notice counts as delivered.
        if (handler)
            handler(notice);
        return true;
    }

private:
    std::mutex mutex_;
    WindowHandle nextHandle_ = 1;
    std::unordered_map<WindowHandle, Window> windows_;
    std::deque<Notice> queue_;
    bool manual_ = false;
    NoticeDispatcher dispatcher_;
};

} // namespace

// The registry is made first, so that it outlives an owner of static duration.
NoticeOwner::NoticeOwner() : m_id(nextOwnerId.fetch_add(1)) { NoticeRegistry::instance(); }

NoticeOwner::~NoticeOwner() { NoticeRegistry::instance().cancelOwnedBy(m_id); }

WindowHandle registerNoticeWindow(NoticeHandler handler) { return NoticeRegistry::instance().add(std::move(handler), 0); }

WindowHandle registerNoticeWindow(NoticeHandler handler, const NoticeOwner& owner)
{
    // Only the owner's id is kept, so the registry never refers to the owner object itself.
    return NoticeRegistry::instance().add(std::move(handler), owner.id());
}

void cancelNoticeWindow(WindowHandle window) { NoticeRegistry::instance().cancel(window); }

bool isNoticeWindow(WindowHandle window) { return NoticeRegistry::instance().contains(window); }

bool postNotice(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
{
    return NoticeRegistry::instance().post(Notice{window, message, wParam, lParam});
}

void setNoticeDispatcher(NoticeDispatcher dispatcher) { NoticeRegistry::instance().setDispatcher(std::move(dispatcher)); }

void setManualNoticeDelivery(bool manual) { NoticeRegistry::instance().setManual(manual); }

int deliverPendingNotices() { return NoticeRegistry::instance().deliverPending(); }

} // namespace platform
