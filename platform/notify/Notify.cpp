#include "platform/notify/Notify.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <deque>
#include <mutex>
#include <unordered_map>

namespace platform {
namespace {

struct Window {
    NoticeHandler handler;
};

class NoticeRegistry {
public:
    static NoticeRegistry& instance()
    {
        static NoticeRegistry registry;
        return registry;
    }

    WindowHandle add(NoticeHandler handler)
    {
        std::lock_guard lock(mutex_);
        const WindowHandle handle = nextHandle_++;
        windows_.emplace(handle, Window{std::move(handler)});
        return handle;
    }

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

    bool post(const Notice& notice)
    {
        std::lock_guard lock(mutex_);
        if (windows_.count(notice.window) == 0)
            return false;
        QCoreApplication* app = QCoreApplication::instance();
        if (manual_ || app == nullptr) {
            queue_.push_back(notice);
            return true;
        }
        QMetaObject::invokeMethod(app, [notice] { NoticeRegistry::instance().deliver(notice); }, Qt::QueuedConnection);
        return true;
    }

    void setManual(bool manual)
    {
        std::lock_guard lock(mutex_);
        manual_ = manual;
    }

    int deliverPending()
    {
        std::deque<Notice> pending;
        {
            std::lock_guard lock(mutex_);
            pending.swap(queue_);
        }
        int delivered = 0;
        for (const Notice& notice : pending)
            delivered += deliver(notice) ? 1 : 0;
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
            handler = it->second.handler;
        }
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
};

} // namespace

WindowHandle registerNoticeWindow(NoticeHandler handler, QObject* owner)
{
    const WindowHandle handle = NoticeRegistry::instance().add(std::move(handler));
    if (owner != nullptr)
        QObject::connect(owner, &QObject::destroyed, [handle] { NoticeRegistry::instance().cancel(handle); });
    return handle;
}

void cancelNoticeWindow(WindowHandle window) { NoticeRegistry::instance().cancel(window); }

bool isNoticeWindow(WindowHandle window) { return NoticeRegistry::instance().contains(window); }

bool postNotice(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
{
    return NoticeRegistry::instance().post(Notice{window, message, wParam, lParam});
}

void setManualNoticeDelivery(bool manual) { NoticeRegistry::instance().setManual(manual); }

int deliverPendingNotices() { return NoticeRegistry::instance().deliverPending(); }

} // namespace platform
