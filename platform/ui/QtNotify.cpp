#include "platform/ui/QtNotify.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

namespace platform {
namespace {

// A child of the owner object: the owner's destruction destroys it, and with
// it the notice owner that cancels the window.
class NoticeOwnerLink : public QObject {
public:
    explicit NoticeOwnerLink(QObject& owner) : QObject(&owner) {}
    const NoticeOwner& noticeOwner() const { return m_owner; }

private:
    NoticeOwner m_owner;
};

} // namespace

void installQtNoticeDelivery()
{
    setNoticeDispatcher([](std::function<void()> deliver) {
        QCoreApplication* application = QCoreApplication::instance();
        if (application == nullptr)
            return false;
        QMetaObject::invokeMethod(application, std::move(deliver), Qt::QueuedConnection);
        return true;
    });
}

WindowHandle registerNoticeWindow(NoticeHandler handler, QObject& owner)
{
    const auto* link = new NoticeOwnerLink(owner); // owned by its parent, `owner`
    return registerNoticeWindow(std::move(handler), link->noticeOwner());
}

} // namespace platform
