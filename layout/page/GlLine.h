#pragma once

// One laid-out braille line: the placed symbols of one line of the score's
// line layout, its position and height, and everything drawn for it (label,
// braille, abbreviation row, staff notation, rules). Top lines (kind 1) and
// header lines (kind 2) are GlLine itself, blank lines (kind 3) GlL_Blank,
// music lines (kind 4) GlL_Music with a staff. On a braille device a line
// emits its braille instead.
//
// A header or top line held as the cells of a braille line read from a file
// is placed only when something first reads its symbols: a file of tens of
// thousands of text lines places those of the pages shown. Every reader goes
// through symbols() (and the getters built on it), which places them then, so
// no reader sees the line unplaced; its cells give its width meanwhile.

#include "layout/page/GlBlockReach.h"
#include "layout/page/GlMarkList.h"
#include "layout/page/GlSymbolList.h"

#include "model/ModelServices.h"
#include "model/lines/ScLayoutLine.h"

#include <memory>
#include <optional>
#include <string>

class GlLayout;
class GlMark_Staff;
class GlPage;
class ScPart;
class Score;

class GlLine : public ViewLine {
public:
    static constexpr int kTopLine = 1;
    static constexpr int kHeaderLine = 2;
    static constexpr int kBlankLine = 3;
    static constexpr int kMusicLine = 4;
    static constexpr int kUnset = -999;

    explicit GlLine(int kind);
    ~GlLine() override;
    GlLine(const GlLine&) = delete;
    GlLine& operator=(const GlLine&) = delete;

    // Number and symbols from the layout line; 1, or 0 when it has no symbols.
    virtual int build(Score& score, const ScLayoutLine& layoutLine, int flag);
    virtual int rebuild(Score& score, const ScLayoutLine& layoutLine, int measure);
    // Sets y, braille y and height; answers y + height.
    virtual int place(int y, bool showStaff, bool showAbbreviations);
    virtual void draw(GlLayout& layout, int widths);
    virtual std::string dump() const;
    // 1 when the line is output: no symbols, or its last Symbol's first cell is output.
    virtual int isOutput() const;
    // Sets or clears the output bits of every cell of the line's Symbols;
    // answers the number of placed symbols.
    virtual int setOutput(int flag);
    virtual int fillSymbols(GlLayout& layout, const ScLayoutLine& layoutLine, int from, int partLimit, int keep);

    // A staff-print header line: number and part, and the symbols of the header part.
    int buildHeader(GlLayout& layout, int number, const ScPart* part);
    int appendSymbols(GlLayout& layout, const ScPart& part, int from);

    // Column lookups.
    GlSymbol* symbolAtColumn(int column) const override;
    int symbolIndexAtColumn(int column) const override;
    int getCellLength() const { return symbols().getCells(); }
    int leadingBlankCount() const;
    int isAllBlank() const;

    void drawLabel(GlLayout& layout);
    void drawRules(GlLayout& layout, int widths);

    // The placed symbols, placed first when the line waits to be.
    GlSymbolList& symbols()
    {
        placeWaiting();
        return m_symbols;
    }
    const GlSymbolList& symbols() const
    {
        placeWaiting();
        return m_symbols;
    }
    // Whether the line still waits for its symbols to be placed.
    bool isWaiting() const { return m_waiting.has_value(); }
    // False when the line cannot hold the symbol: answered for a waiting
    // line from the ids of its layout line, without placing it.
    bool mayHold(const SymbolID& id) const;

    // Fields.
    GlPage* getPage() const { return m_page; }
    void setPage(GlPage* page) { m_page = page; }
    int lineY() const { return m_y; }
    int lineHeight() const { return m_height; }
    int brailleY() const { return m_brailleY; }
    int bottom() const { return m_y + m_height; }
    int getNumber() const { return m_number; }
    void setNumber(int number) { m_number = number; }
    int getPart() const { return m_part; }
    void setPart(int part) { m_part = part; }

