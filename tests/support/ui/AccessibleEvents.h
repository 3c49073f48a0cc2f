#pragma once

// What the program tells a screen reader, heard in the test's own process:
// while a recorder lives, accessibility is on and every update the widgets
// send comes here instead of to the desktop's bridge, with the name and
// value its object has at that moment.

#include <QAccessible>
#include <QPointer>
#include <QString>

#include <initializer_list>
#include <vector>

class AccessibleEvents {
public:
    struct Event {
        QAccessible::Event type;
        QPointer<QObject> object; // the widget the event names
        int child = -1;           // its child, or -1 for the widget itself
        QAccessible::Role role = QAccessible::NoRole;
        QString name;
        QString value;
    };

    AccessibleEvents();
    ~AccessibleEvents();
    AccessibleEvents(const AccessibleEvents&) = delete;
    AccessibleEvents& operator=(const AccessibleEvents&) = delete;

    void clear() { m_events.clear(); }
    const std::vector<Event>& all() const { return m_events; }
    // The events of these kinds about the object or its children.
    std::vector<Event> about(const QObject* object, std::initializer_list<QAccessible::Event> types) const;

private:
    static void record(QAccessibleEvent* event);

    std::vector<Event> m_events;
    QAccessible::UpdateHandler m_previousHandler = nullptr;
    bool m_wasActive = false;
};
