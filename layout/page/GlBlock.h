#pragma once

// The block grid: for each block of the line layout and each part, one bar
// per measure that the block's lines hold; in each bar one piece per braille
// line over which the measure runs. The staff-mark builder fills the bars
// (cells per piece, the piece that carries the notes, the marks); the layout
// draws, bar by bar, those marks that no placed symbol draws with its line.

#include "layout/page/GlBlockReach.h"
#include "layout/page/GlMarkList.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>
#include <vector>

class GlLayout;
class GlLine;
class GlSymbol;
class StaffMarkBuilder;

class GlBarPiece {
public:
    static constexpr int kUnset = -999;
    static constexpr int kRangeOffset = 1000;

    // Widens the range by a note mark.
    void extendRange(const GlMark& mark)
    {
        if (mark.getKind() != GlMark::kNoteKind)
            return;
        top = std::min(top, mark.getTop() + kRangeOffset);
        bottom = std::max(bottom, mark.getBottom() + kRangeOffset);
    }

    int x = kUnset;
    GlLine* line = nullptr;
    int cells = 0;
    int top = INT_MAX;
    int bottom = -2147483647;
    int drawnSteps = kUnset;
    int symbols = 0;
    int hasKind59 = 0;
};

class GlBar {
public:
    GlBar(int measure, int endStep, int cellWidth);
    ~GlBar();
    GlBar(const GlBar&) = delete;
    GlBar& operator=(const GlBar&) = delete;

    // Made again for another measure, as a new bar would be, keeping the
    // storage of its lists.
    void reuse(int measure, int endStep, int cellWidth);
    // Lets go of the marks and the pieces.
    void clearPieces();
    // A new piece after the others. Like every piece it lives in the bar's
    // list: a pointer to one is good until the next piece is appended.
    GlBarPiece& appendPiece()
    {
        m_pieces.emplace_back();
        return m_pieces.back();
    }
    // Null past the last piece.
    GlBarPiece* getPiece(int index)
    {
        gl_reach::reach(m_block);
        if (index < 0 || index >= getPieceCount())
            return nullptr;
        return &m_pieces[static_cast<std::size_t>(index)];
    }
    const GlBarPiece* getPiece(int index) const
    {
        gl_reach::reach(m_block);
        if (index < 0 || index >= getPieceCount())
            return nullptr;
        return &m_pieces[static_cast<std::size_t>(index)];
    }
    int getPieceCount() const { return static_cast<int>(m_pieces.size()); }
    // The first piece with its steps drawn, else the last one.
    int drawnPieceIndex() const
    {
        const std::size_t count = m_pieces.size();
        for (std::size_t i = 0; i < count; ++i)
            if (m_pieces[i].drawnSteps != GlBarPiece::kUnset)
                return static_cast<int>(i);
        return static_cast<int>(count) - 1;
    }
    GlBarPiece* drawnPiece() { return getPiece(drawnPieceIndex()); }
    const GlBarPiece* drawnPiece() const { return getPiece(drawnPieceIndex()); }
    int cellsFromDrawnPiece() const;
    void addMark(GlMarkList::MarkPtr mark)
    {
        gl_reach::reach(m_block);
        m_marks.append(std::move(mark));
    }
    int attachMark(GlLayout& layout, StaffMarkBuilder* builder, GlSymbol& placed, int finish);
    int countCells(GlLayout& layout, GlSymbol& placed);
    int startPiece(GlLayout& layout, GlSymbol& placed);
    void draw(GlLayout& layout);

    int getCellWidth() const { return m_cellWidth; }
    int getEndStep() const { return m_endStep; }
    // The part-measure's end step as it was when the bar was made, unrounded,
    // so that the mark builders of the same relayout need not sum it again.
    double getExactEndStep() const { return m_exactEndStep; }
    void setExactEndStep(double steps) { m_exactEndStep = steps; }
    // The part-measure's earliest start as it was when the bar was made, when known.
    std::optional<double> getMinStartStep() const { return m_minStartStep; }
    void setMinStartStep(std::optional<double> steps) { m_minStartStep = steps; }
    int getMeasure() const { return m_measure; }
    // The index of the block holding the bar.
    int getBlock() const { return m_block; }
    void setBlock(int block) { m_block = block; }
    GlMarkList& marks()
    {
        gl_reach::reach(m_block);
        return m_marks;
    }
    StaffMarkBuilder* getBuilder() const { return m_builder; }
    int isStarted() const { return m_started; }

private:
    int m_cellWidth;
    int m_endStep;
    double m_exactEndStep = 0.0;
    std::optional<double> m_minStartStep;
    int m_measure;
    int m_block = -1;
    GlMarkList m_marks;
    StaffMarkBuilder* m_builder = nullptr;
    int m_started = 0;
    // Kept with its storage from one use of the bar to the next.
    std::vector<GlBarPiece> m_pieces;
};

// The bars of one part in one block, in measure order.
class GlBlockPart {
public:
    void append(std::unique_ptr<GlBar> bar) { m_bars.push_back(std::move(bar)); }
    int getCount() const { return static_cast<int>(m_bars.size()); }
    GlBar* getAt(int index) const { return m_bars.at(static_cast<std::size_t>(index)).get(); }
    GlBar* findBar(int measure) const;
    // Moves the bars, their marks let go of, to the end of `into`.
    void takeBars(std::vector<std::unique_ptr<GlBar>>& into);

private:
    std::vector<std::unique_ptr<GlBar>> m_bars;
};

class GlBlock {
public:
    explicit GlBlock(int parts);
    // Made again with no bars, as a new block would be, keeping its storage.
    void reuse(int parts);
    // Moves the bars, their marks let go of, to the end of `into`.
    void takeBars(std::vector<std::unique_ptr<GlBar>>& into);

    int getPartCount() const { return static_cast<int>(m_parts.size()); }
    GlBlockPart& part(int index) { return m_parts.at(static_cast<std::size_t>(index)); }
    const GlBlockPart& part(int index) const { return m_parts.at(static_cast<std::size_t>(index)); }
    GlBar* findBar(int part, int measure) const;
    void addBar(int part, std::unique_ptr<GlBar> bar);
    // Its index among the layout's blocks.
    int getIndex() const { return m_index; }
    void setIndex(int index) { m_index = index; }

private:
    std::vector<GlBlockPart> m_parts;
    int m_index = -1;
};
