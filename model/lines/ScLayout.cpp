#include "model/lines/ScLayout.h"

#include "model/score/CurrentScore.h"
#include "model/score/ScAllHeader.h"
#include "model/score/ScMeasure.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/symbols/SymbolAccess.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <span>

using namespace symbol_access;

std::unique_ptr<UndoObj> ScLayout::clone() const
{
    return std::make_unique<ScLayout>(*this);
}

void ScLayout::restoreSettings(const Settings& settings)
{
    m_setUp = settings.setUp;
    m_spare = settings.spare;
    m_layoutMode = settings.layoutMode;
    m_partCount = settings.partCount;
    m_option.m_value = settings.option;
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

// The line and block changes among one part-measure's symbols, where a cut
// closes its lines: from the indices the part keeps, reading no other
// symbol, or where it keeps none by reading each symbol.
class LineEnds {
public:
    explicit LineEnds(const ScPart& part) : m_symbols(part.getSymbols()), m_kept(part.getLineChangeIndices()) {}

    const ScPart::SymbolVector& symbols() const { return m_symbols; }
    // The index of the first line or block change at `from` or after; the
    // list's size when there is none. Asked with `from` never going back.
    std::size_t nextFrom(std::size_t from)
    {
        if (!m_kept) {
            while (from < m_symbols.size() && !isLineOrBlockChange(*m_symbols[from]))
                ++from;
            return from;
        }
        while (m_next < m_kept->size() && (*m_kept)[m_next] < from)
            ++m_next;
        return m_next < m_kept->size() ? (*m_kept)[m_next] : m_symbols.size();
    }

private:
    const ScPart::SymbolVector& m_symbols;
    std::optional<std::span<const std::uint16_t>> m_kept;
    std::size_t m_next = 0;
};

// Cuts the symbols of one part into lines at its line and block changes,
// part-measure by part-measure, the first line going into block `block`. A
// block change moves the next line into the next block while there are
// `blocks`. Calls opened(id, measure, block) before a line opens at a symbol
// (false stops the cut) and closed(line, block) for each line cut; a line the
// part leaves open at its end is no line. A line whose last symbol is not
// output or makes a page break is marked so while that symbol is at hand.
template <class Opened, class Closed>
class PartCut {
public:
    PartCut(int part, std::size_t block, std::size_t blocks, Opened opened, Closed closed)
        : m_part(part), m_block(block), m_blocks(blocks), m_opened(opened), m_closed(closed)
    {
    }

    // The block the cut is in.
    std::size_t block() const { return m_block; }

    // Cuts the part-measure of measure `measure` from symbol `from` on;
    // false when opened() stopped the cut.
    bool cut(const ScPart& part, int measure, std::size_t from)
    {
        LineEnds ends(part);
        const auto& symbols = ends.symbols();
        for (std::size_t i = from; i < symbols.size();) {
            if (!m_lineOpen) {
                const SymbolID& id = symbols[i]->m_id;
                if (!m_opened(id, measure, m_block))
                    return false;
                m_first = id;
                m_firstIndex = static_cast<int>(i);
                m_lineOpen = true;
            }
            const std::size_t end = ends.nextFrom(i);
            if (end == symbols.size())
                break;
            const Symbol& symbol = *symbols[end];
            ScLayoutLine line(1, 1, m_first, symbol.m_id, 1);
            line.setStartHint(m_part, m_firstIndex);
            if (column(symbol) == 1)
                line.markPageBreak();
            if (!isOutput(symbol))
                line.markLastNotOutput();
            m_closed(line, m_block);
            m_lineOpen = false;
            if (kind(symbol) == eDChangeBlock && m_block + 1 < m_blocks)
                ++m_block;
            i = end + 1;
        }
        return true;
    }

private:
    int m_part;
    bool m_lineOpen = false;
    SymbolID m_first{};
    int m_firstIndex = 0;
    std::size_t m_block;
    std::size_t m_blocks;
    Opened m_opened;
    Closed m_closed;
};

// Cuts part `p` from symbol `from` of measure `measure` on, as PartCut does;
// part 0 makes the blocks, so a block change of part 0 always moves on, those
// of the other parts only while there is a next block of the `blocks` part 0
// made. Answers the block the cut ended in.
template <class Opened, class Closed>
std::size_t cutPart(const Score& score, int p, int measure, std::size_t from, std::size_t block, std::size_t blocks,
                    Opened opened, Closed closed)
{
    PartCut cut(p, block, p == 0 ? SIZE_MAX : blocks, opened, closed);
    for (int m = measure; m < score.getMeasureCount(); ++m, from = 0) {
        const ScPart* part = score.getPart(m, p);
        if (part && !cut.cut(*part, m, from))
            break;
    }
    return cut.block();
}

// Cuts every part into lines and files them into blocks: the lines of part 0
// first, then those of part 1 and so on. The parts are cut side by side,
// measure by measure, so that each measure is read once; as part 0 makes the
// blocks, the others' lines are filed once it is cut to the end, those past
// its last block into the last.
int cutIntoBlocks(const Score& score, std::vector<ScLayoutBlock>& blocks)
{
    // The blocks' lists are kept for the lines cut now.
    for (ScLayoutBlock& block : blocks)
        block.lines().clear();
    if (score.getMeasureCount() == 0) {
        blocks.clear();
        return 0;
    }
    const int parts = score.getPartCount();
    std::vector<std::vector<std::pair<std::size_t, ScLayoutLine>>> cutLines(static_cast<std::size_t>(parts));
    const auto always = [](const SymbolID&, int, std::size_t) { return true; };
    const auto keep = [&cutLines](int p) {
        return [&lines = cutLines[static_cast<std::size_t>(p)]](const ScLayoutLine& line, std::size_t block) {
            lines.emplace_back(block, line);
        };
    };
    using Cut = PartCut<decltype(always), decltype(keep(0))>;
    std::vector<Cut> cuts;
    cuts.reserve(static_cast<std::size_t>(parts));
    for (int p = 0; p < parts; ++p)
        cuts.emplace_back(p, 0, SIZE_MAX, always, keep(p));
    const auto& measures = score.getMeasures();
    for (int m = 0; m < static_cast<int>(measures.size()); ++m) {
        const auto& measureParts = measures[static_cast<std::size_t>(m)]->parts();
        const int count = std::min(parts, static_cast<int>(measureParts.size()));
        for (int p = 0; p < count; ++p)
            if (const ScPart* part = measureParts[static_cast<std::size_t>(p)].get())
                cuts[static_cast<std::size_t>(p)].cut(*part, m, 0);
    }
    blocks.resize(cuts.empty() ? 1 : cuts.front().block() + 1);
    int cut = 0;
    for (const auto& lines : cutLines) {
        for (const auto& [block, line] : lines)
            blocks[std::min(block, blocks.size() - 1)].lines().push_back(line);
        cut += static_cast<int>(lines.size());
    }
    return cut;
}

// Where a music line of one part stands in the layout.
struct HeldLine {
    std::size_t block;
    std::size_t index;
};

} // namespace

