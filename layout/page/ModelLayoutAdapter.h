#pragma once

// The layout's answers to the score model's questions (LayoutServices): the
// metrics, the staff metric, beat-group marks and the line that holds a
// symbol. The application installs one at start-up.

#include "model/ModelServices.h"

class ModelLayoutAdapter final : public LayoutServices {
public:
    int staffBaseMetric() const override;
    std::optional<BeatGroupMarkInfo> beatGroupMarkOf(const ViewSymbol& placed) const override;
    const Symbol* lastSymbolOfLine(const Score& score, const Symbol& symbol) const override;
};
