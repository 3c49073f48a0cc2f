#pragma once

// The five line layouts of a score; layout 1 is the one in use, layouts 0 and
// 1 are set up together, 2 to 4 serve the part-measures' layout masks and undo.
// Making the block resets the process-wide current score state; destroying it
// clears the current score when it was this block's. The structural editor
// serves the process on its own and acts on whichever score is current.

#include "model/lines/ScLayout.h"

#include <array>

class ScAllLayout {
public:
    static constexpr int LayoutCount = 5;

    ScAllLayout();
    ~ScAllLayout();
    ScAllLayout(const ScAllLayout&) = delete;
    ScAllLayout& operator=(const ScAllLayout&) = delete;

    ScLayout& operator[](int index) { return m_layouts.at(static_cast<std::size_t>(index)); }
    const ScLayout& operator[](int index) const { return m_layouts.at(static_cast<std::size_t>(index)); }

private:
    std::array<ScLayout, LayoutCount> m_layouts;
};