bool ScLayout::BuiltFrom::sameSource(const BuiltFrom& other) const
{
    return valid && other.valid && mark.list == other.mark.list && start == other.start
        && linesPerPage == other.linesPerPage && blankLines == other.blankLines && measures == other.measures
        && parts == other.parts;
}

ScLayout::BuiltFrom ScLayout::builtFrom(Score& score, int linesPerPage, const Position& start)
{
    BuiltFrom from;
    from.mark = score.changedParts().layoutMark();
    from.start = start;
    from.linesPerPage = linesPerPage;
    from.blankLines = score.getBlankLinesBetweenBlocks();
    from.measures = score.getMeasureCount();
    from.parts = score.getPartCount();
    // Two blank lines stand for the default of the parts, settled while the
    // lines are placed.
    from.valid = from.blankLines != 2;
    return from;
}

ScLayout::Position ScLayout::buildMusicLines(Score& score, int linesPerPage, Position pos)
{
    const BuiltFrom from = builtFrom(score, linesPerPage, pos);
    m_lastCutLines = cutIntoBlocks(score, m_blocks);
    m_lastCutWhole = true;
    m_builtFrom = from;
    return placeLines(score, linesPerPage, pos);
}

ScLayout::Position ScLayout::rebuildMusicLines(Score& score, int linesPerPage, Position pos)
{
    const BuiltFrom from = builtFrom(score, linesPerPage, pos);
    m_lastCutLines = 0;
    m_lastCutWhole = false;
    if (!m_builtFrom.sameSource(from) || !recutChanges(score, from)) {
        m_lastCutLines = cutIntoBlocks(score, m_blocks);
        m_lastCutWhole = true;
    }
    m_builtFrom = from;
    return placeLines(score, linesPerPage, pos);
}

bool ScLayout::recutChanges(Score& score, const BuiltFrom& now)
{
    std::vector<std::pair<int, int>> places;
    if (m_blocks.empty() || !score.changedParts().placesSince(m_builtFrom.mark, places))
        return false;
    // The first and last changed measure of each part; header and page top
    // lines are built afresh every time.
    std::vector<std::pair<int, int>> spans(static_cast<std::size_t>(now.parts), {INT_MAX, -1});
    for (const auto& [measure, part] : places) {
        if (measure < 0)
            continue;
        if (measure >= now.measures || part < 0 || part >= now.parts)
            return false;
        auto& [first, last] = spans[static_cast<std::size_t>(part)];
        first = std::min(first, measure);
        last = std::max(last, measure);
    }
    // The blank lines between blocks are placed again with the lines.
    for (ScLayoutBlock& block : m_blocks)
        if (!block.lines().empty() && block.lines().back().isSeparator())
            block.lines().pop_back();
    for (int p = 0; p < now.parts; ++p) {
        const auto [first, last] = spans[static_cast<std::size_t>(p)];
        if (last >= 0 && !recutPart(score, p, first, last))
            return false;
    }
    return true;
}

