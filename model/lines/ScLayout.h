#pragma once

// The braille line layout of a score: the page top lines (one per page), the
// header lines and the blocks of music lines, each line naming its first and
// last symbol, its page, its line in page and its document-wide line number.
// Rebuilt from the symbols by Score::updateLineLayout; after an edit only the
// lines of the part-measures the score noted as changed are cut again
// (Score::updateChangedLineLayout).

#include "model/lines/ScLayoutBlock.h"
#include "model/lines/ScLayoutLine.h"
#include "model/lines/ScOption.h"
#include "model/score/ChangedParts.h"
#include "model/undo/UndoObj.h"
#include "model/lines/UpdateLine.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class Score;
class Symbol;

class ScLayout : public UndoObj {
public:
    // The running position of the rebuild: carried from the header lines into
    // the music lines. The allowance counts the non-output lines met on the
    // current page, each of which lets the page hold one more line.
    struct Position {
        int page = 0;
        int lineInPage = 1;
        int lineNumber = 1;
        int allowance = 0;
        friend bool operator==(const Position&, const Position&) = default;
    };

    ScLayout() = default;
    ScLayout(const ScLayout& other) = default;
    ScLayout& operator=(const ScLayout& other) = default;

    std::unique_ptr<UndoObj> clone() const override;
    void assign(const ScLayout& other) { *this = other; }

    // The layout's own values without its lines, which are cut from the
    // score: what an undo step keeps of the layout that the next build cuts
    // again. The lines kept and the places the score notes as they are put
    // back bring the lines up to date.
    struct Settings {
        int setUp = 0;
        int spare = 1;
        int layoutMode = 1;
        int partCount = 0;
        int option = 0;
    };
    Settings settings() const { return {m_setUp, m_spare, m_layoutMode, m_partCount, m_option.m_value}; }
    void restoreSettings(const Settings& settings);

    void setRange(int setUp, int partCount, int layoutMode);
    void clear();
    void clearBlocks()
    {
        m_blocks.clear();
        m_builtFrom = {};
        linesChangedWhole();
    }
    void clearHeaderLines() { m_headerLines.clear(); }
    void clearPageTopLines()
    {
        m_pageTopLines.clear();
        m_pageTopsAgree = false;
    }

    // Steps of the rebuild (Score::updateLineLayout).
    Position buildHeaderLines(const Score& score, int linesPerPage);
    // Builds the blocks from the symbols and places them from `position`;
    // answers the last line used (page, line in page) with the next line
    // number and allowance.
    Position buildMusicLines(Score& score, int linesPerPage, Position position);
    // As buildMusicLines, but when the lines were last built by this layout
    // from the same score, measures, parts, page length and start, cuts again
    // only the lines of the part-measures the score noted as changed since,
    // up to the first line that agrees again with the old ones; anything else
    // that changed makes it cut every line.
    Position rebuildMusicLines(Score& score, int linesPerPage, Position position);
    // Whether the last build cut every music line, and how many it cut.
    bool lastCutWhole() const { return m_lastCutWhole; }
    int lastCutLineCount() const { return m_lastCutLines; }
    void buildPageTopLines(Score& score);
    void appendPageTopLine(const Score& score, int page, int number);
    void trimPageTopParts(Score& score, int count);

    // Lookups.
    const ScLayoutLine* findLineOfSymbol(const Score& score, const Symbol& symbol) const;
    std::vector<int> getLinesOfPartMeasure(const Score& score, int measure, int part) const;
    const ScLayoutLine* findLineByNumber(int number) const;
    const ScLayoutLine* findLineAt(int page, int lineInPage) const;
    int findPageEndLine(const Score& score, int number) const;
    std::optional<UpdateLine> makeUpdateLine(int kind, int line, int measure, int part, int value) const;
    // Appends makeUpdateLine's record to lines; false (nothing appended) when
    // there is none.
    bool appendUpdateLine(int kind, int line, int measure, int part, int value, std::vector<UpdateLine>& lines) const;

