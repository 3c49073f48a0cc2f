// The song store under load: one million note records inserted in tick order
// and in random order, then walked. Reports records per second and the bytes
// of shared memory each record takes.

#include "libs/dwmms/CGlobal.h"
#include "libs/dwmms/CStream.h"
#include "platform/shm/SharedMemory.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr long kRecords = 1000000;

// A page store of the benchmark's own, so that no other program's pool is touched.
class OwnStore {
public:
    OwnStore() : m_name("/DwmmsBench." + std::to_string(getpid())) { mms.GlobalInit(m_name); }
    ~OwnStore()
    {
        mms.GlobalExit();
        platform::SharedMemory::remove(m_name);
    }

private:
    std::string m_name;
};

tagAEFORM note(long tick)
{
    tagAEFORM r{};
    r.setKind(AeKind::Note);
    r.setTick(static_cast<std::int32_t>(tick));
    r.setNoteNumber(static_cast<std::uint8_t>(40 + tick % 48));
    r.setVelocity(90);
    r.setGate(240);
    return r;
}

void insertAll(CStream& s, const std::vector<long>& ticks)
{
    for (long t : ticks) {
        tagAEFORM r = note(t);
        long at = t;
        s.MmsSeekTickLast(&at);
        s.MmsInsRec(&r);
    }
}

void report(benchmark::State& state, long records)
{
    const tagAEROOT root = mms.RootSnapshot();
    state.counters["records/s"] =
        benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["shm bytes/record"] = static_cast<double>(root.inUse) * sizeof(tagAEPAGE) / records;
}

std::vector<long> ticks(bool shuffled)
{
    std::vector<long> t(kRecords);
    for (long i = 0; i < kRecords; ++i)
        t[i] = i * 10;
    if (shuffled)
        std::shuffle(t.begin(), t.end(), std::mt19937(42));
    return t;
}

void insertBenchmark(benchmark::State& state, bool shuffled)
{
    OwnStore store;
    const std::vector<long> order = ticks(shuffled);
    for (auto _ : state) {
        CStream s;
        insertAll(s, order);
        state.PauseTiming();
        report(state, kRecords);
        s.MmsClearStream();
        state.ResumeTiming();
    }
}

void BM_InsertInTickOrder(benchmark::State& state)
{
    insertBenchmark(state, false);
}

void BM_InsertInRandomOrder(benchmark::State& state)
{
    insertBenchmark(state, true);
}

void BM_WalkShowView(benchmark::State& state)
{
    OwnStore store;
    CStream s;
    insertAll(s, ticks(false));
    for (auto _ : state) {
        s.MmsSeekTop();
        tagAEFORM* r = nullptr;
        long sum = 0;
        while (s.MmsNextShowRec(&r) == 0)
            sum += r->tick();
        benchmark::DoNotOptimize(sum);
    }
    report(state, kRecords);
}

} // namespace

BENCHMARK(BM_InsertInTickOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertInRandomOrder)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WalkShowView)->Unit(benchmark::kMillisecond);
