// Opening and saving a score file: a 500-measure, 4-part score written to a
// .tdm file and read back. Both run while the user waits, and the automatic
// backup saves the same way during editing.

#include "bench/BenchFiles.h"
#include "model/files/CDWArchive.h"
#include "model/score/CurrentScore.h"
#include "model/score/Score.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

const std::filesystem::path& benchFile()
{
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("dotwen-bench-" + std::to_string(::getpid()) + ".tdm");
    return file;
}

std::unique_ptr<Score> makeScore(int measures, int parts)
{
    return bench_files::makeNoteScore(measures, parts);
}

void save(Score& score)
{
    if (!bench_files::saveScore(score, benchFile()))
        std::abort();
}

void BM_SaveScore(benchmark::State& state)
{
    auto score = makeScore(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
        save(*score);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(benchFile()));
    std::filesystem::remove(benchFile());
}

void BM_LoadScore(benchmark::State& state)
{
    auto score = makeScore(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    save(*score);
    for (auto _ : state) {
        CDWArchive archive(nullptr);
        if (!archive.openMusicFile(benchFile()))
            std::abort();
        auto copy = archive.readScore();
        archive.flushAndClose();
        if (copy->getMeasureCount() != score->getMeasureCount())
            std::abort();
        benchmark::DoNotOptimize(copy.get());
        CurrentScore::set(score.get(), 1, &score->getLayout(1));
    }
    std::filesystem::remove(benchFile());
}

} // namespace

// Growth: 500, 2,000 and 8,000 measures of 4 parts (goal 60 ms each way at 500).
BENCHMARK(BM_SaveScore)->Args({ 500, 4 })->Args({ 2000, 4 })->Args({ 8000, 4 })->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadScore)->Args({ 500, 4 })->Args({ 2000, 4 })->Args({ 8000, 4 })->Unit(benchmark::kMillisecond);
