/*
 * Builds and draws the signs that run from one note to another. Each layout() drops the old
 * elements and makes new ones from the head positions, relative to bar piece and staff top, so
 * draw() only has to add the anchors of the line it is on. The heads must therefore be placed
 * before layout(), and layout() must run before draw(), which draws no stroke while the element
 * list is empty. Slurs, hairpins, glissandos and tremolos share drawAcrossLines() for splitting
 * over lines, while octave shifts split themselves because their text is repeated in parentheses.
 * Slurs and octave shifts also use noteLimits() to learn how high and low the notes between reach.
 */
#include "layout/marks/GlMark_Spanning.h"

#include "layout/draw/LayoutMetrics.h"
#include "layout/marks/GlMark_Note.h"
#include "layout/page/GlBlock.h"
#include "layout/page/GlLayout.h"
#include "layout/page/GlLine.h"
#include "layout/page/GlSymbol.h"

#include "model/dictionary/DiWord.h"
#include "model/state/SNoteAttrMode.h"
#include "model/symbols/Symbol.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

constexpr int kGlissFontKind = 9;
constexpr int kOctaveTextFontKind = 16;

// A null note counts as not outside, so callers test for null separately.
bool outside(const GlMark_Note* note)
{
    return note && note->isOutsideBars();
}

// The point of an element that lands on the second anchor: a line's end, a
// curve's third point (its last keeps its distance from it).
int pinnedX(GlM_Elem& elem)
{
    return dynamic_cast<GlM_Curve*>(&elem) ? elem.point(2).x : elem.point(1).x;
}

// The kind test is what makes the static_cast valid. A null line or one of another kind gives
// null, which ends the walks over the part's lines.
GlL_Music* asMusic(GlLine* line)
{
    return line && line->getKind() == GlLine::kMusicLine ? static_cast<GlL_Music*>(line) : nullptr;
}

// The right end of a continued sign: the start bar's cells from its drawn
// piece in the braille view, the print line in staff-print mode.
int printRightEnd(const GlLayout& layout)
{
    // Layout x counts from the end of the left area, so its width comes off the line width: 800
    // wide with a left area of 60 ends at 740.
    return layout.getPrintLineWidth() - layout.getLeftAreaWidth();
}

} // namespace

// ---- the two notes ----

void GlMark_TwoNotes::noteLimits(int& top, int& bottom) const
{
    // Reversed start values let the first note found set both limits. They stay reversed when
    // there is no start symbol or no note mark is met.
    top = INT_MAX;
    bottom = -2147483647;
    if (!m_start || !m_start->m_symbol)
        return;
    const GlSymbol* first = m_start->m_symbol;
    const GlSymbol* last = m_end ? m_end->m_symbol : nullptr;
    GlLine* line = first->getLine();
    bool started = false;
    // Tops and bottoms are relative to each line's own staff top, so values from different lines
    // can be compared directly. Without an end symbol, or if it is never met, the walk runs on to
    // the part's last line.
    while (line) {
        for (const auto& placed : line->symbols().symbols()) {
            if (!started && placed.get() != first)
                continue;
            started = true;
            const GlMark* mark = placed->getMark();
            // Symbols with the changed flag and marks other than notes do not push the limits
            // outwards.
            if (!(placed->getFlags() & GlSymbol::kChangedFlag) && mark && mark->getKind() == eNote) {
                top = std::min(top, mark->getTop());
                bottom = std::max(bottom, mark->getBottom());
            }
            if (placed.get() == last)
                return;
        }
        GlL_Music* music = asMusic(line);
        line = music ? music->findNextSamePartLine() : nullptr;
    }
}

