// Plays 10,000 events at 480 ticks per quarter and 120 beats per minute through
// the loopback port on the real timer, the play list refilled as the song
// store does it, and reports the lateness of each message: its send time minus
// the moment the engine's millisecond clock reaches the event's tick (the
// timer tick at which it falls due). Also the CPU time of the process per
// second of playback.
//
// The second benchmark plays the same under load: the process is kept to two
// processors, where eight threads of its own spin at normal priority for the
// whole play, beside the thread that refills the list. The timer thread asks
// for a real-time priority (it gets it when the process may have one, as root
// or with an rtprio limit, and otherwise asks RealtimeKit); the refilling
// thread has none. Each benchmark's label names the priority the timer got.
// A third benchmark times the bare timer thread under the same load: the
// floor any play on this machine can reach. bench/run-playback-as-user.sh
// runs them as an ordinary user with RealtimeKit answering.
//
// The fourth plays the first notes after idling: the engine has played once,
// then stands idle for 10 s with its outputs open and its timer stopped, as
// between two play commands of a user; then ten notes a sixteenth apart are
// triggered as the song store triggers play. Three rounds; the lateness of
// each of the 30 notes against the moment its tick falls due.
#include "libs/zetseq/ZetSeq32.h"
#include "platform/midiport/MidiLoopback.h"
#include "platform/mmtimer/MmTimer.h"

#include <benchmark/benchmark.h>

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr int kEventCount = 10'000;
constexpr std::uint64_t kRatePerMs = 4123168560u; // 0.96 ticks per ms in 32.32, as the engine computes it

const char* priorityName(platform::TimerPriority priority)
{
    switch (priority) {
    case platform::TimerPriority::RealTime:
        return "real-time";
    case platform::TimerPriority::RealtimeKit:
        return "real-time from RealtimeKit";
    case platform::TimerPriority::NormalNoService:
        return "normal: no RealtimeKit";
    case platform::TimerPriority::NormalRefused:
        return "normal: RealtimeKit refused";
    }
    return "";
}

// The first millisecond of play at which the engine's clock reaches the tick.
std::int64_t dueMs(std::int32_t tick)
{
    const auto scaled = static_cast<unsigned __int128>(tick) << 32;
    return std::max<std::int64_t>(1, static_cast<std::int64_t>((scaled + kRatePerMs - 1) / kRatePerMs));
}

std::int64_t processCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Note on and off in turn, one event per tick.
tagAEXPLAYLIST event(int index)
{
    tagAEXPLAYLIST e{};
    e.tick = index;
    e.kind = index % 2 == 0 ? 0x90 : 0x80;
    e.line = 0;
    e.data1 = static_cast<std::uint16_t>(36 + index % 48);
    e.data2 = index % 2 == 0 ? 100 : 0;
    return e;
}

// Keeps the process to two of the processors it may use (the last two), and
// puts the previous set back at the end.
class TwoProcessors {
public:
    TwoProcessors()
    {
        if (sched_getaffinity(0, sizeof m_previous, &m_previous) != 0)
            return;
        cpu_set_t two;
        CPU_ZERO(&two);
        int taken = 0;
        for (int cpu = CPU_SETSIZE - 1; cpu >= 0 && taken < 2; --cpu)
            if (CPU_ISSET(cpu, &m_previous)) {
                CPU_SET(cpu, &two);
                ++taken;
            }
        m_pinned = taken == 2 && sched_setaffinity(0, sizeof two, &two) == 0;
    }
    ~TwoProcessors()
    {
        if (m_pinned)
            sched_setaffinity(0, sizeof m_previous, &m_previous);
    }
    TwoProcessors(const TwoProcessors&) = delete;
    TwoProcessors& operator=(const TwoProcessors&) = delete;
    bool pinned() const { return m_pinned; }

private:
    cpu_set_t m_previous{};
    bool m_pinned = false;
};

