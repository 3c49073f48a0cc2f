#pragma once

// The changed part-measures of one score, so that translation reaches them
// without walking every part-measure. The score hands its list to each
// part-measure that joins it; a part-measure enters the list when its changed
// bit goes on and leaves when the bit goes off or it is destroyed. Copies
// (undo steps, the clipboard) belong to no list until a score takes them in.
// A score is edited by one thread at a time, so the list has no lock.

#include <unordered_set>
#include <utility>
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

    // Where part-measures changed since the page layout last took the note,
    // as (measure, part): noted when a part-measure's flags are set while
    // its changed bit is on or when they change, and when a score takes it
    // into a measure. Past kMaxLayoutPlaces places only the overflow is kept.
    struct LayoutNote {
        std::vector<std::pair<int, int>> places;
        bool overflow = false;
    };
    static constexpr std::size_t kMaxLayoutPlaces = 4096;
    void noteForLayout(const ScPart& part);
    void noteForLayout(int measure, int part);
    // Something beyond part-measures changed: the layout lays everything out.
    void noteAllForLayout();
    // Hands the note over and starts an empty one.
    LayoutNote takeLayoutNote();
    // The page layout that laid the score out last, whose placed symbols the
    // score's symbols point to (compared only, never followed).
    void setLayoutOwner(const void* layout) { m_layoutOwner = layout; }
    const void* layoutOwner() const { return m_layoutOwner; }

private:
    std::unordered_set<ScPart*> m_changed;
    LayoutNote m_layoutNote;
    const void* m_layoutOwner = nullptr;
    std::vector<ScPart*> m_noted;
    int m_recordings = 0;
};
