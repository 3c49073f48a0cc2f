#pragma once

// The application's private notices to the main frame, posted as Qt events
// and handled on the UI thread in posting order.

#include <QEvent>

#include <cstdint>

enum FrameMessage : std::uint32_t {
    kMidiFrameClosed = 0x82E,
    kMidiToolCommand = 0x82F,
    kKeyboardNote = 0x830,
    kWindowList = 0x831,
    kNoAction = 0x832,
    kPlayPosition = 0xBD9,
    kRegionStartPosition = 0xBDA,
    kRegionEndPosition = 0xBDB,
    kMidiFrameClosedToo = 0xC00,
    kScoreFrameDestroyed = 0xC01,
    kLowerPane = 0xC02,
    kScoreViewFocused = 0xC03,
    kScoreViewUnfocused = 0xC04,
};

// What kWindowList asks (its lParam; wParam is the window).
enum WindowListAction : std::intptr_t {
    kWindowRotate = 0,
    kWindowAdded = 1,
    kWindowRemoved = 2,
};

class FrameMessageEvent : public QEvent {
public:
    static QEvent::Type eventType()
    {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    FrameMessageEvent(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
        : QEvent(eventType()), message(message), wParam(wParam), lParam(lParam)
    {
    }

    std::uint32_t message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
};
