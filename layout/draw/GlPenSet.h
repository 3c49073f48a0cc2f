#pragma once

// The pens of the score view, chosen by pen kind, and the white brush that the
// first pen selection puts in. Pens are made from the display colour table;
// the context's previous pen and brush are remembered so that a paint can
// put them back.

#include "platform/gdi/DrawContext.h"

#include <array>
#include <optional>

class GlPenSet {
public:
    static constexpr int kPenCount = 11;  // kinds 0 to 10; kind 7 has no pen

    struct PenRow {
        int kind;
        gdi::PenStyle style;
        int width;
        int colorIndex;
    };
    // The pens at creation, by kind.
    static const std::array<PenRow, 10>& penTable();

    // Makes the pens from the current colour table; forgets the saved brush.
    void createPens();
    // Selects the kind's pen (none for kind 7 and kinds above 10) and, the
    // first time, the white brush; answers 1.
    int select(gdi::DrawContext* dc, int kind);
    // Recreates the pens of a colour index with a new colour.
    void setPenColor(int colorIndex, gdi::Color color);
    // Recreates the pens whose colour differs from the colour table; answers
    // how many were recreated.
    int refreshPens();
    // Selects the saved pen and brush back and forgets them.
    void restore(gdi::DrawContext* dc);

    const std::optional<gdi::Pen>& pen(int kind) const { return m_pens[static_cast<std::size_t>(kind)]; }
    const gdi::Brush& whiteBrush() const { return m_whiteBrush; }

private:
    std::array<std::optional<gdi::Pen>, kPenCount> m_pens;
    std::optional<gdi::Pen> m_savedPen;
    std::optional<gdi::Brush> m_savedBrush;
    gdi::Brush m_whiteBrush{gdi::rgb(255, 255, 255), false};
};
