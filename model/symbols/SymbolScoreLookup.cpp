/*
 * Resolves a symbol's id against the current score at the moment of the call and keeps nothing
 * between calls. The part-measure queries share partMeasureOf, which turns the id into a measure
 * number and a part index; each then swaps a null result for its own empty answer. findScoreSymbol
 * alone asks the score itself.
 */
#include "model/symbols/SymbolScoreLookup.h"

#include "model/score/CurrentScore.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"

namespace {

ScPart* partMeasureOf(const SymbolID& id)
{
    Score* score = CurrentScore::score();
    // Ids of header and page top lines arrive here as measure -1 or -2, so the one call serves
    // them too.
    return score != nullptr ? score->getPart(id.getMeasureNo(), id.getPartIndex()) : nullptr;
}

}  // namespace

const ScPartMode* partStartModeOf(const SymbolID& id)
{
    const ScPart* part = partMeasureOf(id);
    return part != nullptr ? &part->getStartMode() : nullptr;
}

const ScPartMode* partEndModeOf(const SymbolID& id)
{
    const ScPart* part = partMeasureOf(id);
    return part != nullptr ? &part->getEndMode() : nullptr;
}

int partKindOf(const SymbolID& id)
{
    const ScPart* part = partMeasureOf(id);
    const ScPartType* type = part != nullptr ? part->getPartType() : nullptr;
    return type != nullptr ? type->m_kind : -1;
}

std::vector<Symbol*> partMeasureSymbolsOf(const SymbolID& id)
{
    const ScPart* part = partMeasureOf(id);
    return part != nullptr ? part->getSymbolArray() : std::vector<Symbol*>{};
}

Symbol* findInPartMeasureOf(const SymbolID& partId, const SymbolID& symbolId)
{
    const ScPart* part = partMeasureOf(partId);
    return part != nullptr ? part->findSymbol(symbolId) : nullptr;
}

Symbol* findScoreSymbol(const SymbolID& id)
{
    Score* score = CurrentScore::score();
    return score != nullptr ? score->findSymbol(id) : nullptr;
}
