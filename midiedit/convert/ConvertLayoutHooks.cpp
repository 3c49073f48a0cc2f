/*
 * Forwards five layout callbacks to the converter, one call each, and drops the arguments the
 * conversion has no use for. The class keeps no state: the converter comes in with each call and
 * is downcast without a run-time check, so passing a ScoreConverter that is not a Convert is
 * undefined behaviour.
 */
#include "midiedit/convert/ConvertLayoutHooks.h"

#include "midiedit/convert/Convert.h"

namespace {

// Every converter bound to a score is a Convert: only it sets the link.
Convert& convertOf(ScoreConverter& converter)
{
    return static_cast<Convert&>(converter);
}

} // namespace

// `consumed` stays as the caller set it.
void ConvertLayoutHooks::convertAttribute(ScoreConverter& converter, Symbol& symbol, ScPart& part,
                                          const Symbol*& /*consumed*/)
{
    convertOf(converter).convertAttribute(symbol, part);
}

void ConvertLayoutHooks::setNoteNotation(ScoreConverter& converter, Symbol& symbol, GlSymbol& placed, int value)
{
    convertOf(converter).setNoteNotation(symbol, &placed, value);
}

void ConvertLayoutHooks::setRestNotation(ScoreConverter& converter, Symbol& symbol, GlSymbol& placed)
{
    convertOf(converter).setRestNotation(symbol, &placed);
}

void ConvertLayoutHooks::setBeamNotation(ScoreConverter& converter, GlSymbol& placed, int /*position*/,
                                         int /*count*/, int /*stemKind*/)
{
    convertOf(converter).setBeamNotation(placed);
}

void ConvertLayoutHooks::endBeamGroup(ScoreConverter& converter, GlSymbol& /*placed*/)
{
    convertOf(converter).endBeamGroup();
}
