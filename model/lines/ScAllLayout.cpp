/*
 * Starts the five layouts with no parts in mode 1, and on destruction recognises its own current
 * layout by address.
 */
#include "model/lines/ScAllLayout.h"

#include "model/score/CurrentScore.h"

ScAllLayout::ScAllLayout()
{
    CurrentScore::reset();
    for (ScLayout& layout : m_layouts)
        layout.setRange(0, 0, 1);
}

ScAllLayout::~ScAllLayout()
{
    const ScLayout* current = CurrentScore::layout();
    for (const ScLayout& layout : m_layouts)
        if (current == &layout)
            CurrentScore::set(nullptr, -1, nullptr);
}
