/*
 * Answers the score model's questions from the current layout, following a symbol to its placed
 * counterpart, from there to its line and on to the line's last symbol.
 */
#include "layout/page/ModelLayoutAdapter.h"

#include "layout/draw/LayoutMetrics.h"
#include "layout/page/GlLine.h"
#include "layout/page/GlSymbol.h"

#include "model/score/Score.h"
#include "model/symbols/Symbol.h"

int ModelLayoutAdapter::staffBaseMetric() const
{
    return metrics().staffSpace;
}

std::optional<BeatGroupMarkInfo> ModelLayoutAdapter::beatGroupMarkOf(const ViewSymbol& /*placed*/) const
{
    // Beat-group marks come with the staff notation.
    return std::nullopt;
}

const Symbol* ModelLayoutAdapter::lastSymbolOfLine(const Score& score, const Symbol& symbol) const
{
    // Each step may find nothing, and null then passes through to the result.
    const GlSymbol* placed = placedSymbol(symbol);
    const GlLine* line = placed ? placed->getLine() : nullptr;
    const GlSymbol* last = line ? line->symbols().last() : nullptr;
    return last ? score.findSymbol(last->getId()) : nullptr;
}
