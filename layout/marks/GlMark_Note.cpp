/*
 * Works out the bounds and stem of a note or rest and draws it with its flag, beams and ledger
 * lines. The notes of a chord hang on m_next, and setBar, computeBounds and draw pass down that
 * chain, so a call on the first note covers the chord. Head and stem positions count downwards
 * from the staff top, while the bounds count from the head. computeBounds assigns the rectangle
 * and layoutStem and extendBounds widen it, so it has to run before them.
 */
#include "layout/marks/GlMark_Note.h"

#include "layout/draw/LayoutMetrics.h"
#include "layout/page/GlBlock.h"
#include "layout/page/GlLayout.h"
#include "layout/page/GlLine.h"
#include "layout/page/GlSymbol.h"

#include "model/dictionary/DiWord.h"
#include "model/score/CurrentScore.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kMusicFontKind = 4;
constexpr int kOrnamentFontKind = 19;
constexpr int kSmallOrnamentFontKind = 20;
constexpr int kMostBeams = 6;  // a column-8 note without a note after it

} // namespace

int noteHeadWidth()
{
    return noteHeadWidth(metrics().staffSpace);
}

GlMark_Note::GlMark_Note() : GlMark(eNote)
{
}

GlMark_Note::~GlMark_Note() = default;

// Each chord note looks up its piece and line through its own m_bar, so the whole chain has to be
// given the same bar.
void GlMark_Note::setBar(GlBar* bar)
{
    m_bar = bar;
    for (GlMark_Note* chord = m_next.get(); chord; chord = chord->m_next.get())
        chord->m_bar = bar;
}

int GlMark_Note::headX() const
{
    const GlM_String* head = headString();
    return head ? head->pos().x : kUnset;
}

// m_top is relative to the head, and adding headY turns it into a staff position. Without a head
// there is nothing to add.
int GlMark_Note::getTop() const
{
    return headString() ? headY() + m_top : m_top;
}

int GlMark_Note::getBottom() const
{
    return headString() ? headY() + m_bottom : m_bottom;
}

GlBarPiece* GlMark_Note::pieceOf() const
{
    return m_bar ? m_bar->getPiece(m_pieceIndex) : nullptr;
}

// Outside the bars the symbol itself knows the line; inside, it is the line of the bar piece, or
// null when there is no piece.
GlLine* GlMark_Note::lineOf() const
{
    if (isOutsideBars())
        return m_symbol->getLine();
    const GlBarPiece* piece = pieceOf();
    return piece ? piece->line : nullptr;
}

int GlMark_Note::pieceX() const
{
    if (isOutsideBars())
        return 0;
    const GlBarPiece* piece = pieceOf();
    return piece ? piece->x : 0;
}

// ---- geometry ----

void GlMark_Note::computeBounds()
{
    const int s = metrics().staffSpace;
    const int h = noteHeadWidth(s);
    m_left = -h;
    m_right = h;
    if (m_word && m_word->kind() == eDNote) {
        const int column = m_word->column();
        if (m_word->row() == 7 && column <= 4) {
            m_top = -s;
            m_bottom = s;
        } else if (column == 0) {
            m_top = -(s / 2);
            m_bottom = s / 2;
        } else if (m_stemKind % 2 != 0) {
            m_top = -(s / 2);
            m_bottom = 4 * s;
        } else {
            m_top = -4 * s;
            m_bottom = s / 2;
        }
    } else if (m_word && m_word->kind() == eDRest && m_word->column() <= 8) {
        const int column = m_word->column();
        if (column <= 1) {
            m_top = -s;
            m_bottom = 0;
        } else if (column == 2 || column == 8) {
            m_top = -2 * s;
            m_bottom = 2 * s;
        } else if (column <= 4) {
            m_top = -3 * s;
            m_bottom = 3 * s;
        } else {
            m_top = -4 * s;
            m_bottom = 4 * s;
        }
    }
    if (!m_next)
        return;
    // The next note first takes in the notes after it, so one merge here covers the rest of the
    // chord.
    m_next->computeBounds();
    // The chord note's rectangle is taken into this head's frame.
    int dx = 0;
    // With this head at y 16 and the next at 32, dy is 16, and a bottom of 4 there becomes 20
    // here. If either head is missing the rectangles are merged unshifted.
    int dy = 0;
    if (headString() && m_next->headString()) {
        dx = m_next->headX() - headX();
        dy = m_next->headY() - headY();
    }
    m_left = std::min(m_left, m_next->m_left + dx);
    m_top = std::min(m_top, m_next->m_top + dy);
    m_right = std::max(m_right, m_next->m_right + dx);
    m_bottom = std::max(m_bottom, m_next->m_bottom + dy);
}

