#pragma once

// One block of parallel music lines: the lines of part 0 first, then those of
// part 1 and so on, possibly ending with a blank separator line.

#include "model/lines/ScLayoutLine.h"

#include <vector>

class ScLayoutBlock {
public:
    std::vector<ScLayoutLine>& lines() { return m_lines; }
    const std::vector<ScLayoutLine>& lines() const { return m_lines; }

    // Whether line `index` of the block starts its part in the block; with
    // outputOnly only output lines count (a non-output line never does).
    bool isFirstLineOfPart(int index, bool outputOnly) const;

    bool operator==(const ScLayoutBlock& other) const = default;

private:
    std::vector<ScLayoutLine> m_lines;
};
