// Deleting symbols: Backspace, Delete, a selection, and a selection that
// typed input replaces.

#include "translate/engine/Trans.h"

#include "model/symbols/SymbolAccess.h"
#include "model/dictionary/DiWord.h"
#include "model/lines/CaretMan.h"
#include "model/lines/ScLayout.h"
#include "model/lines/ScLayoutBlock.h"
#include "model/score/CurrentScore.h"
#include "model/score/ScMeasure.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/ModelServices.h"
#include "model/symbols/Symbol.h"
#include "platform/locale/Locale.h"
#include "platform/msgbox/MsgBox.h"
#include "translate/TranslateServices.h"
#include "translate/engine/EngineTexts.h"

#include <utility>

using symbol_access::isLineOrBlockChange;

namespace {

// Testing against this value is true when either bit is set. Such a measure belongs to a run, and
// the undo record must then start at the first measure of that run.
constexpr std::uint32_t kPlaceholderFlags = 2 | 4;

// Looks at bit 0 only; the other bits of the mask do not matter for this test.
bool isOutputSymbol(const Symbol& symbol)
{
    return (symbol.m_output_mask & 1) != 0;
}

// Gives an empty name for a symbol without a dictionary word; otherwise the locale decides between
// the two spoken names.
std::string nameOf(const Symbol& symbol)
{
    if (!symbol.m_word)
        return {};
    return platform::isJapaneseLocale() ? symbol.m_word->spokenName : symbol.m_word->spokenNameEn;
}

} // namespace

std::string Trans::selectedNames() const
{
    std::string names;
    // Falls back to the current score when none is set. IDs that no longer lead to a symbol are
    // passed over without leaving an extra blank.
    const Score* score = m_score ? m_score : CurrentScore::score();
    for (const SymbolID& id : m_selectedIds) {
        const Symbol* symbol = score ? score->findSymbol(id) : nullptr;
        if (!symbol)
            continue;
        if (!names.empty())
            names += ' ';
        names += nameOf(*symbol);
    }
    return names;
}

// Deletes from the first to the last entry of m_selectedIds, so the IDs must be in score order. It
// records the undo data itself but opens no step, which is up to the caller. With keepLayout the
// caller also has to update the line layout.
void Trans::deleteSelection(Score* score, bool keepLayout)
{
    if (!score || m_selectedIds.empty())
        return;
    Symbol* first = score->findSymbol(m_selectedIds.front());
    Symbol* last = score->findSymbol(m_selectedIds.back());
    // An end of the selection that cannot be found makes the whole selection useless, so it is
    // cleared and the score stays as it is.
    if (!first || !last) {
        clearSelection();
        return;
    }

    // Deleting the line change between an output line and a following
    // non-output line makes the joined line non-output as a whole.
    std::vector<Symbol*> joinedLine;
    for (const SymbolID& id : m_selectedIds) {
        const Symbol* symbol = score->findSymbol(id);
        // Only a line or block change with output can join an output line to the one after it;
        // other symbols need no check.
        if (!symbol || !isLineOrBlockChange(*symbol) || !isOutputSymbol(*symbol))
            continue;
        const Symbol* next = score->findLineChangeAfter(*symbol);
        // The next line change tells whether the following line is output. One match is enough, so
        // the message appears once however many line changes are selected.
        if (next && !isOutputSymbol(*next)) {
            platform::MsgBox::show(engine_texts::kMergedLineNonOutput.text(), platform::MbButtons::Ok,
                platform::MbIcon::Information);
            score->collectLineSegment(*last, joinedLine);
            break;
        }
    }

    // The joined line can begin before the selection, and its masks change too, so the record has
    // to start at its first symbol.
    const Symbol& firstAffected = joinedLine.empty() ? *first : *joinedLine.front();
    if (firstAffected.m_id.getMeasureNo() < 0) {
        m_undo.recordAllHeader(score->getHeader());
    } else {
        const int part = firstAffected.m_id.getPartIndex();
        int from = firstAffected.m_id.getMeasureNo();
        // A generated measure depends on its run, so the record goes back to the start of the run
        // when one is found.
        if (ScPart* partMeasure = score->getPart(from, part);
            partMeasure && (partMeasure->getFlags() & kPlaceholderFlags) != 0)
            if (ScPart* runStart = findRunStart(partMeasure))
                from = runStart->getMeasureIndex();
        // Deleting a bar line can shift the measures after it, so the record reaches to the last
        // one: with 12 measures and from at 7 it takes 5.
        m_undo.recordParts(from, part, score->getMeasureCount() - from);
    }
    // This has to follow the recording and precede deleteRange, which may remove symbols that
    // joinedLine still points to.
    for (Symbol* symbol : joinedLine)
        symbol->m_output_mask = 0;

    setRecorders();
    deleteRange(score, first, last, true);
    if (!keepLayout)
        score->updateLineLayout(Score::PageTopMeasure);
}

