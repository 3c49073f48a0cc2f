#include "layout/page/GlBlock.h"

#include "layout/LayoutRoomServices.h"
#include "layout/draw/LayoutMetrics.h"
#include "layout/page/GlLayout.h"
#include "layout/page/StaffMarkGrid.h"

#include "model/score/CurrentScore.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/dictionary/DiWord.h"
#include "model/symbols/Symbol.h"

#include <algorithm>

namespace {

bool isLineChange(int kind)
{
    return kind == eDChangeLine || kind == eDChangeBlock;
}

bool isBarLine(int kind)
{
    return kind == eDBarLine || kind == eDEndLine;
}

// Flag bits 1 and 2 of a part-measure mark a repeat placeholder (a measure
// that a measure-repeat sign stands for).
bool isPlaceholder(const ScPart* part)
{
    return part && (part->getFlags() & 6U) != 0;
}

} // namespace

GlBar::GlBar(int measure, int endStep, int cellWidth) : m_cellWidth(cellWidth), m_endStep(endStep), m_measure(measure)
{
}

GlBar::~GlBar()
{
    clearPieces();
}

void GlBar::reuse(int measure, int endStep, int cellWidth)
{
    clearPieces();
    m_cellWidth = cellWidth;
    m_endStep = endStep;
    m_exactEndStep = 0.0;
    m_minStartStep.reset();
    m_measure = measure;
    m_block = -1;
    m_started = 0;
}

void GlBar::clearPieces()
{
    m_marks.deleteAll();
    m_builder = nullptr;
    m_pieces.clear();
}

int GlBar::cellsFromDrawnPiece() const
{
    int cells = 0;
    bool drawn = false;
    for (const GlBarPiece& piece : m_pieces) {
        drawn = drawn || piece.drawnSteps != GlBarPiece::kUnset;
        if (drawn)
            cells += piece.cells;
    }
    return cells;
}

int GlBar::attachMark(GlLayout& /*layout*/, StaffMarkBuilder* builder, GlSymbol& placed, int finish)
{
    const int kind = placed.getKind();
    // The line change that ends the line before the measure's block: a kept
    // bar has its part from the build before.
    if (isLineChange(kind)) {
        if (gl_reach::isKept(m_block))
            return 1;
    } else {
        gl_reach::reach(m_block);
    }
    GlMark* mark = placed.getMark();
    if (mark && !mark->getBar()) {
        m_marks.append(placed.markPtr());
        mark->setBar(this);
    }
    if (placed.getFlags() & GlSymbol::kChangedFlag)
        return 1;
    if (!m_builder)
        m_builder = builder;
    if (finish && mark && m_builder)
        m_builder->addNoteMark(*mark);
    const bool atBarLine = isBarLine(kind) || (kind == eDMeasureRepeat && placed.getEntry()->row() != 2);
    if (atBarLine) {
        if (m_builder) {
            if (finish)
                m_builder->finishMeasure();
            else
                m_builder->layoutSpanningMarks();
        }
    } else if (GlBar* bar = mark ? mark->getBar() : nullptr) {
        // Only a note widens the range of its bar's drawn piece; the bar is
        // reached all the same.
        if (mark->getKind() != GlMark::kNoteKind)
            gl_reach::reach(bar->m_block);
        else if (GlBarPiece* piece = bar->drawnPiece())
            piece->extendRange(*mark);
    }
    return 1;
}

int GlBar::countCells(GlLayout& layout, GlSymbol& placed)
{
    // A line change of the measure ending a line of the block before starts
    // the bar's next piece (see attachMark).
    if (isLineChange(placed.getKind())) {
        if (gl_reach::isKept(m_block))
            return 0;
    } else {
        gl_reach::reach(m_block);
    }
    if (!m_started && placed.getMeasureNo() == m_measure && startPiece(layout, placed) == 1)
        m_started = 1;
    if (isLineChange(placed.getKind()) && !layout.isStaffPrintMode()) {
        appendPiece();
        m_started = 0;
        return 0;
    }
    if (placed.getFlags() & GlSymbol::kChangedFlag)
        return 1;
    if (m_pieces.empty())
        appendPiece();
    GlBarPiece& piece = m_pieces.back();
    ++piece.symbols;
    piece.cells += std::max(placed.brailleLength(), 1);
    if (placed.getKind() == eDJumpMark)
        piece.hasKind59 = 1;
    return 1;
}

