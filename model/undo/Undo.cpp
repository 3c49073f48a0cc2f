/*
 * Runs the undo history as two lists of steps plus one pending step. beginStep opens the pending
 * step, the record calls add copies to it, and it moves into the history when the next step begins
 * or on undo or discard. m_current is the index of the newest step still in effect, -1 for none.
 * Undone steps stay in the history until a new step cuts them off, so redo has only to advance
 * m_current over them.
 */
#include "model/undo/Undo.h"

#include "model/files/Backup.h"
#include "model/lines/CaretMan.h"
#include "model/score/ChangedParts.h"
#include "model/score/CurrentScore.h"
#include "model/score/Score.h"

void Undo::setContext(Score* score, CaretMan* caret)
{
    m_score = score;
    m_caret = caret;
}

// Moving the step out first leaves m_pending null on every path, so a step dropped as empty is
// gone as well.
bool Undo::closePending(bool keepEmpty)
{
    if (!m_pending)
        return false;
    auto step = std::move(m_pending);
    if (step->isEmpty() && !keepEmpty)
        return false;
    m_current = m_history.add(std::move(step));
    return true;
}

UR1TimeInfo* Undo::beginStep()
{
    Backup::instance().tick();
    m_redo.clearAll();
    m_redoCurrent = -1;
    // Undone steps go before the pending one is added, which keeps the list in line with
    // m_current: with five steps and m_current at 2, steps 3 and 4 are dropped.
    if (m_current != m_history.lastIndex())
        m_history.truncateFrom(m_current + 1);
    // A step that recorded nothing still enters the history here; undoing it can only put the
    // caret back.
    closePending(true);
    const int measures = m_score ? m_score->getMeasureCount() : 0;
    m_pending = std::make_unique<UR1TimeInfo>(measures, m_caret ? m_caret->copy() : nullptr);
    return m_pending.get();
}

void Undo::addToPending(std::unique_ptr<URInfoElem> element)
{
    // Recording without a step is a caller error; nothing is recorded then.
    if (m_pending && element)
        m_pending->addElement(std::move(element));
}

void Undo::recordLayout(int layoutNumber, const ScLayout& layout)
{
    addToPending(std::make_unique<URIELayout>(layoutNumber, layout, CurrentScore::layoutIndex()));
}

// The notes for the layout are made even when no step is open and the copy is dropped.
void Undo::recordParts(int firstMeasure, int part, int count)
{
    if (!m_score)
        return;
    addToPending(std::make_unique<URIEPart>(*m_score, firstMeasure, part, count));
    // What is recorded is about to change: the page layout lays it out again.
    for (int m = firstMeasure; m < firstMeasure + count; ++m)
        m_score->changedParts().noteForLayout(m, part);
}

void Undo::noteAllForLayout()
{
    if (m_score)
        m_score->changedParts().noteAllForLayout();
}

void Undo::recordAllHeader(const ScAllHeader& header)
{
    addToPending(std::make_unique<URIEAllHeader>(header));
    noteAllForLayout();
}

void Undo::recordMeasure(const ScMeasure& measure)
{
    addToPending(std::make_unique<URIEMeasure>(measure));
    noteAllForLayout();
}

void Undo::recordPartType(const Score::PartTypeVector& partTypes, int part)
{
    // An index outside the vector records nothing, yet the layout is still told.
    if (part >= 0 && part < static_cast<int>(partTypes.size()))
        addToPending(std::make_unique<URIEPartType>(part, *partTypes[static_cast<std::size_t>(part)]));
    noteAllForLayout();
}

void Undo::recordBPrinterLayout(const ScBPrinterLayout& layout)
{
    addToPending(std::make_unique<URIEBPLayout>(layout));
    noteAllForLayout();
}

void Undo::recordScore(const Score& score)
{
    addToPending(std::make_unique<URIEScore>(score));
    noteAllForLayout();
}

void Undo::recordTempLineNames(const ScTempLineName& names)
{
    // The line labels are read when the lines are drawn.
    addToPending(std::make_unique<URIETempLineName>(names));
}

void Undo::recordTempLineNamesOfEdit(const ScTempLineName& names)
{
    addToPending(std::make_unique<URIETempLineName>(names, URIETempLineName::Lines::FollowLayout));
}

bool Undo::canUndo() const
{
    // An open step counts even while nothing has been recorded in it.
    return m_pending != nullptr || m_current != -1;
}

void Undo::undo()
{
    // An empty pending step is dropped here, so undo reaches the step before it.
    closePending(false);
    if (m_current == -1 || !m_score)
        return;
    // The inverse has to be captured first, because applying the step overwrites the state that
    // redo needs.
    m_redoCurrent = m_history.getAt(m_current).makeInverseStep(*m_score, m_caret, m_redo);
    m_current = m_history.applyAt(m_current, *m_score, m_caret);
}

void Undo::discardStep()
{
    // Only what the pending step recorded is rolled back: a step that
    // recorded nothing changed nothing, and the user's previous edit stays.
    if (!closePending(false) || !m_score)
        return;
    // The step just closed is the last in the history, so applying at m_current and deleting the
    // last concern the same one. No inverse is captured, so a discarded step cannot be redone.
    m_current = m_history.applyAt(m_current, *m_score, m_caret);
    m_history.deleteLast();
}

void Undo::redo()
{
    if (m_redoCurrent == -1 || !m_score)
        return;
    // Undo appends its inverses, so the last one belongs to the step undone most recently. It is
    // used once and removed; the history step that m_current moves on to still holds the old state
    // for another undo.
    m_redo.applyAt(m_redoCurrent, *m_score, m_caret);
    m_redoCurrent = m_redo.deleteLast();
    m_current = m_history.nextIndex(m_current);
}

void Undo::clear()
{
    // Score and caret stay set, so recording can go on with a new step.
    m_pending.reset();
    m_history.clearAll();
    m_redo.clearAll();
    m_current = -1;
    m_redoCurrent = -1;
}
