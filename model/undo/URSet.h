#pragma once

// An ordered list of undo steps, oldest first.

#include "model/undo/UR1TimeInfo.h"

#include <memory>
#include <vector>

class CaretMan;
class Score;

class URSet {
public:
    int add(std::unique_ptr<UR1TimeInfo> step);
    std::unique_ptr<UR1TimeInfo> popLast();
    void clearAll() { m_steps.clear(); }
    bool isEmpty() const { return m_steps.empty(); }
    int lastIndex() const { return static_cast<int>(m_steps.size()) - 1; }
    int count() const { return static_cast<int>(m_steps.size()); }
    // Throws std::out_of_range outside the list.
    UR1TimeInfo& getAt(int index) const { return *m_steps.at(static_cast<std::size_t>(index)); }
    // Applies the step at the index; answers index - 1 (-1 for an empty list).
    int applyAt(int index, Score& score, CaretMan* caret) const;
    int deleteLast();
    int truncateFrom(int start);
    static int prevIndex(int i) { return i - 1; }
    int nextIndex(int i) const;
    bool isAtEnd(int i) const;

private:
    std::vector<std::unique_ptr<UR1TimeInfo>> m_steps;
};
