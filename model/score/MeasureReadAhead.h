#pragma once

// A walk over the measures in order reads objects spread over the heap, each
// found through the one before it: the measure, its parts, their symbols and
// what each symbol links to. Read plainly, the walk waits on memory at every
// step once the score is larger than the processor's caches. Called before
// the walk works on measure `m`, readMeasuresAhead asks the processor for
// each of these a measure before the walk needs it, a level deeper each
// measure, so that their reads overlap with the work on the measures before.
// `links` asks for what the walk reads through one symbol (it may read the
// symbol itself, which was asked for a measure earlier). A hint only: it
// changes nothing, and makes no symbols of a part held as braille cells.

#include "model/score/ScMeasure.h"
#include "model/score/ScPart.h"
#include "model/symbols/SyRest.h"
#include "model/symbols/Symbol.h"

#include <cstddef>
#include <memory>
#include <vector>

inline void prefetchForRead(const void* address)
{
    __builtin_prefetch(address, 0, 3);
}

// What a walk over the song's records reads through a symbol: its own record
// and the records a note or rest links to.
inline void prefetchSongLinks(const Symbol& symbol)
{
    prefetchForRead(&symbol.m_mms.record());
    if (const SyRest* rest = symbol.asRest(); rest && rest->hasDetail())
        prefetchForRead(&rest->detail().m_mms_links);
}

template <class Links>
void readMeasuresAhead(const std::vector<std::unique_ptr<ScMeasure>>& measures, std::size_t m, Links&& links)
{
    const std::size_t count = measures.size();
    if (m + 4 < count)
        prefetchForRead(measures[m + 4].get());
    if (m + 3 < count)
        for (const auto& part : measures[m + 3]->parts())
            prefetchForRead(part.get());
    if (m + 2 < count)
        for (const auto& part : measures[m + 2]->parts())
            if (const auto* symbols = part ? part->madeSymbols() : nullptr)
                for (const auto& symbol : *symbols)
                    prefetchForRead(symbol.get());
    if (m + 1 < count)
        for (const auto& part : measures[m + 1]->parts())
            if (const auto* symbols = part ? part->madeSymbols() : nullptr)
                for (const auto& symbol : *symbols)
                    links(*symbol);
}
