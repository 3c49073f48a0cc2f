// The song store under load: one million note records inserted in tick order
// and in random order, then walked; a seek to a random tick and the record
// count of streams of 10 k, 100 k and 1 M records. Reports records per second
// and the bytes of shared memory each record takes.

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
    // The process id in the name keeps two runs at the same time apart.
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
    // The ticks are multiples of 10, so the pitches are the even numbers from 40 to 86: tick 50
    // gives 50 % 48 = 2 and note 42.
    r.setNoteNumber(static_cast<std::uint8_t>(40 + tick % 48));
    r.setVelocity(90);
    r.setGate(240);
    return r;
}

void insertAll(CStream& s, const std::vector<long>& ticks)
{
    for (long t : ticks) {
        tagAEFORM r = note(t);
        // The seek takes a pointer, so it gets a copy of the tick. It sets the place where
        // MmsInsRec then inserts, so the two calls must stay in this order.
        long at = t;
        s.MmsSeekTickLast(&at);
        s.MmsInsRec(&r);
    }
}

// Must run while the records are still stored: the pages in use, times the page size, are shared
// out over the records.
void report(benchmark::State& state, long records)
{
    const tagAEROOT root = mms.RootSnapshot();
    // The library multiplies this by the iteration count: three iterations of 1,000,000 records in
    // two seconds show 1,500,000 per second.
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
        // Reporting and emptying stay out of the timing, and the clear comes last because the
        // report needs the records. The stream's destructor, which runs once timing has resumed,
        // then finds it cleared.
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
    // Declared before the stream, so that the stream is destroyed first, while the store is still
    // open.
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

void BM_SeekRandomTick(benchmark::State& state)
{
    OwnStore store;
    const long records = state.range(0);
    CStream s;
    std::vector<long> order(static_cast<std::size_t>(records));
    for (long i = 0; i < records; ++i)
        order[static_cast<std::size_t>(i)] = i * 10;
    insertAll(s, order);
    std::mt19937 random(7);
    // Both ends are included: with 10,000 records the last tick is 99,990 and draws reach 100,000,
    // so most seeks fall between two records and a few past the last.
    std::uniform_int_distribution<long> tick(0, records * 10);
    for (auto _ : state) {
        long t = tick(random);
        benchmark::DoNotOptimize(s.MmsSeekTickLast(&t));
    }
}

void BM_SaveRecCount(benchmark::State& state)
{
    OwnStore store;
    CStream s;
    insertAll(s, ticks(false));
    for (auto _ : state)
        benchmark::DoNotOptimize(s.MmsSaveRecCount());
}

} // namespace

BENCHMARK(BM_SeekRandomTick)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveRecCount)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InsertInTickOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertInRandomOrder)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WalkShowView)->Unit(benchmark::kMillisecond);
