#pragma once

// A message posted to a MIDI window (a view or a tool) as a queued Qt event:
// safe to post from any thread, handled on the UI thread in posting order.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <cstdint>

class MidiMessageEvent : public QEvent {
public:
    static QEvent::Type eventType()
    {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    MidiMessageEvent(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
        : QEvent(eventType()), message(message), wParam(wParam), lParam(lParam)
    {
    }

    // Posts the message to the receiver; thread-safe.
    static void post(QObject* receiver, std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0)
    {
        QCoreApplication::postEvent(receiver, new MidiMessageEvent(message, wParam, lParam));
    }

    std::uint32_t message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
};
