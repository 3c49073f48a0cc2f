// Translation of a 500-measure, 4-part score of real music typed cell by cell
// in the braille music code (scales, dotted values, chords, a tie across the
// bar, slurs, two voices and in-part voices in 4/4): the whole score from
// scratch, and one changed measure. Goals: 200 ms from scratch, 2 ms for one
// changed measure.

#include "model/dictionary/BrailleCell.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/score/Score.h"
#include "translate/engine/Trans.h"

#include "model/ModelState.h"
#include "translate/TranslateState.h"
#include "support/FakeEditorView.h"
#include "support/FakeScoreView.h"
#include "support/FixtureDictionary.h"
#include "support/RecordingPrompter.h"
#include "support/ScoreBuilder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

const char* const kMeasures[] = {
    "5 1456 156 1246 12456 |",
    "5 1256 246 2456 46 1456 |",
    "5 1345 3 15 124 |",
    "5 1256 3 24 2345 |",
    "5 13456 346 35 |",
    "5 1456 14 156 1246 12456 |",
    "5 13456 4 14 |",
    "13456 |",
    "5 1234 135 126 345 5 13456 |",
    "5 1456 156 1246 12456 5 2 5 1345 135 |",
};

ScoreBuilder::Codes typedCells(const std::string& cells)
{
    ScoreBuilder::Codes codes;
    std::istringstream in(cells);
    std::string token;
    while (in >> token) {
        DotsRecord dots{0, 0, 0, 0, 0, 0};
        const int mode = token == "|" ? 1 : 0;
        for (char c : token)
            if (c >= '1' && c <= '6')
                dots[static_cast<std::size_t>(c - '1')] = 1;
        if (const DiWord* entry = SymbolDictionary::instance().noteEntryForDots(dots, true, mode, false, 0))
            codes.push_back(entry->code);
    }
    return codes;
}

struct Setup {
    Setup()
    {
        ModelState::reset();
        registerTranslateStrings();
        builder.header({makeSymbolCode(eDTime, 0, 8), codes::LineChange});
        constexpr int kCount = sizeof(kMeasures) / sizeof(kMeasures[0]);
        for (int m = 0; m < 500; ++m) {
            ScoreBuilder::Codes codes = typedCells(kMeasures[m % kCount]);
            // A new braille block every four measures.
            if (m % 4 == 0 && m > 0)
                codes.insert(codes.begin(), codes::BlockChange);
            builder.measure(std::vector<ScoreBuilder::Codes>(4, codes));
        }
        builder.layout();
        trans.setScore(&builder.score());
        trans.getUndo().setContext(&builder.score(), &editor.caret);
        trans.resetAll();
    }
    void markAll(bool changed)
    {
        Score& score = builder.score();
        for (int m = 0; m < score.getMeasureCount(); ++m)
            for (int p = 0; p < score.getPartCount(); ++p)
                if (changed)
                    score.getPart(m, p)->markChanged();
    }

    ShippedDictionary dictionary;
    std::shared_ptr<RecordingPrompter> prompter = RecordingPrompter::install();
    FakeScoreView scoreView;
    FakeEditorView editor{scoreView};
    ScoreBuilder builder{std::vector<int>(4, 0), &scoreView};
    Trans trans;
};

void BM_TranslateWholeScore(benchmark::State& state)
{
    Setup setup;
    for (auto _ : state) {
        state.PauseTiming();
        setup.markAll(true);
        state.ResumeTiming();
        setup.trans.translateScore(&setup.builder.score());
    }
    int untranslated = 0;
    Score& score = setup.builder.score();
    for (int m = 0; m < score.getMeasureCount(); ++m)
        for (int p = 0; p < score.getPartCount(); ++p)
            untranslated += score.getPart(m, p)->isChanged() ? 1 : 0;
    state.counters["untranslated"] = untranslated;
    if (std::getenv("TRANSLATE_BENCH_DEBUG") != nullptr) {
        for (std::size_t i = 0; i < 3 && i < setup.prompter->boxes.size(); ++i)
            std::fprintf(stderr, "box: %s\n", setup.prompter->boxes[i].request.text.c_str());
        for (std::size_t i = 0; i < 3 && i < setup.editor.dialogsShown.size(); ++i)
            std::fprintf(stderr, "dialog: %s\n", setup.editor.dialogsShown[i].c_str());
    }
    state.counters["boxes"] = static_cast<double>(setup.prompter->boxes.size() + setup.editor.dialogsShown.size());
}
BENCHMARK(BM_TranslateWholeScore)->Unit(benchmark::kMillisecond);

void BM_TranslateOneChangedMeasure(benchmark::State& state)
{
    Setup setup;
    setup.trans.translateScore(&setup.builder.score());
    for (auto _ : state) {
        state.PauseTiming();
        setup.builder.score().getPart(250, 2)->markChanged();
        state.ResumeTiming();
        setup.trans.translateScore(&setup.builder.score());
    }
}
BENCHMARK(BM_TranslateOneChangedMeasure)->Unit(benchmark::kMicrosecond);

} // namespace
