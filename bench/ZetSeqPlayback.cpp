// Plays 10,000 events at 480 ticks per quarter and 120 beats per minute through
// the loopback port on the real timer, the play list refilled as the song
// store does it, and reports the lateness of each message: its send time minus
// the moment the engine's millisecond clock reaches the event's tick (the
// timer tick at which it falls due). Also the CPU time of the process per
// second of playback.
#include "libs/zetseq/ZetSeq32.h"
#include "platform/midiport/MidiLoopback.h"
#include "platform/mmtimer/MmTimer.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr int kEventCount = 10'000;
constexpr std::uint64_t kRatePerMs = 4123168560u; // 0.96 ticks per ms in 32.32, as the engine computes it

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

void BM_PlayTenThousandEvents(benchmark::State& state)
{
    for (auto _ : state) {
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
    }
}

} // namespace

BENCHMARK(BM_PlayTenThousandEvents)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
