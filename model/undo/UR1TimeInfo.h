#pragma once

// One undo step: the caret as it was when the step began, the pieces recorded
// in recording order, and the score's measure count at the start.

#include "model/lines/CaretMan.h"
#include "model/undo/URInfoElem.h"

#include <memory>
#include <vector>

class Score;
class URSet;

class UR1TimeInfo {
public:
    UR1TimeInfo(int measureCount, std::unique_ptr<CaretMan> caret)
        : m_caret(std::move(caret)), m_measureCount(measureCount)
    {
    }

    void deleteElements();
    void addElement(std::unique_ptr<URInfoElem> element) { m_elements.push_back(std::move(element)); }
    const URInfoElem& getElement(int index) const { return *m_elements.at(static_cast<std::size_t>(index)); }
    int elementCount() const { return static_cast<int>(m_elements.size()); }
    const CaretMan* getCaret() const { return m_caret.get(); }
    int getMeasureCount() const { return m_measureCount; }
    bool isEmpty() const { return m_elements.empty(); }

    // Appends the inverse of each element of `step`, in recording order.
    void captureInverseOf(Score& score, const UR1TimeInfo& step);
    // A new step holding the current state of this step's pieces, added to
    // `list`; answers its index there.
    int makeInverseStep(Score& score, const CaretMan* caret, URSet& list) const;
    // Puts the saved caret into `caret` and restores the elements, last first.
    void apply(Score& score, CaretMan* caret) const;

private:
    std::unique_ptr<CaretMan> m_caret;
    std::vector<std::unique_ptr<URInfoElem>> m_elements;
    int m_measureCount = 0;
};
