#pragma once

// Test backend of the multimedia timer: time stands still until advance(),
// which moves the clock one millisecond at a time and runs every timer that
// falls due, on the calling thread. Selecting it is one line:
//   platform::ManualClock clock; // selects itself, restores the previous backend when destroyed

#include "platform/mmtimer/MmTimer.h"

#include <map>
#include <memory>
#include <mutex>

namespace platform {

class ManualClock : public TimerBackend {
public:
    explicit ManualClock(std::uint32_t startMs = 1000);
    ~ManualClock() override;
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    void advance(std::uint32_t ms);
    // Moves the clock on without running any timer: what a timer thread that
    // was held up for that long sees at its next callback.
    void holdUp(std::uint32_t ms);
    void setCapsAvailable(bool available);
    int runningTimers();

    std::uint32_t nowMs() override;
    std::int64_t nowNs() override;
    bool getCaps(TimerCaps& caps) override;
    std::uint32_t start(std::uint32_t periodMs, TimerCallback callback) override;
    void kill(std::uint32_t id) override;
    TimerPriority lastPriority() override;
    // The priority every timer of this clock reports.
    void setPriority(TimerPriority priority);

private:
    struct Timer {
        std::uint32_t period;
        std::uint32_t next;
        TimerCallback callback;
    };
    TimerBackend* previous_ = nullptr;
    std::mutex mutex_;
    std::uint32_t now_;
    std::uint32_t nextId_ = 1;
    bool capsAvailable_ = true;
    TimerPriority priority_ = TimerPriority::RealTime;
    std::map<std::uint32_t, std::shared_ptr<Timer>> timers_;
};

} // namespace platform
