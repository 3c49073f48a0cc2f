// One keystroke of six-key entry: the engine inserts the cell (undo step and
// recording included), the line layout and the page layout are rebuilt
// through the layout service, and the caret moves on.
//
// BM_Keystroke lays the page out with the test fake that lays lines out from
// the line records, so its figure covers the engine and the score model plus
// a simple page layout. BM_KeystrokeGlLayout types into a translated score of
// real music laid out by the real page layout (placed symbols, staff marks),
// at 500, 2,000 and 8,000 measures of 4 parts, so that the cost per 4x score
// is visible. Goals: 4 ms at 500 x 4, 8 ms at 8,000 x 4.

#include "model/lines/CaretMan.h"
#include "model/lines/ScLayout.h"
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
#include "support/TypedMusicScore.h"
#include "support/WindowGlView.h"

#include "layout/LayoutRoomServices.h"
#include "layout/page/GlLayout.h"
#include "tests/layout/GlEditorView.h"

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

// A window over the document whose caret is the editor's.
class CaretGlView : public WindowGlView {
public:
    int caretLine() const override { return caret ? caret->getLine() : 0; }
    int caretColumn() const override { return caret ? caret->getColumn() : 0; }

    const CaretMan* caret = nullptr;
};

// The typed score translated and laid out by the real page layout, the
// engine's caret and layout calls going to it.
struct LaidOutScore {
    explicit LaidOutScore(int measures) : typed(measures, 4)
    {
        view.caret = &editor.caret;
        typed.trans.getUndo().setContext(&typed.score(), &editor.caret);
        typed.trans.translateAll(0);
        editor.relayout();
    }
    // A music line of part 2 in the middle of the document.
    const GlLine* middleLine() const
    {
        for (int n = layout.getLineCount() / 2; n < layout.getLineCount(); ++n)
            if (const GlLine* line = layout.findLine(n); line && line->getKind() == GlLine::kMusicLine
                && line->getPartNumber() == 2 && line->getSymbolCount() > 2)
                return line;
        return nullptr;
    }

    TypedMusicScore typed;
    CaretGlView view;
    GlLayout layout{&view};
    GlEditorView editor{typed.scoreView, layout};
};

void BM_KeystrokeGlLayout(benchmark::State& state)
{
    LaidOutScore document(static_cast<int>(state.range(0)));
    const GlLine* target = document.middleLine();
    if (!target) {
        state.SkipWithError("no music line");
        return;
    }
    const int line = target->getLineNumber();
    const DotsRecord c8{1, 0, 0, 1, 1, 0};
    Score& score = document.typed.score();
    int rebuilt = 0;
    for (auto _ : state) {
        state.PauseTiming();
        document.editor.caret.moveTo(line, 1);
        state.ResumeTiming();
        benchmark::DoNotOptimize(document.typed.trans.inputBrailleCell(&score, &document.editor.caret, c8, 0, 0, 0));
        // Undone outside the timing, so that every keystroke meets the same score.
        state.PauseTiming();
        rebuilt = document.layout.lastBuiltBlockCount();
        document.typed.trans.undo();
        state.ResumeTiming();
    }
    state.counters["lines"] = document.layout.getLineCount();
    state.counters["blocks"] = static_cast<double>(document.layout.blocks().size());
    // The blocks the keystroke's relayout built again (all of them when it laid everything out).
    state.counters["rebuilt"] = rebuilt;
    state.counters["relayouts"] = document.editor.relayouts;
}

// The part of a keystroke spent on the score's line layout, which the engine
// builds again for every edit before the page layout follows: the lines of
// the part-measure the keystroke changed cut again (the changed place noted
// as the keystroke notes it), and, for comparison, every line cut afresh.
void BM_KeystrokeLineLayout(benchmark::State& state)
{
    LaidOutScore document(static_cast<int>(state.range(0)));
    Score& score = document.typed.score();
    const GlLine* target = document.middleLine();
    if (!target) {
        state.SkipWithError("no music line");
        return;
    }
    const ScLayoutLine* record = CurrentScore::layout()->findLineByNumber(target->getLineNumber());
    if (!record) {
        state.SkipWithError("no line record");
        return;
    }
    const int measure = record->getFirstId().getMeasureNo();
    for (auto _ : state) {
        score.changedParts().noteForLayout(measure, 2);
        score.updateChangedLineLayout(Score::PageTopMeasure);
    }
    if (CurrentScore::layout()->lastCutWhole())
        state.SkipWithError("every line was cut again");
    state.counters["lines"] = document.layout.getLineCount();
    state.counters["cut"] = CurrentScore::layout()->lastCutLineCount();
}

void BM_FullLineLayout(benchmark::State& state)
{
    LaidOutScore document(static_cast<int>(state.range(0)));
    Score& score = document.typed.score();
    for (auto _ : state)
        score.updateLineLayout(Score::PageTopMeasure);
    state.counters["lines"] = document.layout.getLineCount();
}

} // namespace

BENCHMARK(BM_Keystroke)->Args({500, 4})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeGlLayout)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeLineLayout)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullLineLayout)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
