#include "platform/mmtimer/MmTimer.h"

#include "platform/mmtimer/RealtimeKit.h"

#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <memory>
#include <future>
#include <mutex>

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
//
// The thread is created at a real-time priority, which keeps the callback on
// time under load: a thread that raised its own priority would first have to
// be scheduled among all the busy threads of normal priority, and the first
// callbacks would come late. Without the privilege (an ordinary user) the
// thread starts at normal priority and, before its first callback, asks
// RealtimeKit for the same priority; the timer starts once it has the answer.
class PeriodicThread {
public:
    PeriodicThread(std::uint32_t periodMs, TimerCallback callback)
        : state_(std::make_shared<State>(std::int64_t(periodMs) * nsPerMs, std::move(callback)))
    {
        if (start(true)) {
            started_ = true;
            priority_ = TimerPriority::RealTime;
            return;
        }
        std::future<TimerPriority> answer = state_->priority.get_future();
        state_->askRealtimeKit = true;
        started_ = start(false);
        if (started_)
            priority_ = answer.get();
    }
    ~PeriodicThread() { stop(); }

    bool started() const { return started_; }
    TimerPriority priority() const { return priority_; }

    void stop()
    {
        state_->stopping.store(true);
        if (!started_)
            return;
        started_ = false;
        if (pthread_equal(thread_, pthread_self()))
            pthread_detach(thread_);
        else
            pthread_join(thread_, nullptr);
    }

private:
    struct State {
        State(std::int64_t p, TimerCallback c) : period(p), callback(std::move(c)) {}
        std::int64_t period;
        // When the timer was asked for: its first callback falls on the first
        // whole period after this, however long the thread takes to start.
        std::int64_t requested = monotonicNs();
        TimerCallback callback;
        std::atomic<bool> stopping{false};
        bool askRealtimeKit = false;
        std::promise<TimerPriority> priority;
    };

    static int realTimePriority() { return sched_get_priority_min(SCHED_FIFO) + 10; }

    bool start(bool realTime)
    {
        pthread_attr_t attr;
        if (pthread_attr_init(&attr) != 0)
            return false;
        if (realTime) {
            sched_param param{};
            param.sched_priority = realTimePriority();
            pthread_attr_setinheritsched(&attr, PTHREAD_EXPLICIT_SCHED);
            pthread_attr_setschedpolicy(&attr, SCHED_FIFO);
            pthread_attr_setschedparam(&attr, &param);
        }
        // The thread owns its reference to the state from here on.
        auto shared = std::make_unique<std::shared_ptr<State>>(state_);
        const int rc = pthread_create(&thread_, &attr, &PeriodicThread::entry, shared.get());
        pthread_attr_destroy(&attr);
        if (rc != 0)
            return false;
        shared.release();
        return true;
    }

    static void* entry(void* arg)
    {
        const std::unique_ptr<std::shared_ptr<State>> shared(static_cast<std::shared_ptr<State>*>(arg));
        run(**shared);
        return nullptr;
    }

    static void run(State& state)
    {
        if (state.askRealtimeKit) {
            const auto thread = static_cast<pid_t>(::syscall(SYS_gettid));
            const realtime_kit::Answer answer = realtime_kit::makeThreadRealtime(thread, realTimePriority());
            state.priority.set_value(answer == realtime_kit::Answer::Granted       ? TimerPriority::RealtimeKit
                                     : answer == realtime_kit::Answer::Refused     ? TimerPriority::NormalRefused
                                                                                   : TimerPriority::NormalNoService);
        }
        // Deadlines fall on whole periods of the clock, so each tick reads a new
        // millisecond of timeGetTime() and the callbacks see steady 1 ms steps.
        // They count from the request, not from the thread's start: a caller
        // that starts its clock with the timer finds the first tick on time.
        const std::int64_t period = state.period;
        std::int64_t deadline = state.requested / period * period;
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
    pthread_t thread_{};
    bool started_ = false;
    TimerPriority priority_ = TimerPriority::NormalNoService;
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
        auto timer = std::make_unique<PeriodicThread>(periodMs, std::move(callback));
        if (!timer->started())
            return 0;
        lastPriority_.store(timer->priority());
        std::lock_guard lock(mutex_);
        const std::uint32_t id = nextId_++;
        timers_.emplace(id, std::move(timer));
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

    TimerPriority lastPriority() override { return lastPriority_.load(); }

private:
    std::atomic<TimerPriority> lastPriority_{TimerPriority::RealTime};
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
TimerPriority lastTimerPriority() { return backend().lastPriority(); }
TimerBackend* useBackend(TimerBackend* b) { return selected.exchange(b, std::memory_order_acq_rel); }
} // namespace MmTimer

} // namespace platform
