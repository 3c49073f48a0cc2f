/*
 * Provides the groundwork that edits share: opening an undo step, recording state, laying out
 * again and keeping the selection. An edit opens a step, records what it is about to change,
 * changes the score and then lays out, so recording has to come before the change. The saved state
 * is held as a number of history steps, and undo or redo derives the modified flag by comparing
 * that number with the current level. The view, page layout and talker may be null, and the
 * helpers then skip their part.
 */
#include "translate/engine/Trans.h"

#include "model/dictionary/DiWord.h"
#include "model/lines/CaretMan.h"
#include "model/lines/ScTempLineName.h"
#include "model/score/CurrentScore.h"
#include "model/score/Score.h"
#include "model/ModelServices.h"
#include "model/symbols/Symbol.h"
#include "platform/locale/Locale.h"
#include "platform/profile/Profile.h"
#include "translate/TranslateServices.h"
#include "translate/edit/EditScore.h"
#include "translate/engine/EngineTexts.h"

#include <utility>

Trans::Trans()
{
    m_transHeaderAuto = platform::Profile::GetProfileInt("Settings", "TransHeaderAuto", 1);
    if (TalkerFactory* factory = TranslateServices::talker.get()) {
        m_talker = factory->createTalker();
        if (m_talker)
            m_talker->setLanguage(platform::isJapaneseLocale() ? 1 : 0);
    }
    EditScore::instance().setEngine(this);
}

Trans::~Trans()
{
    // Another engine may have registered itself since, and clearing the slot unconditionally would
    // cut that one off.
    if (EditScore::instance().getEngine() == this)
        EditScore::instance().setEngine(nullptr);
}

void Trans::resetAll()
{
    clearSelection();
    setRecorders();
    m_testGlobal.setScore(nullptr);
    m_testGlobal.setLayout(CurrentScore::layout());
}

void Trans::talk(std::string_view text, int differentTone)
{
    if (m_talker)
        m_talker->talk(text, differentTone);
}

// ---- the common frame of an edit ----

void Trans::beginStep()
{
    // A step begun below the saved state cuts off the redo steps that lead
    // back to it.
    if (m_savedLevel > historyLevel())
        m_savedLevel = -1;
    // The check above must run first, because a pending step raises the level by one. Saved at 5
    // and undone to 4, the level would read 5 again after this call and the lost state would still
    // look reachable.
    m_undo.beginStep();
}

void Trans::openStep(Score& score)
{
    beginStep();
    const ScTempLineName& names = std::as_const(score).getTempLineNames();
    if (!names.m_lines.empty() || !names.m_partTypes.empty())
        m_undo.recordTempLineNamesOfEdit(names);
}

void Trans::openTemplateStep(Score& score)
{
    beginStep();
    m_undo.recordTempLineNames(std::as_const(score).getTempLineNames());
}

void Trans::recordWholeScore(Score& score, bool withHeader)
{
    m_undo.recordScore(score);
    if (withHeader)
        m_undo.recordAllHeader(score.getHeader());
    if (ScLayout* layout = CurrentScore::layout())
        m_undo.recordLayout(CurrentScore::layoutIndex(), *layout);
}

void Trans::setRecorders()
{
    // Both pointers refer to this object's own history, which is sound because Trans cannot be
    // copied.
    m_undoRecorder = &m_undo;
    m_trPart.setUndo(&m_undo);
}

void Trans::relayoutView()
{
    if (BrailleLayout* layout = TranslateServices::layout.get())
        layout->relayout();
    if (EditorView* view = TranslateServices::view.get())
        view->refresh();
}

void Trans::relayoutAfterEdit(Score& score, int layoutMeasure)
{
    // Line data is updated first, then the page layout, then the view is redrawn, so that the
    // redraw shows the result of the edit.
    score.updateChangedLineLayout(layoutMeasure);
    if (CaretMan* caret = viewCaret())
        caret->savePosition(-1, -1);
    relayoutView();
    if (EditorView* view = TranslateServices::view.get())
        view->setModified(true);
}

void Trans::dropUnchangedStep()
{
    // Only called when nothing changed: restoring what the step recorded puts
    // back the same state, and an empty step is simply dropped.
    if (m_undo.hasPendingStep())
        m_undo.discardStep();
}

int Trans::historyLevel() const
{
    // A pending step counts as applied: getCurrent() of 2 gives level 3, or 4 while a step is
    // open. A getCurrent() of -1 with nothing pending gives 0, the initial m_savedLevel.
    return m_undo.getCurrent() + 1 + (m_undo.hasPendingStep() ? 1 : 0);
}

void Trans::markSavePoint()
{
    m_savedLevel = historyLevel();
}

void Trans::setModifiedFromSavePoint()
{
    if (EditorView* view = TranslateServices::view.get())
        view->setModified(historyLevel() != m_savedLevel);
}

CaretMan* Trans::viewCaret() const
{
    EditorView* view = TranslateServices::view.get();
    return view ? view->getCaret() : nullptr;
}

const ViewLine* Trans::caretLine(const CaretMan& caret) const
{
    const Score* score = m_score ? m_score : CurrentScore::score();
    const ScoreView* view = score ? score->getView() : nullptr;
    const ViewLayout* layout = view ? view->getPageLayout() : nullptr;
    return layout ? layout->findLine(caret.getLine()) : nullptr;
}

bool Trans::isCaretOnOutputLine(const CaretMan& caret) const
{
    const ViewLine* line = caretLine(caret);
    const BrailleLayout* layout = TranslateServices::layout.get();
    // An unknown line or layout counts as output, so only a line the layout positively reports as
    // non-output answers false.
    return !line || !layout || layout->isOutputLine(*line);
}

void Trans::clearViewSelection()
{
    if (EditorView* view = TranslateServices::view.get())
        view->clearSelection();
    clearSelection();
}

// ---- selection ----

void Trans::clearSelection()
{
    m_anchorColumn = -1;
    m_selectionLine = -1;
    m_selectedCodes.clear();
    m_selectedIds.clear();
    m_selectedLength = 0;
    resetDragState();
}

void Trans::resetDragState()
{
    m_dragged = 0;
    m_dragAnchor = -1;
    m_dragCell = -1;
    m_dragColumn = -1;
    m_dragPrevColumn = -1;
    m_dragLine = nullptr;
    m_dragLineLength = -1;
    m_dragDirection = 0;
}

void Trans::setSelection(int anchorColumn, std::vector<SymbolID> ids, int length)
{
    m_anchorColumn = anchorColumn;
    m_selectedIds = std::move(ids);
    m_selectedLength = length;
    // Must follow the move above, since the codes are looked up from m_selectedIds.
    refreshSelectedCodes();
}

void Trans::refreshSelectedCodes()
{
    m_selectedCodes.clear();
    const Score* score = m_score ? m_score : CurrentScore::score();
    for (const SymbolID& id : m_selectedIds) {
        const Symbol* symbol = score ? score->findSymbol(id) : nullptr;
        // An id whose symbol is gone still gets an entry, which keeps codes and ids parallel:
        // three ids with the second missing give code, kNoSymbolCode, code.
        m_selectedCodes.push_back(symbol ? symbol->code() : kNoSymbolCode);
    }
}

