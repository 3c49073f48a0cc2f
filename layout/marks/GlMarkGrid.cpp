/*
 * Keeps one mark builder for each measure and part, stored measure by measure in one flat list,
 * and passes placed symbols on to the builder they belong to. A rebuild sizes the list from the
 * score and ties the builders to the layout; after that the add methods can be called for each
 * symbol. Symbols on music lines go to a builder's passes, while those on top and header lines get
 * a fixed mark made here. The grid also filters notices, so that one which persists from rebuild
 * to rebuild is shown once.
 */
#include "layout/marks/GlMarkGrid.h"

#include "layout/LayoutRoomServices.h"
#include "layout/LayoutStrings.h"
#include "layout/draw/LayoutMetrics.h"
#include "layout/marks/GlMark_Staff.h"
#include "layout/page/GlLayout.h"
#include "layout/page/GlLine.h"
#include "layout/page/GlSymbol.h"

#include "model/dictionary/DiWord.h"
#include "model/score/CurrentScore.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"

#include <algorithm>
#include <new>

GlMarkGrid::GlMarkGrid()
{
    GlMarkPool::addUser();
}

GlMarkGrid::~GlMarkGrid()
{
    // The builders must go before the pool loses its user. Left to the member's own destruction,
    // they would be destroyed after removeUser.
    m_items.clear();
    GlMarkPool::removeUser();
}

void GlMarkGrid::clear()
{
    m_items.clear();
    m_parts = 0;
    m_measures = 0;
    m_layout = nullptr;
}

void GlMarkGrid::free()
{
    m_items.clear();
    m_parts = 0;
    m_measures = 0;
    m_layout = nullptr;
}

void GlMarkGrid::report(const std::string& text)
{
    // The text is recorded even when it is not shown, which carries it over to the next rebuild. A
    // notice raised in three rebuilds running appears once; if it is missing from the second, it
    // appears again in the third.
    if (!m_reportedNow.insert(text).second || m_reported.count(text) != 0)
        return;
    if (LayoutNotices* notices = layout_services::notices().get())
        notices->notice(text);
}

int GlMarkGrid::rebuild(Score& score, GlLayout& layout)
{
    m_layout = &layout;
    m_reported.swap(m_reportedNow);
    m_reportedNow.clear();
    const int measures = score.getMeasureCount();
    const int parts = score.getPartCount();
    // With unchanged counts the existing builders are reset in place and nothing is allocated.
    if (measures == m_measures && parts == m_parts && static_cast<int>(m_items.size()) == measures * parts) {
        for (int m = 0; m < measures; ++m)
            for (int p = 0; p < parts; ++p)
                m_items[static_cast<std::size_t>(m * parts + p)]->reset(&layout, m, p);
        return 1;
    }
    m_items.clear();
    m_measures = 0;
    m_parts = 0;
    try {
        // The new list is built on the side, so running out of memory leaves the grid empty with
        // both counts at 0, not half filled.
        std::vector<std::unique_ptr<GlMarkBuilder>> items;
        const std::size_t count = measures > 0 && parts > 0 ? static_cast<std::size_t>(measures) * static_cast<std::size_t>(parts) : 0;
        items.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            items.push_back(std::make_unique<GlMarkBuilder>());
        m_items = std::move(items);
    } catch (const std::bad_alloc&) {
        layout_strings::showMemoryLack();
        return 0;
    }
    m_measures = measures;
    m_parts = parts;
    // A layout without blocks leaves the new builders without a reset; the next rebuild with the
    // same counts resets them through the branch above.
    if (layout.blocks().empty())
        return 1;
    for (int m = 0; m < measures; ++m)
        for (int p = 0; p < parts; ++p)
            m_items[static_cast<std::size_t>(m * parts + p)]->reset(&layout, m, p);
    return 1;
}

// The counts passed in are ignored in favour of those of the current score. Without a score the
// grid is emptied.
void GlMarkGrid::rebuild(GlLayout& layout, int /*measures*/, int /*parts*/)
{
    if (Score* score = CurrentScore::score())
        rebuild(*score, layout);
    else
        clear();
}

// last is included, and both ends are cut to the measures the grid holds.
void GlMarkGrid::resetMeasures(GlLayout& layout, int first, int last)
{
    m_layout = &layout;
    for (int m = std::max(first, 0); m <= last && m < m_measures; ++m)
        for (int p = 0; p < m_parts; ++p)
            m_items[static_cast<std::size_t>(m * m_parts + p)]->reset(&layout, m, p);
}

int GlMarkGrid::addFixedMark(GlLine& line, GlSymbol& placed, Symbol& symbol)
{
    Score* score = CurrentScore::score();
    const ScPart* part = score ? score->getPart(symbol.getMeasureNo(), symbol.getPartIndex()) : nullptr;
    if (part && part->isChanged())
        return 0;
    const DiWord* entry = placed.getEntry();
    if (!entry)
        return 1;
    const LayoutMetrics& m = metrics();
    const int s = m.staffSpace;
    const int p = m.cellPitch;
    const int column = placed.getStart();
    try {
        auto mark = makePooledMark<GlMark_Fixed>();
        auto text = std::make_unique<GlM_String>(entry->text);
        // Text types other than 0 and 3 are set half a cell to the right, at the staff area's
        // height. Types 0 and 3 start at the cell's left edge, two staff spaces higher.
        if (entry->textType != 0 && entry->textType != 3) {
            text->setFontKind(4);
            text->setPos(column * p + p / 2, m.staffArea);
        } else {
            text->setFontKind(entry->textType == 3 ? 2 : 3);
            text->setPos(column * p, m.staffArea - 2 * s);
        }
        mark->addElem(std::move(text));
        mark->m_line = &line;
        mark->m_word = entry;
        mark->m_symbol = &placed;
        // Comes last because the move empties the local pointer, and because a failed allocation
        // then leaves the placed symbol as it was.
        placed.setMark(std::move(mark));
    } catch (const std::bad_alloc&) {
        layout_strings::showMemoryLack();
        return 0;
    }
    return 1;
}

int GlMarkGrid::addSymbol(GlLayout& /*layout*/, GlLine& line, GlSymbol& placed, Symbol& symbol)
{
    const int kind = line.getKind();
    if (kind == GlLine::kTopLine || kind == GlLine::kHeaderLine)
        return addFixedMark(line, placed, symbol);
    if (kind != GlLine::kMusicLine)
        return 1;
    GlMarkBuilder* item = itemOf(placed);
    // A symbol without a builder is skipped and counts as success.
    return item ? item->passA(line, placed, symbol) : 1;
}

int GlMarkGrid::addBarSymbol(GlLayout& /*layout*/, GlLine& line, GlSymbol& placed, Symbol& /*symbol*/)
{
    if (line.getKind() != GlLine::kMusicLine)
        return 1;
    GlMarkBuilder* item = itemOf(placed);
    return item ? item->passBar(placed) : 1;
}

int GlMarkGrid::addMarkSymbol(GlLayout& /*layout*/, GlLine& line, GlSymbol& placed, Symbol& symbol)
{
    // A placed symbol that stands on no line is a failure here, whatever the kind of the line
    // passed in.
    if (!placed.getLine())
        return 0;
    if (line.getKind() != GlLine::kMusicLine)
        return 1;
    GlMarkBuilder* item = itemOf(placed);
    return item ? item->passB(line, placed, symbol) : 1;
}
