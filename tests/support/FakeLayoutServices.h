#pragma once

// Layout services for tests: a settable staff metric, beat-group marks and
// line ends given per placed symbol or symbol. Installed for the life of the
// object.

#include "model/services/LayoutServices.h"

#include <map>

class FakeLayoutServices : public LayoutServices {
public:
    FakeLayoutServices();
    ~FakeLayoutServices() override;
    FakeLayoutServices(const FakeLayoutServices&) = delete;
    FakeLayoutServices& operator=(const FakeLayoutServices&) = delete;

    void resetMetrics() override { ++resetCount; }
    int staffBaseMetric() const override { return baseMetric; }
    std::optional<BeatGroupMarkInfo> beatGroupMarkOf(const GlSymbol& placed) const override;
    const Symbol* lastSymbolOfLine(const Score& score, const Symbol& symbol) const override;

    int baseMetric = 10;
    int resetCount = 0;
    std::map<const GlSymbol*, BeatGroupMarkInfo> marks;
    std::map<const Symbol*, const Symbol*> lineEnds;
};
