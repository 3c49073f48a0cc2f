/*
 * Turns a wanted place, such as a cell, a point, a symbol or a part-measure, into a line and
 * column of the view's layout, and works out page, part, measure and symbol index from there. The
 * moves all go through moveTo, which limits the position and hands it to setPosition; that stores
 * it, shows the system caret and looks up the symbol. View and layout are fetched anew from the
 * current score in each call, so moves fail while there is none. The counts for display are then
 * taken from the score by measure, part and symbol index, not from the layout.
 */
#include "model/lines/CaretMan.h"

#include "model/score/CurrentScore.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"
#include "model/symbols/SymbolAccess.h"

#include <algorithm>

using namespace symbol_access;

namespace {

ScoreView* currentView()
{
    Score* score = CurrentScore::score();
    return score ? score->getView() : nullptr;
}

const ViewLayout* currentLayout()
{
    const ScoreView* view = currentView();
    return view ? view->getPageLayout() : nullptr;
}

// Answers 0 without a view, so a caller that divides by the result has to guard against it.
int cellPitch()
{
    const ScoreView* view = currentView();
    return view ? view->getCellPitch() : 0;
}

// Every line of the view's pages in order.
template <typename Visit>
const ViewLine* findLineInPages(const ViewLayout& layout, bool backwards, Visit accept)
{
    const int pages = layout.getPageCount();
    for (int pi = 0; pi < pages; ++pi) {
        // Going backwards reverses both pages and lines: with three pages the first one visited is
        // page 2, and its last line comes first.
        const int page = backwards ? pages - 1 - pi : pi;
        const int lines = layout.getPageLineCount(page);
        for (int li = 0; li < lines; ++li) {
            const ViewLine* line = layout.getPageLine(page, backwards ? lines - 1 - li : li);
            if (line && accept(*line))
                return line;
        }
    }
    return nullptr;
}

// The measures of a line's first and last placed symbol.
bool lineCoversMeasure(const ViewLine& line, int measure)
{
    const int count = line.getSymbolCount();
    if (count == 0)
        return false;
    // Looks at the two ends only, which relies on measure numbers not falling along a line. A line
    // running from measure 4 to 6 covers 5, even if no symbol of 5 is asked for.
    return line.getSymbol(0)->getMeasureNo() <= measure && measure <= line.getSymbol(count - 1)->getMeasureNo();
}

bool isLineChangeKind(int kind)
{
    return kind == eDChangeLine || kind == eDChangeBlock;
}

} // namespace

std::unique_ptr<UndoObj> CaretMan::clone() const
{
    return copy();
}

std::unique_ptr<CaretMan> CaretMan::copy() const
{
    auto caret = std::make_unique<CaretMan>();
    caret->copyFrom(*this);
    // The copy may outlive the layout it was taken from, so it must not keep a pointer to one of
    // its lines. The next move fills both fields again.
    caret->m_lineInPage = 0;
    caret->m_currentLine = nullptr;
    return caret;
}

void CaretMan::copyFrom(const CaretMan& other)
{
    // Takes the current line as a bare pointer, without owning it, so it is only as good as the
    // one in the other caret.
    m_line = other.m_line;
    m_column = other.m_column;
    m_page = other.m_page;
    m_lineInPage = other.m_lineInPage;
    m_part = other.m_part;
    m_measure = other.m_measure;
    m_symbolIndex = other.m_symbolIndex;
    m_x = other.m_x;
    m_y = other.m_y;
    m_currentLine = other.m_currentLine;
    m_savedColumn = other.m_savedColumn;
    m_savedLine = other.m_savedLine;
    m_display = other.m_display;
}

bool CaretMan::operator==(const CaretMan& other) const
{
    // Line in page, current line and display are left out of the comparison. The first two are
    // reset by copy(), so a fresh copy still equals its source.
    return m_line == other.m_line && m_column == other.m_column && m_page == other.m_page
        && m_part == other.m_part && m_measure == other.m_measure && m_symbolIndex == other.m_symbolIndex
        && m_x == other.m_x && m_y == other.m_y && m_savedColumn == other.m_savedColumn
        && m_savedLine == other.m_savedLine;
}

