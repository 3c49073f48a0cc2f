// The full relayout of the braille document (opening, zoom, page size) and the
// paint of one screen: on a 500-measure, 4-part translated score the relayout
// must stay within 8 ms and the paint of one screen within half a frame
// (8 ms), so typing never lags. The relayout is also timed at 2,000 and 8,000
// measures, so that the cost per 4x score is visible.

#include "layout/LayoutRoomServices.h"
#include "layout/draw/LayoutMetrics.h"
#include "layout/page/GlLayout.h"

#include "model/score/Score.h"
#include "platform/gdi/QtDrawContext.h"
#include "platform/gdi/RecordingDrawContext.h"
#include "support/TypedMusicScore.h"
#include "support/WindowGlView.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>

namespace {

// A window of 1000 x 700 pixels at 96 dots per inch, scrolled to the middle
// of the document.
class BenchView : public WindowGlView {
public:
    bool docToLogical(gdi::Point& point, bool withOrigin) const override
    {
        if (withOrigin) {
            point.x += metrics().leftMargin + leftAreaWidth();
            point.y += metrics().topMargin - scrollY;
        }
        return true;
    }
    gdi::Rect clientDocRect() const override { return {0, scrollY, 2645, scrollY + 1852}; }

    int scrollY = 0;
};

// The score typed in the braille music code and translated by the Translate
// command, so that every note has its pitch, octave, values and voices and the
// line layout holds the translated symbols, as in a transcriber's score.
struct Document {
    explicit Document(int measures = 500) : typed(measures, 4)
    {
        typed.trans.translateAll(0);
        layout.relayout();
        view.scrollY = layout.getDocumentHeight() / 2;
    }
    TypedMusicScore typed;
    BenchView view;
    GlLayout layout{&view};
};

void BM_Relayout(benchmark::State& state)
{
    Document document(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(document.layout.relayout());
    state.counters["lines"] = document.layout.getLineCount();
    state.counters["pages"] = document.layout.getPageCount();
    state.counters["untranslated"] = document.typed.untranslatedCount();
}
BENCHMARK(BM_Relayout)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

void BM_PaintScreenRecorded(benchmark::State& state)
{
    Document document;
    std::size_t calls = 0;
    for (auto _ : state) {
        gdi::RecordingDrawContext dc;
        document.layout.draw(dc);
        calls = dc.calls().size();
        benchmark::DoNotOptimize(calls);
    }
    state.counters["calls"] = static_cast<double>(calls);
}
BENCHMARK(BM_PaintScreenRecorded)->Unit(benchmark::kMillisecond);

void BM_PaintScreenImage(benchmark::State& state)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
    Document document;
    QImage image(1000, 700, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        gdi::QtDrawContext dc(painter, gdi::QtDrawContext::pixelsPerUnitOf(image));
        document.layout.draw(dc);
    }
}
BENCHMARK(BM_PaintScreenImage)->Unit(benchmark::kMillisecond);

} // namespace
