/*
 * Answers questions about the laid-out pages: which line has a number, lies at a point or holds a
 * symbol, which line comes before or after another, and what stands at the caret. The searches
 * walk the layout's pages and the lines in them, and the caret queries first turn the view's caret
 * line into a line through findLine. Walks by kind cross page borders, and the search for a note
 * before the caret is built on them. Lines and symbols are handed out as plain pointers to what
 * the layout holds, with null meaning that nothing was found.
 */
#include "layout/LayoutRoomServices.h"
#include "layout/page/GlLayout.h"

#include "model/score/CurrentScore.h"
#include "model/symbols/Symbol.h"

#include <algorithm>

// Outside staff print, blank lines and one further line for each page are added. With 3 header, 20
// music and 2 blank lines on 4 pages the count is 29; in staff print it is 23.
int GlLayout::getLineCount() const
{
    if (!CurrentScore::score())
        return 0;
    if (isStaffPrintMode())
        return m_headerLines + m_musicLines;
    return m_headerLines + m_musicLines + m_blankLines + static_cast<int>(m_pages.size());
}

GlPage* GlLayout::getPage(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_pages.size()))
        return nullptr;
    return m_pages[static_cast<std::size_t>(index)].get();
}

GlLine* GlLayout::findLine(int number) const
{
    // The pages' lines are numbered on from page to page: the line is on the
    // first page whose last line is not before it. A page without lines
    // leaves the search to a walk over every page.
    const auto page = std::partition_point(m_pages.begin(), m_pages.end(), [number](const auto& p) {
        const GlLine* last = p->getLastLine();
        return last && last->getNumber() < number;
    });
    if (page != m_pages.end())
        if (GlLine* line = (*page)->findLine(number))
            return line;
    // Also reached when the number lies after the last page or is not on the page chosen, so a
    // number that no line has costs a walk over all pages before null is returned.
    for (const auto& p : m_pages)
        if (GlLine* line = p->findLine(number))
            return line;
    return nullptr;
}

// Points outside the pages are pulled to the nearest end: above 0 to the first page's first line,
// at or below the last line's bottom to that last line. A point in between that no page claims
// gives null.
GlLine* GlLayout::lineAtPoint(const gdi::Point* point) const
{
    if (!point || m_pages.empty())
        return nullptr;
    if (point->y < 0)
        return m_pages.front()->getLineCount() > 0 ? m_pages.front()->getLine(0) : nullptr;
    GlLine* last = m_pages.back()->getLastLine();
    if (last && point->y >= last->bottom())
        return last;
    for (const auto& page : m_pages)
        if (GlLine* line = page->lineAtY(point->y))
            return line;
    return nullptr;
}

GlLine* GlLayout::findLineOfSymbol(const SymbolID& id) const
{
    for (const auto& page : m_pages)
        for (int j = 0; j < page->getLineCount(); ++j) {
            const GlLine* line = page->getLine(j);
            // mayHold rules out a waiting line by its range of ids, so its symbols need not be
            // looked at.
            if (!line || !line->mayHold(id))
                continue;
            // The id alone is not enough: the placed symbol must still find its score symbol, or
            // the search goes on.
            for (const auto& placed : line->symbols().symbols())
                if (placed->getId() == id && placed->findSymbol())
                    return const_cast<GlLine*>(line);
        }
    return nullptr;
}

GlLine* GlLayout::nextLine(const GlLine& line) const
{
    const GlPage* page = line.getPage();
    if (!page)
        return nullptr;
    const int index = page->getIndexOf(line, 0);
    // The last line of a page, like a line its page does not know, goes on to the top line of the
    // next page.
    if (index != GlPage::kNotOnPage && index + 1 < page->getLineCount())
        return page->getLine(index + 1);
    const GlPage* next = page->nextPage();
    return next ? next->getTopLine() : nullptr;
}

namespace {

// Music lines must also agree in part, so a walk from a line of part 2 passes over the music of
// other parts. For other kinds the part plays no role.
bool isSameKind(const GlLine& candidate, const GlLine& line)
{
    return candidate.getKind() == line.getKind()
        && (line.getKind() != GlLine::kMusicLine || candidate.getPart() == line.getPart());
}

} // namespace

GlLine* GlLayout::nextLineOfKind(const GlLine& line) const
{
    const GlPage* page = line.getPage();
    if (!page)
        return nullptr;
    // On each following page the walk starts at index 1 outside staff print, passing over that
    // page's first line. The page it starts on is searched from just after the given line.
    const int firstIndex = isStaffPrintMode() ? 0 : 1;
    int from = page->getIndexOf(line, 0) + 1;
    for (const GlPage* p = page; p; p = p->nextPage(), from = firstIndex)
        for (int j = from; j < p->getLineCount(); ++j)
            if (GlLine* candidate = p->getLine(j); candidate && isSameKind(*candidate, line))
                return candidate;
    return nullptr;
}

