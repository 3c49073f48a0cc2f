#pragma once

// Layout services for tests: a settable staff metric, beat-group marks and
// line ends given per placed symbol or symbol. Installed for the life of the
// object.

#include "model/ModelServices.h"

#include <map>

class FakeLayoutServices : public LayoutServices {
public:
    FakeLayoutServices() = default;
    FakeLayoutServices(const FakeLayoutServices&) = delete;
    FakeLayoutServices& operator=(const FakeLayoutServices&) = delete;

    int staffBaseMetric() const override { return baseMetric; }
    std::optional<BeatGroupMarkInfo> beatGroupMarkOf(const ViewSymbol& placed) const override;
    const Symbol* lastSymbolOfLine(const Score& score, const Symbol& symbol) const override;

    int baseMetric = 10;
    std::map<const ViewSymbol*, BeatGroupMarkInfo> marks;
    std::map<const Symbol*, const Symbol*> lineEnds;

private:
    seams::ServiceSlot<LayoutServices>::Scoped m_installed{ModelServices::layout, this};
};