// Threads that spin until destroyed; created after the affinity is set, they share its processors.
class BusyThreads {
public:
    explicit BusyThreads(int count)
    {
        for (int i = 0; i < count; ++i)
            m_threads.emplace_back([this] {
                std::uint64_t x = 1;
                while (!m_stop.load(std::memory_order_relaxed))
                    x = x * 6364136223846793005u + 1442695040888963407u;
                benchmark::DoNotOptimize(x);
            });
    }
    ~BusyThreads()
    {
        m_stop.store(true);
        for (std::thread& t : m_threads)
            t.join();
    }
    BusyThreads(const BusyThreads&) = delete;
    BusyThreads& operator=(const BusyThreads&) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

void playTenThousandEvents(benchmark::State& state)
{
    {
        platform::MidiLoopback loopback(2, 2);
        loopback.reserve(kEventCount + 2000);
        sqx_InitAeStrm();
        if (sqx_InitTimer(1) != 0 || sqx_ReadyPlay() != 0) {
            state.SkipWithError("the engine could not start");
            return;
        }
        int queued = 0;
        auto fill = [&queued] {
            while (queued < kEventCount && sqx_IsListFree(32, 0)) {
                tagAEXPLAYLIST e = event(queued);
                if (sqx_InsPlayList(&e) != 0)
                    break;
                ++queued;
            }
        };
        fill();
        const std::int64_t cpuStart = processCpuNs();
        const auto wallStart = std::chrono::steady_clock::now();
        // The engine's clock starts from this millisecond.
        const std::int64_t startNs = std::int64_t(platform::MmTimer::timeGetTime()) * 1'000'000;
        sqx_ImmdPlay();
        // The song store refills the list every 300 ms; a shorter period keeps this list from running dry.
        while (sqx_GetPlayMode() == PM_PLAY) {
            fill();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        const double playSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        const std::int64_t cpuNs = processCpuNs() - cpuStart;
        sqx_StopPlay();

        const auto sent = loopback.sent();
        std::vector<double> lateMs;
        lateMs.reserve(kEventCount);
        for (const auto& m : sent) {
            if (m.reset || m.bytes.size() != 3 || (m.bytes[0] & 0xE0) != 0x80)
                continue;
            const std::int32_t tick = static_cast<std::int32_t>(lateMs.size());
            lateMs.push_back(double(m.timeNs - startNs - dueMs(tick) * 1'000'000) / 1e6);
        }
        if (lateMs.size() != kEventCount) {
            state.SkipWithError("not every event was sent");
            return;
        }
        std::sort(lateMs.begin(), lateMs.end());
        state.counters["median_ms"] = lateMs[lateMs.size() / 2];
        state.counters["p99_ms"] = lateMs[lateMs.size() * 99 / 100];
        state.counters["max_ms"] = lateMs.back();
        state.counters["cpu_ms_per_s"] = double(cpuNs) / 1e6 / playSeconds;
        state.counters["play_s"] = playSeconds;
        state.counters["late_10ms"] = double(lateMs.end() - std::upper_bound(lateMs.begin(), lateMs.end(), 10.0));
        state.SetLabel(priorityName(platform::MmTimer::lastTimerPriority()));
    }
}

void BM_PlayTenThousandEvents(benchmark::State& state)
{
    for (auto _ : state)
        playTenThousandEvents(state);
}

void BM_PlayUnderLoadOnTwoProcessors(benchmark::State& state)
{
    for (auto _ : state) {
        TwoProcessors pin;
        if (!pin.pinned()) {
            state.SkipWithError("the process could not be kept to two processors");
            return;
        }
        BusyThreads load(8);
        playTenThousandEvents(state);
    }
}

// The floor the machine sets: the timer thread alone, called every
// millisecond under the same load; each call's lateness is its gap to the
// call before beyond the period.
void BM_BareTimerUnderLoadOnTwoProcessors(benchmark::State& state)
{
    for (auto _ : state) {
        TwoProcessors pin;
        if (!pin.pinned()) {
            state.SkipWithError("the process could not be kept to two processors");
            return;
        }
        BusyThreads load(8);
        std::vector<std::int64_t> calls(kEventCount);
        std::atomic<int> count{0};
        const std::uint32_t id = platform::MmTimer::setEvent(1, [&calls, &count] {
            const int i = count.load(std::memory_order_relaxed);
            if (i < kEventCount) {
                calls[static_cast<std::size_t>(i)] = platform::MmTimer::timeNs();
                count.store(i + 1, std::memory_order_release);
            }
        });
        if (id == 0) {
            state.SkipWithError("the timer could not start");
            return;
        }
        while (count.load(std::memory_order_acquire) < kEventCount)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        platform::MmTimer::killEvent(id);
        // A call held up by the machine shows as a gap longer than the period
        // (the calls after it catch up at once): the gap beyond 1 ms is how late it came.
        std::vector<double> lateMs;
        lateMs.reserve(calls.size());
        for (std::size_t i = 1; i < calls.size(); ++i)
            lateMs.push_back(double(calls[i] - calls[i - 1] - 1'000'000) / 1e6);
        std::sort(lateMs.begin(), lateMs.end());
        state.counters["median_ms"] = lateMs[lateMs.size() / 2];
        state.counters["p99_ms"] = lateMs[lateMs.size() * 99 / 100];
        state.counters["max_ms"] = lateMs.back();
        state.counters["late_10ms"] = double(lateMs.end() - std::upper_bound(lateMs.begin(), lateMs.end(), 10.0));
        state.SetLabel(priorityName(platform::MmTimer::lastTimerPriority()));
    }
}

constexpr int kIdleRounds = 3;
constexpr int kFirstNotes = 10;
constexpr std::int32_t kSixteenth = 120;

// Plays the first notes once: their lateness in ms, or nothing when the engine would not play.
std::vector<double> playFirstNotes(platform::MidiLoopback& loopback)
{
    loopback.clearSent();
    if (sqx_ReWindPlay(0) != 0)
        return {};
    for (int i = 0; i < kFirstNotes; ++i) {
        tagAEXPLAYLIST e{};
        e.tick = i * kSixteenth;
        e.kind = 0x90;
        e.data1 = static_cast<std::uint16_t>(60 + i);
        e.data2 = 100;
        sqx_InsPlayList(&e);
    }
    // The engine's clock starts from this millisecond.
    const std::int64_t startNs = std::int64_t(platform::MmTimer::timeGetTime()) * 1'000'000;
    if (sqx_TriggerPlay() != 0)
        return {};
    while (sqx_GetPlayMode() == PM_PLAY_CLOCK)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    sqx_StopPlay();
    std::vector<double> lateMs;
    for (const auto& m : loopback.sent()) {
        if (m.reset || m.bytes.size() != 3 || m.bytes[0] != 0x90)
            continue;
        const std::int32_t tick = (m.bytes[1] - 60) * kSixteenth;
        lateMs.push_back(double(m.timeNs - startNs - dueMs(tick) * 1'000'000) / 1e6);
    }
    return lateMs;
}

void BM_FirstNotesAfterTenSecondsIdle(benchmark::State& state)
{
    for (auto _ : state) {
        platform::MidiLoopback loopback(2, 2);
        loopback.reserve(1000);
        sqx_InitAeStrm();
        if (sqx_InitTimer(1) != 0 || sqx_ReadyPlay() != 0 || playFirstNotes(loopback).size() != kFirstNotes) {
            state.SkipWithError("the engine could not play");
            return;
        }
        std::vector<double> lateMs;
        for (int round = 0; round < kIdleRounds; ++round) {
            std::this_thread::sleep_for(std::chrono::seconds(10));
            const std::vector<double> late = playFirstNotes(loopback);
            if (late.size() != kFirstNotes) {
                state.SkipWithError("not every note was sent");
                return;
            }
            lateMs.insert(lateMs.end(), late.begin(), late.end());
        }
        std::sort(lateMs.begin(), lateMs.end());
        state.counters["median_ms"] = lateMs[lateMs.size() / 2];
        state.counters["p99_ms"] = lateMs[lateMs.size() * 99 / 100];
        state.counters["max_ms"] = lateMs.back();
        state.counters["min_ms"] = lateMs.front();
    }
}

} // namespace

BENCHMARK(BM_FirstNotesAfterTenSecondsIdle)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_BareTimerUnderLoadOnTwoProcessors)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_PlayTenThousandEvents)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_PlayUnderLoadOnTwoProcessors)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
