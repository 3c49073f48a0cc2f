// The intermediate document of a MusicXML conversion, over real music typed
// cell by cell in the braille music code and translated (scales, dotted
// values, chords, a tie across the bar, slurs, two voices and in-part voices
// in 4/4): writing the document of a 500-measure, 4-part score (goal 100 ms)
// and reading the document of a 500-measure piano score into a new score
// (goal 200 ms).

#include "model/score/CurrentScore.h"
#include "model/score/PartKind.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "musicxml/KyConverter.h"

#include "support/TestFiles.h"
#include "support/TypedMusicScore.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kMeasures = 500;

void BM_WriteZuvoOf500MeasuresIn4Parts(benchmark::State& state)
{
    TypedMusicScore setup(kMeasures, 4);
    setup.translate();
    TempFolder folder;
    const std::filesystem::path path = folder.file("score.xml");
    for (auto _ : state) {
        KyConverter writer(1);
        if (writer.preExportCheck() != 1 || !writer.writeZuvo(path))
            state.SkipWithError("the score was not written");
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_WriteZuvoOf500MeasuresIn4Parts)->Unit(benchmark::kMillisecond);

void BM_ReadZuvoOf500MeasurePianoScore(benchmark::State& state)
{
    TypedMusicScore setup(kMeasures, 2);
    setup.score().getPartType(0)->m_kind = kPianoRightHand;
    setup.score().getPartType(1)->m_kind = kPianoLeftHand;
    setup.translate();
    TempFolder folder;
    const std::filesystem::path path = folder.file("piano.xml");
    {
        KyConverter writer(1);
        if (writer.preExportCheck() != 1 || !writer.writeZuvo(path)) {
            state.SkipWithError("the piano score was not written");
            return;
        }
    }
    CurrentScore::Restorer restorer;
    int measures = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto score = std::make_unique<Score>();
        score->makeCurrent();
        state.ResumeTiming();
        KyConverter reader(0);
        if (reader.readZuvo(path.string()) != 1)
            state.SkipWithError("the piano score was not read");
        state.PauseTiming();
        measures = score->getMeasureCount();
        CurrentScore::reset();
        score.reset();
        state.ResumeTiming();
    }
    state.counters["measures"] = measures;
}
BENCHMARK(BM_ReadZuvoOf500MeasurePianoScore)->Unit(benchmark::kMillisecond);

} // namespace
