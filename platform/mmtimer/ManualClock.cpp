/*
 * Simulates the timer clock by counting milliseconds and running due callbacks inside advance().
 * Construction puts this clock in place of the current backend and destruction puts that one back,
 * so nested clocks must end in reverse order. The mutex guards the time and the timers but is
 * released around callbacks, which may therefore start or kill timers.
 */
#include "platform/mmtimer/ManualClock.h"

#include <vector>

namespace platform {

ManualClock::ManualClock(std::uint32_t startMs) : now_(startMs) { previous_ = MmTimer::useBackend(this); }

ManualClock::~ManualClock() { MmTimer::useBackend(previous_); }

void ManualClock::advance(std::uint32_t ms)
{
    for (std::uint32_t i = 0; i < ms; ++i) {
        std::vector<std::shared_ptr<Timer>> due;
        {
            std::lock_guard lock(mutex_);
            ++now_;
            for (auto& [id, timer] : timers_) {
                // The signed difference survives the 32-bit wrap: now_ 5 against next 0xFFFFFFFE
                // gives 7, which is due.
                if (std::int32_t(now_ - timer->next) >= 0) {
                    // Adds one period, not the whole delay: with period 10, next 1010 and holdUp()
                    // to 1035, the timer fires at 1036, 1037 and 1038, then at 1040.
                    timer->next += timer->period;
                    due.push_back(timer);
                }
            }
        }
        // An earlier callback of this millisecond may have killed a later timer, so each is looked
        // up again before it runs. The shared pointer in due keeps a callback alive while it kills
        // its own timer.
        for (auto& timer : due) {
            bool alive;
            {
                std::lock_guard lock(mutex_);
                alive = false;
                for (auto& [id, t] : timers_)
                    alive = alive || t == timer;
            }
            if (alive)
                timer->callback();
        }
    }
}

void ManualClock::holdUp(std::uint32_t ms)
{
    std::lock_guard lock(mutex_);
    now_ += ms;
}

int ManualClock::runningTimers()
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(timers_.size());
}

std::uint32_t ManualClock::nowMs()
{
    std::lock_guard lock(mutex_);
    return now_;
}

std::int64_t ManualClock::nowNs() { return std::int64_t(nowMs()) * 1'000'000; }

void ManualClock::setCapsAvailable(bool available)
{
    std::lock_guard lock(mutex_);
    capsAvailable_ = available;
}

bool ManualClock::getCaps(TimerCaps& caps)
{
    std::lock_guard lock(mutex_);
    if (!capsAvailable_)
        return false;
    caps.periodMin = 1;
    caps.periodMax = 1'000'000;
    return true;
}

std::uint32_t ManualClock::start(std::uint32_t periodMs, TimerCallback callback)
{
    // 0 is the failure answer, which is why ids count from 1.
    if (periodMs == 0 || !callback)
        return 0;
    std::lock_guard lock(mutex_);
    const std::uint32_t id = nextId_++;
    timers_.emplace(id, std::make_shared<Timer>(Timer{periodMs, now_ + periodMs, std::move(callback)}));
    return id;
}

void ManualClock::kill(std::uint32_t id)
{
    std::lock_guard lock(mutex_);
    timers_.erase(id);
}

TimerPriority ManualClock::lastPriority()
{
    std::lock_guard lock(mutex_);
    return priority_;
}

void ManualClock::setPriority(TimerPriority priority)
{
    std::lock_guard lock(mutex_);
    priority_ = priority;
}

} // namespace platform
