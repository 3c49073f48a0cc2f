// Translation of one oversized part-measure and one oversized header line, as
// an imported or typed score may hold them: a measure of 256 to 4,096
// quarter notes or quarter rests, a chord of 100 to 800 notes (refused at its second third,
// as a chord holds each note once), and a header line of 4,000 and 16,000
// cells of text, and of 64 KB (refused: more cells than a line may hold).
// Goal: under 1 s and 100 MB each, the cost growing with the cells, not
// with their square. The counter "peak_mb" is the process's peak resident
// size when the case ends.

#include "model/score/CurrentScore.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "translate/engine/Trans.h"

#include "support/FakeEditorView.h"
#include "support/FakeScoreView.h"
#include "support/FixtureDictionary.h"
#include "support/RecordingPrompter.h"
#include "support/ScoreBuilder.h"
#include "support/TypedMusicScore.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <string>

namespace {

double peakMegabytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// One part of one measure (or one header line) made of the codes, translated
// again on every iteration.
class OneLine {
public:
    OneLine(const ScoreBuilder::Codes& header, const ScoreBuilder::Codes& measure)
        : prompter(RecordingPrompter::install()), builder({kStaffPart}, &scoreView)
    {
        builder.header(header);
        builder.measure({measure});
        builder.measure({{codes::LineChange}});
        builder.layout();
        trans.setScore(&builder.score());
        trans.getUndo().setContext(&builder.score(), &editor.caret);
        trans.resetAll();
    }
    void translate()
    {
        Score& score = builder.score();
        for (const auto& header : score.getHeader().getHeaderParts())
            header->markChanged();
        for (int m = 0; m < score.getMeasureCount(); ++m)
            score.getPart(m, 0)->markChanged();
        trans.translateScore(&score);
    }

    ShippedDictionary dictionary;
    std::shared_ptr<RecordingPrompter> prompter;
    FakeScoreView scoreView;
    FakeEditorView editor{scoreView};
    ScoreBuilder builder;
    Trans trans;
};

ScoreBuilder::Codes cellsRepeated(const std::string& first, const std::string& repeated, int times,
                                  const std::string& last)
{
    std::string cells = first;
    for (int i = 0; i < times; ++i)
        cells += " " + repeated;
    return TypedMusicScore::typedCells(cells + " " + last);
}

void run(benchmark::State& state, OneLine& line)
{
    for (auto _ : state)
        line.translate();
    state.counters["peak_mb"] = peakMegabytes();
}

const ScoreBuilder::Codes kTime44{makeSymbolCode(eDTime, 0, 8), codes::LineChange};

void BM_TranslateMeasureOfNotes(benchmark::State& state)
{
    const int notes = static_cast<int>(state.range(0));
    // C D E F in quarters, over and over.
    std::string scale = "1456 156 1246 12456";
    std::string cells = "5";
    for (int i = 0; i < notes / 4; ++i)
        cells += " " + scale;
    OneLine line(kTime44, TypedMusicScore::typedCells(cells + " |"));
    run(state, line);
}
BENCHMARK(BM_TranslateMeasureOfNotes)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

void BM_TranslateMeasureOfRests(benchmark::State& state)
{
    // Quarter rests: each rest looks back for a measure repeat before it.
    OneLine line(kTime44, cellsRepeated("1236", "1236", static_cast<int>(state.range(0)) - 1, "|"));
    run(state, line);
}
BENCHMARK(BM_TranslateMeasureOfRests)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

void BM_TranslateChord(benchmark::State& state)
{
    const int notes = static_cast<int>(state.range(0));
    // A whole-note C with thirds above it.
    OneLine line(kTime44, cellsRepeated("5 13456", "346", notes - 1, "|"));
    run(state, line);
}
BENCHMARK(BM_TranslateChord)->Arg(100)->Arg(400)->Arg(800)->Unit(benchmark::kMillisecond);

void BM_TranslateHeaderText(benchmark::State& state)
{
    const int cells = static_cast<int>(state.range(0));
    ScoreBuilder::Codes header;
    for (int i = 0; i < cells; ++i)
        header.push_back(i % 6 == 5 ? codes::Space : codes::letter(i % 5));
    header.push_back(codes::LineChange);
    OneLine line(header, TypedMusicScore::typedCells("5 13456 |"));
    run(state, line);
}
BENCHMARK(BM_TranslateHeaderText)->Arg(4000)->Arg(16000)->Arg(65536)->Unit(benchmark::kMillisecond);

} // namespace
