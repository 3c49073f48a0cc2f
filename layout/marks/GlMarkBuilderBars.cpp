// Bar lines, repeats, voltas, jumps and measure repeats.

#include "layout/marks/GlMarkBuilder.h"
#include "layout/marks/GlMarkBuilderWalk.h"

#include "layout/LayoutStrings.h"
#include "layout/draw/LayoutMetrics.h"
#include "layout/marks/GlMark_Attr.h"
#include "layout/marks/GlMark_Note.h"
#include "layout/marks/GlMark_Staff.h"
#include "layout/page/GlBlock.h"
#include "layout/page/GlLayout.h"
#include "layout/page/GlLine.h"
#include "layout/print/FineLayout.h"

#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"

#include <cstdio>
#include <new>
#include <string>

namespace {

const DiWord* dotEntry()
{
    return SymbolDictionary::instance().getEntry(eDDot, 0, 0);
}

// The line starts on the top staff line (y 0) and runs down by height, so 4 * staffSpace spans one
// staff.
void addVertical(GlMark& mark, int x, int height, int style = GlM_Line::kPlain)
{
    mark.addElem(std::make_unique<GlM_Line>(x, 0, x, height, style));
}

void addText(GlMark& mark, const std::string& text, int x, int y, int fontKind = GlM_String::kMusicFontKind)
{
    auto string = std::make_unique<GlM_String>(text, fontKind);
    string->setPos(x, y);
    mark.addElem(std::move(string));
}

// Formats with a single conversion may be used too, because snprintf ignores the surplus b.
// Results longer than 63 characters are cut.
std::string formatted(const char* format, int a, int b = 0)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

// Checks the line's kind before the downcast and answers null for a symbol outside a music line,
// so m_line of a bar mark can be null.
GlL_Music* musicLineOf(GlSymbol& placed)
{
    GlLine* line = placed.getLine();
    return line && line->getKind() == GlLine::kMusicLine ? static_cast<GlL_Music*>(line) : nullptr;
}

} // namespace

// Adds up the print widths from the line's first measure through this one, which gives the right
// edge of the measure. With a line starting at measure 4, this being measure 6 and widths 100, 120
// and 90, x is 310. Without a music line or a valid first measure, only this measure's own width
// counts.
int GlMarkBuilder::printBarX(const GlSymbol& placed) const
{
    const GlL_Music* line = placed.getLine() && placed.getLine()->getKind() == GlLine::kMusicLine
                                ? static_cast<const GlL_Music*>(placed.getLine())
                                : nullptr;
    const int from = line && line->firstMeasure() >= 0 ? line->firstMeasure() : m_measure;
    int x = 0;
    for (int m = from; m <= m_measure; ++m)
        x += printWidth(m);
    return x;
}

// Parts with m_staffPrint 0 are ignored, while a printed part that is absent from the measure
// counts as having no bar line. With no printed part at all the answer is true.
bool GlMarkBuilder::everyPrintedPartHasBarLine() const
{
    Score* sc = score();
    if (!sc)
        return false;
    for (int p = 0; p < sc->getPartCount(); ++p) {
        const ScPartType* type = sc->getPartType(p);
        if (!type || type->m_staffPrint == 0)
            continue;
        const ScPart* part = sc->getPart(m_measure, p);
        if (!part || !part->hasBarLine())
            return false;
    }
    return true;
}

int GlMarkBuilder::singleBar(GlSymbol& placed)
{
    // Answering 1 without drawing counts as success; 0 would end the symbol's dispatch.
    if (partKind() == 5 || partKind() == 6)
        return 1;
    const LayoutMetrics& m = metrics();
    int height = 4 * m.staffSpace;
    const FineLayout* fine = m_layout && m_layout->isStaffPrintMode() ? m_layout->getFineLayout() : nullptr;
    // If one printed part has no bar line here, a common line would cross its staff, so each part
    // then keeps its own line of four spaces.
    if (fine && everyPrintedPartHasBarLine()) {
        // The print draws one bar line through the whole system, from its first staff.
        if (!fine->isFirstStaffPart(m_part))
            return 1;
        if (fine->printedPartCount() > 1)
            height = fine->lastStaffBottom();
    }
    // A staff mark the symbol already has is reused, so a repeated call moves its line instead of
    // adding a second one.
    GlMark* mark = placed.getMark();
    if (!mark || mark->getKind() != eStaff)
        mark = makeOwnMark(placed.getEntry(), placed);
    if (!mark)
        return 0;
    const bool print = m_layout && m_layout->isStaffPrintMode();
    // Outside the staff print the line stands in the middle of the symbol's braille cell: start 5
    // with a cell pitch of 10 gives x 55.
    const int x = print ? printBarX(placed) : placed.getStart() * m.cellPitch + m.cellPitch / 2;
    try {
        if (GlM_Elem* first = mark->firstElem())
            static_cast<GlM_Line*>(first)->setPoints(x, 0, x, height);
        else
            addVertical(*mark, x, height);
    } catch (const std::bad_alloc&) {
        layout_strings::showMemoryLack();
        return 0;
    }
    static_cast<GlMark_Staff&>(*mark).m_line = musicLineOf(placed);
    attachToBar(placed.markPtr());
    return 1;
}

