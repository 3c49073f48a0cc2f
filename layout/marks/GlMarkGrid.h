#pragma once

// The staff-mark grid: one builder for every measure and part of the score,
// item (m, p) at m x parts + p. The layout rebuilds it before each relayout;
// the storage is kept as long as the score's measure and part counts stay the
// same. The line fill hands it the placed symbols in three passes.

#include "layout/marks/GlMarkBuilder.h"
#include "layout/page/GlSymbol.h"
#include "layout/page/StaffMarkGrid.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class GlMarkGrid final : public StaffMarkGrid {
public:
    GlMarkGrid();
    ~GlMarkGrid() override;
    GlMarkGrid(const GlMarkGrid&) = delete;
    GlMarkGrid& operator=(const GlMarkGrid&) = delete;

    void clear();
    // 1, or 0 after an allocation failure (reported; the grid is then empty).
    int rebuild(Score& score, GlLayout& layout);
    void free();

    void rebuild(GlLayout& layout, int measures, int parts) override;
    void resetMeasures(GlLayout& layout, int first, int last) override;
    StaffMarkBuilder* builderAt(int measure, int part) override { return itemAt(measure, part); }
    GlMarkBuilder* itemAt(int measure, int part) const
    {
        if (measure < 0 || part < 0 || measure >= m_measures || part >= m_parts)
            return nullptr;
        const auto index = static_cast<std::size_t>(measure) * static_cast<std::size_t>(m_parts)
                         + static_cast<std::size_t>(part);
        return index < m_items.size() ? m_items[index].get() : nullptr;
    }
    int addSymbol(GlLayout& layout, GlLine& line, GlSymbol& placed, Symbol& symbol) override;
    int addBarSymbol(GlLayout& layout, GlLine& line, GlSymbol& placed, Symbol& symbol) override;
    int addMarkSymbol(GlLayout& layout, GlLine& line, GlSymbol& placed, Symbol& symbol) override;
    int buildStaffMarks(GlLayout& layout, GlL_Music& line, Score& score) override;
    void addConnection(GlLayout& layout, GlL_Music& line) override;

    int getMeasureCount() const { return m_measures; }
    int getPartCount() const { return m_parts; }
    // Hands a notice to the layout's notice service unless the previous
    // relayout already reported it.
    void report(const std::string& text);

    // The address of the item storage: unchanged while it is reused.
    const void* storage() const { return m_items.data(); }

private:
    // The item of the placed symbol's measure and part; null outside the grid.
    GlMarkBuilder* itemOf(const GlSymbol& placed) const
    {
        return itemAt(placed.getId().getMeasureNo(), placed.getId().getPartIndex());
    }
    int addFixedMark(GlLine& line, GlSymbol& placed, Symbol& symbol);

    std::vector<std::unique_ptr<GlMarkBuilder>> m_items;
    int m_parts = 0;
    int m_measures = 0;
    GlLayout* m_layout = nullptr;
    std::set<std::string> m_reported;
    std::set<std::string> m_reportedNow;
};
