// Every keystroke relays the braille document out and repaints the window:
// on a 500-measure, 4-part translated score the relayout must stay within a
// frame (16 ms) and the paint of one screen within half of one (8 ms), so
// typing never lags.

#include "layout/LayoutRoomServices.h"
#include "layout/draw/LayoutMetrics.h"
#include "layout/page/GlLayout.h"

#include "model/dictionary/DiWord.h"
#include "model/lines/ScBPrinterLayout.h"
#include "model/score/CurrentScore.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"
#include "platform/gdi/QtDrawContext.h"
#include "platform/gdi/RecordingDrawContext.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <array>
#include <cstdlib>
#include <memory>

namespace {

DiWord word(int kind, int row, int column, const char* braille, const char* key)
{
    DiWord entry;
    entry.code = makeSymbolCode(kind, row, column);
    entry.braille = braille;
    entry.key = key;
    return entry;
}

// The entries a typical measure holds, made here so that the benchmark does
// not depend on the dictionary file.
const std::array<DiWord, 8> kNotes{word(22, 0, 3, "?", "c8"), word(22, 1, 3, "(", "d8"), word(22, 2, 3, "F", "e8"),
                                   word(22, 3, 3, "$", "f8"), word(22, 4, 3, "]", "g8"), word(22, 5, 3, "W", "a8"),
                                   word(22, 6, 3, "*", "b8"), word(21, 0, 4, "_", "o4")};
const DiWord kBarLine = word(39, 0, 0, "s", "bar");
const DiWord kBlockChange = word(65, 0, 0, "q", "");

void fillScore(Score& score, int measures, int parts)
{
    std::vector<PartDefinition> definitions(static_cast<std::size_t>(parts));
    score.setupParts(0, {}, definitions, 1);
    score.setBlankLinesBetweenBlocks(1);
    for (int m = 0; m < measures; ++m) {
        if (m == 0)
            score.appendNewMeasure(false);
        else
            score.appendMeasureLikeLast();
        for (int p = 0; p < parts; ++p) {
            ScPart& part = *score.getPart(m, p);
            for (const DiWord& note : kNotes)
                part.addSymbol(std::make_unique<Symbol>(std::int16_t(0), &note));
            part.addSymbol(std::make_unique<Symbol>(std::int16_t(0), &kBarLine));
            if (m % 4 == 3)
                part.addSymbol(std::make_unique<Symbol>(std::int16_t(0), &kBlockChange));
            score.setPartChanged(m, p, false);  // translated
        }
    }
}

// A window of 1000 x 700 pixels at 96 dots per inch, scrolled to the middle
// of the document.
class BenchView : public GlView {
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
    bool showRules() const override { return true; }
    bool showStaff() const override { return true; }
    bool showAbbreviations() const override { return true; }
    bool isStaffPrintMode() const override { return false; }
    int caretLine() const override { return 0; }
    int caretColumn() const override { return 0; }

    int scrollY = 0;
};

struct Document {
    Document()
    {
        currentBPrinterSettings().lines = 25;
        currentBPrinterSettings().cells = 32;
        fillScore(score, 500, 4);
        score.updateLineLayout(-2);
        layout.relayout();
        view.scrollY = layout.getDocumentHeight() / 2;
    }
    Score score;
    BenchView view;
    GlLayout layout{&view};
};

void BM_Relayout(benchmark::State& state)
{
    Document document;
    for (auto _ : state)
        benchmark::DoNotOptimize(document.layout.relayout());
    state.counters["lines"] = document.layout.getLineCount();
    state.counters["pages"] = document.layout.getPageCount();
}
BENCHMARK(BM_Relayout)->Unit(benchmark::kMillisecond);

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
