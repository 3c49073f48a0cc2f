/*
 * Holds the colour table that pens are made from; changing an entry does not itself alter existing
 * pens.
 */
#include "layout/draw/ViewColors.h"

namespace view_colors {
namespace {

Table s_table = kDefaults;

} // namespace

Table& table()
{
    return s_table;
}

// An index outside the table answers black.
gdi::Color color(int index)
{
    return index >= 0 && index < kCount ? s_table[static_cast<std::size_t>(index)] : gdi::rgb(0, 0, 0);
}

void reset()
{
    s_table = kDefaults;
}

} // namespace view_colors
