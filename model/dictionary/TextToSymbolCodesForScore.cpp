/*
 * Gathers from a score and an optional target part the few values the conversion needs, then hands
 * them to the overload that converts.
 */
#include "model/dictionary/TextToSymbolCodes.h"

#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"

int textToSymbolCodes(const Score& score, const ScPart* part, int inputType, std::string_view text,
                      std::vector<SymbolCode>& codes)
{
    TextInputContext context;
    context.chordWritingMethod = score.getChordWritingMethod();
    context.language = score.getLanguage();
    if (part != nullptr) {
        context.musicPartMeasure = part->getMeasureIndex() >= 0;
        // The part type is asked for only in a measure; elsewhere lyricPart stays false.
        const ScPartType* type = context.musicPartMeasure ? part->getPartType() : nullptr;
        context.lyricPart = type != nullptr && type->m_kind == kLyricPart;
    }
    return textToSymbolCodes(context, inputType, text, codes);
}
