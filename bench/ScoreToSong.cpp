// Converting a score of 4 parts into the song: the note hooks that the layout
// calls for every note, then the insertion of every record in tick order; at
// 500 and 8,000 measures. Goal: 50 ms or less for the whole conversion of
// 8,000 measures. Also 100 measures of 256 notes a part, where a note's work
// must not grow with the notes before it in its measure.

#include "midiedit/convert/Convert.h"
#include "model/score/Score.h"
#include "model/symbols/SyNote.h"
#include "support/FixtureDictionary.h"
#include "support/RecordingPrompter.h"
#include "support/ScoreBuilder.h"
#include "support/SongStore.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kParts = 4;

void convertScore(benchmark::State& state, int measures, int notesPerMeasure)
{
    ScopedSongStore store("ScoreToSongBench");
    {
        auto prompter = RecordingPrompter::install();
        FixtureDictionary dictionary;
        ScoreBuilder builder(std::vector<int>(kParts, kStaffPart));
        for (int m = 0; m < measures; ++m) {
            std::vector<ScoreBuilder::Codes> parts(kParts);
            for (auto& codes : parts)
                for (int n = 0; n < notesPerMeasure; ++n)
                    codes.push_back(codes::note(n % 7, 2));
            builder.measure(parts);
        }
        for (const auto& measure : builder.score().getMeasures())
            for (const auto& part : measure->parts()) {
                part->setFlags(0);
                int index = 0;
                for (const auto& s : part->getSymbols()) {
                    auto& note = static_cast<SyNote&>(*s);
                    note.m_note_pitch_octave.setPitch(index % 7);
                    note.m_note_pitch_octave.setOctave(4);
                    note.setStartStep(480.0 * index++);
                    note.setDuration(480);
                    note.setPlayLength(480);
                }
            }
        for (int p = 0; p < kParts; ++p) {
            builder.score().getPartType(p)->m_track = p + 2;
            builder.score().getPartType(p)->m_channel = p + 1;
        }
        MemorySongDocument document;
        document.score = &builder.score();
        for (auto _ : state) {
            Convert converter(true);
            converter.setDocument(document);
            converter.layoutMeasureTicks();
            for (const auto& measure : builder.score().getMeasures())
                for (const auto& part : measure->parts())
                    for (const auto& s : part->getSymbols())
                        converter.setNoteNotation(*s, nullptr, 0);
            benchmark::DoNotOptimize(converter.convertScore(-1));
        }
        state.counters["notes"] = measures * kParts * notesPerMeasure;
    }
}
void BM_ConvertScoreToSong(benchmark::State& state)
{
    convertScore(state, static_cast<int>(state.range(0)), 4);
}
BENCHMARK(BM_ConvertScoreToSong)->Arg(500)->Arg(8000)->Unit(benchmark::kMillisecond);

void BM_ConvertLongMeasures(benchmark::State& state)
{
    convertScore(state, 100, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_ConvertLongMeasures)->Arg(256)->Unit(benchmark::kMillisecond);

} // namespace
