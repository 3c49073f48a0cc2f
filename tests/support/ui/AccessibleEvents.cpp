/*
 * Records the accessibility events Qt sends while an object of this class lives. The constructor
 * installs a static handler and switches listening on, the handler appends to the object's list,
 * and about picks events from it.
 */
#include "support/ui/AccessibleEvents.h"

#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include <algorithm>

namespace {

// The handler is a plain function without a context argument, so it finds its object here. There
// is room for one recorder at a time.
AccessibleEvents* s_recorder = nullptr;

// Whether a screen reader listens is the platform's to say; the offscreen
// platform never does unless told so here.
void setListening(bool on)
{
    if (QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration())
        if (QPlatformAccessibility* accessibility = integration->accessibility())
            accessibility->setActive(on);
}

} // namespace

AccessibleEvents::AccessibleEvents()
{
    s_recorder = this;
    m_previousHandler = QAccessible::installUpdateHandler(&AccessibleEvents::record);
    // Read before listening is switched on, so that the destructor can return to this state.
    m_wasActive = QAccessible::isActive();
    setListening(true);
}

AccessibleEvents::~AccessibleEvents()
{
    setListening(m_wasActive);
    QAccessible::installUpdateHandler(m_previousHandler);
    s_recorder = nullptr;
}

void AccessibleEvents::record(QAccessibleEvent* event)
{
    if (!s_recorder)
        return;
    Event seen{event->type(), event->object(), event->child(), QAccessible::NoRole, {}, {}};
    // What a reader reads at these; the object of other events may be half gone.
    const bool read = seen.type == QAccessible::Focus || seen.type == QAccessible::NameChanged
        || seen.type == QAccessible::DescriptionChanged || seen.type == QAccessible::ValueChanged;
    // Without an interface the event is still recorded, with NoRole and empty texts.
    if (QAccessibleInterface* source = read ? event->accessibleInterface() : nullptr) {
        seen.role = source->role();
        seen.name = source->text(QAccessible::Name);
        seen.value = source->text(QAccessible::Value);
    }
    s_recorder->m_events.push_back(seen);
}

std::vector<AccessibleEvents::Event> AccessibleEvents::about(const QObject* object,
    std::initializer_list<QAccessible::Event> types) const
{
    std::vector<Event> found;
    // Matches keep the order in which they arrived, and an empty list of types matches nothing.
    for (const Event& e : m_events)
        if (e.object == object && std::find(types.begin(), types.end(), e.type) != types.end())
            found.push_back(e);
    return found;
}