// Unlike singleBar, this makes a new mark on each call that draws. In the staff print the first
// staff part draws down to the bottom of the last staff, and other parts draw only if the first
// one does not end the measure with a double bar.
int GlMarkBuilder::doubleBar(Symbol& symbol, GlSymbol& placed)
{
    if (partKind() == 5 || partKind() == 6)
        return 1;
    const LayoutMetrics& m = metrics();
    const int s = m.staffSpace;
    int height = 4 * s;
    if (const FineLayout* fine = m_layout && m_layout->isStaffPrintMode() ? m_layout->getFineLayout() : nullptr) {
        if (fine->isFirstStaffPart(m_part)) {
            height = fine->lastStaffBottom();
        } else {
            // The first staff's double bar runs through the whole system.
            const ScPart* shown = score() ? score()->getPart(m_measure, fine->firstStaffPart()) : nullptr;
            const Symbol* last = shown ? shown->findLastBarLine() : nullptr;
            if (last && last->kind() == eDEndLine)
                return 1;
        }
    }
    std::shared_ptr<GlMark> mark = makeMark(placed.getEntry(), &placed);
    if (!mark)
        return 0;
    // The last cell of the symbol sets the x: start 5, length 3 and pitch 10 give (5 + 3 - 1) * 10
    // + 5 = 75.
    const int x = m_layout && m_layout->isStaffPrintMode()
                      ? printBarX(placed)
                      : (placed.getStart() + placed.brailleLength() - 1) * m.cellPitch + m.cellPitch / 2;
    try {
        // The left line is half a space before x, so x itself is the right line; column 1 gives
        // that one the bar style.
        addVertical(*mark, x - s / 2, height);
        addVertical(*mark, x, height, symbol.column() == 1 ? GlM_Line::kBar : GlM_Line::kPlain);
    } catch (const std::bad_alloc&) {
        layout_strings::showMemoryLack();
        return 0;
    }
    static_cast<GlMark_Staff&>(*mark).m_line = musicLineOf(placed);
    attachToBar(mark);
    return 1;
}

// Only creates the mark and queues it as pending, since its x depends on the note it precedes.
// placeRepeatStartOrVolta adds the geometry later.
int GlMarkBuilder::repeatStartOrVolta(Symbol& symbol, GlSymbol& placed)
{
    std::shared_ptr<GlMark> mark;
    if (!appendPending(placed.getEntry(), &placed, &mark))
        return 0;
    // The text must be the mark's first element, because placeRepeatStartOrVolta casts firstElem()
    // to a string and moves it. Its position here is provisional.
    if (symbol.column() != 0) {
        try {
            addText(*mark, placed.getEntry()->text, 0, 0);
        } catch (const std::bad_alloc&) {
            layout_strings::showMemoryLack();
            return 0;
        }
    }
    return 1;
}

int GlMarkBuilder::placeRepeatStartOrVolta(GlMark& mark)
{
    const LayoutMetrics& m = metrics();
    const int s = m.staffSpace;
    const int column = mark.m_word ? mark.m_word->column() : 0;
    GlMark_Note* current = currentNoteMark();
    // A volta needs a current note and fails without one; a repeat start (column 0) goes on and
    // stores a null m_note.
    if (column != 0 && !current)
        return 0;
    const int a = leadingX(eDJumpStart, mark);
    try {
        if (column != 0) {
            // Each further column shifts the text by two spaces: with a = 100 and s = 8, column 1
            // stands at 100 and column 2 at 116.
            if (GlM_Elem* text = mark.firstElem())
                static_cast<GlM_String*>(text)->setPos(a + 2 * s * (column - 1), -s);
            // Negative y lies above the staff: the hook runs from three spaces to one space above
            // it, and the bracket extends three cells to the right from its top.
            mark.addElem(std::make_unique<GlM_Line>(a - s, -3 * s, a - s, -s));
            mark.addElem(std::make_unique<GlM_Line>(a - s, -3 * s, a - s + 3 * m.cellPitch, -3 * s));
        } else {
            // From left to right come bar, thin line and dots. With a = 100 and s = 8 they stand
            // at x 98, 104 and 108, the dots at y 12 and 20, in the two middle spaces of the
            // staff.
            addVertical(mark, a - s / 4, 4 * s, GlM_Line::kBar);
            addVertical(mark, a + s / 2, 4 * s);
            const DiWord* dot = dotEntry();
            const std::string text = dot ? dot->text : std::string();
            addText(mark, text, a + s, 3 * s / 2);
            addText(mark, text, a + s, 5 * s / 2);
        }
    } catch (const std::bad_alloc&) {
        layout_strings::showMemoryLack();
        return 0;
    }
    static_cast<GlMark_Attr&>(mark).m_note = current;
    return 1;
}

