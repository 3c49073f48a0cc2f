// The own marks of a music line: its five staff lines, its clef, the key
// signature in force where it starts, the opening time signature, and the
// line that joins the staves of the parts (with the print's brackets and
// braces).

#include "layout/marks/GlMarkGrid.h"

#include "layout/LayoutStrings.h"
#include "layout/draw/LayoutMetrics.h"
#include "layout/marks/GlMark_Staff.h"
#include "layout/page/GlLayout.h"
#include "layout/page/GlLine.h"

#include "layout/marks/StaffGeometry.h"
#include "layout/print/FineLayout.h"

#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/score/CurrentScore.h"
#include "model/score/PartKind.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "model/score/SharedUtilities.h"

#include <algorithm>
#include <new>

namespace {

// Makes an empty mark in the thread's pool and points it at its line; the caller fills it and
// appends it to the line's marks. It throws std::bad_alloc when memory runs out, which
// buildStaffMarks and addConnection catch.
std::shared_ptr<GlMark_Staff> lineMark(GlL_Music& line)
{
    auto mark = makePooledMark<GlMark_Staff>();
    mark->m_line = &line;
    return mark;
}

// The indent of a line that is not the first of its part.
int indentOf(const GlL_Music& line)
{
    // The staff lines' left end, the clef and the key signature add this same value, so they move
    // together.
    return line.isFirstLineOfPart() ? 0 : 5 * metrics().staffSpace;
}

// Where a printed staff ends: at the print line's end, or, on a line that
// does not fill it (the last one, whose measures keep their widths), at the
// line's last bar line.
int printedStaffEnd(GlLayout& layout, const GlL_Music& line)
{
    // x counts from the right edge of the left area, so that area lies at negative x: a left area
    // of 100 and a print line width of 1000 end the line at 900.
    const int lineEnd = -layout.getLeftAreaWidth() + layout.getPrintLineWidth();
    const Score* score = CurrentScore::score();
    if (!score || line.firstMeasure() < 0 || line.lastMeasure() < line.firstMeasure())
        return lineEnd;
    int measures = 0;
    for (int m = line.firstMeasure(); m <= line.lastMeasure() && m < score->getMeasureCount(); ++m)
        measures += score->getMeasure(m).getFixedCellWidth();
    // The cell widths add up from x 0, so the sum compares directly with lineEnd. With lineEnd
    // 900, a sum of 600 ends the staff at 600, a sum of 1200 at 900, and a sum of 0 falls back to
    // 900.
    return measures > 0 ? std::min(lineEnd, measures) : lineEnd;
}

void addStaffLines(GlLayout& layout, GlL_Music& line)
{
    const LayoutMetrics& m = metrics();
    const int s = m.staffSpace;
    const int left = layout.getLeftAreaWidth();
    // At least 1, because the next line divides by it.
    const int perLine = std::max(1, layout.getCellsPerLine());
    // Rounds to whole rows of cells and leaves more than one row to spare: 4 cells per line and a
    // longest line of 10 give 4 * (2 + 2) = 16 cells.
    const int cells = perLine * (layout.getLongestLineExtended() / perLine + 2);
    const int x0 = -left + indentOf(line);
    const int x1 = layout.isStaffPrintMode() ? printedStaffEnd(layout, line) : cells * m.cellPitch;
    auto mark = lineMark(line);
    // y 0 is the top staff line and 4 * s the bottom one; the other marks of the line are placed
    // in the same frame.
    for (int i = 0; i < 5; ++i)
        mark->addElem(std::make_unique<GlM_Line>(x0, i * s, x1, i * s));
    line.marks().append(std::move(mark));
}

void addClef(GlLayout& layout, GlL_Music& line)
{
    int clef = line.getClef();
    // An out-of-range clef is written back to the line as 0, so that addKeySignature, which reads
    // the clef from the line afterwards, works with the same value as the glyph drawn here.
    if (clef > 16 || clef < 0) {
        clef = 0;
        line.setClef(0);
    }
    const DiWord* entry = SymbolDictionary::instance().getEntry(eDClef, 0, clef);
    auto mark = lineMark(line);
    if (entry && !entry->text.empty()) {
        const int s = metrics().staffSpace;
        const int x = 3 * s - layout.getLeftAreaWidth() + indentOf(line);
        int count = 0;
        // The pair is used as the y positions of the clef's two pieces, and count tells whether
        // there is a second one.
        const auto [first, second] = staffSymbolWidth(clef, 4, count);
        const std::string& text = entry->text;
        auto glyph = std::make_unique<GlM_String>(text.size() == 1 ? text : text.substr(0, 1));
        glyph->setPos(x, first);
        mark->addElem(std::move(glyph));
        // Both tests are needed: the clef must have a second position and the dictionary text a
        // second character, or an empty string would be placed.
        if (count > 1 && text.size() > 1) {
            auto rest = std::make_unique<GlM_String>(text.substr(1));
            rest->setPos(x, second);
            mark->addElem(std::move(rest));
        }
    }
    line.marks().append(std::move(mark));
}

// The key signature in force where the line starts, after its clef.
void addKeySignature(Score& score, GlL_Music& line)
{
    // A line without a first measure has no part to ask, and so gets no key signature.
    const ScPart* part = line.firstMeasure() >= 0 ? score.getPart(line.firstMeasure(), line.getPart()) : nullptr;
    if (!part || part->isChanged())
        return;
    const ScPartMode& mode = part->getStartMode();
    const int keyKind = mode.m_key_kind;
    if (keyKind == 2)
        return;
    auto mark = lineMark(line);
    const DiWord* entry = SymbolDictionary::instance().getEntry(eDKey, keyKind, 0);
    const std::string glyph = entry ? entry->text : std::string();
    const int count = std::min<int>(mode.m_key_count, 7);
    // Double sharps follow the sharps' order, double flats the flats'.
    const int flats = keyKind == 1 || keyKind == 4 ? 1 : 0;
    const int s = metrics().staffSpace;
    for (int i = 0; i < count && !glyph.empty(); ++i) {
        // The position comes back without the line's indent, which is added below. s / 2 is the
        // distance between neighbouring staff positions, a line and the space next to it.
        const gdi::Point at = keySignatureAccidentalPos(flats, 0, line.getClef(), i, s / 2, count);
        auto accidental = std::make_unique<GlM_String>(glyph);
        accidental->setPos(at.x + indentOf(line), at.y);
        mark->addElem(std::move(accidental));
    }
    line.marks().append(std::move(mark));
}

// The score's time signature at the start of the first line of a part.
void addTimeSignature(Score& score, GlLayout& layout, GlL_Music& line)
{
    // In print the signature goes on a part's first line; otherwise on a line that has no earlier
    // line of its kind.
    if (layout.isStaffPrintMode() ? !line.isFirstLineOfPart() : layout.prevLineOfKind(line) != nullptr)
        return;
    const DiWord* entry = score.findTimeSignature();
    if (!entry)
        return;
    const int s = metrics().staffSpace;
    const int x = -2 * s;
    auto mark = lineMark(line);
    // A text of two or more columns is split and stacked at s and 3 * s, the middles of the
    // staff's upper and lower halves; a single sign sits on the middle line at 2 * s.
    if (entry->column() >= 2) {
        const auto [upper, lower] = GlMarkBuilder::timeSignatureHalves(entry->text);
        auto numerator = std::make_unique<GlM_String>(upper);
        numerator->setPos(x, s);
        mark->addElem(std::move(numerator));
        auto denominator = std::make_unique<GlM_String>(lower);
        denominator->setPos(x, 3 * s);
        mark->addElem(std::move(denominator));
    } else {
        auto whole = std::make_unique<GlM_String>(entry->text);
        whole->setPos(x, 2 * s);
        mark->addElem(std::move(whole));
    }
    line.marks().append(std::move(mark));
}

// A part without a type counts as not shown, as do lyric and chord name parts and those whose
// staff print is 0.
bool isShownMusicPart(const Score& score, int part)
{
    const ScPartType* type = score.getPartType(part);
    return type && type->m_staffPrint != 0 && !isLyricOrChordNameKind(type->m_kind);
}

// The print's brackets and braces beside the joining line.
void addBraces(const FineLayout& fine, int left, GlMark& mark)
{
    const int s = metrics().staffSpace;
    // The bracket and brace glyphs of the music font.
    constexpr char kBracketBottom = static_cast<char>(181);
    constexpr char kBracketTop = static_cast<char>(182);
    constexpr char kBraceUpper = static_cast<char>(183);
    constexpr char kBraceLower = static_cast<char>(184);
    for (const Brace& brace : fine.braces()) {
        if (brace.kind == Brace::kBrace) {
            // Each half is placed a quarter of the span in from its end: top 0 and bottom 160 give
            // d = 160, halves made with 80 and 20, and y positions 40 and 120.
            const int d = brace.bottom - brace.top;
            auto upper = std::make_unique<GlM_String>(kBraceUpper, d / 2, d / 8);
            upper->setPos(-left - s / 2, brace.top + d / 4);
            mark.addElem(std::move(upper));
            auto lower = std::make_unique<GlM_String>(kBraceLower, d / 2, d / 8);
            lower->setPos(-left - s / 2, brace.bottom - d / 4);
            mark.addElem(std::move(lower));
        } else {
            // Any kind other than kBrace is drawn as a bracket: a glyph at each end and a thick
            // bar between them, further left than the glyphs.
            auto top = std::make_unique<GlM_String>(kBracketTop, GlM_String::kMusicFontKind);
            top->setPos(-left - s / 4, brace.top);
            mark.addElem(std::move(top));
            auto bottom = std::make_unique<GlM_String>(kBracketBottom, GlM_String::kMusicFontKind);
            bottom->setPos(-left - s / 4, brace.bottom);
            mark.addElem(std::move(bottom));
            mark.addElem(std::make_unique<GlM_Line>(-left - s, brace.top, -left - s, brace.bottom, GlM_Line::kThickBar));
        }
    }
}

} // namespace

