#pragma once

// One braille music symbol of the score placed on a laid-out line: which
// Symbol it shows (by id, so a deleted symbol leaves no dangling pointer),
// the dictionary entry that gives its cells, its start column, the staff mark
// drawn for it and its display flags. The Symbol points back to it while it
// lives.

#include "layout/page/GlBlockReach.h"

#include "model/ModelServices.h"
#include "model/symbols/Symbol.h"
#include "model/symbols/SymbolID.h"

#include <cstdint>
#include <memory>

class DiWord;
class GlLayout;
class GlLine;
class GlMark;
class Symbol;

class GlSymbol final : public ViewSymbol {
public:
    static constexpr std::int16_t kChangedFlag = 1;        // its part-measure is changed: underlined
    static constexpr std::int16_t kNotTranslatedFlag = 2;
    static constexpr std::int16_t kNotOutputFlag = 4;
    static constexpr int kNoStart = -999;

    GlSymbol() = default;
    ~GlSymbol() override;
    GlSymbol(const GlSymbol&) = delete;
    GlSymbol& operator=(const GlSymbol&) = delete;

    // Places the symbol on the line: a new placed symbol appended to the
    // line, its flags set, registered with the mark grid, its attribute
    // written by the converter while the score is converted, and the Symbol
    // linked to it. consumed is set when the converter used the symbols up to
    // another one together.
    static GlSymbol& attach(GlLayout& layout, GlLine& line, Symbol& symbol, const Symbol*& consumed);
    int attachToBar(GlLayout& layout, GlLine& line, Symbol& symbol);
    // Hands a placed line change to the mark grid and its bar again, as
    // placing it did, for a rebuilt block whose bar it starts.
    void replayLineChange(GlLayout& layout, GlLine& line);

    // Asks the memory for what letting go of the symbol reads (the score
    // symbol it was made from, which may be gone: only its address is used).
    void prefetchForRelease() const
    {
        __builtin_prefetch(m_madeFrom);
        __builtin_prefetch(m_mark.get());
    }
    // The Symbol with its id in the current score, or null.
    Symbol* findSymbol() const;
    int getKind() const override { return m_entry ? m_entry->kind() : eDUndef; }
    bool isPartChanged() const override { return (m_flags & kChangedFlag) != 0; }
    // Translated and its part-measure unchanged: on a music line the staff
    // notation draws it.
    bool takesStaffMarks() const { return (m_flags & (kChangedFlag | kNotTranslatedFlag)) == 0; }
    int centerX() const;
    // The number of cells of its braille text.
    int brailleLength() const { return m_entry ? static_cast<int>(m_entry->braille.size()) : 0; }
    // What appending it added to the line's cell count: a line change takes no cell.
    int cellAdvance() const
    {
        const int kind = getKind();
        if (m_start == kNoStart || kind == eDChangeLine || kind == eDChangeBlock)
            return 0;
        const int length = brailleLength();
        return length > 1 ? length : 1;
    }

    GlLine* getLine() const { return m_line; }
    const DiWord* getEntry() const { return m_entry; }
    const SymbolID& getId() const { return m_id; }
    int getStart() const { return m_start; }
    void setStart(int start) { m_start = start; }
    std::int16_t getFlags() const { return m_flags; }
    GlMark* getMark() const { return m_mark.get(); }
    const std::shared_ptr<GlMark>& markPtr() const { return m_mark; }
    void setMark(std::shared_ptr<GlMark> mark)
    {
        noteReach();
        m_mark = std::move(mark);
    }
    void deleteMark() { m_mark.reset(); }
    GlSymbol* getFriend() const { return m_friend; }
    void setFriend(GlSymbol* other)
    {
        noteReach();
        if (other)
            other->noteReach();
        m_friend = other;
    }
    // Tells the layout building a block that the symbol's block was reached.
    // A line change carries no mark; what it does to the bar of the measure
    // it starts is done again when that bar is rebuilt (see GlBar).
    void noteReach() const
    {
        // Within the block being built there is nothing to tell.
        if (gl_reach::building >= 0 && m_block >= 0 && m_block != gl_reach::building) {
            const int kind = getKind();
            if (kind != eDChangeLine && kind != eDChangeBlock)
                gl_reach::reach(m_block);
        }
    }

    // Drawing: the braille cells (or the entry sent to a braille device), the
    // abbreviation and the staff mark.
    void draw(GlLayout& layout, int y, int& column);
    void drawAbbreviation(GlLayout& layout, int y);
    void drawMark(GlLayout& layout);

    // The placed symbol as the caret sees it.
    int getMeasureNo() const override { return m_id.getMeasureNo(); }
    int getPartWord() const override { return m_id.m_part; }
    int getSerial() const override { return m_id.m_serial; }
    int getStartColumn() const override { return m_start; }
    int getCellLength() const override { return cellAdvance(); }
    const Symbol* getScoreSymbol() const override;

private:
    GlLine* m_line = nullptr;
    const DiWord* m_entry = nullptr;
    SymbolID m_id{};
    int m_start = kNoStart;
    std::shared_ptr<GlMark> m_mark;
    GlSymbol* m_friend = nullptr;
    std::int16_t m_flags = 0;
    // The block of its line (which a line keeps from before its symbols are
    // placed), read by every reach while blocks are built.
    int m_block = -1;
    // The symbol it was made from: compared by address only, never read
    // unless its part-measure still holds it.
    const Symbol* m_madeFrom = nullptr;
};

// The placed record of a score symbol. Symbols link to their placed record
// through the model's view handle; in a laid-out score that record is always
// a GlSymbol, which only the layout makes.
inline GlSymbol* placedSymbol(const Symbol& symbol)
{
    auto* placed = static_cast<GlSymbol*>(symbol.m_layout);
    if (placed)
        placed->noteReach();
    return placed;
}