// The start line runs from the start note to the right end, lines between run full width, and the
// last line runs up to the end note. Both notes need a line, since their x and the split depend on
// it.
void GlMark_TwoNotes::drawAcrossLines(GlLayout& layout, bool midStrings)
{
    GlLine* startLine = m_start->lineOf();
    GlLine* endLine = m_end->lineOf();
    if (!startLine || !endLine || !m_elems)
        return;
    const int s = metrics().staffSpace;
    const int pitch = metrics().cellPitch;
    const int startX = m_start->pieceX();
    const int endX = m_end->pieceX();
    const bool staffPrint = layout.isStaffPrintMode();

    // Draws every element with the first anchor at ax and the pinned points
    // at `pinned` (or the end piece x when pinned is unset).
    auto drawLine = [&](const GlLine& line, int ax, int pinned, bool toEndNote) {
        const int y = staffTopOf(line);
        int previousBx = ax;
        for (GlM_Elem* elem = m_elems.get(); elem; elem = elem->next()) {
            if (dynamic_cast<GlM_String*>(elem)) {
                // The text's own x is the middle of its stroke, so adding the mean of the two
                // anchors centres it on the drawn stroke. A stroke from 0 to 20 with anchors 100
                // and 200 spans 100 to 220, and its text at 10 lands at 160. The stroke must come
                // before its text in the list, or previousBx would still be ax.
                if (midStrings)
                    elem->drawAt(layout, (ax + previousBx) / 2, y);
                continue;
            }
            // Subtracting the element's own x makes the pinned point land exactly on the wanted x:
            // for 600 and a point at 40 the anchor is 560. Towards the end note the plain piece x
            // is enough, as the points are already relative to it.
            const int bx = toEndNote ? endX : pinned - pinnedX(*elem);
            elem->drawBetween(layout, ax, y, bx, y);
            previousBx = bx;
        }
    };

    if (startLine == endLine) {
        drawLine(*startLine, startX, 0, true);
        return;
    }
    const GlBar* startBar = m_start->getBar();
    const int startRight = staffPrint ? printRightEnd(layout)
                                      : startX + (startBar ? startBar->cellsFromDrawnPiece() : 0) * pitch;
    drawLine(*startLine, startX, startRight, false);

    const int firstX = m_elems->point(0).x;
    // Cancels the first element's start x, so a continued sign begins 5 staff spaces left of the
    // line's origin wherever the start note stood in its bar.
    const int continuedAx = -firstX - 5 * s;
    const int continuedRight = staffPrint ? printRightEnd(layout) : (startLine->getCellLength() + 2) * pitch;
    GlL_Music* music = asMusic(startLine);
    // Stops at the end note's line, the only one drawn up to the end note, or when the part has no
    // further line.
    for (GlL_Music* line = music ? music->findNextSamePartLine() : nullptr; line; line = line->findNextSamePartLine()) {
        if (line == endLine) {
            drawLine(*line, continuedAx, 0, true);
            return;
        }
        drawLine(*line, continuedAx, continuedRight, false);
    }
}

// ---- slurs ----

void GlMark_Slur::draw(GlLayout& layout)
{
    if (!isOutsideBars() && m_start && m_end)
        drawAcrossLines(layout, false);
    // Further slurs ending at the same sign are chained to its mark.
    drawNextAttr(layout);
}

void GlMark_Slur::layout()
{
    clearElems();
    if (!m_start || !m_end || !m_start->headString() || !m_end->headString() || m_start->headX() == kUnset)
        return;
    const int stem = m_start->getStemKind();
    // Side 1 is above the notes. Plain and beamed stems get the slur opposite the stem (kinds 1
    // and 5 above, 0 and 4 below), but stems set by division get it on the stem side, so 2 goes
    // above and 3 below.
    int side = stem == 1 || stem == 2 || stem == 5 ? 1 : 0;
    const int kind = m_word ? m_word->kind() : -1;
    const int column = m_word ? m_word->column() : 0;
    // These words join the heads themselves: the curve starts and ends at head height, with no
    // offset to the note bounds, and the side is forced to 0.
    const bool atHeads = (kind == eDTie && column != 0) || (kind == eDSlur && column == 1);
    int y1 = m_start->headY();
    int y2 = m_end->headY();
    if (atHeads) {
        side = 0;
    } else if (side) {
        y1 += m_start->m_top;
        y2 += m_end->m_top;
    } else {
        y1 += m_start->m_bottom;
        y2 += m_end->m_bottom;
    }
    int top = 0;
    int bottom = 0;
    noteLimits(top, bottom);
    const int startMeasure = m_start->m_symbol ? m_start->m_symbol->getMeasureNo() : kUnset;
    const int endMeasure = m_end->m_symbol ? m_end->m_symbol->getMeasureNo() : kUnset;
    auto curve = std::make_unique<GlM_Curve>();
    // The limits of all notes passed go to the curve along with its ends. The last argument is 1
    // when both notes are in the same measure.
    curve->setSlur(m_start->headX(), y1, m_end->headX(), y2, top, bottom, side, startMeasure == endMeasure ? 1 : 0);
    addElem(std::move(curve));
}

// ---- hairpins ----

void GlMark_Cres::setNotes(GlMark_Note* start, GlMark_Note* end, int extraWidth)
{
    GlMark_TwoNotes::setNotes(start, end);
    // The two-argument setNotes() leaves this value as it was.
    m_extraWidth = extraWidth;
}