// The stem is four staff spaces long, two in the small font, and one more for columns 6 and 7. A
// chord reaching out on the stem's side lengthens it by half a space per step of m_chordSpan: s =
// 8, head at 16, column 6, stem up and span 3 end it at 16 - 32 - 8 - 12 = -36.
void GlMark_Note::layoutStem()
{
    const int s = metrics().staffSpace;
    const int y = headString() ? headY() : 0;
    const int column = m_word ? m_word->column() : 0;
    const bool longFlag = column == 6 || column == 7;
    const int length = headFontKind() == kSmallMusicFontKind ? 2 * s : 4 * s;
    if (!isStemUp()) {
        m_stemEndY = y + length + (longFlag ? s : 0);
        if (m_chordSpan < 0)
            m_stemEndY += -m_chordSpan * s / 2;
        m_bottom = std::max(m_bottom, m_stemEndY - y);
    } else {
        m_stemEndY = y - length - (longFlag ? s : 0);
        if (m_chordSpan > 0)
            m_stemEndY -= m_chordSpan * s / 2;
        m_top = std::min(m_top, m_stemEndY - y);
    }
}

// Takes a stem end counted from the staff top, turns it into an offset from the head and widens
// the bounds to hold it; they do not shrink.
void GlMark_Note::extendBounds(int stemEndY)
{
    const int offset = stemEndY - (headString() ? headY() : 0);
    m_top = std::min(m_top, offset);
    m_bottom = std::max(m_bottom, offset);
}

// ---- drawing ----

void GlMark_Note::draw(GlLayout& layout)
{
    GlLine* line = lineOf();
    if (!m_word) {
        if (line)
            drawElemsAt(layout, pieceX(), line->lineY());
        return;
    }
    GlM_String* head = headString();
    layout.selectFont(head ? head->getFontKind() : kMusicFontKind);
    if (!line)
        return;
    const int x0 = pieceX();
    const int y0 = staffTopOf(*line);
    if (m_word->kind() == eDMeasureRepeat || !head) {
        drawElemsAt(layout, x0, y0);
        return;
    }
    const int hx = head->pos().x;
    const int hy = head->pos().y;
    const std::string& text = head->getText();
    if (!text.empty()) {
        const char glyph = text[0];
        // The cast matters where char is signed: such a glyph would be negative and the comparison
        // would fail.
        const bool ornament = static_cast<unsigned char>(glyph) >= 0x80;
        if (ornament)
            layout.selectFont(kOrnamentFontKind);
        // The text's first character is the head; the ones after it are flags, which
        // drawStemFlagAndBeams picks.
        layout.drawTextBox(hx + x0, hy + y0, std::string_view(&glyph, 1), false);
        if (ornament)
            layout.selectFont(kMusicFontKind);
    }

    const int kind = m_word->kind();
    const int row = m_word->row();
    const int column = m_word->column();
    // The element after the head of such a rest is placed from the staff, not from the head, so it
    // is drawn here and skipped in the loop below.
    const bool twoPointRest = kind == eDRest && column <= 1;
    if (twoPointRest)
        if (GlM_Elem* rule = elemAt(1))
            rule->drawAt(layout, x0, y0);
    if (kind == eDNote && row == 7 && column >= 2 && column <= 4)
        return;
    if (!(kind == eDNote && (column == 0 || column >= 9)))
        drawStemFlagAndBeams(layout, x0, y0);

    if (kind == eDNote && m_pitchKnown && line->getKind() == GlLine::kMusicLine) {
        const int s = metrics().staffSpace;
        const int h = noteHeadWidth();
        // Ledger lines run from the first position outside the staff to the head: with s = 8, a
        // head at -16 gets lines at -8 and -16, and one at 44 gets a single line at 40.
        for (int y = -s; hy <= -s && y >= hy; y -= s)
            layout.drawLineClamped(hx - h + x0, y + y0, hx + h + x0, y + y0);
        for (int y = 5 * s; hy > 4 * s && y <= hy; y += s)
            layout.drawLineClamped(hx - h + x0, y + y0, hx + h + x0, y + y0);
    }

    int index = 1;
    for (GlM_Elem* elem = head->next(); elem; elem = elem->next(), ++index)
        if (!(twoPointRest && index == 1))
            elem->drawAt(layout, hx + x0, hy + y0);
    if (m_next)
        m_next->draw(layout);
}

