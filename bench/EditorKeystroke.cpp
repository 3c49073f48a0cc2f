// One keystroke of six-key entry on a 500-measure, 4-part score: the engine
// inserts the cell (undo step and recording included), the line layout and the
// page layout are rebuilt through the layout service, and the caret moves on.
// Goal: well under one frame (16 ms) with the real page layout.
//
// The page layout here is the test fake that lays lines out from the line
// records, so the figure covers the engine and the score model plus a simple
// page layout.

#include "model/lines/CaretMan.h"
#include "model/score/CurrentScore.h"
#include "model/score/Score.h"
#include "translate/engine/Trans.h"

#include "model/ModelState.h"
#include "model/lines/ScBPrinterLayout.h"
#include "support/FakeEditorView.h"
#include "support/FakeScoreView.h"
#include "support/FixtureDictionary.h"
#include "support/RecordingPrompter.h"
#include "support/ScoreBuilder.h"

#include <benchmark/benchmark.h>

namespace {

ScoreBuilder::Codes measureCodes(int index)
{
    ScoreBuilder::Codes list;
    for (int row = 0; row < 7; ++row)
        list.push_back(codes::note(row, 3));
    list.push_back(codes::BarLine);
    if (index % 4 == 3)
        list.push_back(codes::BlockChange);
    return list;
}

void BM_Keystroke(benchmark::State& state)
{
    const int measures = static_cast<int>(state.range(0));
    const int parts = static_cast<int>(state.range(1));
    ShippedDictionary dictionary;
    ModelState::reset();
    currentBPrinterSettings().lines = 25;
    currentBPrinterSettings().cells = 32;
    auto prompter = RecordingPrompter::install();
    FakeScoreView scoreView;
    FakeEditorView editor(scoreView);
    ScoreBuilder builder(std::vector<int>(static_cast<std::size_t>(parts), 0), &scoreView);
    for (int m = 0; m < measures; ++m)
        builder.measure(std::vector<ScoreBuilder::Codes>(static_cast<std::size_t>(parts), measureCodes(m)));
    builder.measure({}).blankLines(1).layout();
    Score& score = builder.score();

    Trans trans;
    trans.setScore(&score);
    trans.getUndo().setContext(&score, &editor.caret);
    trans.resetAll();
    editor.relayout();

    // The caret in the middle of the score, in part 2.
    const ViewLine* target = nullptr;
    for (int n = scoreView.getLineCount() / 2; n < scoreView.getLineCount() && !target; ++n)
        if (const ViewLine* line = scoreView.findLine(n); line && line->getKind() == ViewLine::MusicKind
            && line->getPartNumber() == 2 % parts)
            target = line;
    if (!target) {
        state.SkipWithError("no music line");
        return;
    }
    const DotsRecord c8{1, 0, 0, 1, 1, 0};
    for (auto _ : state) {
        state.PauseTiming();
        editor.caret.moveTo(target->getLineNumber(), 1);
        state.ResumeTiming();
        benchmark::DoNotOptimize(trans.inputBrailleCell(&score, &editor.caret, c8, 0, 0, 0));
        state.PauseTiming();
        target = scoreView.findLine(editor.caret.getLine());
        state.ResumeTiming();
    }
    state.counters["symbols"] = static_cast<double>(measures * parts * 8);
}

} // namespace

BENCHMARK(BM_Keystroke)->Args({500, 4})->Unit(benchmark::kMillisecond);
