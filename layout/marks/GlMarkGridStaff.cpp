// The own marks of a music line: its five staff lines, its clef, its key
// signature, the opening time signature and the line that connects the
// staves of a system.

#include "layout/marks/GlMarkGrid.h"

#include "layout/LayoutStrings.h"
#include "layout/draw/LayoutMetrics.h"
#include "layout/marks/GlMark_Staff.h"
#include "layout/marks/StaffGeometry.h"
#include "layout/page/GlLayout.h"
#include "layout/page/GlLine.h"
#include "layout/print/FineLayout.h"

#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/score/CurrentScore.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "model/score/SharedUtilities.h"

#include <new>

namespace {

std::shared_ptr<GlMark_Staff> lineMark(GlL_Music& line)
{
    auto mark = std::make_shared<GlMark_Staff>();
    mark->m_line = &line;
    return mark;
}

void addStaffLines(GlLayout& layout, GlL_Music& line)
{
    const LayoutMetrics& m = metrics();
    const int s = m.staffSpace;
    const int perLine = std::max(1, layout.getCellsPerLine());
    const int cells = perLine * (layout.getLongestLineExtended() / perLine + 2);
    const int left = layout.getLeftAreaWidth();
    const int x0 = -left + (line.isFirstLineOfPart() ? 0 : 5 * s);
    // A printed staff runs across the print line; on the screen across the braille.
    const int x1 = layout.isStaffPrintMode() ? -left + layout.getPrintLineWidth() : cells * m.cellPitch;
    auto mark = lineMark(line);
    for (int i = 0; i < 5; ++i)
        mark->addElem(std::make_unique<GlM_Line>(x0, i * s, x1, i * s));
    line.marks().append(std::move(mark));
}

void addClef(const GlLayout& layout, GlL_Music& line)
{
    int clef = line.getClef();
    if (clef > 16 || clef < 0) {
        clef = 0;
        line.setClef(0);
    }
    const DiWord* entry = SymbolDictionary::instance().getEntry(eDClef, 0, clef);
    auto mark = lineMark(line);
    if (entry && !entry->text.empty()) {
        const int s = metrics().staffSpace;
        const int x = 3 * s - layout.getLeftAreaWidth() + (line.isFirstLineOfPart() ? 0 : 5 * s);
        int count = 0;
        const auto [first, second] = staffSymbolWidth(clef, 4, count);
        const std::string& text = entry->text;
        auto glyph = std::make_unique<GlM_String>(text.size() == 1 ? text : text.substr(0, 1));
        glyph->setPos(x, first);
        mark->addElem(std::move(glyph));
        if (count > 1 && text.size() > 1) {
            auto rest = std::make_unique<GlM_String>(text.substr(1));
            rest->setPos(x, second);
            mark->addElem(std::move(rest));
        }
    }
    line.marks().append(std::move(mark));
}

constexpr int kNoKey = 2;
constexpr char kTimeFiller = static_cast<char>(0xC8);
constexpr char kBraceTop = static_cast<char>(183);
constexpr char kBraceBottom = static_cast<char>(184);
constexpr char kBracketTop = static_cast<char>(182);
constexpr char kBracketBottom = static_cast<char>(181);

const ScPart* firstPartMeasure(const Score& score, const GlL_Music& line)
{
    const GlSymbol* first = line.getSymbol(0);
    return first ? score.getPart(first->getMeasureNo(), line.getPart()) : nullptr;
}

void addKeySignature(const GlLayout& /*layout*/, GlL_Music& line, const Score& score)
{
    const ScPart* part = firstPartMeasure(score, line);
    if (!part || part->isChanged() || part->getStartMode().m_key_kind == kNoKey)
        return;
    const int keyKind = part->getStartMode().m_key_kind;
    const int count = part->getStartMode().m_key_count;
    const int s = metrics().staffSpace;
    const int indent = line.isFirstLineOfPart() ? 0 : 5 * s;
    const DiWord* entry = SymbolDictionary::instance().getEntry(eDKey, keyKind, 0);
    auto mark = lineMark(line);
    for (int i = 0; i < count && entry; ++i) {
        const gdi::Point at = keySignatureAccidentalPos(keyKind, 0, line.getClef(), i, s / 2, count);
        auto glyph = std::make_unique<GlM_String>(entry->text);
        glyph->setPos(at.x + indent, at.y);
        mark->addElem(std::move(glyph));
    }
    line.marks().append(std::move(mark));
}

std::string withoutFiller(std::string text)
{
    std::erase(text, kTimeFiller);
    return text;
}

void addTimeSignature(const GlLayout& layout, GlL_Music& line, const Score& score)
{
    if (layout.prevLineOfKind(static_cast<const GlLine&>(line)))
        return;
    const DiWord* entry = score.findTimeSignature();
    if (!entry)
        return;
    const int s = metrics().staffSpace;
    auto mark = lineMark(line);
    auto place = [&mark](std::string text, int x, int y) {
        auto glyph = std::make_unique<GlM_String>(text);
        glyph->setPos(x, y);
        mark->addElem(std::move(glyph));
    };
    const std::string& text = entry->text;
    if (entry->column() >= 2) {
        place(withoutFiller(text.substr(0, 2)), -2 * s, s);
        place(withoutFiller(text.size() > 2 ? text.substr(2) : std::string()), -2 * s, 3 * s);
    } else {
        place(text, -2 * s, 2 * s);
    }
    line.marks().append(std::move(mark));
}

bool isShownMusicPart(const Score& score, int part)
{
    const ScPartType* type = score.getPartType(part);
    return type && type->m_staffPrint != 0 && !isLyricOrChordNameKind(type->m_kind);
}

// The print layout's system: the line from the top staff to the bottom one,
// and the brackets and braces of its groups.
void addPrintConnection(const GlLayout& layout, GlMark& mark)
{
    const FineLayout* fine = layout.getFineLayout();
    if (!fine)
        return;
    const int s = metrics().staffSpace;
    const int x = -layout.getLeftAreaWidth();
    mark.addElem(std::make_unique<GlM_Line>(x, 0, x, fine->lastStaffBottom()));
    for (const Brace& brace : fine->braces()) {
        const int d = brace.bottom - brace.top;
        if (brace.kind == Brace::kBrace) {
            auto top = std::make_unique<GlM_String>(kBraceTop, d / 2, d / 8);
            top->setPos(x - s / 2, brace.top + d / 4);
            mark.addElem(std::move(top));
            auto bottom = std::make_unique<GlM_String>(kBraceBottom, d / 2, d / 8);
            bottom->setPos(x - s / 2, brace.bottom - d / 4);
            mark.addElem(std::move(bottom));
        } else {
            auto top = std::make_unique<GlM_String>(kBracketTop, GlM_String::kMusicFontKind);
            top->setPos(x - s / 4, brace.top);
            mark.addElem(std::move(top));
            auto bottom = std::make_unique<GlM_String>(kBracketBottom, GlM_String::kMusicFontKind);
            bottom->setPos(x - s / 4, brace.bottom);
            mark.addElem(std::move(bottom));
            mark.addElem(std::make_unique<GlM_Line>(x - s, brace.top, x - s, brace.bottom, GlM_Line::kThickBar));
        }
    }
}

} // namespace

