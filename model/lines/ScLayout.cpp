#include "model/lines/ScLayout.h"

#include "model/score/CurrentScore.h"
#include "model/score/ScAllHeader.h"
#include "model/score/ScMeasure.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/symbols/SymbolAccess.h"

#include <algorithm>

using namespace symbol_access;

std::unique_ptr<UndoObj> ScLayout::clone() const
{
    return std::make_unique<ScLayout>(*this);
}

void ScLayout::setRange(int setUp, int partCount, int layoutMode)
{
    m_setUp = setUp;
    m_partCount = partCount;
    m_layoutMode = layoutMode;
}

void ScLayout::clear()
{
    clearBlocks();
    clearHeaderLines();
    clearPageTopLines();
    m_setUp = 0;
}

bool ScLayout::equals(const ScLayout& other) const
{
    return m_setUp == other.m_setUp && m_spare == other.m_spare && m_layoutMode == other.m_layoutMode
        && m_partCount == other.m_partCount && m_option.m_value == other.m_option.m_value
        && m_pageTopLines == other.m_pageTopLines && m_headerLines == other.m_headerLines && m_blocks == other.m_blocks;
}

ScLayout::Position ScLayout::buildHeaderLines(const Score& score, int linesPerPage)
{
    clearHeaderLines();
    Position pos;
    const auto& parts = score.getHeader().getHeaderParts();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The ends alone: a braille line read from a file keeps its cells.
        const auto ends = parts[i]->getSymbolEnds();
        if (!ends)
            continue;
        if (!ends->lastIsOutput)
            ++pos.allowance;
        m_headerLines.emplace_back(pos.page, pos.lineInPage, ends->first, ends->last, pos.lineNumber)
            .setStartHint(static_cast<int>(i), 0);
        ++pos.lineInPage;
        ++pos.lineNumber;
        if (ends->lastIsPageChange || pos.lineInPage >= linesPerPage + pos.allowance) {
            ++pos.page;
            pos.lineInPage = 1;
            pos.allowance = 0;
            ++pos.lineNumber;
        }
    }
    return pos;
}

namespace {

// Step 2 of the rebuild: cut every part into lines at its line and block
// changes and file them into blocks; the positions are set afterwards.
// A line whose last symbol is not output is marked so while that symbol is
// at hand.
void cutIntoBlocks(const Score& score, std::vector<ScLayoutBlock>& blocks)
{
    blocks.clear();
    if (score.getMeasureCount() == 0)
        return;
    blocks.emplace_back();
    for (int p = 0; p < score.getPartCount(); ++p) {
        std::size_t block = 0;
        bool lineOpen = false;
        SymbolID first{};
        int firstIndex = 0;
        for (int m = 0; m < score.getMeasureCount(); ++m) {
            const ScPart* part = score.getPart(m, p);
            if (!part)
                continue;
            const auto& symbols = part->getSymbols();
            for (std::size_t i = 0; i < symbols.size(); ++i) {
                const auto& symbol = symbols[i];
                if (!lineOpen) {
                    first = symbol->m_id;
                    firstIndex = static_cast<int>(i);
                    lineOpen = true;
                }
                const int k = kind(*symbol);
                if (k != eDChangeLine && k != eDChangeBlock)
                    continue;
                ScLayoutLine line(1, 1, first, symbol->m_id, 1);
                line.setStartHint(p, firstIndex);
                if (column(*symbol) == 1)
                    line.markPageBreak();
                if (!isOutput(*symbol))
                    line.markLastNotOutput();
                blocks[block].lines().push_back(line);
                lineOpen = false;
                if (k == eDChangeBlock) {
                    if (p == 0) {
                        blocks.emplace_back();
                        block = blocks.size() - 1;
                    } else if (block + 1 < blocks.size()) {
                        ++block;
                    }
                }
            }
        }
    }
}

} // namespace

