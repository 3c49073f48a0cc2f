/*
 * Answers questions about the symbols of a part-measure and decides whether a staff print may go
 * ahead. The backward searches share one walk, prevTranslatedSymbolOf, which finds the
 * part-measure through the current score, so they work only for symbols that score holds.
 * markSignatureBlock sets mark words, which collectMarkedSymbols can then gather. The staff-print
 * check compares the repeat marks of the printed parts measure by measure and stops with a message
 * at the first difference.
 */
#include "model/score/ScoreUtilities.h"

#include "model/score/CurrentScore.h"
#include "model/ModelServices.h"
#include "model/score/ScMeasure.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/SharedUtilities.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"
#include "model/symbols/SymbolScoreLookup.h"
#include "platform/msgbox/MsgBox.h"
#include "model/ModelStrings.h"
#include "platform/strings/StringTable.h"

#include <optional>
#include <string>

namespace {

// 1 for a part-measure standing for a repeated length, 2 for the other repeat mark, else 0.
int repeatState(const ScPart& part)
{
    // The bit of value 4 is tested first, so flags of 6 give 1, not 2.
    if ((part.getFlags() & 4) != 0)
        return 1;
    if ((part.getFlags() & 2) != 0)
        return 2;
    return 0;
}

bool sameRepeat(const ScPart& a, const ScPart& b)
{
    const int state = repeatState(a);
    if (state != repeatState(b))
        return false;
    if (state == 0)
        return true;
    int typeA = 0, firstA = 0, secondA = 0, typeB = 0, firstB = 0, secondB = 0;
    a.getMeasureRepeat(typeA, firstA, secondA);
    b.getMeasureRepeat(typeB, firstB, secondB);
    return typeA == typeB && firstA == firstB && secondA == secondB;
}

}  // namespace

bool isOutputLine(const Score& score, const ScPart& part, int index)
{
    const Symbol* symbol = part.getSymbol(index);
    if (symbol == nullptr)
        return false;
    const LayoutServices* layout = ModelServices::layout.get();
    const Symbol* last = layout ? layout->lastSymbolOfLine(score, *symbol) : nullptr;
    return ((last != nullptr ? last : symbol)->m_output_mask & 1) != 0;
}

bool isOutputLineAt(const Score& score, int measure, int part, int index)
{
    const ScPart* partMeasure = score.getPart(measure, part);
    return partMeasure != nullptr && isOutputLine(score, *partMeasure, index);
}

Symbol* prevTranslatedSymbolOf(const Symbol& symbol)
{
    // Walked in place: layout asks this for every sign of every measure.
    const Score* score = CurrentScore::score();
    const ScPart* part = score != nullptr ? score->getPart(symbol.m_id.getMeasureNo(), symbol.m_id.getPartIndex()) : nullptr;
    if (part == nullptr)
        return nullptr;
    const auto& symbols = part->getSymbols();
    bool seen = false;
    for (auto it = symbols.rbegin(); it != symbols.rend(); ++it) {
        // Matches by address, so a copy of a symbol is never found and the result is null.
        if (it->get() == &symbol) {
            seen = true;
            continue;
        }
        if (seen && (*it)->m_translate != 0)
            return it->get();
    }
    return nullptr;
}

Symbol* prevNoteOrRestOf(const Symbol& symbol)
{
    // Each step searches again from the end of the part-measure but lands strictly earlier, so the
    // loop ends.
    for (Symbol* s = prevTranslatedSymbolOf(symbol); s != nullptr; s = prevTranslatedSymbolOf(*s))
        if (s->kind() == eDNote || s->kind() == eDRest)
            return s;
    return nullptr;
}

void collectMarkedSymbols(const ScPart& part, std::vector<Symbol*>& list)
{
    for (const auto& s : part.getSymbols())
        if (s->m_mark != 0)
            list.push_back(s.get());
}

bool followsEntry61(const Symbol& symbol)
{
    return followsEntry61(prevTranslatedSymbolOf(symbol));
}

bool checkFifthContext(const Symbol& symbol)
{
    // Kinds that settle the answer by themselves skip the backward walk.
    if (const std::optional<bool> byKind = fifthContextByKind(symbol))
        return *byKind;
    return checkFifthContext(symbol, prevTranslatedSymbolOf(symbol));
}


// Runs a small state machine: state 0 looks for the first line or block change, 1 and 3 count
// leading blanks, 2 and 4 run on to the closing eDChangeLine. A line counts only with exactly 4
// blanks, or 6 from the second signature line on, before a signature kind. In measure 0, four
// blanks, a time sign and a line change at indices 0 to 5 are all marked; with five blanks nothing
// is. Old marks are cleared first, so an early return leaves only the lines already completed.
void markSignatureBlock(ScPart& part)
{
    part.clearSymbolMarks();
    const auto& symbols = part.getSymbols();
    // In measure 0 the blanks are counted from the first symbol; later measures must first reach a
    // line or block change.
    int state = part.getMeasureIndex() == 0 ? 1 : 0;
    int allowedBlanks = 4;
    int blanks = 0;
    std::size_t blockStart = 0;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        const int kind = symbols[i]->kind();
        if (state == 0) {
            if (kind == eDChangeLine || kind == eDChangeBlock) {
                state = 1;
                blockStart = i + 1;
            } else if (kind != eDSpace && !isSignatureKind(kind)) {
                return;
            }
        } else if (state == 1 || state == 3) {
            if (kind == eDSpace) {
                if (++blanks > allowedBlanks)
                    return;
            } else {
                if (blanks != allowedBlanks || !isSignatureKind(kind))
                    return;
                ++state;
            }
        } else if (kind == eDChangeLine) {
            // Marks are set only once the line change is reached, so a line that runs out of
            // symbols stays unmarked.
            for (std::size_t j = blockStart; j <= i; ++j)
                symbols[j]->m_mark = 1;
            // The next signature line starts after this line change.
            state = 3;
            blockStart = i + 1;
            allowedBlanks = 6;
            blanks = 0;
        }
    }
}

int checkRepeatsForStaffPrint()
{
    const Score* score = CurrentScore::score();
    int first = -1;
    for (int p = 0; score != nullptr && p < score->getPartCount() && first < 0; ++p) {
        const ScPartType* type = score->getPartType(p);
        if (type != nullptr && type->m_staffPrint == 1)
            first = p;
    }
    if (first < 0) {
        platform::MsgBox::show(platform::StringTable::load(model_strings::kStaffPrintNoPart));
        return 0;
    }
    // A part was found above, so the score pointer cannot be null here.
    Score& s = *CurrentScore::score();
    if (s.getSPrinterLayout().m_print_mode != 1 || s.getMeasureCount() < 2)
        return 1;
    // Stops one short of the measure count: with 3 measures, 0 and 1 are compared.
    for (int m = 0; m + 1 < s.getMeasureCount(); ++m) {
        const ScPart* reference = s.getPart(m, first);
        if (reference == nullptr)
            continue;
        for (int q = first + 1; q < s.getPartCount(); ++q) {
            const ScPartType* type = s.getPartType(q);
            const ScPart* other = s.getPart(m, q);
            if (type == nullptr || type->m_staffPrint == 0 || other == nullptr)
                continue;
            if (!sameRepeat(*reference, *other)) {
                platform::MsgBox::show(formatMessage(
                    platform::StringTable::load(model_strings::kStaffPrintRepeatsDiffer),
                    {std::to_string(s.getMeasure(m).getDisplayNumber()), std::to_string(q + 1)}));
                return 0;
            }
        }
    }
    return 1;
}