int GlMarkGrid::buildStaffMarks(GlLayout& layout, GlL_Music& line, Score& score)
{
    try {
        addStaffLines(layout, line);
        addClef(layout, line);
        addKeySignature(layout, line, score);
        // The opening time signature stands before the first measure only.
        const GlSymbol* first = line.getSymbol(0);
        if (first && first->getMeasureNo() == 0 && (first->getPartWord() & 0xC000) == 0)
            addTimeSignature(layout, line, score);
    } catch (const std::bad_alloc&) {
        layout_strings::showMemoryLack();
        return 0;
    }
    return 1;
}

void GlMarkGrid::addConnection(GlLayout& layout, GlL_Music& line)
{
    const Score* score = CurrentScore::score();
    if (!score)
        return;
    int shown = 0;
    int firstShown = -1;
    for (int part = 0; part < score->getPartCount(); ++part)
        if (isShownMusicPart(*score, part)) {
            ++shown;
            if (firstShown < 0)
                firstShown = part;
        }
    if (shown <= 1)
        return;
    const int s = metrics().staffSpace;
    try {
        if (layout.isStaffPrintMode()) {
            if (line.getPart() != firstShown)
                return;
            auto mark = lineMark(line);
            addPrintConnection(layout, *mark);
            line.marks().append(std::move(mark));
            return;
        }
        if (!line.isFirstLineOfPart() || line.getPart() != score->getFirstMusicPart() || score->getPartCount() <= 1)
            return;
        auto mark = lineMark(line);
        if (const GlL_Music* last = line.findLastPartLine()) {
            int end = last->lineY() + 4 * s - line.lineY();
            if (score->hasChordPart())
                end -= metrics().chordRow;
            const int x = -layout.getLeftAreaWidth();
            mark->addElem(std::make_unique<GlM_Line>(x, 0, x, end));
        }
        line.marks().append(std::move(mark));
    } catch (const std::bad_alloc&) {
        layout_strings::showMemoryLack();
    }
}