void CaretMan::refreshDisplay()
{
    if (m_display)
        m_display->displayCaretLine();
}

// ---- moves ----

bool CaretMan::moveTo(int line, int column)
{
    const ViewLayout* layout = currentLayout();
    if (!layout)
        return false;
    const int count = layout->getLineCount();
    // A line past the end becomes the last one, which helps when the score got shorter. A negative
    // line is not limited and goes to findLine as it is.
    if (line >= count)
        line = std::max(count - 1, 0);
    const ViewLine* target = layout->findLine(line);
    if (!target)
        return false;
    // The column may equal the cell count, which puts the caret behind the last cell: a line of 30
    // cells allows 0 to 30.
    column = std::clamp(column, 0, std::max(target->getCellCount(), 0));
    setPosition(line, column, *target);
    return true;
}

// Only a step of exactly one cell crosses to a neighbouring line. Larger steps must stay within
// the line or are refused as a whole: from column 28 of 30 cells, a step of 5 aims at 33 and does
// not move.
bool CaretMan::moveByCells(int n)
{
    if (n == 0)
        return true;
    const ViewLayout* layout = currentLayout();
    const ViewLine* line = layout ? layout->findLine(m_line) : nullptr;
    if (!line)
        return false;
    bool moved = false;
    if (m_column == 0 && n == -1) {
        const ViewLine* previous = m_line > 0 ? layout->findLine(m_line - 1) : nullptr;
        moved = previous && moveTo(m_line - 1, previous->getCellCount());
    } else if (m_column == line->getCellCount() && n == 1) {
        moved = m_line + 1 < layout->getLineCount() && moveTo(m_line + 1, 0);
    } else {
        const int target = m_column + n;
        moved = target >= 0 && target <= line->getCellCount() && moveTo(m_line, target);
    }
    if (moved)
        refreshDisplay();
    return moved;
}

// Keeps the column where the target line allows it. Past that line's end the caret goes to the
// end, and inside a symbol it goes to the symbol's first cell: column 7 within a symbol starting
// at 5 lands on 5. A target outside the layout is refused rather than limited.
bool CaretMan::moveByLines(int n)
{
    if (n == 0)
        return true;
    const ViewLayout* layout = currentLayout();
    if (!layout)
        return false;
    const int target = m_line + n;
    if (target < 0 || target > layout->getLineCount() - 1)
        return false;
    const ViewLine* line = layout->findLine(target);
    if (!line)
        return false;
    int column = line->getCellCount();
    if (m_column < line->getCellCount()) {
        const ViewSymbol* symbol = line->symbolAtColumn(m_column);
        column = symbol ? symbol->getStartColumn() : m_column;
    }
    if (!moveTo(target, column))
        return false;
    refreshDisplay();
    return true;
}

bool CaretMan::moveToPoint(ViewPoint point)
{
    const ViewLayout* layout = currentLayout();
    const ViewLine* line = layout ? layout->lineAtPoint(point) : nullptr;
    if (!line)
        return false;
    int column = 0;
    // A point left of the line keeps column 0.
    if (point.x >= 0) {
        // The pitch is at least 1 so that the division holds without a view. With a pitch of 15, x
        // = 47 falls in cell 3, which is then moved to the start of its symbol.
        const int pitch = std::max(cellPitch(), 1);
        const int cell = point.x / pitch;
        if (cell >= line->getCellCount()) {
            column = line->getCellCount();
        } else {
            const ViewSymbol* symbol = line->symbolAtColumn(cell);
            column = symbol ? symbol->getStartColumn() : cell;
        }
    }
    return moveTo(line->getLineNumber(), column);
}

