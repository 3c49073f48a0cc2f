/*
 * Finds the place of an attribute sign and draws it there, then hands over to the next attribute
 * of its chain. GlMark_Attr starts from the note's head, or from the staff top for signs placed by
 * the staff or held by a bar alone; GlMark_Bottom goes below or above both staff and head. Inside
 * bars, x comes from the bar piece that carries the note or sign. A draw that reaches its end
 * calls drawNextAttr, so drawing the first attribute leads down the chain.
 */
#include "layout/marks/GlMark_Attr.h"

#include "layout/draw/LayoutMetrics.h"
#include "layout/marks/GlMark_Note.h"
#include "layout/page/GlBlock.h"
#include "layout/page/GlLayout.h"
#include "layout/page/GlLine.h"
#include "layout/page/GlSymbol.h"

#include "model/dictionary/DiWord.h"

#include <algorithm>

namespace {

// Staccato, accent and tenuto are not drawn on the notes of row 7.
bool isArticulation(int kind)
{
    return kind == eDStaccato || kind == eDAccent || kind == eDTenuto;
}

GlLine* drawnPieceLine(const GlBar* bar)
{
    const GlBarPiece* piece = bar ? bar->drawnPiece() : nullptr;
    return piece ? piece->line : nullptr;
}

} // namespace

void GlMark_Attr::appendAttr(std::shared_ptr<GlMark_Attr> attribute)
{
    GlMark_Attr* last = this;
    while (last->m_nextAttr)
        last = last->m_nextAttr.get();
    // Linking the last attribute to itself would make it own itself, and every walk to the end of
    // the chain would then run forever.
    if (attribute.get() != last)
        last->m_nextAttr = std::move(attribute);
}

void GlMark_Attr::drawNextAttr(GlLayout& layout)
{
    if (m_nextAttr)
        m_nextAttr->draw(layout);
}

void GlMark_Attr::layoutNextAttr()
{
    if (m_nextAttr)
        m_nextAttr->layout();
}

void GlMark_Attr::draw(GlLayout& layout)
{
    if (!m_symbol)
        return;
    int x = 0;
    if (m_note) {
        if (!isOutsideBars()) {
            const GlBarPiece* piece = m_note->pieceOf();
            if (!piece)
                return;
            x = piece->x;
        }
        if (m_word && isArticulation(m_word->kind()) && m_note->m_word && m_note->m_word->row() == 7)
            return;
    } else if (!isOutsideBars()) {
        const GlBarPiece* piece = m_bar ? m_bar->drawnPiece() : nullptr;
        if (!piece)
            return;
        x = piece->x;
    }

    int y = 0;
    const GlLine* noteLine = m_note ? m_note->lineOf() : nullptr;
    // These three kinds take their height from the staff and ignore the head. Without a note line
    // the bar's drawn piece supplies it, except for an eDivide that has a note, which is then not
    // drawn.
    if (m_kind == eTriplet || m_kind == eNotesBetween || m_kind == eDivide) {
        const GlLine* line = noteLine;
        if (!line && (m_kind != eDivide || !m_note))
            line = drawnPieceLine(m_bar);
        if (!line)
            return;
        y = staffTopOf(*line);
    } else if (m_note) {
        if (noteLine && m_note->headString()) {
            x += m_note->headX();
            y = staffTopOf(*noteLine) + m_note->headY();
        }
    } else {
        const GlLine* line = drawnPieceLine(m_bar);
        if (!line)
            return;
        y = staffTopOf(*line);
    }
    drawElemsAt(layout, x, y);
    drawNextAttr(layout);
}

void GlMark_Bottom::draw(GlLayout& layout)
{
    if (!m_note || !m_note->headString())
        return;
    const GlLine* line = m_note->lineOf();
    if (!line)
        return;
    int x = 0;
    if (!isOutsideBars()) {
        const GlBarPiece* piece = m_note->pieceOf();
        if (!piece)
            return;
        x = piece->x;
    }
    const int s = metrics().staffSpace;
    const int staffTop = staffTopOf(*line);
    const int headY = staffTop + m_note->headY();
    const int extra = layout.isStaffPrintMode() ? 3 * s : 0;
    int y = 0;
    if (m_below) {
        int areaBottom = staffTop + 4 * s;
        if (line->getKind() == GlLine::kMusicLine)
            areaBottom = line->lineY() + static_cast<const GlL_Music*>(line)->staffBlockWithoutLyrics();
        // y grows downwards, so the larger value is the lower one: an area bottom of 132 and a
        // head at 140 give 140, plus 3 * s in print.
        y = std::max(areaBottom, headY) + extra;
    } else {
        y = std::min(staffTop - s, headY) - extra;
        for (GlM_Elem* elem = m_elems.get(); elem; elem = elem->next())
            elem->setFramed(1);
    }
    drawElemsAt(layout, m_note->headX() + x - s, y);
    drawNextAttr(layout);
}
