/*
 * Looks marks and line ends up by the address of the symbol, so a copy finds nothing; tests fill
 * both maps themselves.
 */
#include "support/FakeLayoutServices.h"

std::optional<BeatGroupMarkInfo> FakeLayoutServices::beatGroupMarkOf(const ViewSymbol& placed) const
{
    const auto it = marks.find(&placed);
    if (it == marks.end())
        return std::nullopt;
    return it->second;
}

const Symbol* FakeLayoutServices::lastSymbolOfLine(const Score&, const Symbol& symbol) const
{
    const auto it = lineEnds.find(&symbol);
    return it != lineEnds.end() ? it->second : nullptr;
}
