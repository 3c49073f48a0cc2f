/*
 * Keeps, for each measure and part, where its lines end and which symbol follows each end, so that
 * a small edit needs only the changed parts read again. The update compares change counters, list,
 * part count and measures with those of the last run and falls back to reading everything when one
 * differs. Entries lie in one table, measure by measure, and point into a shared array of line
 * ends. A slice that has become too small is left unused there until the next whole read.
 */
#include "model/lines/LineCutStore.h"

#include "model/score/ChangedParts.h"
#include "model/score/ScMeasure.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"
#include "model/symbols/SymbolAccess.h"

#include <algorithm>
#include <limits>

using namespace symbol_access;

std::uint8_t LineCutStore::marksOf(const Symbol& lineEnd)
{
    std::uint8_t marks = 0;
    if (column(lineEnd) == 1)
        marks |= LineEnd::kPageBreak;
    if (!isOutput(lineEnd))
        marks |= LineEnd::kNotOutput;
    if (kind(lineEnd) == eDChangeBlock)
        marks |= LineEnd::kBlockChange;
    return marks;
}

LineCutStore::Sources LineCutStore::sourcesNow()
{
    // These counters are compared with the stored ones to notice changes that the list of changed
    // parts does not name.
    return {Symbol::lineChangeGeneration(), Symbol::lineEndGeneration(), ScMeasure::partsGeneration()};
}

bool LineCutStore::sameMeasures(const Score& score) const
{
    const auto& measures = score.getMeasures();
    if (measures.size() != m_measures.size())
        return false;
    // Compares addresses in order, so a measure added, removed, replaced or moved makes the table
    // invalid.
    for (std::size_t m = 0; m < measures.size(); ++m)
        if (measures[m].get() != m_measures[m])
            return false;
    return true;
}

void LineCutStore::update(const Score& score, const std::shared_ptr<ChangedParts>& list)
{
    // Taken before anything is read, so that a change made while reading
    // makes the next update read again.
    const Sources now = sourcesNow();
    ChangedParts::LinesChanges changes = list->takeLinesChanges();
    m_lastReadCount = 0;
    m_lastReadWhole = false;
    bool whole = !m_valid || changes.all || m_list != list.get() || now != m_sources
        || m_partCount != score.getPartCount() || !sameMeasures(score);
    for (std::size_t i = 0; !whole && i < changes.parts.size(); ++i) {
        ScPart* part = changes.parts[i];
        // Header and page top lines are no part of the music lines.
        if (!part->isMeasurePart())
            continue;
        const int measure = part->getMeasureIndex();
        const int index = part->getPartIndex();
        // A changed part is used only if the score still holds it at the place it names; otherwise
        // the table's layout can no longer be relied on.
        if (measure >= m_measureCount || index >= m_partCount || score.getPart(measure, index) != part) {
            whole = true;
            break;
        }
        // With 4 parts, part 2 of measure 3 is entry 3 * 4 + 2 = 14. Passing false for an open
        // line makes read keep the first symbol's id, as the state of the measure before is not
        // known here.
        read(m_entries[static_cast<std::size_t>(measure) * static_cast<std::size_t>(m_partCount)
                       + static_cast<std::size_t>(index)],
             part, list, false);
        ++m_lastReadCount;
    }
    // Line ends moved after the others too often leave too many unused.
    if (whole || m_unused > m_ends.size() / 2 + 1024)
        readWhole(score, list);
    m_sources = now;
    m_list = list.get();
    m_valid = true;
}

void LineCutStore::readWhole(const Score& score, const std::shared_ptr<ChangedParts>& list)
{
    const auto& measures = score.getMeasures();
    m_measureCount = static_cast<int>(measures.size());
    m_partCount = std::max(score.getPartCount(), 0);
    // Fresh entries have no old slices, so every line end read below is appended to the emptied
    // array.
    m_entries.assign(measures.size() * static_cast<std::size_t>(m_partCount), Entry{});
    m_ends.clear();
    m_unused = 0;
    m_measures.resize(measures.size());
    // Whether each part's line is open, as the cut goes: the first symbols
    // of the others are no line's first.
    m_open.assign(static_cast<std::size_t>(m_partCount), 0);
    for (std::size_t m = 0; m < measures.size(); ++m) {
        m_measures[m] = measures[m].get();
        const auto& parts = measures[m]->parts();
        // A measure with fewer parts leaves its remaining entries empty.
        const std::size_t count = std::min(parts.size(), static_cast<std::size_t>(m_partCount));
        for (std::size_t p = 0; p < count; ++p)
            m_open[p] = read(m_entries[m * static_cast<std::size_t>(m_partCount) + p], parts[p].get(), list,
                             m_open[p] != 0);
    }
    m_lastReadWhole = true;
    m_lastReadCount = m_entries.size();
}

// Fills one entry and answers whether the part's line is still open behind it, which readWhole
// passes on to the next measure.
bool LineCutStore::read(Entry& entry, const ScPart* part, const std::shared_ptr<ChangedParts>& list, bool open)
{
    const std::uint32_t oldFrom = entry.endFrom;
    const std::uint32_t oldCount = entry.endCount;
    entry = Entry{};
    // The old slice counts as unused at first; what is used again is taken off below.
    m_unused += oldCount;
    if (!part)
        return open;
    const auto& symbols = part->getSymbols();
    // A part that does not report its changes to this list could go stale unnoticed, so the entry
    // is marked live and stores no line ends.
    if (!part->reportsTo(list) || symbols.size() >= std::numeric_limits<std::uint32_t>::max()) {
        entry.live = true;
        return false;
    }
    std::vector<std::uint32_t>& found = m_found;
    found.clear();
    if (const auto kept = part->getLineChangeIndices()) {
        found.assign(kept->begin(), kept->end());
    } else {
        for (std::size_t i = 0; i < symbols.size(); ++i)
            if (isLineOrBlockChange(*symbols[i]))
                found.push_back(static_cast<std::uint32_t>(i));
    }
    entry.count = static_cast<std::uint32_t>(symbols.size());
    if (symbols.empty())
        return open;
    if (!open) {
        entry.first = symbols.front()->m_id;
        entry.firstRead = true;
    }
    // Fewer or equally many line ends go into the old slice: 3 in place of 5 leave 2 unused. With
    // 6 a new slice is appended and all 5 are unused.
    if (found.size() <= oldCount) {
        entry.endFrom = oldFrom;
        m_unused -= found.size();
    } else {
        // Slices are addressed with 32 bits, so an array that would outgrow them leaves the entry
        // live.
        if (m_ends.size() + found.size() > std::numeric_limits<std::uint32_t>::max()) {
            entry = Entry{};
            entry.live = true;
            return false;
        }
        entry.endFrom = static_cast<std::uint32_t>(m_ends.size());
        m_ends.resize(m_ends.size() + found.size());
    }
    entry.endCount = static_cast<std::uint32_t>(found.size());
    for (std::size_t k = 0; k < found.size(); ++k) {
        const std::size_t at = found[k];
        const Symbol& symbol = *symbols[at];
        LineEnd& end = m_ends[entry.endFrom + k];
        end.at = static_cast<std::uint32_t>(at);
        end.marks = marksOf(symbol);
        end.id = symbol.m_id;
        // A line end that is the last symbol has no follower here and gets an empty id.
        end.next = at + 1 < symbols.size() ? symbols[at + 1]->m_id : SymbolID{};
    }
    // The line stays open unless the last symbol is a line end: with 10 symbols, a last end at 9
    // closes it and one at 7 does not.
    return found.empty() || found.back() + 1 < symbols.size();
}
