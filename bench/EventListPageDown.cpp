// Paging down the event list over a song of 100,000 events: one Page Down
// request, the list's reaction and the repaint of every visible row.

#include "libs/dwmms/CMeasure.h"
#include "libs/dwmms/CStream.h"
#include "midiedit/CStepView.h"
#include "midiedit/document/CDwScrDoc.h"
#include "platform/keys/VirtualKeys.h"
#include "support/SongStore.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr int kEvents = 100000;

struct Fixture {
    Fixture()
    {
        // QApplication keeps references to argc and argv, so they are static and outlive it.
        static int argc = 1;
        static char name[] = "bench";
        static char* argv[] = {name, nullptr};
        // Must come before the QApplication constructor, which picks the platform plugin;
        // offscreen needs no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
        store = std::make_unique<ScopedSongStore>("EventListPageDown");
        document = std::make_unique<CDwScrDoc>();
        document->OnNewDocument();
        // Notes with a controller between every ten of them.
        std::vector<tagAEFORM> records(kEvents);
        for (int i = 0; i < kEvents; ++i) {
            tagAEFORM& r = records[static_cast<std::size_t>(i)];
            r.setTick(i * 60);
            r.setLine(static_cast<std::uint8_t>(i % 16));
            // Records 9, 19, 29 and so on are controllers, which makes 90,000 notes and 10,000
            // controllers.
            if (i % 10 == 9) {
                r.setKind(AeKind::ControlChange);
                r.setU8(4, 7);
                r.setU8(8, 100);
            } else {
                r.setKind(AeKind::Note);
                r.setGate(120);
                r.setNoteNumber(static_cast<std::uint8_t>(36 + i % 48));
                r.setVelocity(100);
            }
        }
        {
            // The lock covers just the append and is released before the measures are opened on
            // the filled stream.
            std::scoped_lock lock(document->stream);
            document->stream.MmsAppendRecs(records.data(), kEvents);
        }
        document->measure.OpenBeatMan(&document->stream);
        view = std::make_unique<CStepView>(document.get());
        view->resize(1040, 616);
        view->show();
        // Later rounds handle events that earlier ones posted, so that the work of showing the
        // window is done before timing starts.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        view->repaint();
    }
    ~Fixture()
    {
        // The view goes before the document it was given a pointer to; the application, as the
        // first member, is destroyed last, after the widget.
        view.reset();
        document.reset();
        store.reset();
    }
    std::unique_ptr<QApplication> app;
    std::unique_ptr<ScopedSongStore> store;
    std::unique_ptr<CDwScrDoc> document;
    std::unique_ptr<CStepView> view;
};

void BM_PageDownEventList(benchmark::State& state)
{
    Fixture fixture;
    CStepView& view = *fixture.view;
    int pages = 0;
    for (auto _ : state) {
        // A hundred pages from the top, then back to the top (not timed).
        if (pages == 100) {
            state.PauseTiming();
            view.onListKey(vk::Home);
            view.repaint();
            pages = 0;
            state.ResumeTiming();
        }
        view.onListKey(vk::PageDown);
        // Unlike update, repaint paints before it returns, so the painting falls inside the
        // timing.
        view.repaint();
        ++pages;
    }
    state.counters["rows"] = view.visibleRows;
    state.counters["index"] = view.oldSet.index;
}
BENCHMARK(BM_PageDownEventList)->Unit(benchmark::kMillisecond);

} // namespace
