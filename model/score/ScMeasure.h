#pragma once

// One measure of the score across all parts: one part-measure per part, in
// part order, owned.

#include "model/score/ScPart.h"
#include "model/undo/UndoObj.h"

#include <cstdint>
#include <memory>
#include <vector>

class Score;

class ScMeasure : public UndoObj {
public:
    using PartVector = std::vector<std::unique_ptr<ScPart>>;

    // A new measure of the score: one new part-measure per part with the five
    // start-mode values; the key is negated unless the key kind is 0 (sharps).
    ScMeasure(int index, int measureSteps, int keyCount, int keyKind, const Score& score);
    // A measure after `previous`: its key, and per part the five values of the
    // same part of `previous` (its end mode when translated, else its start mode).
    ScMeasure(int index, const ScMeasure& previous, const Score& score);
    // A clone: same index, start offset, key and fixed cell width, clones of
    // every part-measure; display number -1.
    ScMeasure(const ScMeasure& other);
    ScMeasure& operator=(const ScMeasure&) = delete;
    ~ScMeasure() override;

    std::unique_ptr<UndoObj> clone() const override;
    std::unique_ptr<ScMeasure> copy() const { return std::make_unique<ScMeasure>(*this); }

    int getIndex() const { return m_index; }
    int getStoredDisplayNumber() const { return m_displayNumber; }
    void setStoredDisplayNumber(int number) { m_displayNumber = number; }
    int getDisplayNumber() const;
    int getStartOffset() const { return m_startOffset; }
    void setStartOffset(int offset) { m_startOffset = offset; }
    int getKey() const { return m_key; }
    int getFixedCellWidth() const { return m_fixedCellWidth; }
    void setFixedCellWidth(int width) { m_fixedCellWidth = width; }
    int getMaxCellWidth() const;

    int getPartCount() const { return static_cast<int>(m_parts.size()); }
    // Null when the part is outside the measure.
    ScPart* getPart(int part) const;
    const PartVector& parts() const { return m_parts; }
    // The list to change (a part-measure put in, taken out or moved).
    PartVector& changeParts();
    // Counts the measures made and destroyed and their part lists taken for
    // changing, anywhere (never 0): while it stays as it was, a measure that
    // stands where one stood is the same, with the same part-measures.
    static std::uint64_t partsGeneration();

    bool equals(const ScMeasure& other) const;

private:
    std::uint16_t m_index = 0;
    std::int32_t m_displayNumber = 0;
    std::int32_t m_startOffset = 0;
    std::int32_t m_key = 0;
    std::int32_t m_fixedCellWidth = 0;
    PartVector m_parts;
};
