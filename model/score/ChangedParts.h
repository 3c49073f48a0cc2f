#pragma once

// The changed part-measures of one score, so that translation reaches them
// without walking every part-measure. The score hands its list to each
// part-measure that joins it; a part-measure enters the list when its changed
// bit goes on and leaves when the bit goes off or it is destroyed. Copies
// (undo steps, the clipboard) belong to no list until a score takes them in.
// A score is edited by one thread at a time, so the list has no lock.

#include <unordered_set>
#include <vector>

class ScPart;
class Score;

class ChangedParts {
public:
    void add(ScPart& part);
    void remove(ScPart& part);

    // The listed part-measures standing in the measures of `score`, in part
    // then measure order.
    std::vector<ScPart*> inScore(const Score& score) const;

    // While one lives, the part-measures whose bit goes on are noted, and
    // take() hands over those of them still listed that stand in `score`.
    class Recording {
    public:
        explicit Recording(ChangedParts& list);
        ~Recording();
        Recording(const Recording&) = delete;
        Recording& operator=(const Recording&) = delete;
        std::vector<ScPart*> take(const Score& score);

    private:
        ChangedParts& m_list;
    };

private:
    std::unordered_set<ScPart*> m_changed;
    std::vector<ScPart*> m_noted;
    int m_recordings = 0;
};
