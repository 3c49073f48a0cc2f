// The selection: a run of whole symbols of one braille line, grown and shrunk
// by Shift with the arrow, Home and End keys or dragged with the mouse, and
// the spoken feedback that the caret moves share.

#include "translate/engine/Trans.h"

#include "model/symbols/SymbolAccess.h"
#include "model/lines/CaretMan.h"
#include "model/score/CurrentScore.h"
#include "model/score/Score.h"
#include "model/ModelServices.h"
#include "model/symbols/Symbol.h"
#include "translate/TranslateServices.h"
#include "translate/engine/EngineTexts.h"

#include <algorithm>

using symbol_access::isLineOrBlockChange;

namespace {

// A null score yields a null view, so callers test one pointer instead of two.
const ScoreView* scoreViewOf(const Score* score)
{
    return score ? score->getView() : nullptr;
}

// The highlight over columns [from, to) of the line, in document units.
ViewRect highlightRect(const ScoreView& view, const ViewLine& line, int from, int to)
{
    const int pitch = view.getCellPitch();
    return ViewRect{from * pitch, line.getY(), to * pitch, line.getY() + view.getLineHeight()};
}

} // namespace

// ---- spoken feedback shared by the moves ----

void Trans::talkPair(std::string_view japanese, std::string_view english)
{
    if (m_talker)
        m_talker->talkLang(japanese, english, 0);
}

// Silent unless both the talker and the layout exist. The symbol is looked up from where the caret
// stands now, so a move must come before this call.
void Trans::speakSymbolAtCaret(const CaretMan& caret, std::string_view prefix)
{
    const BrailleLayout* layout = TranslateServices::layout.get();
    if (m_talker && layout)
        m_talker->talkSymbol(layout->symbolAtCaret(caret), 0, prefix);
}

// Speaks the symbol just left of the caret, for moves that pass over a symbol and announce it.
void Trans::speakSymbolBeforeCaret(const CaretMan& caret)
{
    const BrailleLayout* layout = TranslateServices::layout.get();
    if (!m_talker || !layout)
        return;
    const ViewSymbol* before = layout->symbolBeforeCaret(caret);
    // A symbol starting in column 0 is the first on its line, so its speech gets the line head
    // phrase as a prefix.
    const bool atHead = before && before->getStartColumn() == 0;
    m_talker->talkSymbol(before, 0, atHead ? engine_texts::kSpokenLineHead.text() : "");
}

void Trans::speakPartAtCaret(const CaretMan& caret)
{
    if (!m_talker)
        return;
    // Without a score of its own the engine falls back to the current one. A missing score and a
    // missing part both end in the blank line message.
    const Score* score = m_score ? m_score : CurrentScore::score();
    if (const ScPart* part = score ? score->getPart(caret.getMeasure(), caret.getPart()) : nullptr)
        m_talker->talkPart(part);
    else
        m_talker->talkBlankLine();
}

void Trans::showCaretLineOnDisplay(const CaretMan& caret)
{
    if (BrailleDisplayLink* display = caret.getBrailleDisplay())
        display->displayCaretLine();
}

// Returns null when the score, its view or its page layout is missing, as well as when the layout
// finds no such line.
const ViewLine* Trans::findViewLine(int number) const
{
    const ScoreView* view = scoreViewOf(m_score ? m_score : CurrentScore::score());
    const ViewLayout* layout = view ? view->getPageLayout() : nullptr;
    return layout ? layout->findLine(number) : nullptr;
}

// ---- growing and shrinking ----

void Trans::addToSelection(const CaretMan& caret, const SymbolID& id, int side)
{
    // The id must resolve to a symbol of the score before anything changes, so a failed lookup
    // leaves the selection as it was.
    const Score* score = m_score ? m_score : CurrentScore::score();
    const Symbol* symbol = score ? score->findSymbol(id) : nullptr;
    if (!symbol)
        return;
    // An anchor of -1 means nothing has been anchored yet. Only the first symbol sets anchor and
    // line, from the caret before it moves; later symbols leave the anchor fixed.
    if (m_anchorColumn == -1) {
        m_anchorColumn = caret.getColumn();
        m_selectionLine = caret.getLine();
    }
    // Side 0 is the left end, any other value the right. Ids and codes are changed at the same
    // index, so both lists stay parallel and in line order.
    if (side == 0) {
        m_selectedIds.insert(m_selectedIds.begin(), id);
        m_selectedCodes.insert(m_selectedCodes.begin(), symbol->code());
    } else {
        m_selectedIds.push_back(id);
        m_selectedCodes.push_back(symbol->code());
    }
    m_selectedLength += static_cast<int>(symbol->braille().size());
}