    int getSetUp() const { return m_setUp; }
    int getSpare() const { return m_spare; }
    void setSpare(int spare) { m_spare = spare; }
    int getLayoutMode() const { return m_layoutMode; }
    int getPartCount() const { return m_partCount; }
    ScOption& getOption() { return m_option; }
    const std::vector<ScLayoutLine>& getPageTopLines() const { return m_pageTopLines; }
    const std::vector<ScLayoutLine>& getHeaderLines() const { return m_headerLines; }
    // The stored lines of a score file, put back as they were written.
    void setPageTopLines(std::vector<ScLayoutLine> lines)
    {
        m_pageTopLines = std::move(lines);
        m_pageTopsAgree = false;
    }
    void setHeaderLines(std::vector<ScLayoutLine> lines) { m_headerLines = std::move(lines); }
    const std::vector<ScLayoutBlock>& getBlocks() const { return m_blocks; }
    // Blocks changed from outside are cut afresh by the next build.
    std::vector<ScLayoutBlock>& blocks()
    {
        m_builtFrom = {};
        linesChangedWhole();
        return m_blocks;
    }

    // Each change of the blocks' lines (the symbols they hold, the blank
    // lines between blocks) gives the layout a version never given before; a
    // copy has its original's. A build that cut only some lines tells, for
    // the versions a few builds back, the blocks whose lines changed since
    // (first > last when none did); nothing when it cannot tell.
    struct BlockSpan {
        int first = INT_MAX;
        int last = -1;
    };
    std::uint64_t linesVersion() const { return m_linesVersion; }
    std::optional<BlockSpan> blocksChangedSince(std::uint64_t version) const;

    bool equals(const ScLayout& other) const;

private:
    // What the music lines were last cut from; a copy of the layout (an undo
    // step) carries it with the lines it describes.
    struct BuiltFrom {
        ChangedParts::LayoutMark mark;
        Position start;
        int linesPerPage = 0;
        int blankLines = 0;
        int measures = 0;
        int parts = 0;
        bool valid = false;
        bool sameSource(const BuiltFrom& other) const;
    };
    static BuiltFrom builtFrom(Score& score, int linesPerPage, const Position& start);
    // Cuts again the lines of the changed places; false when it cannot tell
    // (the lines are then cut afresh).
    // The blocks whose lines it changed go into `cut`.
    bool recutChanges(Score& score, const BuiltFrom& now, BlockSpan& cut);
    bool recutPart(const Score& score, int part, int firstMeasure, int lastMeasure, BlockSpan& cut);
    // Places the lines of the blocks from `first` on, the first of them at
    // `position`, with the blank lines between blocks; a block after
    // `lastChanged` that starts where it started before ends the placing, it
    // and those after it standing where they stood. The blocks whose blank
    // line came or went go into `changed`. Answers the last line used, as
    // buildMusicLines does.
    Position placeLines(Score& score, int linesPerPage, Position position, std::size_t first,
                        std::size_t lastChanged, BlockSpan& changed);
    // The blocks the last build placed again, from `first` up to the one
    // before `stop`; valid when that build cut only some lines, no header or
    // page top line changed, and the page top lines agreed with the lines
    // before it: the page top lines of those blocks' pages are then the only
    // ones made again.
    struct PlacedAgain {
        std::size_t first = 0;
        std::size_t stop = 0;
        bool valid = false;
    };
    void rebuildPageTopLines(const Score& score, const PlacedAgain& placed);
    static void appendPageTopLine(const Score& score, int page, int number, std::vector<ScLayoutLine>& lines);
    static std::uint64_t newLinesVersion();
    void linesChangedWhole();
    void linesChanged(const BlockSpan& blocks);

    int m_setUp = 0;
    int m_spare = 1;
    int m_layoutMode = 1;
    int m_partCount = 0;
    ScOption m_option;
    std::vector<ScLayoutLine> m_pageTopLines;
    std::vector<ScLayoutLine> m_headerLines;
    std::vector<ScLayoutBlock> m_blocks;
    BuiltFrom m_builtFrom;
    // Where each block's placing started and the answer of the last placing.
    std::vector<Position> m_blockStarts;
    Position m_placedEnd;
    // The block the last placing stopped at (the block count when it went
    // on to the end).
    std::size_t m_placedStop = 0;
    bool m_headerPlacesNoted = false;
    // The page top lines were made from the lines as they are placed.
    bool m_pageTopsAgree = false;
    PlacedAgain m_placedAgain;
    std::uint64_t m_linesVersion = newLinesVersion();
    struct LinesChange {
        std::uint64_t since = 0;
        BlockSpan blocks;
    };
    static constexpr std::size_t kLinesChangesKept = 8;
    std::vector<LinesChange> m_linesChanges;
    bool m_lastCutWhole = true;
    int m_lastCutLines = 0;
};