void Trans::deleteSelectionForInput(Score* score, CaretMan* caret)
{
    if (!hasSelection() || !score || !caret)
        return;
    // Both values are copied before the deletion, which can clear the selection they belong to.
    const int anchor = m_anchorColumn;
    const int length = m_selectedLength;
    deleteSelection(score, true);
    // Finds the left end whichever way the selection was made. Anchor 10, length 4 and caret 6
    // give 10 - 4 = 6; anchor 6 and caret 10 give 6 directly.
    const int left = anchor >= caret->getColumn() ? anchor - length : anchor;
    caret->moveTo(caret->getLine(), left);
    clearViewSelection();
}

// Deletes a block change together with those that end the other lines of the same block. It uses
// m_selectedIds as its working store, so the caller's selection is lost.
void Trans::deleteBlockChanges(Score& score, const Symbol& blockChange)
{
    const ScLayout* layout = CurrentScore::layout();
    std::vector<SymbolID> others;
    // The IDs of the other line ends are gathered before the first deletion. A block counts as
    // soon as one of its lines ends with the given change.
    if (layout)
        for (const ScLayoutBlock& block : layout->getBlocks()) {
            bool holds = false;
            for (const ScLayoutLine& line : block.lines())
                holds = holds || line.getLastId() == blockChange.m_id;
            if (!holds)
                continue;
            for (const ScLayoutLine& line : block.lines())
                if (line.getLastId() != blockChange.m_id)
                    others.push_back(line.getLastId());
        }
    const SymbolID own = blockChange.m_id;
    m_selectedIds = {own};
    refreshSelectedCodes();
    deleteSelection(&score, true);
    for (const SymbolID& id : others) {
        // Looked up again after the earlier deletions. A line may also end with something other
        // than a block change, and that symbol must stay.
        const Symbol* symbol = score.findSymbol(id);
        if (!symbol || symbol->kind() != eDChangeBlock)
            continue;
        m_selectedIds = {id};
        refreshSelectedCodes();
        deleteSelection(&score, true);
    }
}

