// The braille line records of a score: cut afresh (Score::updateLineLayout
// (-2)), as opening or a change of settings does (from what the score keeps
// of its part-measures, and with that read again first), and after one typed sign
// (Score::updateChangedLineLayout (-2)), which cuts again only the lines of
// the changed part-measure; at 500, 2,000 and 8,000 measures of 4 parts, so
// that the cost per 4x score is visible. The whole cut must stay far below
// one frame (16 ms) at 500 x 4; the cut after a sign must not grow with the
// score beyond walking its line records.

#include "model/score/CurrentScore.h"
#include "model/dictionary/DiWord.h"
#include "model/lines/ScBPrinterLayout.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

DiWord word(int kind, int row, int column, const char* braille)
{
    DiWord entry;
    entry.code = makeSymbolCode(kind, row, column);
    entry.braille = braille;
    return entry;
}

// The entries a typical measure holds, made here so that the benchmark does
// not depend on the dictionary file.
const std::array<DiWord, 8> kNotes{word(22, 0, 3, "?"), word(22, 1, 3, "("), word(22, 2, 3, "F"), word(22, 3, 3, "$"),
                                   word(22, 4, 3, "]"), word(22, 5, 3, "W"), word(22, 6, 3, "*"), word(21, 0, 4, "_")};
const DiWord kBarLine = word(39, 0, 0, "s");
const DiWord kBlockChange = word(65, 0, 0, "q");

void fillScore(Score& score, int measures, int parts)
{
    std::vector<PartDefinition> definitions(static_cast<std::size_t>(parts));
    score.setupParts(0, {}, definitions, 1);
    score.setBlankLinesBetweenBlocks(1);
    for (int m = 0; m < measures; ++m) {
        if (m == 0)
            score.appendNewMeasure(false);
        else
            score.appendMeasureLikeLast();
        for (int p = 0; p < parts; ++p) {
            ScPart& part = *score.getPart(m, p);
            for (const DiWord& note : kNotes)
                part.addSymbol(std::make_unique<Symbol>(std::int16_t(0), &note));
            part.addSymbol(std::make_unique<Symbol>(std::int16_t(0), &kBarLine));
            if (m % 4 == 3)
                part.addSymbol(std::make_unique<Symbol>(std::int16_t(0), &kBlockChange));
        }
    }
}

void BM_UpdateLineLayout(benchmark::State& state)
{
    currentBPrinterSettings().lines = 25;
    Score score;
    fillScore(score, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    score.updateLineLayout(-2);
    for (auto _ : state) {
        score.updateLineLayout(-2);
        benchmark::DoNotOptimize(CurrentScore::layout()->getBlocks().data());
    }
    state.counters["lines"] = static_cast<double>(CurrentScore::layout()->getBlocks().size() * 5);
    state.counters["pages"] = static_cast<double>(score.getPageTopCount());
}

// The same when the score's store of what the cut reads must be read again
// from every part-measure, as the first cut after opening or after measures
// were added or removed.
void BM_UpdateLineLayoutReadAgain(benchmark::State& state)
{
    currentBPrinterSettings().lines = 25;
    Score score;
    fillScore(score, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    score.updateLineLayout(-2);
    for (auto _ : state) {
        score.getMeasure(0).changeParts();
        score.updateLineLayout(-2);
        benchmark::DoNotOptimize(CurrentScore::layout()->getBlocks().data());
    }
}

// A note typed into, then deleted from, a part-measure in the middle of part
// 2 by turns, each noted as an edit notes it, and the lines laid out again.
void BM_UpdateChangedLineLayout(benchmark::State& state)
{
    currentBPrinterSettings().lines = 25;
    Score score;
    const int measures = static_cast<int>(state.range(0));
    fillScore(score, measures, static_cast<int>(state.range(1)));
    score.updateLineLayout(-2);
    const int measure = measures / 2 + 1;
    ScPart& part = *score.getPart(measure, 2);
    bool typed = false;
    for (auto _ : state) {
        state.PauseTiming();
        if (typed)
            part.removeSymbolAt(1);
        else
            part.insertSymbol(std::make_unique<Symbol>(std::int16_t(0), &kNotes[3]), 1);
        typed = !typed;
        score.changedParts().noteForLayout(measure, 2);
        state.ResumeTiming();
        score.updateChangedLineLayout(-2);
        benchmark::DoNotOptimize(CurrentScore::layout()->getBlocks().data());
    }
    if (CurrentScore::layout()->lastCutWhole())
        state.SkipWithError("every line was cut again");
    state.counters["cut"] = CurrentScore::layout()->lastCutLineCount();
}

} // namespace

BENCHMARK(BM_UpdateLineLayout)->Args({500, 4})->Args({2000, 4})->Args({8000, 4})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateLineLayoutReadAgain)->Args({500, 4})->Args({2000, 4})->Args({8000, 4})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateChangedLineLayout)->Args({500, 4})->Args({2000, 4})->Args({8000, 4})->Unit(benchmark::kMicrosecond);
