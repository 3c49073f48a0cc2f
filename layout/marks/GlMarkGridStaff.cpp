// The own marks of a music line: its five staff lines and its clef.

#include "layout/marks/GlMarkGrid.h"

#include "layout/LayoutStrings.h"
#include "layout/draw/LayoutMetrics.h"
#include "layout/marks/GlMark_Staff.h"
#include "layout/page/GlLayout.h"
#include "layout/page/GlLine.h"

#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolDictionary.h"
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
    const int x0 = -leftAreaWidth() + (line.isFirstLineOfPart() ? 0 : 5 * s);
    auto mark = lineMark(line);
    for (int i = 0; i < 5; ++i)
        mark->addElem(std::make_unique<GlM_Line>(x0, i * s, cells * m.cellPitch, i * s));
    line.marks().append(std::move(mark));
}

void addClef(GlL_Music& line)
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
        const int x = 3 * s - leftAreaWidth() + (line.isFirstLineOfPart() ? 0 : 5 * s);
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

} // namespace

int GlMarkGrid::buildStaffMarks(GlLayout& layout, GlL_Music& line, Score& /*score*/)
{
    try {
        addStaffLines(layout, line);
        addClef(line);
    } catch (const std::bad_alloc&) {
        layout_strings::showMemoryLack();
        return 0;
    }
    return 1;
}

void GlMarkGrid::addConnection(GlLayout& /*layout*/, GlL_Music& /*line*/) {}
