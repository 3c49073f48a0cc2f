#pragma once

// One kind record of the symbol dictionary: the kind line's fields, the grid
// of entries and the kind's input-check rules and explanation text.

#include "model/dictionary/DiCheckRule.h"
#include "model/dictionary/DiWord.h"

#include <cstdint>
#include <string>
#include <vector>

class DiKind {
public:
    std::string label;
    std::string name;       // shown after "種類" in descriptions
    std::string secondName;
    std::int32_t count = 0; // rows x columns; 0 for an empty kind
    std::int32_t rows = 0;
    std::int32_t columns = 0;
    std::vector<DiWord> entries; // row-major: entry (r, c) at index c + r x columns
    float order = 0.0F;
    std::int32_t browserItem = 0; // slot of the dictionary browser
    std::int32_t ruleCount = 0;
    std::vector<DiCheckRule> rules;
    std::string explanation;
    std::int32_t number1 = -1;
    std::int32_t flag = 0;

    // Non-zero: signs of this kind may stand more than once on one note (the
    // kind line's sixth field).
    std::int32_t repeatFlag() const { return number1; }

    bool contains(int row, int column) const
    {
        return row >= 0 && column >= 0 && row < rows && column < columns;
    }
};
