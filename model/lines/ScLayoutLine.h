#pragma once

// One line of the braille line layout: its place (page, line in page and the
// line number counted through the whole document) and the ids of its first and
// last symbol. A first id with serial 0 marks a blank separator line.
// The layout that builds a line notes where its first symbol stood (the part's
// place in its list and the symbol's index in the part), so that walking the
// line starts there instead of searching from the front; a note the score has
// since outgrown is told by the id found there and the search is made instead.

#include "model/symbols/SymbolID.h"

#include <cstdint>
#include <string>
#include <vector>

class Score;
class ScPart;
class Symbol;

class ScLayoutLine {
public:
    ScLayoutLine() = default;
    ScLayoutLine(int page, int lineInPage, const SymbolID& firstId, const SymbolID& lastId, int lineNumber);

    void assign(int page, int lineInPage, const SymbolID& firstId, const SymbolID& lastId, int lineNumber);
    void setPosition(int page, int lineInPage, int lineNumber);
    // What the layout learnt of the line's last symbol while it cut the line,
    // kept so that a later layout places the line again without reading the
    // symbol: a new page must begin after the line, the symbol is not output.
    // A blank line the layout put between blocks is marked as such.
    void markPageBreak() { m_marks |= kPageBreak; }
    void markLastNotOutput() { m_marks |= kLastNotOutput; }
    void markSeparator() { m_marks |= kSeparator; }
    bool isPageBreakMarked() const { return (m_marks & kPageBreak) != 0; }
    bool isLastNotOutputMarked() const { return (m_marks & kLastNotOutput) != 0; }
    bool isSeparator() const { return (m_marks & kSeparator) != 0; }
    std::uint8_t getMarks() const { return m_marks; }
    // Where the first symbol stood when the line was built: the place of its
    // part among the header or page top parts (unused for music lines, whose
    // part the first id names) and its index in that part.
    void setStartHint(int partIndex, int symbolIndex)
    {
        m_hintPart = partIndex;
        m_hintSymbol = symbolIndex;
    }

    int getLineNumber() const { return m_lineNumber; }
    int getPage() const { return m_page; }
    int getLineInPage() const { return m_lineInPage; }
    const SymbolID& getFirstId() const { return m_firstId; }
    const SymbolID& getLastId() const { return m_lastId; }
    int getPartNumber() const { return m_firstId.m_part & 0x3fff; }
    bool isBlank() const { return m_firstId.m_serial == 0; }
    bool isPageTopLine() const { return (m_firstId.m_part & 0x4000) != 0 && (m_firstId.m_part & 0x8000) == 0; }
    bool isHeaderLine() const { return (m_firstId.m_part & 0x8000) != 0; }

    // Bit 0 of the output mask of the line's last symbol in the current score;
    // false for a blank line or when the symbol cannot be found.
    bool isOutputLine() const;

    // The symbols of the line in order (the score keeps owning them). With
    // translatedOnly only symbols taking part in translation; with extend (music
    // lines) the rest of the last part-measure too when a translated note or rest
    // was met up to the last id.
    std::vector<Symbol*> getSymbols(const Score& score, bool translatedOnly = false, bool extend = false) const;
    // The same into a list the caller keeps, which is emptied first: filling
    // line after line, its storage is taken once.
    void getSymbols(const Score& score, std::vector<Symbol*>& into, bool translatedOnly = false,
        bool extend = false) const;
    // Sum of the braille lengths of the line's symbols in the current score.
    int getCellCount(bool extend = false) const;
    // Both sums in one walk: plain without and extended with the extension
    // (extended equals plain unless extend is set).
    void getCellCounts(int& plain, int& extended, bool extend) const;
    // The part-measure that holds the whole of a header or page top line as
    // the cells of a braille line read from a file, its symbols not made yet,
    // with the line's length in cells; null otherwise.
    const ScPart* findHeldCells(const Score& score, int& cells) const;
    // Cells from..to (inclusive) of the line for the braille display: braille
    // characters into cells and attribute bytes (16 untranslated part-measure,
    // 1 symbol not translated, 0 otherwise) into attributes, both at position - from.
    // Both buffers must hold to - from + 1 bytes.
    void getBrailleCells(char* cells, std::uint8_t* attributes, int from, int to) const;

    // Lines are equal by place and ids; where their walk starts plays no part.
    bool operator==(const ScLayoutLine& other) const
    {
        return m_lineNumber == other.m_lineNumber && m_page == other.m_page && m_lineInPage == other.m_lineInPage
            && m_firstId == other.m_firstId && m_lastId == other.m_lastId;
    }

private:
    template <class Visit>
    void forEachSymbol(const Score& score, bool translatedOnly, bool extend, Visit visit) const;
    // The part the start hint names when its symbol there has the first id.
    const ScPart* hintedPart(const Score& score) const;

    std::int32_t m_lineNumber = 0;
    std::uint16_t m_page = 0;
    std::uint16_t m_lineInPage = 0;
    SymbolID m_firstId{};
    SymbolID m_lastId{};
    std::int32_t m_hintPart = -1;
    std::int32_t m_hintSymbol = -1;
    static constexpr std::uint8_t kPageBreak = 1;
    static constexpr std::uint8_t kLastNotOutput = 2;
    static constexpr std::uint8_t kSeparator = 4;
    std::uint8_t m_marks = 0;
};