// Has three outcomes: without a current note the mark stays linked but empty, after a rest that
// closes the measure it is placed at once, and otherwise it waits in the pending list.
int GlMarkBuilder::repeatEnd(Symbol& /*symbol*/, GlSymbol& placed)
{
    std::shared_ptr<GlMark> mark = makeMark(placed.getEntry(), &placed);
    if (!mark)
        return 0;
    const GlMark_Note* current = currentNoteMark();
    if (!current)
        return 1;
    // A rest starting at 720 with duration 240 closes a measure whose end step is 960. The end
    // step is rounded because the rest's steps are whole numbers, and a rest without a start step
    // never qualifies.
    const bool restAtEnd = current->m_word && current->m_word->kind() == eDRest && current->m_startStep != kUnset
                        && current->m_startStep + current->m_duration == static_cast<int>(m_endStep + 0.5);
    if (restAtEnd)
        return placeRepeatEnd(*mark);
    m_pending.push_back(std::move(mark));
    return 1;
}

int GlMarkBuilder::placeRepeatEnd(GlMark& mark)
{
    const int s = metrics().staffSpace;
    const int a = leadingX(eDJumpEnd, mark);
    try {
        const DiWord* dot = dotEntry();
        const std::string text = dot ? dot->text : std::string();
        // Mirrors the repeat start, with the dots first and the bar line outermost: for a = 100
        // and s = 8, x is 100, 104 and 108.
        addText(mark, text, a, 3 * s / 2);
        addText(mark, text, a, 5 * s / 2);
        addVertical(mark, a + s / 2, 4 * s);
        addVertical(mark, a + s, 4 * s, GlM_Line::kBar);
    } catch (const std::bad_alloc&) {
        layout_strings::showMemoryLack();
        return 0;
    }
    static_cast<GlMark_Attr&>(mark).m_note = currentNoteMark();
    return 1;
}

int GlMarkBuilder::jump(Symbol& symbol, GlSymbol& placed)
{
    std::shared_ptr<GlMark> made = makeMark(placed.getEntry(), &placed);
    if (!made || made->getKind() != eJump)
        return 0;
    auto& mark = static_cast<GlMark_Jump&>(*made);
    const int column = symbol.column();
    const ScPart* measurePart = partMeasure();
    if (column == 7 && measurePart && measurePart->getPrevNoteOrRest(symbol.m_id)) {
        // The jump belongs to the measure's closing bar line.
        mark.m_anchor = nullptr;
    } else {
        // Finds the nearest earlier single or double bar line among the part's placed symbols and
        // anchors the jump to its mark. If there is none, column 7 keeps the anchor it was made
        // with, while other columns fail.
        GlSymbol* bar = nullptr;
        walkBack(placed, [&](GlSymbol& other) {
            if (other.getKind() == eDBarLine || other.getKind() == eDEndLine) {
                bar = &other;
                return true;
            }
            return false;
        });
        if (bar)
            mark.m_anchor = bar->getMark();
        else if (column != 7)
            return 0;
    }
    try {
        addText(mark, placed.getEntry()->text, 0, 0);
        if (column == 5)
            addText(mark, "Coda", 0, 0, 12);
    } catch (const std::bad_alloc&) {
        layout_strings::showMemoryLack();
        return 0;
    }
    return 1;
}

