// Scrolling a time-axis MIDI view over a song of 100,000 notes: one scroll
// request, the view's relayout and its repaint (the cached picture shifted,
// the uncovered strip drawn with the notes in it, the markers placed again).

#include "libs/dwmms/CMeasure.h"
#include "libs/dwmms/CStream.h"
#include "midiedit/CTickView.h"
#include "midiedit/core/CGraphUpd.h"
#include "midiedit/core/ScaleCanvas.h"
#include "support/MemoryMidiDocument.h"
#include "support/SongStore.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>
#include <mutex>

namespace {

// Times one scroll step of a CTickView, from the request to the finished repaint, over a long
// song. The Fixture starts an offscreen application, fills the song, and shows a NoteView until
// its first picture exists, so that the loop starts from a drawn view. Each pass then sends a
// ScrollTicks request, lays the view out and repaints it, and NoteView::drawEvents supplies the
// notes for the picture.
constexpr int kNotes = 100000;
constexpr std::int32_t kStep = 120;

// Draws the notes of the visible ticks as bars at their key.
class NoteView : public CTickView {
public:
    explicit NoteView(MemoryMidiDocument& document) : CTickView(kPianoRoll)
    {
        setDocument(&document);
        createStores();
        CreateHorzBar(1);
        CreateVertBar(1);
    }
    ~NoteView() override { setDocument(nullptr); }

    void drawEvents(ScaleCanvas& canvas) override
    {
        CStream& song = *GetPhrsClass();
        // Starts 1920 ticks left of the edge, so that a note which began earlier and reaches into
        // view is found too. With gates of 120 that is 16 notes back.
        const std::int32_t first = PixToTick(area.left + leftMargin) - 1920;
        const std::int32_t last = PixToTick(area.right);
        const int centre = VertCenter();
        // Held over the seek and the whole walk, since MmsNextShowRec continues from the position
        // that the seek left in the song.
        std::scoped_lock lock(song);
        long tick = first;
        song.MmsSeekTickTop(&tick);
        tagAEFORM* r = nullptr;
        // Stopping at the first record past the right edge relies on the song being in tick order.
        while (song.MmsNextShowRec(&r) == 0 && r && r->tick() <= last) {
            const int y = VertNote2Pix(r->noteNumber(), centre);
            canvas.fillRect({TickToPix(r->tick()), y - 1, TickToPix(r->tick() + r->gate()), y + 2},
                GetUserColor().lineColor(r->line()));
        }
    }
};

struct Fixture {
    Fixture()
    {
        // Static because QApplication keeps a reference to argc and uses argv for as long as it
        // lives.
        static int argc = 1;
        static char name[] = "bench";
        static char* argv[] = {name, nullptr};
        // Must be set before the application is built, as Qt picks its platform plugin then.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
        store = std::make_unique<ScopedSongStore>("MidiTickViewScroll");
        document = std::make_unique<MemoryMidiDocument>();
        CStream& song = document->song;
        {
            std::scoped_lock lock(song);
            song.MmsSeekTop();
            for (int i = 0; i < kNotes; ++i) {
                tagAEFORM r{};
                r.setKind(AeKind::Note);
                r.setGate(kStep);
                r.setNoteNumber(static_cast<std::uint8_t>(36 + i % 48));
                r.setVelocity(100);
                r.setLine(static_cast<std::uint8_t>(i % 16));
                // Ticks rise with i and step by exactly one gate, so the notes follow each other
                // without gaps, the last at 11,999,880.
                r.setTick(i * kStep);
                song.MmsInsRec(&r);
            }
        }
        document->measure.OpenBeatMan(&song);
        view = std::make_unique<NoteView>(*document);
        view->resize(1040, 616);
        view->show();
        // The offscreen window is exposed once its events have run.
        for (int i = 0; i < 20 && view->pictureDraws == 0; ++i) {
            QCoreApplication::processEvents();
            view->repaint();
        }
    }
    ~Fixture()
    {
        // The widget has to go before the application; app is declared first and so is destroyed
        // last, after this body.
        view.reset();
        document.reset();
        store.reset();
    }
    std::unique_ptr<QApplication> app;
    std::unique_ptr<ScopedSongStore> store;
    std::unique_ptr<MemoryMidiDocument> document;
    std::unique_ptr<NoteView> view;
};

void BM_ScrollTickView(benchmark::State& state)
{
    Fixture fixture;
    NoteView& view = *fixture.view;
    int direction = 1;
    for (auto _ : state) {
        CGraphUpd request;
        request.kind = GraphRequest::ScrollTicks;
        request.tick = direction * 480;
        view.sendRequest(request);
        view.layout();
        view.repaint();
        view.repaint();
        // Turns round above tick 11,952,000, which is 48,000 short of the song's end, or below
        // zero, to keep the scrolling over notes in a long run.
        if (view.oldSet.cursorTick > kNotes * kStep - 48000 || view.oldSet.cursorTick < 0)
            direction = -direction;
    }
    // Divided by the number of iterations, this shows how often a scroll step draws the picture;
    // the draws made during set-up are in the total.
    state.counters["pictureDraws"] = benchmark::Counter(view.pictureDraws, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ScrollTickView)->Unit(benchmark::kMillisecond);

} // namespace