// Deletes the selection or, without one, the symbol at the caret, and returns the spoken names. An
// empty optional means that nothing was deleted, and the callers then drop the step they opened.
std::optional<std::string> Trans::deleteAtCaret(Score* score, CaretMan* caret)
{
    if (!score || !caret)
        return std::nullopt;
    const ViewLine* line = caretLine(*caret);
    const BrailleLayout* layout = TranslateServices::layout.get();
    if (!line || !layout)
        return std::nullopt;
    const int lineKind = line->getKind();
    bool caretStays = true;
    if (hasSelection()) {
        // True when the caret is at the left end: anchor 9, length 4 and caret 5 need no move.
        // With anchor 5 and caret 9 the caret has to go back by 4 once the cells are gone.
        caretStays = m_anchorColumn == caret->getColumn() + m_selectedLength;
    } else {
        if (lineKind == ViewLine::BlankKind)
            return std::nullopt;
        // Past the last cell the deletion would hit the line's return. The last return of a
        // page-top line, of the header or of a part is refused with a message.
        if (caret->getColumn() >= line->getCellCount()) {
            int refusal = 0;
            if (lineKind == ViewLine::PageTopKind
                || (lineKind == ViewLine::HeaderKind && line->getLineNumber() == layout->lastLineBeforeMusic()))
                refusal = engine_texts::kLastReturnOfTopOrHeader;
            else if (lineKind == ViewLine::MusicKind && !layout->nextLineOfKind(*line))
                refusal = engine_texts::kLastReturnOfPart;
            if (refusal) {
                platform::MsgBox::show(engine_texts::load(refusal));
                clearViewSelection();
                return std::nullopt;
            }
        }
        const ViewSymbol* placed = layout->symbolAtCaret(*caret);
        const Symbol* symbol = placed ? placed->getScoreSymbol() : nullptr;
        if (!symbol)
            return std::nullopt;
        // The single symbol is made a selection of as many cells as its braille has, so both cases
        // share the code below.
        setSelection(caret->getColumn(), {symbol->m_id}, static_cast<int>(symbol->braille().size()));
    }
    // Names and length must be read now, because the symbols cannot be looked up after the
    // deletion.
    std::string names = selectedNames();
    const int length = m_selectedLength;

    const ScTempLineName& tempNames = std::as_const(*score).getTempLineNames();
    if (!tempNames.m_lines.empty() || !tempNames.m_partTypes.empty())
        m_undo.recordTempLineNames(tempNames);
    const Symbol* first = score->findSymbol(m_selectedIds.front());
    if (lineKind == ViewLine::PageTopKind) {
        m_undo.recordAllHeader(score->getHeader());
        deleteSelection(score, true);
    } else if (lineKind == ViewLine::HeaderKind) {
        m_undo.recordAllHeader(score->getHeader());
        // For a line change in the header the score joins the two header lines itself instead of
        // going through deleteSelection.
        if (first && first->kind() == eDChangeLine)
            score->mergeHeaderLines(caret->getPart());
        else
            deleteSelection(score, true);
    } else if (first && first->kind() == eDChangeBlock) {
        // The whole measure is recorded because deleteBlockChanges can also delete in other parts.
        // A negative number has no measure to record.
        if (const ScMeasure* measure = first->m_id.getMeasureNo() >= 0
                ? &score->getMeasure(first->m_id.getMeasureNo()) : nullptr)
            m_undo.recordMeasure(*measure);
        deleteBlockChanges(*score, *first);
    } else {
        deleteSelection(score, true);
    }

    if (!caretStays)
        caret->moveByCells(-length);
    clearViewSelection();
    // The deletions above left the line layout alone, so it is brought up to date once, after the
    // caret has moved.
    relayoutAfterEdit(*score, Score::PageTopMeasure);
    return names;
}

void Trans::backSpace()
{
    CaretMan* caret = viewCaret();
    if (!m_score || !caret)
        return;
    openStep(*m_score);
    // Backspace is a step to the left followed by a delete at the caret. If the caret cannot move,
    // the step just opened is dropped again.
    if (!moveLeft(caret, false)) {
        dropUnchangedStep();
        return;
    }
    const std::optional<std::string> names = deleteAtCaret(m_score, caret);
    if (!names) {
        dropUnchangedStep();
        return;
    }
    if (m_talker)
        m_talker->talkPlain(std::string(engine_texts::kSpokenBackSpace.text()) + " " + *names);
}

void Trans::deleteSymbol()
{
    CaretMan* caret = viewCaret();
    if (!m_score || !caret)
        return;
    openStep(*m_score);
    const std::optional<std::string> names = deleteAtCaret(m_score, caret);
    // The names serve only as a sign of success, since this command speaks the symbol that has
    // moved to the caret and not the deleted one.
    if (!names) {
        dropUnchangedStep();
        return;
    }
    if (!m_talker)
        return;
    std::string text(engine_texts::kSpokenDelete.text());
    const BrailleLayout* layout = TranslateServices::layout.get();
    // Looked up after the deletion, when the view has been laid out again and the caret stands on
    // the following symbol.
    const ViewSymbol* placed = layout ? layout->symbolAtCaret(*caret) : nullptr;
    if (const Symbol* now = placed ? placed->getScoreSymbol() : nullptr)
        text += " " + nameOf(*now);
    m_talker->talkPlain(text);
}
