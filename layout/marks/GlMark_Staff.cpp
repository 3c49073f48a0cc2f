/*
 * Draws marks whose place comes from a line or a bar piece instead of a note head. Staff and fixed
 * marks use the line they hold, a jump text finds its line through the anchor's bar or its own,
 * and a beat group looks up its bar in the layout by part and measure. Elements keep relative
 * positions, and each draw() adds the origin. A mark that finds no line draws no elements of its
 * own.
 */
#include "layout/marks/GlMark_Staff.h"

#include "layout/draw/LayoutMetrics.h"
#include "layout/marks/GlMark_Note.h"
#include "layout/page/GlBlock.h"
#include "layout/page/GlLayout.h"
#include "layout/page/GlLine.h"
#include "layout/page/GlSymbol.h"

#include "model/dictionary/DiWord.h"
#include "model/score/CurrentScore.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"

namespace {

constexpr int kJumpTextFontKind = 12;

} // namespace

void GlMark_Staff::draw(GlLayout& layout)
{
    if (m_line)
        drawElemsAt(layout, 0, staffTopOf(*m_line));
    // The chain goes on even when this mark has no line of its own.
    if (m_nextMark)
        m_nextMark->draw(layout);
}

void GlMark_Fixed::draw(GlLayout& layout)
{
    if (m_line)
        drawElemsAt(layout, 1, m_line->lineY());
}

void GlMark_Jump::draw(GlLayout& layout)
{
    // The borrowed anchor is kept for later draws. While the target has none either, the lookup is
    // tried again at the next draw.
    if (!m_anchor && m_target && m_target->m_anchor)
        m_anchor = m_target->m_anchor;
    int x = 0;
    const GlLine* line = nullptr;
    if (m_anchor) {
        const GlBar* bar = m_anchor->getBar();
        // An anchored jump belongs to the end of the anchor's bar, hence its last piece. Without
        // an anchor it stands at x 0 on the first piece of its own bar.
        const GlBarPiece* piece = bar ? bar->getPiece(bar->getPieceCount() - 1) : nullptr;
        line = piece ? piece->line : nullptr;
        if (GlM_Elem* first = m_anchor->firstElem())
            x = first->point(0).x;
    } else {
        const GlBarPiece* piece = m_bar ? m_bar->getPiece(0) : nullptr;
        line = piece ? piece->line : nullptr;
    }
    if (!line)
        return;
    const int s = metrics().staffSpace;
    int y = staffTopOf(*line);
    const int column = m_word ? m_word->column() : 0;
    switch (column) {
    case 1:
    case 3: y += 6 * s; break;
    case 2: y += 5 * s; break;
    case 6:
        x -= 4 * s;
        y += 5 * s;
        break;
    case 7: y -= s; break;
    case 8:
    case 9:
    case 10:
    case 11:
        x -= 16 * s;
        y += 5 * s;
        break;
    case 0:
    case 4:
    case 5: y -= 2 * s; break;
    default: break;
    }
    // The font must be set before the drawing loop. It applies to the first element only, and only
    // if that is a string.
    if (column == 2 || column == 6 || (column >= 8 && column <= 11))
        if (auto* text = dynamic_cast<GlM_String*>(m_elems.get()))
            text->setFontKind(kJumpTextFontKind);
    const int h = noteHeadWidth();
    int i = 0;
    // Further elements climb like stairs: with a staff space of 10 and a head width of 12, the
    // third is drawn 24 right and 40 up.
    for (GlM_Elem* elem = m_elems.get(); elem; elem = elem->next(), ++i)
        elem->drawAt(layout, x + i * h, y - i * 2 * s);
}

void GlMark_BeatGroup::draw(GlLayout& layout)
{
    if (!m_symbol || isOutsideBars())
        return;
    const int part = m_words[kPartWord];
    const int measure = m_symbol->getMeasureNo();
    const GlBar* bar = layout.findBar(part, measure);
    const Score* score = CurrentScore::score();
    const ScPart* partMeasure = score ? score->getPart(measure, part) : nullptr;
    // Any of the three lowest flag bits on the part's measure keeps the group from being drawn.
    if (!bar || !partMeasure || (partMeasure->getFlags() & 7U) != 0)
        return;
    const GlBarPiece* piece = bar->drawnPiece();
    if (!piece || !piece->line)
        return;
    for (GlM_Elem* elem = m_elems.get(); elem; elem = elem->next()) {
        if (const auto* text = dynamic_cast<const GlM_String*>(elem))
            layout.selectFont(text->getFontKind());
        elem->drawAt(layout, piece->x, piece->line->lineY());
    }
}
