#pragma once

// The placed symbols of one line, in line order, with the running cell count
// that is the line's length in cells. Line changes take no cell: they start
// where the next line's first cell would be.

#include "layout/page/GlSymbolPool.h"

#include "platform/gdi/DrawContext.h"

#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

class GlLayout;

class GlSymbolList {
public:
    GlSymbolList() = default;
    ~GlSymbolList() { deleteAll(); }
    GlSymbolList(const GlSymbolList&) = delete;
    GlSymbolList& operator=(const GlSymbolList&) = delete;

    // Appends the symbol and gives it its start column.
    void append(GlSymbolPtr symbol, bool staffPrintHeader = false)
    {
        if (!staffPrintHeader) {
            symbol->setStart(m_cells);
            m_cells += symbol->cellAdvance();
        }
        m_symbols.push_back(std::move(symbol));
    }
    // Deletes the symbols from the last down to index from.
    void truncate(int from);
    // Room for that many more symbols, so that filling a line grows it once.
    void reserve(std::size_t more) { m_symbols.reserve(m_symbols.size() + more); }
    void deleteAll();

    int getCount() const { return static_cast<int>(m_symbols.size()); }
    bool isEmpty() const { return m_symbols.empty(); }
    GlSymbol* getAt(int index) const
    {
        return index >= 0 && index < getCount() ? m_symbols[static_cast<std::size_t>(index)].get() : nullptr;
    }
    GlSymbol* last() const { return m_symbols.empty() ? nullptr : m_symbols.back().get(); }
    int getCells() const { return m_cells; }
    const std::vector<GlSymbolPtr>& symbols() const { return m_symbols; }

    void drawBraille(GlLayout& layout, int y);
    void drawAbbreviations(GlLayout& layout, int y);
    void drawMarks(GlLayout& layout);
    // The staff print's header line: the texts of the symbols' marks one
    // after the other from the point, which moves on past each.
    void drawMarkTexts(GlLayout& layout, gdi::Point& point);
    void drawHeaderText(gdi::Point point, std::string_view text, GlLayout& layout);

private:
    std::vector<GlSymbolPtr> m_symbols;
    int m_cells = 0;
};