bool ScLayout::recutPart(const Score& score, int p, int firstMeasure, int lastMeasure)
{
    std::vector<HeldLine> held;
    for (std::size_t b = 0; b < m_blocks.size(); ++b) {
        const auto& lines = m_blocks[b].lines();
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].getPartNumber() == p)
                held.push_back({b, i});
    }
    const auto lineAt = [&](std::size_t k) -> const ScLayoutLine& { return m_blocks[held[k].block].lines()[held[k].index]; };

    // The cut starts after the last line that ends before the first changed
    // measure, in the state that line left it in.
    std::size_t from = 0;
    while (from < held.size() && idMeasure(lineAt(from).getLastId()) < firstMeasure)
        ++from;
    int measure = 0;
    std::size_t index = 0;
    std::size_t block = 0;
    if (from > 0) {
        const SymbolID& end = lineAt(from - 1).getLastId();
        measure = idMeasure(end);
        const ScPart* part = score.getPart(measure, p);
        if (!part)
            return false;
        const auto& symbols = part->getSymbols();
        while (index < symbols.size() && !sameId(symbols[index]->m_id, end))
            ++index;
        if (index == symbols.size())
            return false;
        const int k = kind(*symbols[index]);
        if (k != eDChangeLine && k != eDChangeBlock)
            return false;
        ++index;
        block = held[from - 1].block;
        if (k == eDChangeBlock && (p == 0 || block + 1 < m_blocks.size()))
            ++block;
    }

    // Cut until a line opens past the changed measures where an old line
    // opened, in the same block: from there on the old lines hold.
    std::vector<std::pair<std::size_t, ScLayoutLine>> made;
    std::size_t to = held.size();
    std::size_t cursor = from;
    const std::size_t lastBlock = cutPart(score, p, measure, index, block, m_blocks.size(),
        [&](const SymbolID& id, int m, std::size_t b) {
            if (m <= lastMeasure)
                return true;
            while (cursor < held.size() && idMeasure(lineAt(cursor).getFirstId()) < m)
                ++cursor;
            for (std::size_t k = cursor; k < held.size() && idMeasure(lineAt(k).getFirstId()) == m; ++k)
                if (sameId(lineAt(k).getFirstId(), id)) {
                    if (held[k].block != b)
                        return true;
                    to = k;
                    return false;
                }
            return true;
        },
        [&](const ScLayoutLine& line, std::size_t b) { made.emplace_back(b, line); });
    // Part 0 makes the blocks: the others' lines stay in theirs only while
    // there are as many.
    if (p == 0 && to == held.size() && lastBlock + 1 != m_blocks.size())
        return false;
    m_lastCutLines += static_cast<int>(made.size());

    std::size_t lo = SIZE_MAX;
    std::size_t hi = 0;
    for (std::size_t k = from; k < to; ++k) {
        lo = std::min(lo, held[k].block);
        hi = std::max(hi, held[k].block);
    }
    for (const auto& entry : made) {
        lo = std::min(lo, entry.first);
        hi = std::max(hi, entry.first);
    }
    if (lo > hi)
        return true;
    // Each block touched: its lines of the part from `from` to `to` give way to
    // the lines made for it.
    auto next = made.begin();
    std::size_t k0 = 0;
    for (std::size_t b = lo; b <= hi; ++b) {
        while (k0 < held.size() && held[k0].block < b)
            ++k0;
        std::size_t k1 = k0;
        while (k1 < held.size() && held[k1].block == b)
            ++k1;
        auto& lines = m_blocks[b].lines();
        std::size_t at = 0;
        const std::size_t dropFrom = std::max(k0, from);
        const std::size_t dropTo = std::min(k1, to);
        if (dropFrom < dropTo) {
            at = held[dropFrom].index;
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at),
                        lines.begin() + static_cast<std::ptrdiff_t>(held[dropTo - 1].index + 1));
        } else if (k0 < std::min(k1, from)) {
            at = held[std::min(k1, from) - 1].index + 1;
        } else if (std::max(k0, to) < k1) {
            at = held[std::max(k0, to)].index;
        } else {
            while (at < lines.size() && lines[at].getPartNumber() < p)
                ++at;
        }
        for (; next != made.end() && next->first == b; ++next)
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at++), next->second);
    }
    return true;
}

ScLayout::Position ScLayout::placeLines(Score& score, int linesPerPage, Position pos)
{
    const int L = linesPerPage;
    for (std::size_t b = 0; b < m_blocks.size(); ++b) {
        auto& lines = m_blocks[b].lines();
        for (ScLayoutLine& line : lines) {
            if (line.isLastNotOutputMarked())
                ++pos.allowance;
            const bool fits = pos.lineInPage < L + pos.allowance;
            if (fits)
                line.setPosition(pos.page, pos.lineInPage, pos.lineNumber);
            else
                line.setPosition(pos.page + 1, 1, pos.lineNumber + 1);
            if (line.isPageBreakMarked()) {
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
            lines.emplace_back(pos.page, pos.lineInPage, SymbolID{}, SymbolID{}, pos.lineNumber).markSeparator();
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
