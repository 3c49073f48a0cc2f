#include "model/score/ChangedParts.h"

#include "model/score/ScPart.h"
#include "model/score/Score.h"

#include <algorithm>
#include <mutex>
#include <unordered_set>

namespace {

struct Registry {
    std::mutex mutex;
    std::unordered_set<const ScPart*> changed;
    std::vector<const ScPart*> noted;
    int recordings = 0;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

// Under the registry's lock: a registered part-measure is alive, so it may be read.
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

void ChangedParts::add(const ScPart* part)
{
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    if (r.changed.insert(part).second && r.recordings > 0)
        r.noted.push_back(part);
}

void ChangedParts::remove(const ScPart* part)
{
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    r.changed.erase(part);
}

std::vector<ScPart*> ChangedParts::inScore(const Score& score)
{
    std::vector<ScPart*> parts;
    {
        Registry& r = registry();
        const std::lock_guard lock(r.mutex);
        for (const ScPart* part : r.changed)
            if (standsIn(score, part))
                parts.push_back(const_cast<ScPart*>(part));
    }
    sortByPartThenMeasure(parts);
    return parts;
}

ChangedParts::Recording::Recording()
{
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    ++r.recordings;
}

ChangedParts::Recording::~Recording()
{
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    if (--r.recordings == 0)
        r.noted.clear();
}

std::vector<ScPart*> ChangedParts::Recording::take(const Score& score)
{
    std::vector<ScPart*> parts;
    {
        Registry& r = registry();
        const std::lock_guard lock(r.mutex);
        // A noted part-measure may have gone since; only the registered ones are read.
        for (const ScPart* part : r.noted)
            if (r.changed.count(part) != 0 && standsIn(score, part))
                parts.push_back(const_cast<ScPart*>(part));
        r.noted.clear();
    }
    sortByPartThenMeasure(parts);
    return parts;
}
