#pragma once

// The names of a part: name, abbreviation and sub-part names as text and as
// braille (dictionary entries), and its place in a group of parts.

#include "model/undo/UndoObj.h"

#include <cstdint>
#include <string>
#include <vector>

class DiWord;

class ScPartInfo : public UndoObj {
public:
    static constexpr int kClassId = 24;
    using WordList = std::vector<const DiWord*>;

    ScPartInfo() = default;
    ScPartInfo(const ScPartInfo& other) = default;
    ScPartInfo& operator=(const ScPartInfo& other) = default;
    std::unique_ptr<UndoObj> clone() const override { return std::make_unique<ScPartInfo>(*this); }

    void assign(const ScPartInfo& other) { *this = other; }
    bool equals(const ScPartInfo& other) const;

    void setNameBraille(const WordList& list) { m_part_name_braille = list; }
    void setAbbreviationBraille(const WordList& list) { m_part_abbreviation_braille = list; }
    void setSubNameBraille(const WordList& list) { m_sub_part_name_braille = list; }
    void setSubAbbreviationBraille(const WordList& list) { m_sub_part_abbreviation_braille = list; }

    // The default names of a part of the kind with the number.
    void setDefaultNames(int kind, int number);

    std::int32_t m_number = -1;
    std::string m_part_name;
    std::string m_part_abbreviation;
    WordList m_part_name_braille;          // shared entries, not owned
    WordList m_part_abbreviation_braille;
    std::int32_t m_group_count = 0;        // 2 for a piano pair, else 1
    std::int32_t m_group_index = 0;        // 1 right hand, 2 left hand, else 1
    std::string m_sub_part_name;
    std::string m_sub_part_abbreviation;
    WordList m_sub_part_name_braille;
    WordList m_sub_part_abbreviation_braille;
};