// Returns 1, or 0 after a reported allocation failure; marks appended before the failure stay on
// the line. The clef has to come before the key signature, because it may correct the line's clef.
int GlMarkGrid::buildStaffMarks(GlLayout& layout, GlL_Music& line, Score& score)
{
    try {
        addStaffLines(layout, line);
        addClef(layout, line);
        addKeySignature(score, line);
        const GlSymbol* first = line.getSymbol(0);
        if (first && first->getId().getMeasureNo() == 0)
            addTimeSignature(score, layout, line);
    } catch (const std::bad_alloc&) {
        layout_strings::showMemoryLack();
        return 0;
    }
    return 1;
}

// Fewer than two shown music parts leave nothing to join. In print the joining line hangs on the
// first staff part's line and a new mark is made on each call; otherwise it hangs on the first
// line of the first music part and is reused.
void GlMarkGrid::addConnection(GlLayout& layout, GlL_Music& line)
{
    const Score* score = CurrentScore::score();
    if (!score)
        return;
    int shown = 0;
    for (int p = 0; p < score->getPartCount(); ++p)
        shown += isShownMusicPart(*score, p) ? 1 : 0;
    if (shown < 2)
        return;
    const LayoutMetrics& m = metrics();
    const int s = m.staffSpace;
    const int left = layout.getLeftAreaWidth();
    try {
        if (layout.isStaffPrintMode()) {
            const FineLayout* fine = layout.getFineLayout();
            if (!fine || line.getPart() != fine->firstStaffPart())
                return;
            auto mark = lineMark(line);
            mark->addElem(std::make_unique<GlM_Line>(-left, 0, -left, fine->lastStaffBottom()));
            addBraces(*fine, left, *mark);
            line.marks().append(std::move(mark));
            return;
        }
        if (!line.isFirstLineOfPart() || line.getPart() != score->getFirstMusicPart() || score->getPartCount() < 2)
            return;
        // A line kept from the layout before keeps its mark where it stands
        // among the line's marks; its reach follows the line's new place.
        std::shared_ptr<GlMark_Staff> mark = line.connection();
        const bool kept = mark != nullptr;
        if (kept)
            mark->clearElems();
        else
            mark = lineMark(line);
        if (const GlL_Music* last = line.findLastPartLine()) {
            // The reach is measured from this line's own position: lines at y 100 and 400 with s =
            // 8 give 400 + 32 - 100 = 332, less the chord row when the score has a chord part.
            int e = last->lineY() + 4 * s - line.lineY();
            if (score->hasChordPart())
                e -= m.chordRow;
            mark->addElem(std::make_unique<GlM_Line>(-left, 0, -left, e));
        }
        if (!kept) {
            // The line takes its copy of the pointer before the move empties it. A kept mark is
            // already among the line's marks, so appending it again would list it twice.
            line.setConnection(mark);
            line.marks().append(std::move(mark));
        }
    } catch (const std::bad_alloc&) {
        layout_strings::showMemoryLack();
    }
}
