// Rules on the signs of each part-measure: the dot 6 and cell counts by
// layout format, measure numbers, repeats, and the dot 5 and dot 3 around
// measure numbers.
#include "translate/check/TestGlobal.h"

#include "model/dictionary/SymbolDictionary.h"
#include "model/lines/ScLayout.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/score/SharedUtilities.h"
#include "model/symbols/Symbol.h"
#include "model/symbols/SymbolAccess.h"

namespace texts = test_global_texts;
using namespace symbol_access;

namespace {

// Dot 5 and dot 6 share the kind eDContinue and differ only in the last argument, so the checks
// compare whole codes, not kinds.
constexpr SymbolCode kDot5 = makeSymbolCode(eDContinue, 0, 0);
constexpr SymbolCode kDot6 = makeSymbolCode(eDContinue, 0, 1);
constexpr SymbolCode kRepeatStart = makeSymbolCode(eDJumpStart, 0, 0);
constexpr SymbolCode kEndLineOfMeasure = makeSymbolCode(eDEndLine, 0, 0);

// Adds up the full braille of each symbol, spaces included and without regard to the output mask,
// unlike the line width count.
int cellCountOf(const ScPart& part)
{
    int cells = 0;
    for (const auto& symbol : part.getSymbols())
        cells += static_cast<int>(symbol->braille().size());
    return cells;
}

// Kinds that leave a dot 5 at the start of its measure.
bool keepsMeasureStart(int kind)
{
    switch (kind) {
    case eDChangeLine:
    case eDChangeBlock:
    case eDSpace:
    case eDMeasureNo:
    case eDNumberMode:
    case eDNumber:
    case eDDownNumber:
    case eDPartName:
    case eDLetter:
        return true;
    // A kind not listed ends the start of the measure, so a new kind that should be passed over
    // has to be added above.
    default:
        return false;
    }
}

} // namespace

// The layout mode picks one of two rules for each part-measure. A nonzero mode looks for dot 6;
// mode 0 requires the parts of a measure to have equal cell counts.
void TestGlobal::checkDot6AndCellCounts()
{
    const bool lineOverLine = m_layout->getLayoutMode() != 0;
    for (int m = 0; m < m_score->getMeasureCount(); ++m) {
        int reference = -1;
        for (int p = 0; p < m_score->getPartCount(); ++p) {
            const ScPart* part = m_score->getPart(m, p);
            if (!part || part->getSymbolCount() == 0)
                continue;
            if (lineOverLine) {
                for (const auto& symbol : part->getSymbols())
                    if (symbol->code() == kDot6) {
                        const std::string japanese =
                            formatCheckText(texts::kDot6LineOverLine.japanese, {displayMeasure(m), p + 1});
                        const std::string english =
                            formatCheckText(texts::kDot6LineOverLine.english, {displayMeasure(m), p + 1});
                        addSymbolMessage(lineOf(*symbol), japanese, english, kRuleClass, symbol.get());
                        // One message per part-measure is enough, so the search stops at the first
                        // dot 6.
                        break;
                    }
                continue;
            }
            const int cells = cellCountOf(*part);
            // The reference is the first count above 0 in the measure, and -1 means none yet.
            // Counts of 0, 12, 12 and 10 take 12 as reference and report only the last part.
            if (reference < 0) {
                if (cells > 0)
                    reference = cells;
            } else if (cells != reference) {
                const std::string japanese = formatCheckText(texts::kUnequalCells.japanese, {displayMeasure(m), p + 1});
                const std::string english = formatCheckText(texts::kUnequalCells.english, {displayMeasure(m), p + 1});
                const Symbol& first = *part->getSymbols().front();
                // The message is tied to the line of the last symbol but names the first symbol.
                addSymbolMessage(lineOf(*part->getSymbols().back()), japanese, english, kRuleClass, &first);
            }
        }
    }
}

// Rebuilds each measure number from its digit signs and compares it with the displayed number of
// the measure. A number is judged when a printed space follows it.
void TestGlobal::checkMeasureNumbers()
{
    for (int m = 0; m < m_score->getMeasureCount(); ++m)
        for (int p = 0; p < m_score->getPartCount(); ++p) {
            const ScPart* part = m_score->getPart(m, p);
            if (!part || part->isChanged())
                continue;
            int number = -1;
            for (const Symbol* symbol : part->getSymbolArray(true)) {
                // Bit 0 stands for the first cell. A symbol with that cell masked out neither adds
                // a digit nor closes a number.
                if ((symbol->m_output_mask & 1) == 0)
                    continue;
                if (symbol->kind() == eDMeasureNo) {
                    // The value -1 means no digit yet, which keeps a real 0 distinct. Digits 1 and
                    // 2 give 0 * 10 + 1 = 1, then 1 * 10 + 2 = 12.
                    number = (number < 0 ? 0 : number) * 10 + symbol->column();
                } else if (symbol->kind() == eDSpace && number >= 0) {
                    if (number != displayMeasure(m))
                        addSymbolMessage(texts::kWrongMeasureNumber, kRuleClass, *symbol);
                    // Clearing the number lets a second one in the same part-measure start afresh,
                    // and keeps later spaces from judging this one again.
                    number = -1;
                }
            }
        }
}

