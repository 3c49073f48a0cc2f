// Repainting one screen of a dense piano roll: 10,000 notes in the visible
// ticks of a 1000-pixel view (chords of eight notes on every 20 ticks, with
// notes before and after the screen), the three passes drawn on a recording
// canvas.

#include "libs/dwmms/CStream.h"
#include "midiedit/core/CUsrColor.h"
#include "midiedit/core/MidiViewCore.h"
#include "midiedit/core/RollBars.h"
#include "support/MemoryMidiDocument.h"
#include "support/RecordingScaleCanvas.h"
#include "support/SongStore.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <mutex>
#include <vector>

namespace {

// Measures how long RollBars::draw takes over a crowded screen. A Fixture fills an in-memory song
// with overlapping chords and points a RollScale at the middle of it. The timed loop then reads
// the song through StreamRecords and draws on a canvas that records the calls. The scale places
// ticks on pixels, while the Scene supplies the colours, the note area and the longest note.
constexpr int kVisibleNotes = 10000;
constexpr int kChord = 8;
constexpr std::int32_t kChordStep = 20;
constexpr std::int32_t kScreenStart = 48000;

class RollScale : public MidiViewCore {
public:
    explicit RollScale(MemoryMidiDocument& document) : MidiViewCore(kPianoRoll)
    {
        // The width of 1040 less the margin of 40 leaves 1000 pixels, which at 24 ticks each run
        // from tick 48,000 to tick 72,000.
        area = {0, 0, 1040, 600};
        headerHeight = 20;
        leftMargin = 40;
        setDocument(&document);
        oldSet.zoom = 4;  // 24 ticks a pixel: the screen holds 24,000 ticks
        oldSet.origin = kScreenStart;
    }
    ~RollScale() override { setDocument(nullptr); }
    void OnUpdate(MidiViewObserver*, int, const CGraphUpd*) override {}
};

struct Fixture {
    Fixture()
    {
        store = std::make_unique<ScopedSongStore>("MidiPianoRollPaint");
        document = std::make_unique<MemoryMidiDocument>();
        std::vector<tagAEFORM> records;
        // Two screens before, the screen, one screen after.
        const int chords = kVisibleNotes / kChord;
        for (int c = -2 * chords; c < 2 * chords; ++c) {
            for (int k = 0; k < kChord; ++k) {
                tagAEFORM r{};
                r.setKind(AeKind::Note);
                r.setTick(kScreenStart + c * kChordStep);
                // A gate of 240 covers 12 chord steps, so bars from 12 chords overlap; each is 10
                // pixels long while chords start less than a pixel apart.
                r.setGate(240);
                // At c = 0 the keys are 36, 41, 46 and so on up to 71; the next chord starts 7
                // higher.
                r.setNoteNumber(static_cast<std::uint8_t>(36 + (c * 7 + k * 5) % 60));
                r.setVelocity(static_cast<std::uint8_t>(40 + k * 10));
                r.setLine(static_cast<std::uint8_t>(k * 3 % 32));
                records.push_back(r);
            }
        }
        {
            std::scoped_lock lock(document->song);
            document->song.MmsAppendRecs(records.data(), static_cast<long>(records.size()));
        }
        scale = std::make_unique<RollScale>(*document);
        scene.colors = &colors;
        scene.outline = gdi::rgb(64, 64, 64);
        scene.noteArea = {0, 0, 1040, 600};
        // Measured once, so it has to follow the append; records added later would not be counted.
        scene.longestNote = RollBars::longestNote(document->song);
    }
    ~Fixture()
    {
        // The view goes first, because its destructor still calls setDocument to let go of the
        // document.
        scale.reset();
        document.reset();
        store.reset();
    }
    std::unique_ptr<ScopedSongStore> store;
    std::unique_ptr<MemoryMidiDocument> document;
    std::unique_ptr<RollScale> scale;
    CUsrColor colors;
    RollBars::Scene scene;
};

void BM_RepaintDenseRollScreen(benchmark::State& state)
{
    Fixture fixture;
    RecordingScaleCanvas canvas;
    // Room for one call per visible note in each of the three passes, taken before timing starts;
    // clear() keeps it.
    canvas.calls.reserve(3 * kVisibleNotes);
    int bars = 0;
    for (auto _ : state) {
        canvas.calls.clear();
        RollBars::StreamRecords records(fixture.document->song);
        bars = RollBars::draw(*fixture.scale, fixture.scene, records, canvas).bars;
        benchmark::DoNotOptimize(canvas.calls.data());
    }
    state.counters["bars"] = bars;
}
BENCHMARK(BM_RepaintDenseRollScreen)->Unit(benchmark::kMillisecond);

} // namespace