void GlMark_Cres::draw(GlLayout& layout)
{
    if (!m_symbol || isOutsideBars() || !m_start || !m_end || outside(m_start) || outside(m_end))
        return;
    drawAcrossLines(layout, false);
}

void GlMark_Cres::layout()
{
    clearElems();
    if (!m_start || !m_end || !m_start->headString() || !m_end->headString() || m_start->headX() == kUnset)
        return;
    const int s = metrics().staffSpace;
    const int x1 = m_start->headX();
    const int extra = m_extraWidth == kUnset ? 0 : m_extraWidth;
    // Integer arithmetic: an extra width of 40 moves the end 30 to the right. An unset width must
    // become 0 first, or -999 would pull the end far to the left.
    const int x2 = m_end->headX() + 3 * extra / 4;
    // y grows downwards, so the larger value is the lower note bottom, and the hairpin clears both
    // end notes by 2 staff spaces.
    const int y = std::max(m_start->headY() + m_start->m_bottom, m_end->headY() + m_end->m_bottom) + 2 * s;
    // A nonzero column closes to the right, zero opens. With y 50 and a staff space of 10, the
    // closing strokes start at 50 and 70 and meet at 60.
    if (m_word && m_word->column() != 0) {
        addElem(std::make_unique<GlM_Line>(x1, y, x2, y + s));
        addElem(std::make_unique<GlM_Line>(x1, y + 2 * s, x2, y + s));
    } else {
        addElem(std::make_unique<GlM_Line>(x1, y + s, x2, y));
        addElem(std::make_unique<GlM_Line>(x1, y + s, x2, y + 2 * s));
    }
}

// ---- glissandos and tremolos ----

void GlMark_Between::draw(GlLayout& layout)
{
    if (!m_symbol || isOutsideBars() || !m_start || !m_end || outside(m_start) || outside(m_end))
        return;
    drawAcrossLines(layout, true);
}

void GlMark_Between::layout()
{
    clearElems();
    if (!m_start || !m_end || !m_start->headString() || !m_end->headString() || !m_word)
        return;
    const int s = metrics().staffSpace;
    const int h = noteHeadWidth();
    const int x1 = m_start->headX();
    const int y1 = m_start->headY();
    const int x2 = m_end->headX();
    const int y2 = m_end->headY();
    if (m_word->kind() == eDGliss) {
        // Ends one head width short of the end head, so the stroke does not run into it. It is
        // added before the text, which drawAcrossLines() centres on the preceding stroke.
        addElem(std::make_unique<GlM_Line>(x1, y1, x2 - h, y2));
        auto text = std::make_unique<GlM_String>("Gliss", kGlissFontKind);
        text->setPos(x1 + (x2 - h - x1) / 2, y1 + (y2 - y1) / 2);
        addElem(std::move(text));
        return;
    }
    if (m_word->kind() != eDTremolo)
        return;
    const bool down = !m_start->isStemUp();
    // Strokes start 4 staff spaces from the head and step back towards it: up for a down stem,
    // down for an up stem. A staff space of 10 gives a step of 6, as the division truncates. The
    // start note alone decides the direction.
    const int step = (2 * s / 3) * (down ? -1 : 1);
    // This reads the lines the notes lie on now, so layout() has to be repeated if either note
    // moves to another line.
    const bool oneLine = m_start->lineOf() == m_end->lineOf();
    const int pitch = metrics().cellPitch;
    const int ya = down ? y1 + 4 * s : y1 - 4 * s;
    const int yb = down ? y2 + 4 * s : y2 - 4 * s;
    const int xa = down ? x1 : x1 + h;
    const int xb = down ? x2 - h : x2;
    // The column is one less than the number of strokes: column 2 makes three.
    for (int k = 0; k <= m_word->column(); ++k) {
        const int dy = k * step;
        if (oneLine) {
            addElem(std::make_unique<GlM_Line>(xa, ya + dy, xb, yb + dy, GlM_Line::kThick));
        } else {
            addElem(std::make_unique<GlM_Line>(xa, ya + dy, xa + pitch, ya + dy, GlM_Line::kThick));
            addElem(std::make_unique<GlM_Line>(xb - pitch, yb + dy, xb, yb + dy, GlM_Line::kThick));
        }
    }
}

// ---- octave shifts ----

std::string_view GlMark_OctaveShift::shiftText(int shift)
{
    switch (shift) {
    case -8: return "8va";
    case -15: return "15ma";
    case 8: return "8vb";
    case 15: return "15mb";
    default: return "";
    }
}

