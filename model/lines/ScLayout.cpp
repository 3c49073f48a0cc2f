#include "model/lines/ScLayout.h"

#include "model/lines/LineCutStore.h"
#include "model/score/CurrentScore.h"
#include "model/score/ScAllHeader.h"
#include "model/score/ScMeasure.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/symbols/SymbolAccess.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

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

using LineEnd = LineCutStore::LineEnd;

// What a cut reads of one part-measure, from its symbols: the line and block
// changes its lines close at, from the indices the part keeps, reading no
// other symbol, or where it keeps none by reading each symbol.
class PartSymbols {
public:
    explicit PartSymbols(const ScPart& part) : m_symbols(part.getSymbols()), m_kept(part.getLineChangeIndices()) {}

    std::size_t count() const { return m_symbols.size(); }
    const SymbolID& idAt(std::size_t index) const { return m_symbols[index]->m_id; }
    // The first line or block change at `from` or after; none when there is
    // none. Asked with `from` never going back.
    const LineEnd* nextFrom(std::size_t from)
    {
        const std::size_t at = indexFrom(from);
        if (at == m_symbols.size())
            return nullptr;
        const Symbol& symbol = *m_symbols[at];
        m_end.at = static_cast<std::uint32_t>(at);
        m_end.marks = LineCutStore::marksOf(symbol);
        m_end.id = symbol.m_id;
        return &m_end;
    }

private:
    std::size_t indexFrom(std::size_t from)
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

    const ScPart::SymbolVector& m_symbols;
    std::optional<std::span<const std::uint16_t>> m_kept;
    std::size_t m_next = 0;
    LineEnd m_end;
};

// The same from what the score's store keeps of a part-measure, read from
// its first symbol on.
class StoredPart {
public:
    StoredPart(const LineCutStore& store, const LineCutStore::Entry& entry, const Score& score, int measure,
               int part)
        : m_entry(entry), m_ends(store.ends(entry)), m_score(score), m_measure(measure), m_part(part)
    {
    }

    std::size_t count() const { return m_entry.count; }
    // A line opens at the first symbol or after a line end.
    const SymbolID& idAt(std::size_t index) const
    {
        if (index > 0)
            return m_ends[m_next - 1].next;
        if (m_entry.firstRead)
            return m_entry.first;
        return m_score.getPart(m_measure, m_part)->getSymbols().front()->m_id;
    }
    const LineEnd* nextFrom(std::size_t from)
    {
        while (m_next < m_ends.size() && m_ends[m_next].at < from)
            ++m_next;
        return m_next < m_ends.size() ? &m_ends[m_next++] : nullptr;
    }

private:
    const LineCutStore::Entry& m_entry;
    std::span<const LineEnd> m_ends;
    const Score& m_score;
    int m_measure;
    int m_part;
    std::size_t m_next = 0;
};