ScLayout::Position ScLayout::buildMusicLines(Score& score, int linesPerPage, Position pos)
{
    cutIntoBlocks(score, m_blocks);
    const int L = linesPerPage;
    for (std::size_t b = 0; b < m_blocks.size(); ++b) {
        auto& lines = m_blocks[b].lines();
        for (ScLayoutLine& line : lines) {
            const bool pageBreak = line.getLineInPage() == ScLayoutLine::kPageBreakMark;
            if (line.isLastNotOutputMarked())
                ++pos.allowance;
            const bool fits = pos.lineInPage < L + pos.allowance;
            if (fits)
                line.setPosition(pos.page, pos.lineInPage, pos.lineNumber);
            else
                line.setPosition(pos.page + 1, 1, pos.lineNumber + 1);
            if (pageBreak) {
                pos.page = line.getPage() + 1;
                pos.lineInPage = 1;
                pos.allowance = 0;
                pos.lineNumber = line.getLineNumber() + 2;
            } else if (fits) {
                ++pos.lineInPage;
                ++pos.lineNumber;
            } else {
                ++pos.page;
                pos.lineInPage = 2;
                pos.lineNumber += 2;
                pos.allowance = 0;
            }
        }
        if (b + 1 == m_blocks.size())
            break;
        if (score.getBlankLinesBetweenBlocks() == 2)
            score.setBlankLinesBetweenBlocks(score.isMultiPart() ? 1 : 0);
        if (score.getBlankLinesBetweenBlocks() == 0)
            continue;
        if (pos.lineInPage >= L + pos.allowance) {
            ++pos.page;
            pos.lineInPage = 1;
            pos.allowance = 0;
            ++pos.lineNumber;
        } else if (pos.lineInPage != 1) {
            lines.emplace_back(pos.page, pos.lineInPage, SymbolID{}, SymbolID{}, pos.lineNumber);
            ++pos.lineInPage;
            ++pos.lineNumber;
        }
    }
    if (pos.lineInPage == 1) {
        --pos.page;
        pos.lineInPage = L - 1;
    } else {
        --pos.lineInPage;
    }
    return pos;
}

void ScLayout::appendPageTopLine(const Score& score, int page, int number)
{
    const ScPart* part = score.getPart(-2, page);
    if (!part)
        return;
    const auto ends = part->getSymbolEnds();
    m_pageTopLines.emplace_back(page, 0, ends ? ends->first : SymbolID{}, ends ? ends->last : SymbolID{}, number)
        .setStartHint(page, 0);
}

void ScLayout::buildPageTopLines(Score& score)
{
    clearPageTopLines();
    appendPageTopLine(score, 0, 0);
    int lastPage = 0;
    auto visit = [&](const ScLayoutLine& line) {
        if (line.getPage() > lastPage) {
            lastPage = line.getPage();
            appendPageTopLine(score, lastPage, line.getLineNumber() - 1);
        }
    };
    for (const ScLayoutLine& line : m_headerLines)
        visit(line);
    for (const ScLayoutBlock& block : m_blocks)
        for (const ScLayoutLine& line : block.lines())
            visit(line);
    trimPageTopParts(score, static_cast<int>(m_pageTopLines.size()));
}

void ScLayout::trimPageTopParts(Score& score, int count)
{
    auto& parts = score.getHeader().getPageTopParts();
    for (std::size_t i = static_cast<std::size_t>(std::max(count, 0)); i < parts.size();) {
        if (parts[i]->isOnlyInCurrentLayout()) {
            parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            parts[i]->setInLayout(false);
            ++i;
        }
    }
}

const ScLayoutLine* ScLayout::findLineOfSymbol(const Score& score, const Symbol& symbol) const
{
    const int measure = idMeasure(symbol.m_id);
    const int part = idPart(symbol.m_id);
    if (measure == -2 || measure == -1) {
        const auto& lines = measure == -2 ? m_pageTopLines : m_headerLines;
        for (const ScLayoutLine& line : lines)
            if (!line.isBlank() && idPart(line.getFirstId()) == part)
                return &line;
        return nullptr;
    }
    for (const ScLayoutBlock& block : m_blocks)
        for (const ScLayoutLine& line : block.lines()) {
            if (line.isBlank() || line.getPartNumber() != part)
                continue;
            if (measure < idMeasure(line.getFirstId()) || measure > idMeasure(line.getLastId()))
                continue;
            const auto symbols = line.getSymbols(score);
            if (std::find(symbols.begin(), symbols.end(), &symbol) != symbols.end())
                return &line;
        }
    return nullptr;
}

