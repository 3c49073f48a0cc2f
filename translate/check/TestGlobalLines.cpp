// Rules on whole lines: width, header indentation, block changes and the
// format of measure numbers.
#include "translate/check/TestGlobal.h"

#include "model/dictionary/BrailleCell.h"
#include "model/lines/ScLayout.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/score/SharedUtilities.h"
#include "model/symbols/Symbol.h"
#include "model/symbols/SymbolAccess.h"

#include <algorithm>

namespace texts = test_global_texts;
using namespace symbol_access;

namespace {

constexpr int kMaskCells = 16;

// Whether cell `cell` of the symbol is printed. Cells past the 16 of the
// mask follow its last cell, so a long sign is counted whole.
bool isPrintedCell(const Symbol& symbol, int cell)
{
    // Clamping keeps the shift count within 0 to 15: cell 3 tests bit 3, while cells 15, 16 and 20
    // all test bit 15.
    const int bit = cell < kMaskCells ? cell : kMaskCells - 1;
    return (symbol.m_output_mask & (1u << bit)) != 0;
}

// Kinds that add nothing to the width when no printed cell follows them. The caller decides that,
// because the same kinds do count in the middle of a line.
bool isTrailingKind(int kind)
{
    return kind == eDSpace || kind == eDChangeLine || kind == eDChangeBlock;
}

} // namespace

// Counts the printed cells of a line up to its last non-blank one. The scan runs backwards over
// symbols and over the cells inside each, so the trailing part is dropped before counting begins.
// Two letters, a one-cell space, one letter and a line change give 4 when all are printed: the
// line change is skipped, the inner space is counted.
int TestGlobal::lineCellCount(const Score& score, const ScLayoutLine& line)
{
    const std::vector<Symbol*> symbols = line.getSymbols(score);
    bool trailing = true;
    int count = 0;
    for (auto it = symbols.rbegin(); it != symbols.rend(); ++it) {
        const Symbol& symbol = **it;
        // The whole symbol is dropped here, whatever its mask or braille holds.
        if (trailing && isTrailingKind(symbol.kind()))
            continue;
        const std::string& braille = symbol.braille();
        for (int cell = static_cast<int>(braille.size()) - 1; cell >= 0; --cell) {
            // Blank cells at the end of a sign of another kind are dropped like trailing spaces.
            if (trailing && braille[static_cast<std::size_t>(cell)] == kBlankCellChar)
                continue;
            if (!isPrintedCell(symbol, cell))
                continue;
            ++count;
            // Only a printed, non-blank cell ends the trailing part. A cell masked out leaves the
            // flag set, so blanks before it are still dropped.
            trailing = false;
        }
    }
    return count;
}

void TestGlobal::checkLineWidths()
{
    const int limit = m_score->getBPrinterLayout().m_cells;
    const auto measure = [&](const ScLayoutLine& line, bool withSymbol) {
        const int width = lineCellCount(*m_score, line);
        if (width <= limit)
            return;
        // A line of 34 cells under a limit of 32 puts 2 into both texts.
        const int over = width - limit;
        const std::string japanese = formatCheckText(texts::kLineTooWide.japanese, {over});
        const std::string english = formatCheckText(texts::kLineTooWide.english, {over});
        // Page-top and header lines are reported without a symbol; only lines of blocks name their
        // first one.
        const Symbol* first = withSymbol ? m_score->findSymbol(line.getFirstId()) : nullptr;
        addSymbolMessage(&line, japanese, english, kErrorClass, first);
    };
    for (const ScLayoutLine& line : m_layout->getPageTopLines())
        measure(line, false);
    for (const ScLayoutLine& line : m_layout->getHeaderLines())
        measure(line, false);
    for (const ScLayoutBlock& block : m_layout->getBlocks())
        for (const ScLayoutLine& line : block.lines())
            if (!line.isBlank())
                measure(line, true);
}

// The rule holds as soon as one header line has its first non-space symbol at index 4, that is
// after exactly four space symbols. If no line does, a single message goes to the last header
// line.
void TestGlobal::checkHeaderIndent()
{
    const std::vector<ScLayoutLine>& lines = m_layout->getHeaderLines();
    if (lines.empty())
        return;
    for (const ScLayoutLine& line : lines) {
        const std::vector<Symbol*> symbols = line.getSymbols(*m_score);
        const auto content = std::find_if(symbols.begin(), symbols.end(),
                                          [](const Symbol* s) { return s->kind() != eDSpace; });
        // A line of spaces only, or one whose first other symbol is a line or block change, has no
        // content and cannot meet the rule.
        if (content == symbols.end() || isLineOrBlockChange(**content))
            continue;
        if (content - symbols.begin() == 4)
            return;
    }
    addMessage(&lines.back(), texts::kHeaderIndent, kRuleClass, -1, 0);
}