    // The line as the caret sees it. Its y is the top of the braille row,
    // where the caret stands.
    int getLineNumber() const override { return m_number; }
    int getPageIndex() const override;
    int getIndexInPage() const override;
    int getCellCount() const override { return getCellLength(); }
    int getY() const override { return m_brailleY; }
    int getPartNumber() const override { return m_part; }
    int getKind() const override { return m_kind; }
    int getSymbolCount() const override { return symbols().getCount(); }
    GlSymbol* getSymbol(int index) const override
    {
        gl_reach::reach(m_block);
        return symbols().getAt(index);
    }
    // The index of the block of the line layout the line belongs to; -1 for
    // top and header lines.
    int getBlock() const { return m_block; }
    void setBlock(int block) { m_block = block; }

protected:
    GlLayout* layout() const;
    // The braille, label and abbreviation row of the braille view.
    void drawBrailleRow(GlLayout& layout);

private:
    // A line that waits: its layout line and the score it was built from.
    struct Waiting {
        ScLayoutLine line;
        const Score* score = nullptr;
    };
    // Whether the layout line may wait: held as cells, its part changed (so
    // that placing its symbols tells the mark grid and the converter
    // nothing), outside the staff print and a conversion.
    bool mayWait(const GlLayout& layout, const Score& score, const ScLayoutLine& layoutLine) const;
    void placeWaiting() const;

    GlSymbolList m_symbols;
    std::optional<Waiting> m_waiting;

protected:
    GlPage* m_page = nullptr;
    int m_y = 0;
    int m_height = 0;
    int m_brailleY = 0;
    int m_number = kUnset;
    int m_part = kUnset;
    int m_kind;
    int m_block = -1;
};

class GlL_Blank final : public GlLine {
public:
    GlL_Blank() : GlLine(kBlankLine) {}
};

class GlL_Music final : public GlLine {
public:
    GlL_Music();
    ~GlL_Music() override;

    int build(Score& score, const ScLayoutLine& layoutLine, int flag) override;
    int rebuild(Score& score, const ScLayoutLine& layoutLine, int measure) override;
    int place(int y, bool showStaff, bool showAbbreviations) override;
    void draw(GlLayout& layout, int widths) override;

    void computeHeights();
    int buildStaffMarks();
    // The line joining the staves of the parts, once the lines are placed;
    // a line that has it already, moved with its block, has its reach set
    // anew.
    void addConnection();
    std::shared_ptr<GlMark_Staff> connection() const { return m_connection.lock(); }
    void setConnection(const std::shared_ptr<GlMark_Staff>& mark) { m_connection = mark; }
    void drawOwnMarks(GlLayout& layout);
    GlL_Music* findLastPartLine() const;
    GlL_Music* findNextSamePartLine() const;

    GlMarkList& marks() { return m_marks; }
    int staffBlock() const { return m_staffBlock; }
    int staffBlockWithoutLyrics() const { return m_staffBlockWithoutLyrics; }
    int staffTop() const { return m_staffTop; }
    int getClef() const { return m_clef; }
    void setClef(int clef) { m_clef = clef; }
    int isFirstLineOfPart() const { return m_firstLineOfPart; }
    void setFirstLineOfPart(int first) { m_firstLineOfPart = first; }
    int firstMeasure() const { return m_firstMeasure; }
    int lastMeasure() const { return m_lastMeasure; }

private:
    static constexpr std::size_t kOwnMarks = 4;

    bool isLyricOrChordPart() const;

    GlMarkList m_marks;
    // The mark of the connection among the line's marks.
    std::weak_ptr<GlMark_Staff> m_connection;
    int m_staffBlock = 0;
    int m_staffBlockWithoutLyrics = 0;
    int m_staffTop = 0;
    int m_clef = 0;
    int m_firstLineOfPart = 1;
    int m_firstMeasure = kUnset;
    int m_lastMeasure = kUnset;
};

// The clef a music line of the part starts with: the part-measure's clef word,
// the part type's clef when that is automatic (17), 0 when both are; always 0
// for lyric and chord parts. The score is left as it is.
int resolvedClef(const Score& score, int measure, int part);