void Trans::removeFromSelection(const CaretMan&, const SymbolID& id, int side)
{
    if (m_selectedIds.empty())
        return;
    // Only an end symbol can be given up, and only if its id matches the one passed in. Taking one
    // from the middle would break the unbroken run.
    const std::size_t at = side == 0 ? 0 : m_selectedIds.size() - 1;
    if (!(m_selectedIds[at] == id))
        return;
    const Score* score = m_score ? m_score : CurrentScore::score();
    const Symbol* symbol = score ? score->findSymbol(id) : nullptr;
    m_selectedIds.erase(m_selectedIds.begin() + static_cast<std::ptrdiff_t>(at));
    m_selectedCodes.erase(m_selectedCodes.begin() + static_cast<std::ptrdiff_t>(at));
    m_selectedLength -= symbol ? static_cast<int>(symbol->braille().size()) : 0;
    // With the last symbol gone the anchor returns to -1, so the next addition anchors afresh at
    // the caret.
    if (m_selectedIds.empty()) {
        m_anchorColumn = -1;
        m_selectionLine = -1;
        m_selectedLength = 0;
    }
}

void Trans::showSelectionHighlight(const CaretMan& caret)
{
    EditorView* view = TranslateServices::view.get();
    if (!view)
        return;
    const ScoreView* scoreView = scoreViewOf(m_score);
    const ViewLine* line = caretLine(caret);
    // With nothing to draw, the old highlight is removed instead of being left behind.
    if (!hasSelection() || !scoreView || !line) {
        view->clearSelection();
        return;
    }
    // The caret may stand on either side of the anchor, so the columns are ordered first. Anchor 5
    // and caret 2 highlight [2, 5).
    const int from = std::min(m_anchorColumn, caret.getColumn());
    const int to = std::max(m_anchorColumn, caret.getColumn());
    view->showSelection(highlightRect(*scoreView, *line, from, to));
}

bool Trans::extendSelection(CaretMan& caret, const ViewSymbol& placed, bool leftwards)
{
    const Symbol* symbol = placed.getScoreSymbol();
    if (!symbol)
        return false;
    // A selection never spans lines: extending on another line starts anew.
    if (hasSelection() && m_selectionLine != caret.getLine())
        clearViewSelection();
    // The caret stands at the moving end of the selection; moving back
    // towards the anchor gives the end symbol up.
    const bool shrink = hasSelection()
        && (leftwards ? caret.getColumn() > m_anchorColumn : caret.getColumn() < m_anchorColumn);
    // Moving left gives up the right end when shrinking but adds at the left end when growing.
    // With anchor 5 and caret 8, a left move drops the last symbol; with the caret at 5 or less it
    // adds a new first one.
    if (shrink)
        removeFromSelection(caret, symbol->m_id, leftwards ? 1 : 0);
    else
        addToSelection(caret, symbol->m_id, leftwards ? 0 : 1);
    // The move comes after the add, which takes the anchor from the old column, and before the
    // highlight, which reads the new one. From column 5, a 3-cell symbol to the right gives anchor
    // 5, caret 8 and highlight [5, 8).
    caret.moveByCells(leftwards ? -placed.getCellLength() : placed.getCellLength());
    showSelectionHighlight(caret);
    return true;
}

// ---- the mouse ----

void Trans::beginDrag(int column, int line)
{
    if (hasSelection())
        clearViewSelection();
    resetDragState();
    m_dragLine = findViewLine(line);
    // Without a line the drag does not start, and dragTo and endDrag both return early on the null
    // pointer.
    if (!m_dragLine)
        return;
    m_dragAnchor = column;
    m_dragCell = column;
    m_dragColumn = column;
    m_dragPrevColumn = column;
    m_dragLineLength = m_dragLine->getCellCount();
}

