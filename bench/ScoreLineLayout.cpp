// The editor rebuilds the braille line records after every keystroke
// (Score::updateLineLayout (-2)); on a 500-measure, 4-part score it must stay
// far below one frame (16 ms).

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

} // namespace

BENCHMARK(BM_UpdateLineLayout)->Args({500, 4})->Unit(benchmark::kMillisecond);
