#pragma once

// Everything a score holds, so that a test can check that undo or a file
// returned the whole model to an earlier state: the score as a data file
// writes it (every stored field of every object), and deep copies of its
// parts for a readable first difference.

#include "model/score/Score.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ScoreSnapshot {
public:
    explicit ScoreSnapshot(Score& score);

    // Empty when equal; otherwise the first difference found.
    std::optional<std::string> differenceFrom(const ScoreSnapshot& other) const;
    bool operator==(const ScoreSnapshot& other) const { return !differenceFrom(other); }

    // The score as written to a data file.
    const std::string& bytes() const { return m_bytes; }

private:
    std::string m_bytes;
    std::vector<int> m_words;
    std::vector<std::unique_ptr<ScPartType>> m_partTypes;
    std::unique_ptr<ScAllHeader> m_header;
    std::vector<std::unique_ptr<ScMeasure>> m_measures;
    std::vector<ScLayout> m_layouts;
    std::unique_ptr<ScTempLineName> m_tempLineNames;
    std::array<Score::TextList, Score::TextListCount> m_texts;
};