// Mirrors nextLineOfKind, but goes down to index 0 on every page in either mode. An earlier page
// is entered at its last line, and one without lines starts at -1 and is simply passed.
GlLine* GlLayout::prevLineOfKind(const GlLine& line) const
{
    const GlPage* page = line.getPage();
    if (!page)
        return nullptr;
    int from = page->getIndexOf(line, 0) - 1;
    for (const GlPage* p = page; p;) {
        for (int j = from; j >= 0; --j)
            if (GlLine* candidate = p->getLine(j); candidate && isSameKind(*candidate, line))
                return candidate;
        p = p->prevPage();
        if (p)
            from = p->getLineCount() - 1;
    }
    return nullptr;
}

// A result of 0 can mean the first symbol, but also no view or no line at the caret, so callers
// that need to tell these apart must check the line themselves.
int GlLayout::caretSymbolIndex() const
{
    const GlLine* line = m_view ? findLine(m_view->caretLine()) : nullptr;
    return line ? line->symbolIndexAtColumn(m_view->caretColumn()) : 0;
}

GlSymbol* GlLayout::symbolAtCaret() const
{
    const GlLine* line = m_view ? findLine(m_view->caretLine()) : nullptr;
    return line ? line->symbolAtColumn(m_view->caretColumn()) : nullptr;
}

GlSymbol* GlLayout::symbolBeforeCaret() const
{
    if (!m_view || m_view->caretColumn() == 0)
        return nullptr;
    const GlLine* line = findLine(m_view->caretLine());
    if (!line)
        return nullptr;
    // With symbols in columns 0-1 and 2-4, a caret at column 2 or 3 gives index 1 and so the
    // symbol at index 0.
    const int index = caretSymbolIndex();
    return index == 0 ? nullptr : line->getSymbol(index - 1);
}

GlSymbol* GlLayout::findNoteBeforeCaret() const
{
    const GlLine* line = m_view ? findLine(m_view->caretLine()) : nullptr;
    if (!line)
        return nullptr;
    // Starts one column to the left, so a symbol beginning right at the caret is not taken: at
    // column 5 the search begins with the symbol covering column 4.
    int index = line->symbolIndexAtColumn(m_view->caretColumn() - 1);
    while (line) {
        for (; index >= 0; --index) {
            GlSymbol* placed = line->getSymbol(index);
            if (!placed)
                continue;
            const int kind = placed->getKind();
            if (kind == eDNote || kind == eDRest)
                return placed;
            // A beat group counts as a note here, whatever its kind.
            if (const Symbol* symbol = placed->findSymbol(); symbol && symbol->isBeatGroup())
                return placed;
        }
        // Going back by kind keeps the search within the same part on a music line. A line without
        // symbols starts at index -1 and leads on to the one before it.
        line = prevLineOfKind(*line);
        if (line)
            index = line->getSymbolCount() - 1;
    }
    return nullptr;
}

// Gives the line's number, not its index in a page. Top lines are passed over, and -1 means that
// there is no music line or nothing else before the first one.
int GlLayout::lastLineBeforeMusic() const
{
    const GlLine* lastBefore = nullptr;
    for (const auto& page : m_pages)
        for (int j = 0; j < page->getLineCount(); ++j) {
            const GlLine* line = page->getLine(j);
            if (!line)
                continue;
            if (line->getKind() == GlLine::kMusicLine)
                return lastBefore ? lastBefore->getNumber() : -1;
            if (line->getKind() != GlLine::kTopLine)
                lastBefore = line;
        }
    return -1;
}

// ---- the page layout as the caret sees it ----

const ViewLine* GlLayout::lineAtPoint(ViewPoint point) const
{
    const gdi::Point p{point.x, point.y};
    return lineAtPoint(&p);
}

int GlLayout::getPageLineCount(int page) const
{
    const GlPage* p = getPage(page);
    return p ? p->getLineCount() : 0;
}

const ViewLine* GlLayout::getPageLine(int page, int index) const
{
    const GlPage* p = getPage(page);
    return p ? p->getLine(index) : nullptr;
}

const ViewLine* GlLayout::prevLineOfKind(const ViewLine& line) const
{
    // Every line the caret is given is one of this layout's.
    return prevLineOfKind(static_cast<const GlLine&>(line));
}