bool CaretMan::moveToSymbol(const Symbol& symbol)
{
    const ViewLayout* layout = currentLayout();
    if (!layout)
        return false;
    const int measure = symbol.m_id.getMeasureNo();
    const int part = symbol.m_id.getPartIndex();
    int column = 0;
    const ViewLine* found = findLineInPages(*layout, false, [&](const ViewLine& line) {
        if (line.getPartNumber() != part || !lineCoversMeasure(line, measure))
            return false;
        int cells = 0;
        for (int i = 0; i < line.getSymbolCount(); ++i) {
            const ViewSymbol* placed = line.getSymbol(i);
            // Compares addresses, so the symbol must be the very object the layout was built from;
            // an equal copy is not found. The lengths of the symbols before it add up to its
            // column.
            if (placed->getScoreSymbol() == &symbol) {
                column = cells;
                return true;
            }
            cells += placed->getCellLength();
        }
        return false;
    });
    if (!found || found->getLineNumber() == 0)
        return false;
    return moveTo(found->getLineNumber(), column);
}

bool CaretMan::moveToPart(int measure, int part, bool skipLineChange, bool atEnd)
{
    const Score* score = CurrentScore::score();
    const ViewLayout* layout = currentLayout();
    if (measure == Score::BlankLineMeasure || !score || !layout)
        return false;
    // The part-measure must exist in the score before the layout is searched, also for headers and
    // page tops.
    const ScPart* partMeasure = score->getPart(measure, part);
    if (!partMeasure)
        return false;
    if (measure == Score::PageTopMeasure || measure == Score::HeaderMeasure) {
        const int kind = measure == Score::PageTopMeasure ? ViewLine::PageTopKind : ViewLine::HeaderKind;
        const ViewLine* line = findLineInPages(*layout, false, [&](const ViewLine& l) {
            if (l.getKind() != kind)
                return false;
            // For page tops the part argument carries the page index, since those lines belong to
            // a page and not to a part.
            return kind == ViewLine::PageTopKind ? l.getPageIndex() == part : l.getPartNumber() == part;
        });
        if (!line) {
            // A missing header line sends the caret to the start of the layout and counts as done,
            // while a missing page top is a failure.
            if (kind == ViewLine::HeaderKind)
                moveTo(0, 0);
            return kind == ViewLine::HeaderKind;
        }
        return moveTo(line->getLineNumber(), atEnd ? line->getCellCount() : 0);
    }
    auto isLineOfPart = [&](const ViewLine& l) {
        return l.getKind() == ViewLine::MusicKind && l.getPartNumber() == part && lineCoversMeasure(l, measure);
    };
    // A measure can be spread over several lines. Searching from the back finds the line with its
    // end, searching from the front the one with its beginning.
    const ViewLine* line = findLineInPages(*layout, atEnd, isLineOfPart);
    if (!line)
        return false;
    if (!atEnd) {
        int cells = 0;
        for (int i = 0; i < line->getSymbolCount(); ++i) {
            const ViewSymbol* s = line->getSymbol(i);
            if (s->getMeasureNo() == measure) {
                // A line change is passed over only if the part-measure has another symbol to
                // stand on. When it is the only symbol, the caret stops at it.
                const bool pass = skipLineChange && isLineChangeKind(s->getKind()) && partMeasure->getSymbolCount() >= 2;
                if (!pass)
                    return moveTo(line->getLineNumber(), cells);
            }
            cells += s->getCellLength();
        }
        return moveTo(line->getLineNumber(), cells);
    }
    // Works back from the line's end to the start of the measure's last symbol. With 20 cells, a
    // last symbol of 5 cells in the next measure and one of 3 cells in this one, the column goes
    // from 20 to 15 to 12. Line changes are left out and take nothing off.
    int column = line->getCellCount();
    for (int i = line->getSymbolCount() - 1; i >= 0; --i) {
        const ViewSymbol* s = line->getSymbol(i);
        if (isLineChangeKind(s->getKind()))
            continue;
        column -= s->getCellLength();
        if (s->getMeasureNo() == measure)
            break;
    }
    return moveTo(line->getLineNumber(), std::max(column, 0));
}

void CaretMan::savePosition(int line, int column)
{
    // -1 stands for the caret's present value, separately for line and column.
    m_savedLine = line == -1 ? m_line : line;
    m_savedColumn = column == -1 ? m_column : column;
}