// Gives the repeat sign a note mark covering the whole measure, so that it acts as the current
// note for pending signs. Symbols other than row 2, columns 0 to 2, get no mark of their own once
// a head exists; they become friends of that head.
int GlMarkBuilder::measureRepeat(Symbol& symbol, GlSymbol& placed)
{
    const int row = symbol.row();
    const int column = symbol.column();
    const bool always = row == 2 && column < 3;
    if (!always && m_measureRepeatHead) {
        placed.setFriend(m_measureRepeatHead);
        return 1;
    }
    std::shared_ptr<GlMark> made = makeMark(placed.getEntry(), &placed);
    if (!made || made->getKind() != eNote)
        return 0;
    m_measureRepeatHead = &placed;
    auto& mark = static_cast<GlMark_Note&>(*made);
    // Without this check a second call for the same symbol would make the previous note equal to
    // the current one. The current note must be set before processPending, as the placing methods
    // read it.
    if (m_currentNote != &placed) {
        m_previousNote = m_currentNote;
        m_currentNote = &placed;
    }
    if (!processPending())
        return 0;
    const DiWord* entry = always ? placed.getEntry() : SymbolDictionary::instance().getEntry(eDMeasureRepeat, 2, 0);
    mark.m_startStep = 0;
    // The length counts from the earliest start, which is 0 or less: an end step of 960 and a
    // start of -240 give 1200.
    mark.m_duration = static_cast<int>(m_endStep - minStartStep() + 0.5);
    const int s = metrics().staffSpace;
    const ScPart* measurePart = partMeasure();
    int middle = measurePart && measurePart->hasBarLine() ? width(XEnd) / 2 : 0;
    const int key1 = symbol.getVoiceKey1();
    // The voice key sets the height. With s = 8, key 2 gives y 16 when the voice order is nonzero
    // and 24 when it is 0.
    int y = voiceOrder() != 0 ? s * (2 * key1 - 2) : s * (7 - 2 * key1);
    // With flag bit 2 or 4 set, the sign is centred by the first measure from here on that has a
    // bar line, and put on the middle staff line. If no such measure follows, the values above
    // stand.
    if (measurePart && (measurePart->getFlags() & 6U) != 0) {
        Score* sc = score();
        for (int m = m_measure; sc && m < sc->getMeasureCount(); ++m) {
            const ScPart* later = sc->getPart(m, m_part);
            if (later && later->hasBarLine()) {
                // The measure that closes the repeat gives the width.
                const GlMarkBuilder* closing = m == m_measure ? this : itemAt(m, m_part);
                middle = closing ? closing->width(XEnd) / 2 : 0;
                y = 2 * s;
                break;
            }
        }
    }
    try {
        // The sign has to be added before the texts, because type 3 in measureRepeatTexts clears
        // it and draws a replacement.
        addText(mark, entry ? entry->text : std::string(), middle, y);
        measureRepeatTexts(mark, middle);
    } catch (const std::bad_alloc&) {
        layout_strings::showMemoryLack();
        return 0;
    }
    const int piece = m_bar ? m_bar->drawnPieceIndex() : kUnset;
    // Every note mark chained through m_next gets the same drawn bar piece, or kUnset when there
    // is no bar.
    for (GlMark_Note* member = &mark; member; member = member->m_next.get())
        member->m_pieceIndex = piece;
    attachToBar(made);
    return 1;
}

void GlMarkBuilder::measureRepeatTexts(GlMark& mark, int a)
{
    const ScPart* measurePart = partMeasure();
    if (!measurePart)
        return;
    const std::uint32_t flags = measurePart->getFlags();
    // Bit 2 without bit 4 suppresses the text; flags 0, 4 and 6 let it through.
    if ((flags & 2U) != 0 && (flags & 4U) == 0)
        return;
    int type = 0;
    int n = 0;
    int m = 0;
    measurePart->getMeasureRepeat(type, n, m);
    if (n == 0 && m == 0)
        return;
    const int s = metrics().staffSpace;
    constexpr int kTextFont = 10;
    switch (type) {
    case 0:
        // Equal counts are shortened: 2 and 2 give "2Mes.Back&Play", while 4 and 2 give
        // "4Mes.Back-2Mes.Play".
        addText(mark, n == m ? formatted("%dMes.Back&Play", n) : formatted("%dMes.Back-%dMes.Play", n, m), a, -s, kTextFont);
        break;
    case 1:
        addText(mark, n == m ? formatted("%dthMes.Play", n) : formatted("%dth-%dthMes.Play", n, m), a, -s, kTextFont);
        break;
    case 2:
        addText(mark, formatted("%dtimes", n), a, -s, kTextFont);
        break;
    case 3: {
        // This type replaces the sign already added with a thick horizontal line, an upright tick
        // at each end and the count above.
        mark.clearElems();
        // As a is half the width, the line covers the middle two thirds: a = 90 gives 30 to 150
        // out of 180.
        const int third = a / 3;
        mark.addElem(std::make_unique<GlM_Line>(third, 2 * s, a + 2 * third, 2 * s, GlM_Line::kThick));
        mark.addElem(std::make_unique<GlM_Line>(third, 2 * s - s / 2, third, 2 * s + s / 2));
        mark.addElem(std::make_unique<GlM_Line>(a + 2 * third, 2 * s - s / 2, a + 2 * third, 2 * s + s / 2));
        const std::string digits = formatted("%d", n);
        const int count = static_cast<int>(digits.size());
        for (int k = 0; k < count; ++k) {
            // The digit glyphs of the music font lie three codes below the digits.
            const char glyph = static_cast<char>(digits[static_cast<std::size_t>(k)] - 3);
            // Digits stand two spaces apart and centred on a: for two digits with a = 90 and s =
            // 8, x is 82 and 98.
            addText(mark, std::string(1, glyph), a - (count - 1 - 2 * k) * s, 0);
        }
        break;
    }
    default:
        break;
    }
}