std::vector<int> ScLayout::getLinesOfPartMeasure(const Score&, int measure, int part) const
{
    std::vector<int> numbers;
    if (measure == -2 || measure == -1) {
        const auto& lines = measure == -2 ? m_pageTopLines : m_headerLines;
        for (const ScLayoutLine& line : lines)
            if (!line.isBlank() && idPart(line.getFirstId()) == part) {
                numbers.push_back(line.getLineNumber());
                break;
            }
        return numbers;
    }
    for (const ScLayoutBlock& block : m_blocks)
        for (const ScLayoutLine& line : block.lines())
            if (!line.isBlank() && line.getPartNumber() == part && idMeasure(line.getFirstId()) <= measure
                && measure <= idMeasure(line.getLastId()))
                numbers.push_back(line.getLineNumber());
    return numbers;
}

const ScLayoutLine* ScLayout::findLineByNumber(int number) const
{
    for (const ScLayoutLine& line : m_pageTopLines)
        if (line.getLineNumber() == number)
            return &line;
    if (!m_headerLines.empty() && m_headerLines.back().getLineNumber() >= number)
        for (const ScLayoutLine& line : m_headerLines)
            if (line.getLineNumber() == number)
                return &line;
    for (const ScLayoutBlock& block : m_blocks) {
        if (block.lines().empty())
            return nullptr;
        if (block.lines().back().getLineNumber() < number)
            continue;
        for (const ScLayoutLine& line : block.lines())
            if (line.getLineNumber() == number)
                return &line;
    }
    return nullptr;
}

const ScLayoutLine* ScLayout::findLineAt(int page, int lineInPage) const
{
    if (lineInPage == 0) {
        for (const ScLayoutLine& line : m_pageTopLines)
            if (line.getPage() == page)
                return &line;
        return nullptr;
    }
    auto before = [&](const ScLayoutLine& line) {
        return line.getPage() < page || (line.getPage() == page && line.getLineInPage() < lineInPage);
    };
    for (const ScLayoutBlock& block : m_blocks) {
        if (block.lines().empty())
            return nullptr;
        if (before(block.lines().back()))
            continue;
        for (const ScLayoutLine& line : block.lines())
            if (line.getPage() == page && line.getLineInPage() == lineInPage)
                return &line;
        return nullptr;
    }
    return nullptr;
}

int ScLayout::findPageEndLine(const Score& score, int number) const
{
    const ScLayoutLine* lastLine = nullptr;
    for (const ScLayoutBlock& block : m_blocks)
        for (const ScLayoutLine& line : block.lines()) {
            lastLine = &line;
            if (line.getLineNumber() < number || line.isBlank())
                continue;
            const Symbol* last = score.findSymbol(line.getLastId());
            if (last && isPageChange(*last))
                return line.getLineNumber();
        }
    return lastLine ? lastLine->getLineNumber() : -1;
}

std::optional<UpdateLine> ScLayout::makeUpdateLine(int kind, int line, int measure, int part, int value) const
{
    UpdateLine update{kind, line, measure, part, value};
    if (kind == 7 || kind == 8) {
        for (const ScLayoutBlock& block : m_blocks)
            for (const ScLayoutLine& candidate : block.lines())
                if (candidate.getLineNumber() == line) {
                    update.m_line = block.lines().front().getLineNumber();
                    return update;
                }
        return std::nullopt;
    }
    return update;
}

bool ScLayout::appendUpdateLine(int kind, int line, int measure, int part, int value,
                                std::vector<UpdateLine>& lines) const
{
    const auto update = makeUpdateLine(kind, line, measure, part, value);
    if (!update)
        return false;
    lines.push_back(*update);
    return true;
}
