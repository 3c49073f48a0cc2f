#pragma once

// The template of a part assignment of lines: copies of the part types and
// one template line per laid-out line, taken when an assignment starts and
// checked after every relayout. The template lines are held by value: every
// edit copies the template into its undo step and every relayout fills it in
// again, one entry per line of the document.

#include "model/lines/ScTempLine.h"
#include "model/undo/UndoObj.h"

#include <memory>
#include <vector>

class ScPartType;

class ScTempLineName : public UndoObj {
public:
    using PartTypeVector = std::vector<std::unique_ptr<ScPartType>>;
    using LineVector = std::vector<ScTempLine>;

    ScTempLineName();
    ScTempLineName(const ScTempLineName& other);
    ScTempLineName& operator=(const ScTempLineName&) = delete;
    ~ScTempLineName() override;

    std::unique_ptr<UndoObj> clone() const override;
    std::unique_ptr<ScTempLineName> copy() const { return std::make_unique<ScTempLineName>(*this); }

    // Both words 0, both lists empty.
    void clear();
    // Clears and takes the two words and copies of the entries.
    void restore(int assignmentFlag, int blankLineWord, const PartTypeVector& partTypes, const LineVector& lines);

    int m_assignmentFlag = 0;
    int m_blankLineWord = 2;
    PartTypeVector m_partTypes;
    LineVector m_lines;

    bool equals(const ScTempLineName& other) const;
};

// A new copy of a part type (part types are copied through their clone).
std::unique_ptr<ScPartType> copyPartType(const ScPartType& type);