// Pairs repeat starts and ends separately for each part. The open start is carried from measure to
// measure, so a repeat may span many of them.
void TestGlobal::checkRepeats()
{
    for (int p = 0; p < m_score->getPartCount(); ++p) {
        const Symbol* open = nullptr;
        for (int m = 0; m < m_score->getMeasureCount(); ++m) {
            const ScPart* part = m_score->getPart(m, p);
            if (!part || part->isChanged())
                continue;
            for (const Symbol* symbol : part->getSymbolArray(true)) {
                if (symbol->code() == kRepeatStart) {
                    // A new start replaces one still open, so repeats do not nest.
                    open = symbol;
                } else if (symbol->kind() == eDJumpEnd) {
                    // Each end uses up the open start, so of two ends in a row the second is
                    // reported.
                    if (!open)
                        addSymbolMessage(texts::kRepeatEndWithoutStart, kAdviceClass, *symbol);
                    open = nullptr;
                }
            }
        }
        if (open)
            addSymbolMessage(texts::kRepeatStartWithoutEnd, kAdviceClass, *open);
    }
}

// Reports a dot 5 directly followed by a space while the measure has shown nothing but layout,
// number and letter signs. All dot 5 signs of a part-measure are exempt when the same part's
// previous measure ends in the end-line sign.
void TestGlobal::checkDot5()
{
    for (int p = 0; p < m_score->getPartCount(); ++p)
        for (int m = 0; m < m_score->getMeasureCount(); ++m) {
            const ScPart* part = m_score->getPart(m, p);
            if (!part)
                continue;
            // The first measure has no previous one and so is never exempt.
            const ScPart* previous = m > 0 ? m_score->getPart(m - 1, p) : nullptr;
            const bool exempt = previous && previous->getSymbolCount() > 0
                             && previous->getSymbols().back()->code() == kEndLineOfMeasure;
            bool atStart = true;
            const auto& symbols = part->getSymbols();
            for (std::size_t i = 0; i < symbols.size(); ++i) {
                const Symbol& symbol = *symbols[i];
                // A dot 5 does not end the start itself, so a second one after it is tested too. A
                // dot 6 does end it.
                if (symbol.code() == kDot5) {
                    if (!exempt && atStart && i + 1 < symbols.size() && symbols[i + 1]->kind() == eDSpace)
                        addMessage(lineOf(symbol), texts::kDot5AtMeasureStart, kAdviceClass, -1, 0);
                } else if (!keepsMeasureStart(symbol.kind())) {
                    atStart = false;
                }
            }
        }
}

void TestGlobal::checkDot3()
{
    for (int p = 0; p < m_score->getPartCount(); ++p)
        for (int m = 0; m < m_score->getMeasureCount(); ++m)
            if (const ScPart* part = m_score->getPart(m, p))
                checkDot3(*part, m, p);
}

// Judges the first measure number that is directly followed by a space or a delimiter. The sign
// after it must match whether the reference note or rest reaches the end of the measure: a
// delimiter if it does not, a space if it does.
void TestGlobal::checkDot3(const ScPart& part, int measure, int partIndex)
{
    const auto& symbols = part.getSymbols();
    const Symbol* seen = nullptr;
    // The loop stops one short because each step looks at the following symbol.
    for (std::size_t i = 0; i + 1 < symbols.size(); ++i) {
        const Symbol& symbol = *symbols[i];
        if (isNoteOrRest(symbol) && isTranslated(symbol))
            seen = &symbol;
        const int nextKind = symbols[i + 1]->kind();
        if (symbol.kind() != eDMeasureNo || (nextKind != eDDelimiter && nextKind != eDSpace))
            continue;
        // The nearest translated note or rest before the number is preferred. Without one, the
        // search runs back from the end of the part-measure, so the last one after the number is
        // taken.
        const Symbol* reference = seen;
        for (std::size_t j = symbols.size(); !reference && j > i + 1; --j)
            if (isNoteOrRest(*symbols[j - 1]) && isTranslated(*symbols[j - 1]))
                reference = symbols[j - 1].get();
        // With no translated note or rest on either side, a later number in this part-measure
        // would find none either.
        if (!reference)
            return;
        // In a measure of 4 steps, a note starting at 3 and lasting 1 completes it, and one
        // starting at 2 and lasting 1 does not.
        const bool complete = nearlyEqual(reference->getStartStep() + reference->getDuration(),
                                          part.getEndMode().m_measure_steps, -1);
        // A digit 0 in the first measure of a score with a pickup needs no dot 3, even if the
        // reference stops short of the measure's end.
        const bool pickupZero = m_score->getPickupFlag() != 0 && symbol.column() == 0 && measure == 0;
        if (nextKind == eDSpace) {
            if (!complete && !pickupZero)
                addMessageAtSymbol(texts::kDot3Needed, kAdviceClass, symbol, measure, partIndex);
        } else {
            // The two tests are independent, so a zero before a complete pickup measure gets both
            // messages.
            if (complete)
                addMessageAtSymbol(texts::kDot3NotNeeded, kAdviceClass, symbol, measure, partIndex);
            if (pickupZero)
                addMessageAtSymbol(texts::kDot3NotNeededPickup, kAdviceClass, symbol, measure, partIndex);
        }
        return;
    }
}
