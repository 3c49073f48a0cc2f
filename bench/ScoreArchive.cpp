// Opening and saving a score file: a 500-measure, 4-part score written to a
// .tdm file and read back. Both run while the user waits, and the automatic
// backup saves the same way during editing.

#include "model/files/CDWArchive.h"
#include "model/score/CurrentScore.h"
#include "model/score/Score.h"
#include "model/symbols/SyNote.h"
#include "model/dictionary/SymbolDictionary.h"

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

// Eight notes and a bar line per part-measure, with the shipped dictionary's
// entries when it can be loaded.
std::unique_ptr<Score> makeScore(int measures, int parts)
{
    SymbolDictionary& dictionary = SymbolDictionary::instance();
    (void)dictionary.load();
    auto score = std::make_unique<Score>();
    std::vector<PartDefinition> definitions(static_cast<std::size_t>(parts));
    score->setupParts(0, {}, definitions, 1);
    for (int m = 0; m < measures; ++m) {
        if (m == 0)
            score->appendNewMeasure(false);
        else
            score->appendMeasureLikeLast();
        for (int p = 0; p < parts; ++p) {
            ScPart& part = *score->getPart(m, p);
            for (int n = 0; n < 8; ++n) {
                auto note = std::make_unique<SyNote>(dictionary.getEntry(22, n % 7, 3));
                note->detail().m_duration = 240;
                note->detail().m_start_step = 240.0 * n;
                note->m_note_pitch_octave = SyNotePitchOctave::fromStep(30 + n);
                part.addSymbol(std::move(note));
            }
            part.createSymbol(dictionary.getEntry(39, 0, 0));
            if (m % 4 == 3)
                part.createSymbol(dictionary.getEntry(65, 0, 0));
        }
    }
    score->updateLineLayout(-2);
    return score;
}

void save(Score& score)
{
    CDWArchive archive(nullptr);
    if (!archive.createMusicFile(benchFile()) || !archive.writeScore(score) || !archive.flushAndClose())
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