namespace {

int measureWidthSum(const Score& score, int from, int to)
{
    int sum = 0;
    for (int m = std::max(from, 0); m < to && m < score.getMeasureCount(); ++m)
        sum += score.getMeasure(m).getFixedCellWidth();
    return sum;
}

// Staff print: where the notation of a placeholder measure starts, counted in
// printed measure widths from the line's first measure.
int placeholderEndMeasure(const Score& score, int measure, int part, int lineFirst)
{
    if (measure == 0 || measure - 1 < lineFirst)
        return measure;
    for (int m = measure - 1; m >= lineFirst; --m) {
        const ScPart* p = score.getPart(m, part);
        if (!p || p->hasBarLine() || !isPlaceholder(p))
            return m + 1;
        if (p->getBrailleTextLength() > 0)
            return m;
    }
    return measure;
}

} // namespace

int GlBar::startPiece(GlLayout& layout, GlSymbol& placed)
{
    if (isLineChange(placed.getKind()) || m_pieces.empty())
        return 0;
    gl_reach::reach(m_block);
    const Score* score = CurrentScore::score();
    GlBarPiece& piece = m_pieces.back();
    GlLine* line = placed.getLine();
    piece.line = line;
    const int pitch = metrics().cellPitch;
    const int part = placed.getId().getPartIndex();
    const ScPart* partMeasure = score ? score->getPart(m_measure, part) : nullptr;
    const auto* music = line && line->getKind() == GlLine::kMusicLine ? static_cast<const GlL_Music*>(line) : nullptr;
    const int lineFirst = music ? music->firstMeasure() : 0;

    if (score && layout.isStaffPrintMode()) {
        const int end = isPlaceholder(partMeasure)
                            ? placeholderEndMeasure(*score, placed.getMeasureNo(), part, lineFirst)
                            : placed.getMeasureNo();
        piece.x = measureWidthSum(*score, lineFirst, end);
        return 1;
    }
    if (score && isPlaceholder(partMeasure)) {
        // The notation starts after the last bar line met in the earlier
        // measures of this line, or at the line's start.
        const GlSymbol* taken = nullptr;
        int x = 0;
        for (int m = m_measure - 1; m >= 0 && !taken; --m) {
            const ScPart* earlier = score->getPart(m, part);
            if (!earlier)
                continue;
            const auto& symbols = earlier->getSymbols();
            for (auto it = symbols.rbegin(); it != symbols.rend(); ++it) {
                const GlSymbol* other = placedSymbol(**it);
                if (!other)
                    continue;
                if (other->getLine() != line)
                    break;
                if (other->getStart() == 0) {
                    taken = other;
                    x = 0;
                    break;
                }
                if (isBarLine(other->getKind())) {
                    taken = other;
                    x = (other->getStart() + other->brailleLength()) * pitch;
                    break;
                }
            }
        }
        if (!taken) {
            taken = &placed;
            x = placed.getStart() * pitch;
        }
        if (taken->getStart() > 0)
            x -= pitch / 2;
        piece.x = x;
        return 1;
    }
    piece.x = placed.getStart() * pitch - (placed.getStart() > 0 ? pitch / 2 : 0);
    return 1;
}

void GlBar::draw(GlLayout& layout)
{
    layout.setTextColor(2);
    for (const auto& mark : m_marks.marks()) {
        // A mark made for a placed symbol is drawn with the marks of that
        // symbol's line (as its own mark or further down its chain), where
        // the lower pane also highlights it; drawing it here as well would
        // paint it twice.
        if (mark && !mark->getSymbol())
            mark->draw(layout);
    }
}

GlBar* GlBlockPart::findBar(int measure) const
{
    for (const auto& bar : m_bars)
        if (bar->getMeasure() == measure)
            return bar.get();
    return nullptr;
}

void GlBlockPart::takeBars(std::vector<std::unique_ptr<GlBar>>& into)
{
    for (auto& bar : m_bars) {
        bar->clearPieces();
        into.push_back(std::move(bar));
    }
    m_bars.clear();
}

GlBlock::GlBlock(int parts) : m_parts(static_cast<std::size_t>(std::max(parts, 0)))
{
}

void GlBlock::reuse(int parts)
{
    std::vector<std::unique_ptr<GlBar>> none;
    for (GlBlockPart& part : m_parts)
        part.takeBars(none);
    m_parts.resize(static_cast<std::size_t>(std::max(parts, 0)));
    m_index = -1;
}

void GlBlock::takeBars(std::vector<std::unique_ptr<GlBar>>& into)
{
    for (GlBlockPart& part : m_parts)
        part.takeBars(into);
}

GlBar* GlBlock::findBar(int part, int measure) const
{
    if (part < 0 || part >= getPartCount())
        return nullptr;
    return m_parts[static_cast<std::size_t>(part)].findBar(measure);
}

void GlBlock::addBar(int part, std::unique_ptr<GlBar> bar)
{
    if (part >= 0 && part < getPartCount())
        m_parts[static_cast<std::size_t>(part)].append(std::move(bar));
}
