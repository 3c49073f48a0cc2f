#pragma once

// A deep copy of everything a score holds (fields, part types, header and page
// top lines, measures with their symbols, the five line layouts, the template
// line names, the embosser layout, the text lists), so that a test can check
// that undo returned the whole model to an earlier state.

#include "model/score/Score.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ScoreSnapshot {
public:
    explicit ScoreSnapshot(const Score& score);

    // Empty when equal; otherwise the first difference found.
    std::optional<std::string> differenceFrom(const ScoreSnapshot& other) const;
    bool operator==(const ScoreSnapshot& other) const { return !differenceFrom(other); }

private:
    std::vector<int> m_words;
    std::vector<std::unique_ptr<ScPartType>> m_partTypes;
    std::unique_ptr<ScAllHeader> m_header;
    std::vector<std::unique_ptr<ScMeasure>> m_measures;
    std::vector<ScLayout> m_layouts;
    std::unique_ptr<ScTempLineName> m_tempLineNames;
    std::array<Score::TextList, Score::TextListCount> m_texts;
};
