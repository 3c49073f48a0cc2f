#pragma once

// What the whole cut of a score's music lines reads of its part-measures, kept
// side by side in one array of measures by parts: each part-measure's symbol
// count and first symbol, and the line and block changes its lines close at.
// A cut of every line then walks this array instead of the measures, the
// part-measures and their symbols spread over the heap.
//
// Kept up to date as the score changes: the part-measures whose symbols
// changed, or that joined the score, are read again (their changed list
// notes them); anything else that changes what a cut reads makes the store
// read every part-measure again: measures made, destroyed, moved or given
// other part-measures, a symbol turned into or out of a line or block change
// or a line change turned into another form, a line change's output bit, a
// symbol assigned over another.

#include "model/score/ScPart.h"
#include "model/symbols/SymbolID.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class ChangedParts;
class ScMeasure;
class Score;
class Symbol;

class LineCutStore {
public:
    // A line or block change of a part-measure, where a line closes.
    struct LineEnd {
        static constexpr std::uint8_t kPageBreak = 1;   // a line change in its page-change form
        static constexpr std::uint8_t kNotOutput = 2;
        static constexpr std::uint8_t kBlockChange = 4;
        std::uint32_t at = 0;  // its index among the part-measure's symbols
        std::uint8_t marks = 0;
        SymbolID id;
        SymbolID next;  // the id of the symbol after it; unset when it is the last
    };
    // The marks of a line or block change.
    static std::uint8_t marksOf(const Symbol& lineEnd);

    struct Entry {
        // The first symbol's id, read only where the whole cut read with the
        // store opens a line (firstRead): elsewhere a cut that opens a line
        // there, after an edit before it, reads it from the part-measure.
        SymbolID first;
        bool firstRead = false;
        std::uint32_t count = 0;
        std::uint32_t endFrom = 0;
        std::uint32_t endCount = 0;
        // A part-measure that reports to no list of the score, whose changes
        // the store would not learn: a cut reads it itself.
        bool live = false;
    };

    // Brings the store up to date with the part-measures of the score's
    // measures, `list` being the score's changed list.
    void update(const Score& score, const std::shared_ptr<ChangedParts>& list);

    int measureCount() const { return m_measureCount; }
    int partCount() const { return m_partCount; }
    const Entry& entry(int measure, int part) const
    {
        return m_entries[static_cast<std::size_t>(measure) * static_cast<std::size_t>(m_partCount)
                         + static_cast<std::size_t>(part)];
    }
    std::span<const LineEnd> ends(const Entry& entry) const
    {
        return std::span<const LineEnd>(m_ends).subspan(entry.endFrom, entry.endCount);
    }

    // Whether the last update read every part-measure, and how many it read.
    bool lastReadWhole() const { return m_lastReadWhole; }
    std::size_t lastReadCount() const { return m_lastReadCount; }

private:
    struct Sources {
        std::uint64_t lineChanges = 0;
        std::uint64_t lineEnds = 0;
        std::uint64_t measureParts = 0;
        friend bool operator==(const Sources&, const Sources&) = default;
    };
    static Sources sourcesNow();
    bool sameMeasures(const Score& score) const;
    void readWhole(const Score& score, const std::shared_ptr<ChangedParts>& list);
    // Reads the part-measure into `entry`, its line ends in place of the old
    // ones where they fit, else after the others; its first symbol's id when
    // asked for. Answers whether a line is left open at its end (`open`: one
    // was open at its start).
    bool read(Entry& entry, const ScPart* part, const std::shared_ptr<ChangedParts>& list, bool open);

    std::vector<Entry> m_entries;
    std::vector<LineEnd> m_ends;
    // The line ends no entry refers to any more.
    std::size_t m_unused = 0;
    // The measures read, where they stood.
    std::vector<const ScMeasure*> m_measures;
    int m_measureCount = 0;
    int m_partCount = 0;
    const ChangedParts* m_list = nullptr;
    Sources m_sources;
    bool m_valid = false;
    bool m_lastReadWhole = true;
    std::size_t m_lastReadCount = 0;
    std::vector<std::uint32_t> m_found;
    std::vector<char> m_open;
};