void CaretMan::restorePosition()
{
    if (m_savedLine >= 0 && m_savedColumn >= 0)
        moveTo(m_savedLine, m_savedColumn);
    // A saved position is good for one return: it is cleared even if the move failed or nothing
    // had been saved.
    m_savedLine = kNoSavedPosition;
    m_savedColumn = kNoSavedPosition;
}

// ---- placing ----

void CaretMan::setPosition(int line, int column, const ViewLine& viewLine)
{
    m_line = line;
    m_column = column;
    m_currentLine = &viewLine;
    // The drawing point comes from the column asked for and must be set before placeCaret, which
    // reads it. The stored column may still change below without moving the drawn caret.
    m_x = column * cellPitch();
    m_y = viewLine.getY();
    placeCaret(true);
    m_page = viewLine.getPageIndex();
    m_part = viewLine.getPartNumber();
    m_lineInPage = viewLine.getIndexInPage();
    // Blank lines have no symbols to search, so the column stays as asked.
    if (viewLine.getKind() == ViewLine::BlankKind) {
        m_measure = Score::BlankLineMeasure;
        m_symbolIndex = 0;
        return;
    }
    const ViewSymbol* symbol = nullptr;
    // Walks left to the nearest cell that belongs to a symbol. If column 9 is asked for and cells
    // 8 and 9 belong to none, the stored column becomes 7. If nothing is found it becomes 0.
    int at = column;
    for (; at >= 0; --at)
        if ((symbol = viewLine.symbolAtColumn(at)) != nullptr)
            break;
    m_column = symbol ? at : 0;
    if (symbol)
        m_measure = symbol->getMeasureNo();
    else if (viewLine.getKind() == ViewLine::HeaderKind)
        m_measure = Score::HeaderMeasure;
    else if (viewLine.getKind() == ViewLine::PageTopKind)
        m_measure = Score::PageTopMeasure;
    // Outside the music lines the index counts along the line itself, as there is no measure to
    // count in.
    if (viewLine.getKind() != ViewLine::MusicKind) {
        m_symbolIndex = viewLine.symbolIndexAtColumn(m_column);
        return;
    }
    int index = 0;
    for (int i = 0; i < viewLine.getSymbolCount(); ++i)
        if (viewLine.getSymbol(i) == symbol) {
            index = i;
            break;
        }
    // The index has to fit the symbols of the part-measure in the score, so a place within the
    // line is not enough.
    m_symbolIndex = symbol ? countSymbolsBeforeInMeasure(viewLine, index, m_measure) : 0;
}

// Counts back from the caret's symbol, through earlier lines if needed, until a symbol of another
// measure appears. If 5 symbols of the measure stand on the previous line and the caret is at the
// third on this one, the result is 5 + 2 = 7. A line without symbols is passed over.
int CaretMan::countSymbolsBeforeInMeasure(const ViewLine& line, int index, int measure) const
{
    const ViewLayout* layout = currentLayout();
    int count = 0;
    const ViewLine* current = &line;
    int i = index - 1;
    while (current) {
        for (; i >= 0; --i) {
            if (current->getSymbol(i)->getMeasureNo() != measure)
                return count;
            ++count;
        }
        current = layout ? layout->prevLineOfKind(*current) : nullptr;
        if (current)
            i = current->getSymbolCount() - 1;
    }
    return count;
}

// ---- showing ----

void CaretMan::createCaret()
{
    ScoreView* view = currentView();
    if (!view)
        return;
    view->createSystemCaret(view->getCellPitch() / 15, view->logicalToDeviceHeight(view->getLineHeight()));
    placeCaret(true);
}

void CaretMan::recreateCaret()
{
    if (ScoreView* view = currentView())
        view->destroySystemCaret();
    createCaret();
}

void CaretMan::placeCaret(bool scroll)
{
    ScoreView* view = currentView();
    if (!view)
        return;
    // Scrolling has to come first, because the device point worked out below depends on the scroll
    // position.
    if (scroll)
        scrollIntoView();
    ViewPoint point{m_x, m_y};
    if (!view->docToDevicePoint(point))
        return;
    view->setSystemCaretPosition(point);
    view->followCaret();
}

