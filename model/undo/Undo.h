#pragma once

// The undo history of the open score. Before an edit changes a piece of the
// score the editing engine records a copy of it into the current step; undo
// first captures the current state of the same pieces into a redo step and
// then puts the copies back. Steps are kept until the document ends.

#include "model/score/Score.h"
#include "model/undo/URSet.h"

#include <memory>

class CaretMan;
class ScAllHeader;
class ScBPrinterLayout;
class ScLayout;
class ScMeasure;
class ScTempLineName;
class Score;

// Every step begun counts one edit for the automatic backup; the engine
// counts undo and redo itself.
class Undo {
public:
    Undo() = default;
    virtual ~Undo() = default;
    Undo(const Undo&) = delete;
    Undo& operator=(const Undo&) = delete;

    virtual void setContext(Score* score, CaretMan* caret);
    virtual UR1TimeInfo* beginStep();
    virtual void recordLayout(int layoutNumber, const ScLayout& layout);
    virtual void recordParts(int firstMeasure, int part, int count);
    virtual void recordAllHeader(const ScAllHeader& header);
    virtual void recordMeasure(const ScMeasure& measure);
    virtual void recordPartType(const Score::PartTypeVector& partTypes, int part);
    virtual void recordBPrinterLayout(const ScBPrinterLayout& layout);
    virtual void recordScore(const Score& score);
    virtual void recordTempLineNames(const ScTempLineName& names);
    // The names as every edit's step keeps them: their lines only while an
    // assignment of lines is in progress, else the layout makes them again.
    virtual void recordTempLineNamesOfEdit(const ScTempLineName& names);
    virtual bool canUndo() const;
    virtual void undo();
    virtual void discardStep();
    virtual bool canRedo() const { return m_redoCurrent != -1; }
    virtual void redo();
    virtual void clear();

    int getCurrent() const { return m_current; }
    int getRedoCurrent() const { return m_redoCurrent; }
    const URSet& getHistory() const { return m_history; }
    const URSet& getRedoSet() const { return m_redo; }
    bool hasPendingStep() const { return m_pending != nullptr; }

private:
    void addToPending(std::unique_ptr<URInfoElem> element);
    // Tells the score's page layout that the step changes more than part-measures.
    void noteAllForLayout();
    // Closes the pending step: into the history when it holds elements (or
    // always, when keepEmpty); answers whether it went into the history.
    bool closePending(bool keepEmpty);

    Score* m_score = nullptr;
    CaretMan* m_caret = nullptr;
    std::unique_ptr<UR1TimeInfo> m_pending;
    URSet m_history;
    URSet m_redo;
    int m_current = -1;
    int m_redoCurrent = -1;
};