// Needs a word and a head string, which draw has checked before it calls.
void GlMark_Note::drawStemFlagAndBeams(GlLayout& layout, int x0, int y0)
{
    const int s = metrics().staffSpace;
    const int h = noteHeadWidth();
    const GlM_String& head = *headString();
    const int hx = head.pos().x;
    const int hy = head.pos().y;
    const bool small = head.getFontKind() == kSmallMusicFontKind;
    const bool up = isStemUp();
    const int side = small ? h / 4 : h / 2;
    // Takes the head's sideways shift back out, so a displaced head keeps the chord's common stem:
    // hx 30, h 10 and shift 1 give base 20, with the stem at 25 going up or 15 going down.
    const int base = hx - m_stemShift * h + x0;
    const int stemX = up ? base + side : base - h / 2;

    if (m_stemDrawn && m_word->kind() == eDNote) {
        int from = hy;
        // The stem starts at the chord's far head: notes below the head for a stem going up, notes
        // above it for one going down.
        if (up && m_chordSpan < 0)
            from += -m_chordSpan * s / 2;
        if (!up && m_chordSpan > 0)
            from -= m_chordSpan * s / 2;
        layout.drawLineClamped(stemX, from + y0, stemX, m_stemEndY + y0);
    }

    const std::string& text = head.getText();
    // Character 1 is the flag for a stem going up and character 2 the one for a stem going down. A
    // shorter text has no flag, and neither does a beamed note.
    const std::size_t flagIndex = up ? 1 : 2;
    if (m_beamCount == 0 && text.size() > flagIndex) {
        int x = up ? stemX + side : base;
        int dy = 0;
        const bool column7 = m_word->column() == 7;
        if (column7) {
            layout.selectFont(small ? kSmallOrnamentFontKind : kOrnamentFontKind);
            if (!up) {
                x += small ? h / 2 : static_cast<int>(h * 1.6);
                dy = small ? s / 4 : s / 2;
            }
        }
        layout.drawTextBox(x, m_stemEndY + dy + y0, std::string_view(&text[flagIndex], 1), false);
        if (column7)
            layout.selectFont(head.getFontKind());
    }

    // The first note of a beam draws the bands for the whole group, stacking them from the stem
    // ends towards the heads. m_lastStemX lacks the piece offset that stemX already has, so x0 is
    // added to it.
    if (m_beamIndex == 1 && m_lastStemX != kUnset) {
        const int step = up ? s : -s;
        const int w = up ? side : -side;
        const int count = beamCount();
        for (int i = 0; i < count; ++i)
            layout.drawBand(stemX, m_stemEndY + i * step + y0, m_lastStemX + w + x0, m_lastStemEndY + i * step + y0);
    }
}

int GlMark_Note::beamCount() const
{
    const int column = m_word ? m_word->column() : 0;
    // Other columns give their beams directly: column 3 has one, column 5 three.
    if (column != 8)
        return column - 2;
    // A column-8 note takes its beams from the next real note of its part-measure.
    const Symbol* symbol = m_symbol ? m_symbol->findSymbol() : nullptr;
    const Score* score = CurrentScore::score();
    const ScPart* part = symbol && score ? score->getPart(symbol->m_id.getMeasureNo(), symbol->m_id.getPartIndex())
                                         : nullptr;
    if (!part)
        return kMostBeams;
    // If the symbol is not found and its index is -1, i starts at 0 and the test i > 0 ends the
    // search at once.
    for (int i = part->indexOf(symbol) + 1; i > 0 && i < part->getSymbolCount(); ++i) {
        const DiWord* word = part->getSymbol(i)->m_word;
        if (word && word->kind() == eDNote && word->column() <= 7 && word->row() <= 6)
            return word->column() - 2;
    }
    return kMostBeams;
}

std::string GlMark_Note::dump() const
{
    static constexpr const char* kStemTexts[] = {"旗が上", "旗が下", "部分けで旗が上",
                                                  "部分けで旗が下", "連桁で旗が上", "連桁で旗が下"};
    std::string text = GlMark::dump();
    // A stem kind outside the table is left out rather than read past its end.
    if (m_stemKind >= 0 && m_stemKind < 6)
        text += std::string(kStemTexts[m_stemKind]) + "\n";
    if (m_beam_prev_note)
        text += "GlMark_Note::m_beam_prev_note\n";
    if (m_next)
        text += "GlMark_Note::m_next\n" + m_next->dump();
    return text;
}
