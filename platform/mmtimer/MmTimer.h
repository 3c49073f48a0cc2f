#pragma once

// The multimedia timer: a millisecond system clock and periodic timers whose
// callbacks run on a timer thread. The real backend sleeps to absolute
// deadlines (clock_nanosleep), so a periodic timer does not drift. Tests
// select a ManualClock, whose time moves only when the test advances it and
// whose timers then run on the test's thread.

#include <cstdint>
#include <functional>

namespace platform {

struct TimerCaps {
    std::uint32_t periodMin = 0;
    std::uint32_t periodMax = 0;
};

using TimerCallback = std::function<void()>;

// The priority the thread of a periodic timer runs at. A process that may
// use real-time scheduling makes the thread real-time; an ordinary user's
// asks RealtimeKit; without either the thread runs at normal priority, and
// busy programs can hold it up.
enum class TimerPriority {
    RealTime,         // made real-time by the process itself
    RealtimeKit,      // made real-time by RealtimeKit
    NormalNoService,  // normal: no real-time scheduling allowed, and no RealtimeKit answers
    NormalRefused,    // normal: no real-time scheduling allowed, and RealtimeKit refused
};

class TimerBackend {
public:
    virtual ~TimerBackend() = default;
    virtual std::uint32_t nowMs() = 0;
    virtual std::int64_t nowNs() = 0;
    virtual bool getCaps(TimerCaps& caps) = 0;
    // Starts a periodic timer; 0 when none could be started.
    virtual std::uint32_t start(std::uint32_t periodMs, TimerCallback callback) = 0;
    // Stops the timer; when it returns, its callback is not running and will not run again
    // (unless called from the callback itself).
    virtual void kill(std::uint32_t id) = 0;
    // The priority of the last timer started.
    virtual TimerPriority lastPriority() = 0;
};

namespace MmTimer {
std::uint32_t timeGetTime();
std::int64_t timeNs();
bool getDevCaps(TimerCaps& caps);
std::uint32_t setEvent(std::uint32_t periodMs, TimerCallback callback);
void killEvent(std::uint32_t id);
// The priority of the last timer started (RealTime before any).
TimerPriority lastTimerPriority();

// Selects the backend (nullptr: the real one) and returns the one selected before.
// The backend must outlive its use.
TimerBackend* useBackend(TimerBackend* backend);
} // namespace MmTimer

} // namespace platform