// Within a block, the lines that end in a block change must all break at the same measure and
// step. The step comes from the next note or rest after the sign, and the first such line of the
// block sets the reference.
void TestGlobal::checkBlockStarts()
{
    if (m_layout->getPartCount() <= 1)
        return;
    for (const ScLayoutBlock& block : m_layout->getBlocks()) {
        bool haveReference = false;
        int referenceMeasure = 0;
        double referenceStep = 0;
        for (const ScLayoutLine& line : block.lines()) {
            if (line.isBlank())
                continue;
            const std::vector<Symbol*> symbols = line.getSymbols(*m_score);
            if (symbols.empty() || symbols.back()->kind() != eDChangeBlock)
                continue;
            const Symbol& sign = *symbols.back();
            const int measure = sign.getMeasureNo();
            const ScPart* part = m_score->getPart(measure, sign.getPartIndex());
            double step = 0;
            // A sign at index 0 keeps step 0, the start of the measure.
            if (part && part->indexOf(&sign) > 0) {
                for (int i = part->indexOf(&sign) + 1; i < part->getSymbolCount(); ++i) {
                    const Symbol& next = *part->getSymbol(i);
                    if (!isTranslated(next) || !isNoteOrRest(next))
                        continue;
                    // The step is stored before the test, so if no candidate has both a start of 0
                    // or more and a real duration, the last one looked at still supplies it.
                    step = next.getStartStep();
                    if (next.getStartStep() >= 0 && !nearlyEqual(next.getDuration(), 0, -1))
                        break;
                }
            }
            if (!haveReference) {
                haveReference = true;
                referenceMeasure = measure;
                referenceStep = step;
            } else if (measure != referenceMeasure || step != referenceStep) {
                addMessage(&line, texts::kBlockStarts, kErrorClass, measure, sign.getPartIndex());
            }
        }
    }
}

// Classifies a line by the kinds of its first symbols. The output pointer is set only together
// with Misplaced and is null for every other result.
TestGlobal::MeasureNumberFormat TestGlobal::measureNumberFormat(const std::vector<Symbol*>& symbols,
                                                                const Symbol*& misplaced)
{
    misplaced = nullptr;
    // The limit of four keeps indexes 0 to 3 valid in the tests below.
    if (symbols.size() < 4)
        return MeasureNumberFormat::None;
    const auto kindAt = [&](std::size_t i) { return symbols[i]->kind(); };
    if (kindAt(0) == eDMeasureNo)
        return MeasureNumberFormat::AtCell1;
    if (kindAt(0) == eDNumberMode && kindAt(1) == eDMeasureNo)
        return MeasureNumberFormat::NumberSignAtCell1;
    if (kindAt(0) == eDSpace && kindAt(1) == eDSpace && kindAt(2) == eDMeasureNo)
        return MeasureNumberFormat::AtCell3;
    if (kindAt(0) == eDSpace && kindAt(1) == eDSpace && kindAt(2) == eDNumberMode && kindAt(3) == eDMeasureNo)
        return MeasureNumberFormat::NumberSignAtCell3;
    // Reached when no accepted pattern fits. With three spaces before it, a measure number at
    // index 3 ends up here.
    for (std::size_t i = 1; i < symbols.size(); ++i)
        if (kindAt(i) == eDMeasureNo) {
            misplaced = symbols[i];
            return MeasureNumberFormat::Misplaced;
        }
    return MeasureNumberFormat::None;
}

void TestGlobal::checkMeasureNumberFormats()
{
    if (m_layout->getPartCount() == 1)
        return;
    // The reference spans the whole layout, not one block, so a later block is compared with the
    // first numbered line of all.
    bool haveReference = false;
    MeasureNumberFormat reference = MeasureNumberFormat::None;
    for (const ScLayoutBlock& block : m_layout->getBlocks())
        for (const ScLayoutLine& line : block.lines()) {
            if (line.isBlank() || !isOutputLine(line))
                continue;
            const std::vector<Symbol*> symbols = line.getSymbols(*m_score);
            const Symbol* misplaced = nullptr;
            const MeasureNumberFormat format = measureNumberFormat(symbols, misplaced);
            // A misplaced number gets its own message and still takes part in the comparison
            // below, where it can also become the reference.
            if (misplaced)
                addSymbolMessage(texts::kMeasureNumberCell, kAdviceClass, *misplaced);
            if (format == MeasureNumberFormat::None)
                continue;
            if (!haveReference) {
                haveReference = true;
                reference = format;
            } else if (format != reference) {
                // The line has a front symbol here, since any format but None needs at least four
                // symbols.
                addMessage(&line, texts::kMeasureNumberFormats, kAdviceClass, symbols.front()->getMeasureNo(),
                           symbols.front()->getPartIndex());
            }
        }
}
