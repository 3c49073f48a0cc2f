#include "layout/page/GlSymbolList.h"

#include "layout/LayoutRoomServices.h"
#include "layout/draw/LayoutMetrics.h"
#include "layout/marks/GlM_Elem.h"
#include "layout/marks/GlMark.h"
#include "layout/page/BrailleDevice.h"
#include "layout/page/GlLayout.h"
#include "layout/page/PrintPagination.h"

#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolDictionary.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace {

bool isLineChange(int kind)
{
    return kind == eDChangeLine || kind == eDChangeBlock;
}

// Draws a mark's string at the point in its own font; answers its width.
int drawStringAt(GlLayout& layout, GlM_String& string, gdi::Point at)
{
    string.drawAt(layout, at.x - string.pos().x, at.y - string.pos().y);
    layout.selectFont(string.getFontKind());
    return layout.measureText(string.getText()).cx;
}

} // namespace

void GlSymbolList::truncate(int from)
{
    while (getCount() > std::max(from, 0)) {
        m_cells -= m_symbols.back()->cellAdvance();
        m_symbols.pop_back();
    }
}

void GlSymbolList::deleteAll()
{
    // Letting go of a placed symbol reads the score symbol it was made from
    // and its mark, which lie apart on the heap: they are asked for a few
    // symbols ahead, so that the reads overlap instead of waiting in turn.
    constexpr std::size_t kAhead = 4;
    const std::size_t count = m_symbols.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kAhead < count)
            m_symbols[i + kAhead]->prefetchForRelease();
        m_symbols[i].reset();
    }
    m_symbols.clear();
    m_cells = 0;
}

void GlSymbolList::drawBraille(GlLayout& layout, int y)
{
    const bool brailleOutput = layout.isBrailleOutput() != 0;
    if (!brailleOutput) {
        layout.selectFont(1);
        layout.selectPen(0);
    }
    int column = 0;
    PrintPagination* pager = layout.isPrinting() ? layout.getPrintPager() : nullptr;
    for (const auto& symbol : m_symbols) {
        symbol->draw(layout, y, column);
        if (pager && !isLineChange(symbol->getKind()) && symbol->getStart() == pager->sliceLastColumn() + 1)
            pager->continueLine();
    }
    // An empty line still ends on the device.
    if (m_symbols.empty() && brailleOutput)
        if (BrailleDevice* device = layout.getDevice())
            if (const DiWord* lineChange = SymbolDictionary::instance().getEntry(eDChangeLine, 0, 0))
                device->putWord(*lineChange, column);
}

void GlSymbolList::drawAbbreviations(GlLayout& layout, int y)
{
    layout.selectFont(2);
    layout.setTextColor(3);
    for (const auto& symbol : m_symbols)
        symbol->drawAbbreviation(layout, y);
}

void GlSymbolList::drawMarks(GlLayout& layout)
{
    layout.setTextColor(2);
    int caretColumn = -1;
    if (layout.isLowerPaneMode())
        if (const GlView* view = layout.getView())
            caretColumn = view->caretColumn();
    // Two placed symbols may share one mark (a sign repeating an earlier
    // one's): it is drawn once, with the first of them, highlighted when
    // either is at the caret.
    std::vector<const GlMark*> highlighted;
    if (caretColumn >= 0)
        for (const auto& symbol : m_symbols)
            if (symbol->getMark() && symbol->getStart() == caretColumn) {
                highlighted.push_back(symbol->getMark());
                if (const GlSymbol* other = symbol->getFriend(); other && other->getMark())
                    highlighted.push_back(other->getMark());
            }
    const auto isHighlighted = [&](const GlMark* mark) {
        return std::find(highlighted.begin(), highlighted.end(), mark) != highlighted.end();
    };
    std::unordered_set<const GlMark*> drawn;
    const auto drawOnce = [&](GlSymbol& symbol) {
        if (!drawn.insert(symbol.getMark()).second)
            return;
        const bool highlight = isHighlighted(symbol.getMark());
        layout.selectPen(highlight ? 8 : 5);
        layout.setTextColor(highlight ? 11 : 2);
        symbol.drawMark(layout);
        if (highlight) {
            layout.selectPen(5);
            layout.setTextColor(2);
        }
    };
    for (const auto& symbol : m_symbols) {
        if (!symbol->getMark())
            continue;
        drawOnce(*symbol);
        // The friend of the symbol at the caret is highlighted with it.
        if (caretColumn >= 0 && symbol->getStart() == caretColumn)
            if (GlSymbol* other = symbol->getFriend(); other && other->getMark())
                drawOnce(*other);
    }
}

void GlSymbolList::drawMarkTexts(GlLayout& layout, gdi::Point& point)
{
    layout.setTextColor(2);
    layout.selectFont(3);
    for (const auto& symbol : m_symbols) {
        const GlMark* mark = symbol->getMark();
        if (!mark)
            continue;
        const DiWord* entry = symbol->getEntry();
        if (entry && entry->kind() == eDTempoNote) {
            // A tempo mark is a chain of strings.
            for (GlM_Elem* elem = mark->firstElem(); elem; elem = elem->next())
                if (auto* string = dynamic_cast<GlM_String*>(elem))
                    point.x += drawStringAt(layout, *string, point);
            continue;
        }
        auto* string = dynamic_cast<GlM_String*>(mark->firstElem());
        if (!string)
            continue;
        if (string->getText().empty()) {
            point.x += metrics().textAdvance;
        } else if (entry && entry->kind() == eDSpace) {
            // A blank cell is blank in print: it only moves the text on (its
            // mark shows the blank as a visible sign under the braille).
            layout.selectFont(string->getFontKind());
            point.x += layout.measureText(string->getText()).cx;
        } else {
            point.x += drawStringAt(layout, *string, point);
        }
    }
}

void GlSymbolList::drawHeaderText(gdi::Point point, std::string_view text, GlLayout& layout)
{
    layout.setTextColor(2);
    layout.selectFont(3);
    layout.drawTextBox(point.x, point.y, text, false);
}