// Takes x in document units and turns it into a column where a symbol starts, or the line end.
// Other positions change neither caret nor highlight.
void Trans::dragTo(int x)
{
    if (!m_dragLine)
        return;
    const ScoreView* scoreView = scoreViewOf(m_score);
    const int pitch = scoreView ? std::max(scoreView->getCellPitch(), 1) : 1;
    // Direction 2 is leftwards, 1 rightwards, 0 undecided. With pitch 10 and anchor 4, x = 39
    // gives 2 and x = 40 gives 1.
    if (m_dragDirection == 0)
        m_dragDirection = x < m_dragAnchor * pitch ? 2 : 1;
    int cell = std::clamp(x / pitch, 0, m_dragLineLength);
    // Moving leftwards the boundary after the cell under the mouse counts.
    if (m_dragDirection == 2 && x > 0)
        cell = std::min(cell + 1, m_dragLineLength);
    if (cell == m_dragCell)
        return;
    // No symbol starts at the line end, so that column is accepted without a lookup. Elsewhere a
    // cell inside a symbol is refused, which keeps the selection to whole symbols.
    if (cell != m_dragLineLength) {
        const ViewSymbol* placed = m_dragLine->symbolAtColumn(cell);
        if (!placed || placed->getStartColumn() != cell)
            return;
    }
    // The step is relative to the last accepted cell, so m_dragCell may only be updated after it.
    if (CaretMan* caret = viewCaret())
        caret->moveByCells(cell - m_dragCell);
    m_dragPrevColumn = m_dragColumn;
    m_dragColumn = cell;
    m_dragCell = cell;
    EditorView* view = TranslateServices::view.get();
    // Back at the anchor nothing is covered. Clearing the direction lets the next movement choose
    // its side again.
    if (cell == m_dragAnchor) {
        if (view)
            view->clearSelection();
        m_dragDirection = 0;
        return;
    }
    if (view && scoreView)
        view->showSelection(highlightRect(*scoreView, *m_dragLine, std::min(m_dragAnchor, cell),
            std::max(m_dragAnchor, cell)));
    m_dragged = 1;
}

// Turns the dragged columns into a selection of symbols. A click without a drag leaves m_dragged
// unset and returns at once.
void Trans::endDrag()
{
    if (!m_dragged || !m_dragLine)
        return;
    const int from = std::min(m_dragAnchor, m_dragColumn);
    const int to = std::max(m_dragAnchor, m_dragColumn);
    const ViewLine& line = *m_dragLine;
    // Anchor and line number are copied out so that they outlast the reset of the drag fields
    // below.
    const int anchor = m_dragAnchor;
    const int lineNumber = line.getLineNumber();
    std::vector<SymbolID> ids;
    int length = 0;
    // The range is half open: from 2 to 6 takes symbols starting at 2 and 4 but not at 6. Placed
    // symbols without a score symbol are passed over.
    if (m_dragDirection != 0)
        for (int i = 0; i < line.getSymbolCount(); ++i) {
            const ViewSymbol* placed = line.getSymbol(i);
            const Symbol* symbol = placed->getScoreSymbol();
            if (!symbol || placed->getStartColumn() < from || placed->getStartColumn() >= to)
                continue;
            ids.push_back(symbol->m_id);
            length += placed->getCellLength();
        }
    if (ids.empty()) {
        clearSelection();
        return;
    }
    resetDragState();
    setSelection(anchor, std::move(ids), length);
    // setSelection is not given the line, so it is recorded here; extendSelection compares it with
    // the caret's line.
    m_selectionLine = lineNumber;
}

// Replaces the selection with the one symbol under the caret and returns its rectangle without
// drawing it. An empty rectangle means nothing was selected, though the old selection is gone by
// then.
ViewRect Trans::selectSymbolAtCaret()
{
    clearSelection();
    CaretMan* caret = viewCaret();
    const ViewLine* line = caret ? caretLine(*caret) : nullptr;
    const ScoreView* scoreView = scoreViewOf(m_score);
    if (!line || !scoreView || caret->getColumn() >= line->getCellCount())
        return {};
    const ViewSymbol* placed = line->symbolAtColumn(caret->getColumn());
    const Symbol* symbol = placed ? placed->getScoreSymbol() : nullptr;
    // Line and block changes cannot be selected this way.
    if (!symbol || isLineOrBlockChange(symbol->kind()))
        return {};
    setSelection(caret->getColumn(), {symbol->m_id}, placed->getCellLength());
    m_selectionLine = caret->getLine();
    return highlightRect(*scoreView, *line, caret->getColumn(), caret->getColumn() + placed->getCellLength());
}