// Cuts the symbols of one part into lines at its line and block changes,
// part-measure by part-measure, the first line going into block `block`. A
// block change moves the next line into the next block while there are
// `blocks`. Calls opened(id, measure, block) before a line opens at a symbol
// (false stops the cut) and closed(line, block) for each line cut; a line the
// part leaves open at its end is no line. A line whose last symbol is not
// output or makes a page break is marked so.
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
        PartSymbols symbols(part);
        return cut(symbols, measure, from);
    }
    template <class Source>
    bool cut(Source& symbols, int measure, std::size_t from)
    {
        for (std::size_t i = from; i < symbols.count();) {
            if (!m_lineOpen) {
                const SymbolID& id = symbols.idAt(i);
                if (!m_opened(id, measure, m_block))
                    return false;
                m_first = id;
                m_firstIndex = static_cast<int>(i);
                m_lineOpen = true;
            }
            const LineEnd* end = symbols.nextFrom(i);
            if (!end)
                break;
            ScLayoutLine line(1, 1, m_first, end->id, 1);
            line.setStartHint(m_part, m_firstIndex);
            if (end->marks & LineEnd::kPageBreak)
                line.markPageBreak();
            if (end->marks & LineEnd::kNotOutput)
                line.markLastNotOutput();
            m_closed(line, m_block);
            m_lineOpen = false;
            if ((end->marks & LineEnd::kBlockChange) && m_block + 1 < m_blocks)
                ++m_block;
            i = std::size_t{end->at} + 1;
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
// measure by measure, from the score's store; as part 0 makes the
// blocks, the others' lines are filed once it is cut to the end, those past
// its last block into the last.
int cutIntoBlocks(Score& score, std::vector<ScLayoutBlock>& blocks)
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
    // What the cut reads of the part-measures, side by side.
    const LineCutStore& store = score.lineCutStore();
    for (int m = 0; m < store.measureCount(); ++m) {
        for (int p = 0; p < parts; ++p) {
            const LineCutStore::Entry& entry = store.entry(m, p);
            Cut& cut = cuts[static_cast<std::size_t>(p)];
            if (entry.live) {
                if (const ScPart* part = score.getPart(m, p))
                    cut.cut(*part, m, 0);
            } else if (entry.count > 0) {
                StoredPart stored(store, entry, score, m, p);
                cut.cut(stored, m, 0);
            }
        }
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

// The music lines of one part in the blocks from a block on, in order,
// gathered a block at a time as far as they are asked for, so that a cut
// near the front of a large score reads only the blocks it reaches. The
// blank lines between blocks are no part's.
class PartLines {
public:
    PartLines(const std::vector<ScLayoutBlock>& blocks, int part, std::size_t firstBlock)
        : m_blocks(blocks), m_part(part), m_next(firstBlock)
    {
    }

    // Whether there is a k-th line (gathering up to it).
    bool has(std::size_t k)
    {
        while (k >= m_held.size() && m_next < m_blocks.size())
            gatherNext();
        return k < m_held.size();
    }
    void gatherThrough(std::size_t block)
    {
        while (m_next <= block && m_next < m_blocks.size())
            gatherNext();
    }
    void gatherAll() { gatherThrough(m_blocks.size()); }
    std::size_t gathered() const { return m_held.size(); }
    const HeldLine& operator[](std::size_t k) const { return m_held[k]; }
    const ScLayoutLine& line(std::size_t k) const { return m_blocks[m_held[k].block].lines()[m_held[k].index]; }

private:
    void gatherNext()
    {
        const auto& lines = m_blocks[m_next].lines();
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (!lines[i].isSeparator() && lines[i].getPartNumber() == m_part)
                m_held.push_back({m_next, i});
        ++m_next;
    }

    const std::vector<ScLayoutBlock>& m_blocks;
    int m_part;
    std::size_t m_next;
    std::vector<HeldLine> m_held;
};

// The measure of the first line of a block that is not blank; INT_MAX for a
// block without one.
int frontMeasure(const ScLayoutBlock& block)
{
    for (const ScLayoutLine& line : block.lines())
        if (!line.isBlank())
            return idMeasure(line.getFirstId());
    return INT_MAX;
}

// The lines of a part from the block on whose first line ends before
// `measure` (or from the first block): the cut of the part from `measure` on
// starts after the last of them that does.
PartLines partLinesBefore(const std::vector<ScLayoutBlock>& blocks, int part, int measure)
{
    // The first block opening at or after the measure, found by halving; the
    // blocks before it are then stepped back over until the part's first
    // line there ends before the measure.
    std::size_t lo = 0;
    std::size_t hi = blocks.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (frontMeasure(blocks[mid]) < measure)
            lo = mid + 1;
        else
            hi = mid;
    }
    std::size_t first = lo > 0 ? lo - 1 : 0;
    for (std::size_t step = 1;; step *= 2) {
        PartLines lines(blocks, part, first);
        if (first == 0 || (lines.has(0) && idMeasure(lines.line(0).getLastId()) < measure))
            return lines;
        first = first > step ? first - step : 0;
    }
}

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

std::uint64_t ScLayout::newLinesVersion()
{
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

void ScLayout::linesChangedWhole()
{
    m_linesVersion = newLinesVersion();
    m_linesChanges.clear();
}

void ScLayout::linesChanged(const BlockSpan& blocks)
{
    if (blocks.first > blocks.last)
        return;
    // Every version noted before is that much further behind.
    for (LinesChange& change : m_linesChanges) {
        change.blocks.first = std::min(change.blocks.first, blocks.first);
        change.blocks.last = std::max(change.blocks.last, blocks.last);
    }
    if (m_linesChanges.size() == kLinesChangesKept)
        m_linesChanges.erase(m_linesChanges.begin());
    m_linesChanges.push_back({m_linesVersion, blocks});
    m_linesVersion = newLinesVersion();
}

std::optional<ScLayout::BlockSpan> ScLayout::blocksChangedSince(std::uint64_t version) const
{
    if (version == m_linesVersion)
        return BlockSpan{};
    for (const LinesChange& change : m_linesChanges)
        if (change.since == version)
            return change.blocks;
    return std::nullopt;
}

ScLayout::Position ScLayout::buildMusicLines(Score& score, int linesPerPage, Position pos)
{
    const BuiltFrom from = builtFrom(score, linesPerPage, pos);
    m_lastCutLines = cutIntoBlocks(score, m_blocks);
    m_lastCutWhole = true;
    m_builtFrom = from;
    linesChangedWhole();
    m_pageTopsAgree = false;
    m_placedAgain = {};
    BlockSpan ignored;
    return placeLines(score, linesPerPage, pos, 0, SIZE_MAX, ignored);
}

ScLayout::Position ScLayout::rebuildMusicLines(Score& score, int linesPerPage, Position pos)
{
    const BuiltFrom from = builtFrom(score, linesPerPage, pos);
    m_lastCutLines = 0;
    m_lastCutWhole = false;
    BlockSpan cut;
    const bool pageTopsAgreed = std::exchange(m_pageTopsAgree, false);
    m_placedAgain = {};
    if (m_builtFrom.sameSource(from) && m_blockStarts.size() == m_blocks.size() && recutChanges(score, from, cut)) {
        m_builtFrom = from;
        // The page top lines follow the blocks placed again alone while no
        // header or page top line changed.
        m_placedAgain.valid = pageTopsAgreed && !m_headerPlacesNoted;
        if (cut.first > cut.last)
            return m_placedEnd;
        // The blocks before the first one cut again stand where they stood.
        BlockSpan changed = cut;
        const Position end = placeLines(score, linesPerPage, m_blockStarts[static_cast<std::size_t>(cut.first)],
                                        static_cast<std::size_t>(cut.first), static_cast<std::size_t>(cut.last),
                                        changed);
        m_placedAgain.first = static_cast<std::size_t>(cut.first);
        m_placedAgain.stop = m_placedStop;
        linesChanged(changed);
        return end;
    }
    m_placedAgain = {};
    m_lastCutLines = cutIntoBlocks(score, m_blocks);
    m_lastCutWhole = true;
    m_builtFrom = from;
    linesChangedWhole();
    BlockSpan ignored;
    return placeLines(score, linesPerPage, pos, 0, SIZE_MAX, ignored);
}

bool ScLayout::recutChanges(Score& score, const BuiltFrom& now, BlockSpan& cut)
{
    std::vector<std::pair<int, int>> places;
    if (m_blocks.empty() || !score.changedParts().placesSince(m_builtFrom.mark, places))
        return false;
    // The first and last changed measure of each part; header and page top
    // lines are built afresh every time.
    std::vector<std::pair<int, int>> spans(static_cast<std::size_t>(now.parts), {INT_MAX, -1});
    m_headerPlacesNoted = false;
    for (const auto& [measure, part] : places) {
        if (measure < 0) {
            m_headerPlacesNoted = true;
            continue;
        }
        if (measure >= now.measures || part < 0 || part >= now.parts)
            return false;
        auto& [first, last] = spans[static_cast<std::size_t>(part)];
        first = std::min(first, measure);
        last = std::max(last, measure);
    }
    for (int p = 0; p < now.parts; ++p) {
        const auto [first, last] = spans[static_cast<std::size_t>(p)];
        if (last >= 0 && !recutPart(score, p, first, last, cut))
            return false;
    }
    return true;
}

bool ScLayout::recutPart(const Score& score, int p, int firstMeasure, int lastMeasure, BlockSpan& cut)
{
    PartLines held = partLinesBefore(m_blocks, p, firstMeasure);

    // The cut starts after the last line that ends before the first changed
    // measure, in the state that line left it in.
    std::size_t from = 0;
    while (held.has(from) && idMeasure(held.line(from).getLastId()) < firstMeasure)
        ++from;
    int measure = 0;
    std::size_t index = 0;
    std::size_t block = 0;
    if (from > 0) {
        const SymbolID& end = held.line(from - 1).getLastId();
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
    bool rejoined = false;
    std::size_t to = 0;
    std::size_t cursor = from;
    const std::size_t lastBlock = cutPart(score, p, measure, index, block, m_blocks.size(),
        [&](const SymbolID& id, int m, std::size_t b) {
            if (m <= lastMeasure)
                return true;
            while (held.has(cursor) && idMeasure(held.line(cursor).getFirstId()) < m)
                ++cursor;
            for (std::size_t k = cursor; held.has(k) && idMeasure(held.line(k).getFirstId()) == m; ++k)
                if (sameId(held.line(k).getFirstId(), id)) {
                    if (held[k].block != b)
                        return true;
                    to = k;
                    rejoined = true;
                    return false;
                }
            return true;
        },
        [&](const ScLayoutLine& line, std::size_t b) { made.emplace_back(b, line); });
    if (!rejoined) {
        held.gatherAll();
        to = held.gathered();
    }
    // Part 0 makes the blocks: the others' lines stay in theirs only while
    // there are as many.
    if (p == 0 && !rejoined && lastBlock + 1 != m_blocks.size())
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
    cut.first = std::min(cut.first, static_cast<int>(lo));
    cut.last = std::max(cut.last, static_cast<int>(hi));
    held.gatherThrough(hi);
    // Each block touched: its lines of the part from `from` to `to` give way to
    // the lines made for it.
    auto next = made.begin();
    std::size_t k0 = 0;
    for (std::size_t b = lo; b <= hi; ++b) {
        while (k0 < held.gathered() && held[k0].block < b)
            ++k0;
        std::size_t k1 = k0;
        while (k1 < held.gathered() && held[k1].block == b)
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
            while (at < lines.size() && !lines[at].isSeparator() && lines[at].getPartNumber() < p)
                ++at;
        }
        for (; next != made.end() && next->first == b; ++next)
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at++), next->second);
    }
    return true;
}

ScLayout::Position ScLayout::placeLines(Score& score, int linesPerPage, Position pos, std::size_t first,
                                        std::size_t lastChanged, BlockSpan& changed)
{
    const int L = linesPerPage;
    m_blockStarts.resize(m_blocks.size());
    for (std::size_t b = first; b < m_blocks.size(); ++b) {
        // A block past the changed ones that starts where it started before
        // stands where it stood, and so do those after it.
        if (b > lastChanged && pos == m_blockStarts[b]) {
            m_placedStop = b;
            return m_placedEnd;
        }
        m_blockStarts[b] = pos;
        auto& lines = m_blocks[b].lines();
        // The blank line after the block is made again with its place.
        const bool hadSeparator = !lines.empty() && lines.back().isSeparator();
        if (hadSeparator)
            lines.pop_back();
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
        bool hasSeparator = false;
        if (b + 1 < m_blocks.size()) {
            if (score.getBlankLinesBetweenBlocks() == 2)
                score.setBlankLinesBetweenBlocks(score.isMultiPart() ? 1 : 0);
            const bool blankLines = score.getBlankLinesBetweenBlocks() != 0;
            if (blankLines && pos.lineInPage >= L + pos.allowance) {
                ++pos.page;
                pos.lineInPage = 1;
                pos.allowance = 0;
                ++pos.lineNumber;
            } else if (blankLines && pos.lineInPage != 1) {
                lines.emplace_back(pos.page, pos.lineInPage, SymbolID{}, SymbolID{}, pos.lineNumber).markSeparator();
                ++pos.lineInPage;
                ++pos.lineNumber;
                hasSeparator = true;
            }
        }
        if (hasSeparator != hadSeparator) {
            changed.first = std::min(changed.first, static_cast<int>(b));
            changed.last = std::max(changed.last, static_cast<int>(b));
        }
    }
    if (pos.lineInPage == 1) {
        --pos.page;
        pos.lineInPage = L - 1;
    } else {
        --pos.lineInPage;
    }
    m_placedEnd = pos;
    m_placedStop = m_blocks.size();
    return pos;
}

void ScLayout::appendPageTopLine(const Score& score, int page, int number)
{
    appendPageTopLine(score, page, number, m_pageTopLines);
}

void ScLayout::appendPageTopLine(const Score& score, int page, int number, std::vector<ScLayoutLine>& lines)
{
    const ScPart* part = score.getPart(-2, page);
    if (!part)
        return;
    const auto ends = part->getSymbolEnds();
    lines.emplace_back(page, 0, ends ? ends->first : SymbolID{}, ends ? ends->last : SymbolID{}, number)
        .setStartHint(page, 0);
}

void ScLayout::buildPageTopLines(Score& score)
{
    const PlacedAgain placed = std::exchange(m_placedAgain, {});
    if (placed.valid) {
        rebuildPageTopLines(score, placed);
    } else {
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
    }
    trimPageTopParts(score, static_cast<int>(m_pageTopLines.size()));
    m_pageTopsAgree = true;
}

void ScLayout::rebuildPageTopLines(const Score& score, const PlacedAgain& placed)
{
    const std::size_t stop = std::min(placed.stop, m_blocks.size());
    if (placed.first >= stop)
        return;
    // The pages up to that of the last line before the blocks placed again
    // open as they did; so do those after the last page of the block that
    // ended the placing, which stands where it stood, as all after it do.
    const ScLayoutLine* before = nullptr;
    for (std::size_t b = placed.first; b-- > 0 && !before;)
        if (!m_blocks[b].lines().empty())
            before = &m_blocks[b].lines().back();
    if (!before && !m_headerLines.empty())
        before = &m_headerLines.back();
    int lastPage = before ? before->getPage() : 0;
    const auto pageBefore = [](int page, const ScLayoutLine& line) { return page < line.getPage(); };
    const auto kept = std::upper_bound(m_pageTopLines.begin(), m_pageTopLines.end(), lastPage, pageBefore);
    std::vector<ScLayoutLine> made;
    for (std::size_t b = placed.first; b <= stop && b < m_blocks.size(); ++b)
        for (const ScLayoutLine& line : m_blocks[b].lines())
            if (line.getPage() > lastPage) {
                lastPage = line.getPage();
                appendPageTopLine(score, lastPage, line.getLineNumber() - 1, made);
            }
    const auto after = stop < m_blocks.size()
                           ? std::upper_bound(kept, m_pageTopLines.end(), lastPage, pageBefore)
                           : m_pageTopLines.end();
    const auto at = m_pageTopLines.erase(kept, after);
    m_pageTopLines.insert(at, made.begin(), made.end());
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
