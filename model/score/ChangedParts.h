#pragma once

// The changed part-measures of one score, so that translation reaches them
// without walking every part-measure. The score hands its list to each
// part-measure that joins it; a part-measure enters the list when its changed
// bit goes on and leaves when the bit goes off or it is destroyed. Copies
// (undo steps, the clipboard) belong to no list until a score takes them in.
// A score is edited by one thread at a time, so the list has no lock.

#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

class ScPart;
class Score;

class ChangedParts {
public:
    ChangedParts();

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
    // Every place noted for layout also goes into a numbered log that any
    // number of readers follow, each from the mark it took when it last read:
    // the line layouts of the score learn every change since they were built,
    // whatever the page layout took. A mark names its list, so that one taken
    // from another score's list reads nothing here.
    struct LayoutMark {
        std::uint64_t list = 0;
        std::uint64_t next = 0;
        friend bool operator==(const LayoutMark&, const LayoutMark&) = default;
    };
    static constexpr std::size_t kMaxLoggedPlaces = 4096;
    LayoutMark layoutMark() const { return {m_id, m_logNext}; }
    // Appends the places noted since `mark` to places; false (places left as
    // they were) when the mark is not of this list, when everything was noted
    // as changed since, or when the log no longer reaches back to it.
    bool placesSince(const LayoutMark& mark, std::vector<std::pair<int, int>>& places) const;

    // The part-measures whose symbols changed (or that joined the score)
    // since the last take, in the order noted; each is noted once until
    // taken, and one destroyed before is left out. Past kMaxLinesNotes notes
    // only that every part-measure may have changed is kept. The line cut
    // reads only these again of what it keeps of the score (LineCutStore).
    struct LinesChanges {
        std::vector<ScPart*> parts;
        bool all = false;
    };
    static constexpr std::size_t kMaxLinesNotes = 1 << 16;
    std::int32_t noteLinesChange(ScPart& part);
    void forgetLinesChange(std::int32_t note);
    LinesChanges takeLinesChanges();

    // The page layout that laid the score out last, whose placed symbols the
    // score's symbols point to (compared only, never followed).
    void setLayoutOwner(const void* layout) { m_layoutOwner = layout; }
    const void* layoutOwner() const { return m_layoutOwner; }

private:
    void logPlace(int measure, int part);

    std::unordered_set<ScPart*> m_changed;
    LayoutNote m_layoutNote;
    const void* m_layoutOwner = nullptr;
    std::vector<ScPart*> m_noted;
    int m_recordings = 0;
    // The log holds the places numbered m_logFrom up to m_logNext.
    std::uint64_t m_id = 0;
    std::vector<std::pair<int, int>> m_log;
    std::vector<ScPart*> m_linesChanged;
    bool m_allLinesChanged = false;
    std::uint64_t m_logFrom = 0;
    std::uint64_t m_logNext = 0;
};
