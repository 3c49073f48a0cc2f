// Typing looks every cell up in the dictionary and typed text walks its key
// tables: both must cost next to nothing. Loading the shipped dictionary is
// part of every start-up.

#include "model/dictionary/SymbolDictionary.h"

#include <benchmark/benchmark.h>

namespace {

bool loadShipped()
{
    SymbolDictionary::reset();
    return SymbolDictionary::instance().load() == 1;
}

void BM_LoadShippedDictionary(benchmark::State& state)
{
    for (auto _ : state) {
        if (!loadShipped()) {
            state.SkipWithError("Dictionary.csv is not in the program folder");
            return;
        }
    }
}
BENCHMARK(BM_LoadShippedDictionary)->Unit(benchmark::kMillisecond);

void BM_TypedCellToEntry(benchmark::State& state)
{
    if (!loadShipped()) {
        state.SkipWithError("Dictionary.csv is not in the program folder");
        return;
    }
    const SymbolDictionary& dictionary = SymbolDictionary::instance();
    const char cells[] = "D?(F$]W*_s@^";
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dictionary.noteEntryForChar(cells[i], true, 0, true, 0));
        i = (i + 1) % (sizeof cells - 1);
    }
}
BENCHMARK(BM_TypedCellToEntry);

void BM_KanaTextToCode(benchmark::State& state)
{
    if (!loadShipped()) {
        state.SkipWithError("Dictionary.csv is not in the program folder");
        return;
    }
    const SymbolDictionary& dictionary = SymbolDictionary::instance();
    for (auto _ : state) {
        int length = 0;
        benchmark::DoNotOptimize(dictionary.findCodeForText(3, "きょうのてんき", length));
    }
}
BENCHMARK(BM_KanaTextToCode);

} // namespace
