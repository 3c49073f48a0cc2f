#pragma once

// The walk back over the placed symbols of a part's lines that the handlers
// of spanning signs, tuplets and tremolos share.

#include "layout/marks/GlMarkBuilder.h"
#include "layout/page/GlLayout.h"
#include "layout/page/GlLine.h"
#include "layout/page/GlSymbol.h"

// Visits the placed symbols before placed on its line, then those of the
// earlier lines of the same kind and part from their ends, until visit answers
// true. The walk ends at the part's first line, at the score's header and
// after a fixed number of symbols, so a damaged layout cannot make it run on.
template <class Visit>
void GlMarkBuilder::walkBack(GlSymbol& placed, Visit visit) const
{
    constexpr int kMaxVisited = 200000;
    GlLine* line = placed.getLine();
    if (!line || !m_layout)
        return;
    int index = -1;
    for (int i = 0; i < line->getSymbolCount(); ++i)
        if (line->getSymbol(i) == &placed) {
            index = i - 1;
            break;
        }
    int visited = 0;
    while (line) {
        for (int i = index; i >= 0; --i) {
            GlSymbol* other = line->getSymbol(i);
            if (!other)
                continue;
            if (other->getId().getMeasureNo() < 0 || ++visited > kMaxVisited)
                return;
            if (visit(*other))
                return;
        }
        line = m_layout->prevLineOfKind(*line);
        index = line ? line->getSymbolCount() - 1 : -1;
    }
}
