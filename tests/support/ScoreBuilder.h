#pragma once

// Builds scores for tests from symbol codes: the parts by kind, header lines
// and measures given as the codes of each part-measure's symbols (made by the
// part-measure's symbol factory, so every symbol is stamped). The score is
// made current. Needs a loaded dictionary (FixtureDictionary).

#include "model/score/PartKind.h"
#include "model/score/Score.h"
#include "model/dictionary/SymbolCode.h"

#include <memory>
#include <vector>

class ScoreDocument;

namespace codes {
inline constexpr SymbolCode LineChange = makeSymbolCode(eDChangeLine, 0, 0);
inline constexpr SymbolCode PageChange = makeSymbolCode(eDChangeLine, 0, 1);
inline constexpr SymbolCode BlockChange = makeSymbolCode(eDChangeBlock, 0, 0);
inline constexpr SymbolCode BlockPageChange = makeSymbolCode(eDChangeBlock, 0, 1);
inline constexpr SymbolCode BarLine = makeSymbolCode(eDBarLine, 0, 0);
inline constexpr SymbolCode Space = makeSymbolCode(eDSpace, 0, 0);
inline constexpr SymbolCode NumberSign = makeSymbolCode(eDNumberMode, 0, 0);
inline constexpr SymbolCode Dot = makeSymbolCode(eDDot, 0, 0);
inline constexpr SymbolCode QuarterRest = makeSymbolCode(eDRest, 0, 2);
// Notes C to B (row 0-6), whole to eighth (column 0-3); the eighths have one cell.
constexpr SymbolCode note(int row, int column) { return makeSymbolCode(eDNote, row, column); }
constexpr SymbolCode digit(int d) { return makeSymbolCode(eDNumber, 0, d); }
constexpr SymbolCode letter(int index) { return makeSymbolCode(eDLetter, 0, index); }
} // namespace codes

class ScoreBuilder {
public:
    using Codes = std::vector<SymbolCode>;

    // Part kinds as the parts dialog gives them.
    explicit ScoreBuilder(const std::vector<int>& partKinds = {kStaffPart}, ScoreDocument* document = nullptr);

    // Appends a header line holding the codes.
    ScoreBuilder& header(const Codes& codes);
    // Appends a measure; parts[p] are the codes of part p (missing parts stay empty).
    ScoreBuilder& measure(const std::vector<Codes>& parts);
    // `count` one-line measures for every part: an eighth note and a line change each.
    ScoreBuilder& lines(int count);
    ScoreBuilder& blankLines(int word);
    // Rebuilds the line layout with page top lines (Score::updateLineLayout (-2)).
    ScoreBuilder& layout();

    Score& score() { return *m_score; }
    std::unique_ptr<Score> take() { return std::move(m_score); }

    static void fill(ScPart& part, const Codes& codes);

private:
    std::unique_ptr<Score> m_score;
};
