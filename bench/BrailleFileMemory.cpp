// Memory of opening a braille text file: a 1 MB BASE file of full 32-cell
// lines read into a score, and (BM_ReadAndLayOutBrailleFile) laid out for
// the score window and its first screen painted, as opening does. Every heap
// allocation of the program is counted, and the benchmark reports the peak
// of the bytes held during one opening per byte of the file
// ("peak_per_byte"), beside the time it takes.

#include "bench/BenchFiles.h"
#include "layout/page/GlLayout.h"
#include "model/files/CFileBase.h"
#include "model/score/CurrentScore.h"
#include "model/score/Score.h"
#include "model/dictionary/SymbolDictionary.h"
#include "platform/gdi/DrawContext.h"
#include "support/WindowGlView.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>

namespace {

std::atomic<std::size_t> g_heldBytes{0};
std::atomic<std::size_t> g_peakBytes{0};

void* allocate(std::size_t size)
{
    void* block = std::malloc(size == 0 ? 1 : size);
    if (!block)
        throw std::bad_alloc();
    const std::size_t held = g_heldBytes += ::malloc_usable_size(block);
    std::size_t peak = g_peakBytes.load();
    while (held > peak && !g_peakBytes.compare_exchange_weak(peak, held)) {
    }
    return block;
}

void release(void* block) noexcept
{
    if (!block)
        return;
    g_heldBytes -= ::malloc_usable_size(block);
    std::free(block);
}

} // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, std::size_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t) noexcept { release(block); }

namespace {

constexpr std::uint64_t kFileBytes = bench_files::kBrailleFileBytes;

const std::filesystem::path& benchFile()
{
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("dotwen-bench-" + std::to_string(::getpid()) + ".bse");
    return file;
}

// A window canvas that keeps nothing of what is painted on it, as the
// screen's keeps nothing on the heap: it counts the calls.
class CountingCanvas final : public gdi::DrawContext {
public:
    gdi::Pen selectPen(const gdi::Pen& pen) override { return std::exchange(m_pen, pen); }
    gdi::Brush selectBrush(const gdi::Brush& brush) override { return std::exchange(m_brush, brush); }
    gdi::Font selectFont(const gdi::Font& font) override { return std::exchange(m_font, font); }
    gdi::Pen currentPen() const override { return m_pen; }
    gdi::Font currentFont() const override { return m_font; }
    int setTextAlign(int alignment) override { return std::exchange(m_alignment, alignment); }
    gdi::Color setTextColor(gdi::Color color) override { return std::exchange(m_textColor, color); }
    gdi::BkMode setBkMode(gdi::BkMode mode) override { return std::exchange(m_background, mode); }
    void drawLine(gdi::Point, gdi::Point) override { ++calls; }
    void drawPolygon(std::span<const gdi::Point>) override { ++calls; }
    void drawRectangle(const gdi::Rect&) override { ++calls; }
    void drawPath(const gdi::Path&) override { ++calls; }
    void textOut(gdi::Point, std::string_view) override { ++calls; }
    gdi::Size textExtent(std::string_view text) const override
    {
        return {static_cast<int>(text.size()) * m_font.height / 2, m_font.height};
    }
    void drawTextInRect(const gdi::Rect&, std::string_view) override { ++calls; }
    void drawBrailleCell(gdi::Point, std::uint8_t) override { ++calls; }
    bool isPrinting() const override { return false; }

    long calls = 0;

private:
    gdi::Pen m_pen{};
    gdi::Brush m_brush{};
    gdi::Font m_font{};
    int m_alignment = 0;
    gdi::Color m_textColor{};
    gdi::BkMode m_background = gdi::BkMode::Opaque;
};

// Reads the file (and lays it out for the score window and paints the
// window when asked) once per iteration and reports the peak of the bytes
// held per byte of the file.
void readBrailleFile(benchmark::State& state, bool layOut)
{
    if (SymbolDictionary::instance().load() != 1)
        std::abort();
    bench_files::writeBrailleFile(benchFile());
    double peakPerByte = 0;
    for (auto _ : state) {
        const std::size_t before = g_heldBytes.load();
        g_peakBytes = before;
        CurrentScore::Restorer restorer;
        CFileBase reader(nullptr, CFileBase::FileKind::Base);
        if (!reader.openForRead(benchFile()))
            std::abort();
        auto score = reader.readScore();
        reader.flushAndClose();
        if (!score || score->getHeaderCount() == 0)
            std::abort();
        if (layOut) {
            WindowGlView view;
            GlLayout layout(&view);
            layout.relayout();
            if (layout.getLineCount() == 0)
                std::abort();
            CountingCanvas canvas;
            layout.draw(canvas);
            if (canvas.calls == 0)
                std::abort();
        }
        peakPerByte = static_cast<double>(g_peakBytes.load() - before) / static_cast<double>(kFileBytes);
        benchmark::DoNotOptimize(score.get());
    }
    state.counters["peak_per_byte"] = peakPerByte;
    state.counters["file_bytes"] = static_cast<double>(kFileBytes);
    std::filesystem::remove(benchFile());
}

void BM_ReadBrailleFile(benchmark::State& state)
{
    readBrailleFile(state, false);
}

void BM_ReadAndLayOutBrailleFile(benchmark::State& state)
{
    readBrailleFile(state, true);
}

} // namespace

BENCHMARK(BM_ReadBrailleFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadAndLayOutBrailleFile)->Unit(benchmark::kMillisecond)->Iterations(1);
