#include "model/score/ChangedParts.h"

#include "model/score/ScPart.h"
#include "model/score/Score.h"

#include <algorithm>

namespace {

// A listed part-measure is alive, so it may be read.
bool standsIn(const Score& score, const ScPart* part)
{
    const int measure = part->getMeasureIndex();
    return part->isMeasurePart() && measure < score.getMeasureCount()
        && score.getPart(measure, part->getPartIndex()) == part;
}

void sortByPartThenMeasure(std::vector<ScPart*>& parts)
{
    std::sort(parts.begin(), parts.end(), [](const ScPart* a, const ScPart* b) {
        const int pa = a->getPartIndex();
        const int pb = b->getPartIndex();
        return pa != pb ? pa < pb : a->getMeasureIndex() < b->getMeasureIndex();
    });
}

} // namespace

void ChangedParts::add(ScPart& part)
{
    if (m_changed.insert(&part).second && m_recordings > 0)
        m_noted.push_back(&part);
}

void ChangedParts::remove(ScPart& part)
{
    m_changed.erase(&part);
}

std::vector<ScPart*> ChangedParts::inScore(const Score& score) const
{
    std::vector<ScPart*> parts;
    for (ScPart* part : m_changed)
        if (standsIn(score, part))
            parts.push_back(part);
    sortByPartThenMeasure(parts);
    return parts;
}

ChangedParts::Recording::Recording(ChangedParts& list) : m_list(list)
{
    ++m_list.m_recordings;
}

ChangedParts::Recording::~Recording()
{
    if (--m_list.m_recordings == 0)
        m_list.m_noted.clear();
}

std::vector<ScPart*> ChangedParts::Recording::take(const Score& score)
{
    std::vector<ScPart*> parts;
    // A noted part-measure may have gone since; only the listed ones are read.
    for (ScPart* part : m_list.m_noted)
        if (m_list.m_changed.count(part) != 0 && standsIn(score, part))
            parts.push_back(part);
    m_list.m_noted.clear();
    sortByPartThenMeasure(parts);
    return parts;
}

void ChangedParts::noteForLayout(const ScPart& part)
{
    noteForLayout(part.getMeasureIndex(), part.getPartIndex());
}

void ChangedParts::noteAllForLayout()
{
    m_layoutNote.places.clear();
    m_layoutNote.overflow = true;
}

void ChangedParts::noteForLayout(int measure, int part)
{
    if (m_layoutNote.overflow)
        return;
    if (m_layoutNote.places.size() >= kMaxLayoutPlaces) {
        m_layoutNote.places.clear();
        m_layoutNote.overflow = true;
        return;
    }
    m_layoutNote.places.emplace_back(measure, part);
}

ChangedParts::LayoutNote ChangedParts::takeLayoutNote()
{
    LayoutNote taken = std::move(m_layoutNote);
    m_layoutNote = {};
    return taken;
}
