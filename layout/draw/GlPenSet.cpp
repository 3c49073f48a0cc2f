/*
 * Makes the score view's pens from the display colour table and selects them into a device context
 * by pen kind. createPens builds the full set; after a colour change, refreshPens compares the
 * pens with the table and remakes the outdated ones through setPenColor. select remembers the
 * context's own pen and brush the first time it replaces them, and restore puts them back at the
 * end of a paint.
 */
#include "layout/draw/GlPenSet.h"

#include "layout/draw/ViewColors.h"

using gdi::Pen;
using gdi::PenStyle;

namespace {

// Pen kind, style and width at creation, colour index.
constexpr std::array<GlPenSet::PenRow, 10> kPens{{
    {0, PenStyle::Solid, 5, view_colors::kProvisionalUnderline}, // provisional underline; pending label mark
    {1, PenStyle::Solid, 0, view_colors::kTopLineRule},
    {2, PenStyle::Solid, 0, view_colors::kHeaderLineRule},
    {3, PenStyle::Solid, 0, view_colors::kMusicLineRule},
    {4, PenStyle::Solid, 0, view_colors::kBlankLineRule},
    {5, PenStyle::Solid, 2, view_colors::kStaff},      // staff notation
    {6, PenStyle::Solid, 5, view_colors::kStaff},      // thick staff notation
    {8, PenStyle::Solid, 0, view_colors::kHighlight},  // highlight in the lower pane
    {9, PenStyle::Dot, 0, view_colors::kStaff},        // dotted staff lines
    {10, PenStyle::Dash, 0, view_colors::kStaff},      // dashed staff lines
}};

// The pen kinds that a colour change recreates, in the order they are checked
// after the colour table is reset.
constexpr std::array<int, 7> kRefreshOrder{3, 2, 1, 4, 5, 0, 8};

// Answers -1 for a kind without a row, such as 7; every kind in kRefreshOrder has one.
int colorIndexOfKind(int kind)
{
    for (const GlPenSet::PenRow& row : kPens)
        if (row.kind == kind)
            return row.colorIndex;
    return -1;
}

} // namespace

const std::array<GlPenSet::PenRow, 10>& GlPenSet::penTable()
{
    return kPens;
}

void GlPenSet::createPens()
{
    m_pens = {};
    for (const PenRow& row : kPens)
        m_pens[static_cast<std::size_t>(row.kind)] = Pen{row.style, row.width, view_colors::color(row.colorIndex), false};
    // With no brush saved, the next select puts the white brush in again and saves the one it
    // replaces.
    m_savedBrush.reset();
}

int GlPenSet::select(gdi::DrawContext* dc, int kind)
{
    if (!dc)
        return 1;
    if (kind >= 0 && kind < kPenCount && m_pens[static_cast<std::size_t>(kind)]) {
        const Pen previous = dc->selectPen(*m_pens[static_cast<std::size_t>(kind)]);
        // Later selections replace pens of this set, so only the first previous pen is the
        // caller's.
        if (!m_savedPen)
            m_savedPen = previous;
    }
    // Done even when the kind has no pen, so kind 7 still gets the white brush.
    if (!m_savedBrush)
        m_savedBrush = dc->selectBrush(m_whiteBrush);
    return 1;
}

// Widths here are not always those of the table: kind 6 is made with width 5 at creation and 10
// here, kind 8 with 0 and then 5. Colour indices that no pen uses change nothing.
void GlPenSet::setPenColor(int colorIndex, gdi::Color color)
{
    auto set = [this](int kind, Pen pen) { m_pens[static_cast<std::size_t>(kind)] = pen; };
    switch (colorIndex) {
    case view_colors::kProvisionalUnderline:
        set(0, Pen{PenStyle::Solid, 5, color, false});
        break;
    case view_colors::kStaff:
        set(5, Pen{PenStyle::Solid, 2, color, false});
        set(6, Pen{PenStyle::Solid, 10, color, true});
        break;
    case view_colors::kTopLineRule:
    case view_colors::kHeaderLineRule:
    case view_colors::kMusicLineRule:
    case view_colors::kBlankLineRule:
        set(colorIndex - view_colors::kTopLineRule + 1, Pen{PenStyle::Solid, 0, color, false});
        break;
    case view_colors::kHighlight:
        set(8, Pen{PenStyle::Solid, 5, color, false});
        break;
    default:
        break;
    }
}

int GlPenSet::refreshPens()
{
    int recreated = 0;
    // Kind 6 is not in the list because setPenColor remakes it together with kind 5 for the staff
    // colour. That pair adds one to the count, not two.
    for (const int kind : kRefreshOrder) {
        const int index = colorIndexOfKind(kind);
        const gdi::Color wanted = view_colors::color(index);
        const auto& pen = m_pens[static_cast<std::size_t>(kind)];
        // A pen that does not exist yet counts as outdated and is made.
        if (pen && pen->color == wanted)
            continue;
        setPenColor(index, wanted);
        ++recreated;
    }
    return recreated;
}

void GlPenSet::restore(gdi::DrawContext* dc)
{
    if (m_savedPen && dc)
        dc->selectPen(*m_savedPen);
    m_savedPen.reset();
    // Pen and brush are checked separately, since selecting a kind without a pen saves a brush but
    // no pen.
    if (m_savedBrush && dc)
        dc->selectBrush(*m_savedBrush);
    m_savedBrush.reset();
}