// Zero also stands for a start note without a symbol or note state. layout() then makes an empty
// text and puts the line below.
int GlMark_OctaveShift::shiftAmount() const
{
    const Symbol* symbol = m_start && m_start->m_symbol ? m_start->m_symbol->findSymbol() : nullptr;
    const SNoteAttrMode* state = symbol ? symbol->getNoteState() : nullptr;
    return state ? state->m_octave_sign : 0;
}

void GlMark_OctaveShift::layout()
{
    clearElems();
    if (!m_start || !m_end || !m_start->headString() || !m_end->headString() || m_start->headX() == kUnset)
        return;
    const int s = metrics().staffSpace;
    const int shift = shiftAmount();
    const bool above = shift < 0;
    int top = 0;
    int bottom = 0;
    noteLimits(top, bottom);
    const int y = above ? top - 2 * s : bottom + 2 * s;
    const int a = m_start->headX();
    const int b = m_end->headX();
    auto text = std::make_unique<GlM_String>(shiftText(shift), kOctaveTextFontKind);
    // The order of the four elements is fixed, because draw() takes them by index: text, dotted
    // line, then the end piece and its hook.
    text->setPos(a - s, y + s);
    addElem(std::move(text));
    // The two-digit texts 15ma and 15mb are wider, so their dotted line starts one staff space
    // later. The hook added last turns towards the notes.
    addElem(std::make_unique<GlM_Line>(std::abs(shift) >= 10 ? a + 3 * s : a + 2 * s, y, b, y, GlM_Line::kDotted));
    addElem(std::make_unique<GlM_Line>(b, y, b + s, y));
    addElem(std::make_unique<GlM_Line>(b + s, y, b + s, above ? y + s : y - s));
}

void GlMark_OctaveShift::draw(GlLayout& layout)
{
    if (isOutsideBars() || !m_start || !m_end || outside(m_start) || outside(m_end) || elemCount() < 4)
        return;
    GlLine* startLine = m_start->lineOf();
    GlLine* endLine = m_end->lineOf();
    if (!startLine || !endLine)
        return;
    const int s = metrics().staffSpace;
    const int startX = m_start->pieceX();
    const int endX = m_end->pieceX();
    GlM_Elem* text = elemAt(0);
    GlM_Elem* dotted = elemAt(1);
    int y = staffTopOf(*startLine);
    text->drawAt(layout, startX, y);
    if (startLine == endLine) {
        // When both ends are the same symbol there is no stretch to mark, so the text stands
        // alone.
        if (m_start->m_symbol == m_end->m_symbol)
            return;
        dotted->drawBetween(layout, startX, y, endX, y);
        // The closing pieces belong wholly to the end note, so both their anchors are its piece x.
        // The dotted line stretches between the two pieces instead.
        for (GlM_Elem* elem = elemAt(2); elem; elem = elem->next())
            elem->drawBetween(layout, endX, y, endX, y);
        return;
    }
    const int right = layout.isStaffPrintMode() ? printRightEnd(layout)
                                                : layout.getCellsPerLine() * metrics().cellPitch;
    // Pins the dotted line's end one staff space before the right end. No hook follows, which
    // shows that the shift goes on.
    dotted->drawBetween(layout, startX, y, right - s - dotted->point(1).x, y);
    GlL_Music* music = asMusic(startLine);
    for (GlL_Music* line = music ? music->findNextSamePartLine() : nullptr; line; line = line->findNextSamePartLine()) {
        drawContinuation(layout, *line, endX, line == endLine);
        if (line == endLine)
            return;
    }
}

void GlMark_OctaveShift::drawContinuation(GlLayout& layout, const GlLine& line, int endX, bool endLine)
{
    const int s = metrics().staffSpace;
    const int y = staffTopOf(line);
    auto* text = static_cast<GlM_String*>(elemAt(0));
    GlM_Elem* dotted = elemAt(1);
    // The parentheses are for this drawing only: the element keeps its text.
    GlM_String continued("(" + text->getText() + ")", text->getFontKind());
    continued.setPos(text->pos());
    // Cancelling the text's own x puts it at the start of the line.
    continued.drawAt(layout, -text->pos().x, y);
    // The dotted line starts 2 staff spaces further from the text than on the first line.
    const int ax = 2 * s - text->pos().x;
    if (endLine) {
        dotted->drawBetween(layout, ax, y, endX, y);
        for (GlM_Elem* elem = elemAt(2); elem; elem = elem->next())
            elem->drawBetween(layout, endX, y, endX, y);
        return;
    }
    const int right = layout.isStaffPrintMode() ? printRightEnd(layout) : line.getCellLength() * metrics().cellPitch;
    dotted->drawBetween(layout, ax, y, right - s - dotted->point(1).x, y);
}
