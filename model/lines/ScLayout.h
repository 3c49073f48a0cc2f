#pragma once

// The braille line layout of a score: the page top lines (one per page), the
// header lines and the blocks of music lines, each line naming its first and
// last symbol, its page, its line in page and its document-wide line number.
// Rebuilt from the symbols by Score::updateLineLayout.

#include "model/lines/ScLayoutBlock.h"
#include "model/lines/ScLayoutLine.h"
#include "model/lines/ScOption.h"
#include "model/undo/UndoObj.h"
#include "model/lines/UpdateLine.h"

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
    };

    ScLayout() = default;
    ScLayout(const ScLayout& other) = default;
    ScLayout& operator=(const ScLayout& other) = default;

    std::unique_ptr<UndoObj> clone() const override;
    void assign(const ScLayout& other) { *this = other; }

    void setRange(int setUp, int partCount, int layoutMode);
    void clear();
    void clearBlocks() { m_blocks.clear(); }
    void clearHeaderLines() { m_headerLines.clear(); }
    void clearPageTopLines() { m_pageTopLines.clear(); }

    // Steps of the rebuild (Score::updateLineLayout).
    Position buildHeaderLines(const Score& score, int linesPerPage);
    // Builds the blocks from the symbols and places them from `position`;
    // answers the last line used (page, line in page) with the next line
    // number and allowance.
    Position buildMusicLines(Score& score, int linesPerPage, Position position);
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
    void setPageTopLines(std::vector<ScLayoutLine> lines) { m_pageTopLines = std::move(lines); }
    void setHeaderLines(std::vector<ScLayoutLine> lines) { m_headerLines = std::move(lines); }
    const std::vector<ScLayoutBlock>& getBlocks() const { return m_blocks; }
    std::vector<ScLayoutBlock>& blocks() { return m_blocks; }

    bool equals(const ScLayout& other) const;

private:
    int m_setUp = 0;
    int m_spare = 1;
    int m_layoutMode = 1;
    int m_partCount = 0;
    ScOption m_option;
    std::vector<ScLayoutLine> m_pageTopLines;
    std::vector<ScLayoutLine> m_headerLines;
    std::vector<ScLayoutBlock> m_blocks;
};
