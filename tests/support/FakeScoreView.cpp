/*
 * Builds pages of lines from the current score's layout records and answers line, symbol and point
 * queries from them. relayout creates the lines, which the pages own, and sorts each page; the
 * lookups then walk them through linesInOrder. Pointers to lines and symbols last only until the
 * next relayout. Document and device points differ by the scroll position alone, which
 * scrollToPosition sets.
 */
#include "support/FakeScoreView.h"

#include "model/score/CurrentScore.h"
#include "model/lines/ScLayout.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"

#include <algorithm>
#include <cstdlib>

// Symbols at 0 and 3 with lengths 3 and 2 give 5 cells; if the second is a line or block change,
// its own cells are left out and the result is 3.
int FakeScoreView::Line::getCellCount() const
{
    if (cellCountOverride >= 0)
        return cellCountOverride;
    if (symbols.empty())
        return 0;
    const PlacedSymbol& last = symbols.back();
    const bool endsWithChange = last.kind == eDChangeLine || last.kind == eDChangeBlock;
    return endsWithChange ? last.start : last.start + last.length;
}

const ViewSymbol* FakeScoreView::Line::getSymbol(int index) const
{
    if (index < 0 || index >= getSymbolCount())
        return nullptr;
    return &symbols[static_cast<std::size_t>(index)];
}

const ViewSymbol* FakeScoreView::Line::symbolAtColumn(int column) const
{
    for (const PlacedSymbol& s : symbols)
        if (s.start <= column && column < s.start + s.length)
            return &s;
    return nullptr;
}

// Takes the first symbol ending past the column, so a column in a gap gives the symbol after it,
// where symbolAtColumn gives null. Past the last symbol the result is 0.
int FakeScoreView::Line::symbolIndexAtColumn(int column) const
{
    for (std::size_t i = 0; i < symbols.size(); ++i)
        if (symbols[i].start + symbols[i].length > column)
            return static_cast<int>(i);
    return 0;
}

// The records come from CurrentScore while `score` resolves their symbols, so both must belong
// together. Without a layout the view stays empty.
void FakeScoreView::relayout(const Score& score)
{
    pages.clear();
    const ScLayout* layout = CurrentScore::layout();
    if (!layout)
        return;
    auto add = [&](const ScLayoutLine& record, int kind) {
        const auto page = static_cast<std::size_t>(record.getPage());
        // A first record on page 2 also creates pages 0 and 1, which stay empty until lines arrive
        // for them.
        if (pages.size() <= page)
            pages.resize(page + 1);
        auto line = std::make_unique<Line>();
        line->number = record.getLineNumber();
        line->page = record.getPage();
        line->kind = kind;
        // For a page top line the part number holds the page index instead.
        line->part = kind == ViewLine::PageTopKind ? record.getPage() : record.getPartNumber();
        line->y = record.getLineNumber() * getLineHeight();
        int column = 0;
        for (const Symbol* symbol : record.getSymbols(score)) {
            PlacedSymbol placed;
            placed.measure = symbol->m_id.getMeasureNo();
            placed.partWord = symbol->m_id.m_part;
            placed.serial = symbol->m_id.m_serial;
            placed.start = column;
            // Symbols are placed end to end: lengths 2 and 3 start at 0 and 2, and the next starts
            // at 5.
            placed.length = static_cast<int>(symbol->braille().size());
            placed.kind = symbol->kind();
            placed.symbol = symbol;
            column += placed.length;
            line->symbols.push_back(placed);
        }
        pages[page].push_back(std::move(line));
    };
    for (const ScLayoutLine& line : layout->getPageTopLines())
        add(line, ViewLine::PageTopKind);
    for (const ScLayoutLine& line : layout->getHeaderLines())
        add(line, ViewLine::HeaderKind);
    for (const ScLayoutBlock& block : layout->getBlocks())
        for (const ScLayoutLine& line : block.lines())
            add(line, line.isBlank() ? ViewLine::BlankKind : ViewLine::MusicKind);
    for (auto& page : pages) {
        // Lines were added by sort, top lines and headers before blocks, so they need ordering by
        // number before the index in the page is given.
        std::sort(page.begin(), page.end(), [](const auto& a, const auto& b) { return a->number < b->number; });
        for (std::size_t i = 0; i < page.size(); ++i)
            page[i]->indexInPage = static_cast<int>(i);
    }
}

// Leaves x untouched when no mark was set for the symbol.
bool FakeScoreView::getMarkX(const Symbol& symbol, int& x) const
{
    const auto found = markX.find(&symbol);
    if (found == markX.end())
        return false;
    x = found->second;
    return true;
}

void FakeScoreView::createSystemCaret(int width, int height)
{
    caretWidth = width;
    caretHeight = height;
}

bool FakeScoreView::docToDevicePoint(ViewPoint& point) const
{
    // Coordinates beyond 100000000 either way are refused, and the point is left unchanged.
    if (std::abs(point.x) > 100000000 || std::abs(point.y) > 100000000)
        return false;
    point.x -= scroll.x;
    point.y -= scroll.y;
    return true;
}

bool FakeScoreView::caretToDevicePoint(ViewPoint& point) const
{
    return docToDevicePoint(point);
}

void FakeScoreView::deviceToDocRect(ViewRect& rect) const
{
    // Undoes docToDevicePoint: with a scroll of 96, device 10 becomes document 106.
    rect.left += scroll.x;
    rect.right += scroll.x;
    rect.top += scroll.y;
    rect.bottom += scroll.y;
}

void FakeScoreView::deviceToDocPoint(ViewPoint& point) const
{
    point.x += scroll.x;
    point.y += scroll.y;
}

void FakeScoreView::scrollToPosition(ViewPoint logical)
{
    scroll = logical;
    scrolls.push_back(logical);
}

std::vector<const FakeScoreView::Line*> FakeScoreView::linesInOrder() const
{
    std::vector<const Line*> lines;
    for (const auto& page : pages)
        for (const auto& line : page)
            lines.push_back(line.get());
    return lines;
}

int FakeScoreView::getLineCount() const
{
    return static_cast<int>(linesInOrder().size());
}

const ViewLine* FakeScoreView::findLine(int number) const
{
    for (const Line* line : linesInOrder())
        if (line->number == number)
            return line;
    return nullptr;
}

const ViewLine* FakeScoreView::lineAtPoint(ViewPoint point) const
{
    const auto lines = linesInOrder();
    if (lines.empty())
        return nullptr;
    if (point.y < 0)
        return lines.front();
    const int number = point.y / getLineHeight();
    for (const Line* line : lines)
        if (line->number == number)
            return line;
    return lines.back();
}

int FakeScoreView::getPageLineCount(int page) const
{
    if (page < 0 || page >= getPageCount())
        return 0;
    return static_cast<int>(pages[static_cast<std::size_t>(page)].size());
}

const ViewLine* FakeScoreView::getPageLine(int page, int index) const
{
    if (index < 0 || index >= getPageLineCount(page))
        return nullptr;
    return pages[static_cast<std::size_t>(page)][static_cast<std::size_t>(index)].get();
}

// Remembers the latest match until it meets the line itself, compared by address. A line that is
// not one of this view's own therefore gives null, as does one with no match before it.
const ViewLine* FakeScoreView::prevLineOfKind(const ViewLine& line) const
{
    const auto lines = linesInOrder();
    const ViewLine* found = nullptr;
    for (const Line* candidate : lines) {
        if (candidate == &line)
            return found;
        if (candidate->kind == line.getKind()
            && (line.getKind() != ViewLine::MusicKind || candidate->part == line.getPartNumber()))
            found = candidate;
    }
    return nullptr;
}