void CaretMan::scrollIntoView()
{
    ScoreView* view = currentView();
    if (!view)
        return;
    const ViewRect client = view->getClientRect();
    ViewPoint caret{m_x, m_y};
    view->caretToDevicePoint(caret);
    // The caret must keep a twentieth of the window height from top and bottom, but needs no
    // margin at the sides. In a window from 0 to 600 the margin is 30, so a caret at 590 counts as
    // below.
    const int margin = (client.bottom - client.top) / 20;
    const bool above = caret.y - margin < client.top;
    const bool below = !above && caret.y + margin > client.bottom;
    const bool left = caret.x < client.left;
    const bool right = caret.x > client.right;
    if (!above && !below && !left && !right)
        return;
    ViewPoint point{caret.x, above ? caret.y - margin : below ? caret.y + margin : caret.y};
    view->deviceToDocPoint(point);
    // The window is converted to document units as well, since the new scroll position is put
    // together from both.
    ViewRect rect = client;
    view->deviceToDocRect(rect);
    const int pitch = view->getCellPitch();
    ViewPoint position{rect.left, rect.top};
    if (above)
        position.y = point.y - 3 * pitch;
    else if (below)
        position.y = rect.top + point.y + 3 * pitch - rect.bottom;
    if (left)
        position.x = point.x - 3 * pitch;
    else if (right)
        position.x = rect.left + point.x + 3 * pitch - rect.right;
    view->scrollToPosition(position);
}

// Sets the drawing point alone; line, column and the system caret stay as they are. Null means the
// origin.
void CaretMan::setCaretPoint(const ViewPoint* point)
{
    m_x = point ? point->x : 0;
    m_y = point ? point->y : 0;
}

// ---- reading the position ----

namespace {

const ScPart* caretPart(int measure, int part)
{
    const Score* score = CurrentScore::score();
    return score ? score->getPart(measure, part) : nullptr;
}

// Counts from 1 over the symbols before the caret, `step` giving the next
// count from the last and a symbol: the column on lines outside the measures,
// -1 without a part-measure, 0 when the caret index lies past its symbols.
template <typename Step>
int countBeforeCaret(int measure, int partIndex, int column, int symbolIndex, Step step)
{
    if (measure < 0)
        return column;
    const ScPart* part = caretPart(measure, partIndex);
    if (!part)
        return -1;
    // An index equal to the symbol count is valid and means the caret stands behind the last
    // symbol.
    if (symbolIndex > part->getSymbolCount())
        return 0;
    int count = 1;
    for (int i = 0; i < symbolIndex; ++i)
        count = step(count, *part->getSymbol(i));
    return count;
}

} // namespace

int CaretMan::getCellInPart() const
{
    return countBeforeCaret(m_measure, m_part, m_column, m_symbolIndex,
                            [](int cells, const Symbol& s) { return cells + brailleLength(s); });
}

int CaretMan::getCellInLine() const
{
    // A line change sets the count back to 1 and its own cells are not added. Symbols of 3 cells,
    // a line change and 2 cells give 4, then 1, then 3.
    return countBeforeCaret(m_measure, m_part, m_column, m_symbolIndex, [](int cells, const Symbol& s) {
        return isLineOrBlockChange(s) ? 1 : cells + brailleLength(s);
    });
}

int CaretMan::getLineInPart() const
{
    return countBeforeCaret(m_measure, m_part, m_column, m_symbolIndex,
                            [](int lines, const Symbol& s) { return isLineOrBlockChange(s) ? lines + 1 : lines; });
}

int CaretMan::displayMeasureNumber(int index)
{
    const Score* score = CurrentScore::score();
    // With a pickup the measure at index 0 is shown as 0 and the next as 1; otherwise numbering
    // starts at 1.
    return (score && score->getPickupFlag()) ? index : index + 1;
}

std::string CaretMan::getPartLabel(int part)
{
    const Score* score = CurrentScore::score();
    const ScPartType* type = score ? score->getPartType(part) : nullptr;
    return type ? type->m_label : std::string();
}
