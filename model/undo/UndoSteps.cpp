// The steps of the undo history and their lists.

#include "model/undo/UR1TimeInfo.h"
#include "model/undo/URSet.h"

#include "model/score/Score.h"

void UR1TimeInfo::deleteElements()
{
    m_elements.clear();
    m_caret.reset();
}

void UR1TimeInfo::captureInverseOf(Score& score, const UR1TimeInfo& step)
{
    // Pieces that answer null are left out, so the inverse may hold fewer than the step. Kinds
    // that do not override getMeasureCount pass 0 as their recorded count.
    for (const auto& element : step.m_elements)
        if (auto inverse = element->captureInverse(score, element->getMeasureCount(), score.getMeasureCount()))
            addElement(std::move(inverse));
}

int UR1TimeInfo::makeInverseStep(Score& score, const CaretMan* caret, URSet& list) const
{
    auto step = std::make_unique<UR1TimeInfo>(score.getMeasureCount(), caret ? caret->copy() : nullptr);
    UR1TimeInfo& inverse = *step;
    // The list holds the step through a pointer, so the reference taken before the move stays
    // valid while the step is filled. It is added even if nothing gets captured, which gives each
    // undone step its redo step.
    const int index = list.add(std::move(step));
    inverse.captureInverseOf(score, *this);
    return index;
}

void UR1TimeInfo::apply(Score& score, CaretMan* caret) const
{
    if (caret && m_caret)
        caret->copyFrom(*m_caret);
    // When a step holds two copies of one piece, the older state is thus written last and wins.
    // The count is read anew for each element, because a restore can change it.
    for (auto it = m_elements.rbegin(); it != m_elements.rend(); ++it)
        (*it)->restore(score, (*it)->getMeasureCount(), score.getMeasureCount());
}

int URSet::add(std::unique_ptr<UR1TimeInfo> step)
{
    m_steps.push_back(std::move(step));
    return lastIndex();
}

std::unique_ptr<UR1TimeInfo> URSet::popLast()
{
    if (m_steps.empty())
        return nullptr;
    auto last = std::move(m_steps.back());
    m_steps.pop_back();
    return last;
}

int URSet::applyAt(int index, Score& score, CaretMan* caret) const
{
    if (m_steps.empty())
        return -1;
    getAt(index).apply(score, caret);
    return index - 1;
}

int URSet::deleteLast()
{
    if (m_steps.empty())
        return -1;
    m_steps.pop_back();
    return lastIndex();
}

int URSet::truncateFrom(int start)
{
    if (m_steps.empty())
        return -1;
    // A negative start is cut to 0. Start 0, as after everything was undone, empties the list.
    if (start < count())
        m_steps.erase(m_steps.begin() + std::max(start, 0), m_steps.end());
    return start - 1;
}

int URSet::nextIndex(int i) const
{
    // From -1, before the first step, the next is 0, and the last index stays put: with three
    // steps, 1 gives 2 and 2 gives 2.
    if (i == -1)
        return 0;
    return i == lastIndex() ? i : i + 1;
}

bool URSet::isAtEnd(int i) const
{
    return (i == -1 && m_steps.empty()) || i == lastIndex();
}
