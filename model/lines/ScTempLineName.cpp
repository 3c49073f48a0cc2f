/*
 * Copies, restores and compares the template of a line assignment. The template owns its part
 * types, so these are cloned one by one, while the lines are plain values; the copy constructor
 * goes through restore and so follows the same rules.
 */
#include "model/lines/ScTempLineName.h"

#include "model/score/ScPartType.h"

std::unique_ptr<ScPartType> copyPartType(const ScPartType& type)
{
    // The clone comes back as the base type; release hands its ownership straight to the new
    // pointer.
    return std::unique_ptr<ScPartType>(static_cast<ScPartType*>(type.clone().release()));
}

ScTempLineName::ScTempLineName() = default;

ScTempLineName::ScTempLineName(const ScTempLineName& other)
    : UndoObj(other)
{
    restore(other.m_assignmentFlag, other.m_blankLineWord, other.m_partTypes, other.m_lines);
}

ScTempLineName::~ScTempLineName() = default;

std::unique_ptr<UndoObj> ScTempLineName::clone() const
{
    return copy();
}

// Differs from a newly made template, whose blank line word is 2.
void ScTempLineName::clear()
{
    m_assignmentFlag = 0;
    m_blankLineWord = 0;
    m_partTypes.clear();
    m_lines.clear();
}

void ScTempLineName::restore(int assignmentFlag, int blankLineWord, const PartTypeVector& partTypes,
                             const LineVector& lines)
{
    // The clones are complete before the old types are dropped, so partTypes may be this
    // template's own list.
    PartTypeVector types;
    for (const auto& type : partTypes)
        types.push_back(copyPartType(*type));
    m_assignmentFlag = assignmentFlag;
    m_blankLineWord = blankLineWord;
    m_partTypes = std::move(types);
    // Copied over the entries there are, which are not made anew.
    if (&lines != &m_lines)
        m_lines = lines;
}

bool ScTempLineName::equals(const ScTempLineName& other) const
{
    // Equal sizes are settled first, so both loops may index the two templates alike.
    if (m_assignmentFlag != other.m_assignmentFlag || m_blankLineWord != other.m_blankLineWord
        || m_partTypes.size() != other.m_partTypes.size() || m_lines.size() != other.m_lines.size())
        return false;
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        if (!(m_lines[i] == other.m_lines[i]))
            return false;
    for (std::size_t i = 0; i < m_partTypes.size(); ++i)
        if (!m_partTypes[i]->equals(*other.m_partTypes[i]))
            return false;
    return true;
}
