#include "support/FakeLayoutServices.h"

FakeLayoutServices::FakeLayoutServices()
{
    LayoutServices::install(this);
}

FakeLayoutServices::~FakeLayoutServices()
{
    LayoutServices::install(nullptr);
}

std::optional<BeatGroupMarkInfo> FakeLayoutServices::beatGroupMarkOf(const GlSymbol& placed) const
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
