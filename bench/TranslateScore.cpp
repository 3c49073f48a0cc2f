// Translation of a 500-measure, 4-part score of real music typed cell by cell
// in the braille music code (scales, dotted values, chords, a tie across the
// bar, slurs, two voices and in-part voices in 4/4): the whole score from
// scratch, and one changed measure at 500, 2,000 and 8,000 measures. Goals:
// 200 ms from scratch, 100 us for one changed measure at any size.

#include "model/score/Score.h"

#include "support/TypedMusicScore.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kMeasures = 500;
constexpr int kParts = 4;

void BM_TranslateWholeScore(benchmark::State& state)
{
    TypedMusicScore setup(kMeasures, kParts);
    for (auto _ : state) {
        state.PauseTiming();
        setup.markAllChanged();
        state.ResumeTiming();
        setup.translate();
    }
    state.counters["untranslated"] = setup.untranslatedCount();
    if (std::getenv("TRANSLATE_BENCH_DEBUG") != nullptr) {
        for (std::size_t i = 0; i < 3 && i < setup.prompter->boxes.size(); ++i)
            std::fprintf(stderr, "box: %s\n", setup.prompter->boxes[i].request.text.c_str());
        for (std::size_t i = 0; i < 3 && i < setup.editor.dialogsShown.size(); ++i)
            std::fprintf(stderr, "dialog: %s\n", setup.editor.dialogsShown[i].c_str());
    }
    state.counters["boxes"] = static_cast<double>(setup.prompter->boxes.size() + setup.editor.dialogsShown.size());
}
BENCHMARK(BM_TranslateWholeScore)->Unit(benchmark::kMillisecond);

// Growth: the cost of one changed measure stays the same as the score grows.
void BM_TranslateOneChangedMeasure(benchmark::State& state)
{
    const int measures = static_cast<int>(state.range(0));
    TypedMusicScore setup(measures, kParts);
    setup.translate();
    for (auto _ : state) {
        state.PauseTiming();
        setup.score().getPart(measures / 2, 2)->markChanged();
        state.ResumeTiming();
        setup.translate();
    }
}
BENCHMARK(BM_TranslateOneChangedMeasure)->Arg(kMeasures)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);

} // namespace
