#include "platform/mmtimer/MmTimer.h"

#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {
namespace {

constexpr std::int64_t nsPerMs = 1'000'000;

std::int64_t monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

timespec toTimespec(std::int64_t ns)
{
    return timespec{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

// One periodic timer: a thread that sleeps to absolute deadlines, so late
// wake-ups do not add up. After a long stall (more than 100 periods behind)
// the deadlines start again from now instead of firing a burst. The thread
// shares its state, so a timer stopped from its own callback ends safely.
class PeriodicThread {
public:
    PeriodicThread(std::uint32_t periodMs, TimerCallback callback)
        : state_(std::make_shared<State>(std::int64_t(periodMs) * nsPerMs, std::move(callback))),
          thread_([state = state_] { run(*state); })
    {
    }
    ~PeriodicThread() { stop(); }

    void stop()
    {
        state_->stopping.store(true);
        if (!thread_.joinable())
            return;
        if (thread_.get_id() == std::this_thread::get_id())
            thread_.detach();
        else
            thread_.join();
    }

private:
    struct State {
        State(std::int64_t p, TimerCallback c) : period(p), callback(std::move(c)) {}
        std::int64_t period;
        TimerCallback callback;
        std::atomic<bool> stopping{false};
    };

    static void run(State& state)
    {
        // A real-time priority keeps the callback on time under load; without the
        // privilege the timer still runs at normal priority.
        sched_param param{};
        param.sched_priority = sched_get_priority_min(SCHED_FIFO) + 10;
        pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);

        // Deadlines fall on whole periods of the clock, so each tick reads a new
        // millisecond of timeGetTime() and the callbacks see steady 1 ms steps.
        const std::int64_t period = state.period;
        std::int64_t deadline = monotonicNs() / period * period;
        while (!state.stopping.load()) {
            deadline += period;
            const timespec ts = toTimespec(deadline);
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
            }
            if (state.stopping.load())
                break;
            state.callback();
            const std::int64_t now = monotonicNs();
            if (now - deadline > 100 * period)
                deadline = now / period * period;
        }
    }

    std::shared_ptr<State> state_;
    std::thread thread_;
};

class RealTimer : public TimerBackend {
public:
    std::uint32_t nowMs() override { return static_cast<std::uint32_t>(monotonicNs() / nsPerMs); }
    std::int64_t nowNs() override { return monotonicNs(); }

    bool getCaps(TimerCaps& caps) override
    {
        timespec res{};
        if (clock_getres(CLOCK_MONOTONIC, &res) != 0)
            return false;
        caps.periodMin = 1;
        caps.periodMax = 1'000'000;
        return true;
    }

    std::uint32_t start(std::uint32_t periodMs, TimerCallback callback) override
    {
        if (periodMs == 0 || !callback)
            return 0;
        std::lock_guard lock(mutex_);
        const std::uint32_t id = nextId_++;
        timers_.emplace(id, std::make_unique<PeriodicThread>(periodMs, std::move(callback)));
        return id;
    }

    void kill(std::uint32_t id) override
    {
        std::unique_ptr<PeriodicThread> timer;
        {
            std::lock_guard lock(mutex_);
            auto it = timers_.find(id);
            if (it == timers_.end())
                return;
            timer = std::move(it->second);
            timers_.erase(it);
        }
        timer->stop();
    }

private:
    std::mutex mutex_;
    std::uint32_t nextId_ = 1;
    std::map<std::uint32_t, std::unique_ptr<PeriodicThread>> timers_;
};

// Never destroyed: timers may still be stopped by other objects' destructors at exit.
RealTimer& realTimer()
{
    static RealTimer* timer = new RealTimer;
    return *timer;
}

std::atomic<TimerBackend*> selected{nullptr};

TimerBackend& backend()
{
    TimerBackend* b = selected.load(std::memory_order_acquire);
    return b ? *b : realTimer();
}

} // namespace

namespace MmTimer {
std::uint32_t timeGetTime() { return backend().nowMs(); }
std::int64_t timeNs() { return backend().nowNs(); }
bool getDevCaps(TimerCaps& caps) { return backend().getCaps(caps); }
std::uint32_t setEvent(std::uint32_t periodMs, TimerCallback callback)
{
    return backend().start(periodMs, std::move(callback));
}
void killEvent(std::uint32_t id) { backend().kill(id); }
TimerBackend* useBackend(TimerBackend* b) { return selected.exchange(b, std::memory_order_acq_rel); }
} // namespace MmTimer

} // namespace platform
