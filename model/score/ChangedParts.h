#pragma once

// Every part-measure whose changed bit is on, wherever it lives (a score, an
// undo step, a copy), so that translation reaches the changed part-measures of
// a score without walking all of them. A part-measure enters when its bit goes
// on and leaves when the bit goes off or the part-measure is destroyed.

#include <vector>

class ScPart;
class Score;

class ChangedParts {
public:
    static void add(const ScPart* part);
    static void remove(const ScPart* part);

    // The changed part-measures of the measures of `score` (those standing at
    // the place their id names), in part then measure order.
    static std::vector<ScPart*> inScore(const Score& score);

    // While one lives, the part-measures whose bit goes on are noted, and
    // take() hands over those of them that stand in `score`.
    class Recording {
    public:
        Recording();
        ~Recording();
        Recording(const Recording&) = delete;
        Recording& operator=(const Recording&) = delete;
        std::vector<ScPart*> take(const Score& score);
    };
};
