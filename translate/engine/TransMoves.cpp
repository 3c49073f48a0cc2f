// Caret moves of the braille view: by symbol, line, line head and end, measure
// and part, to the next sign of a kind and to a chosen measure. The caret
// always moves over whole symbols, and every move says where it now stands.

#include "translate/engine/Trans.h"

#include "model/symbols/SymbolAccess.h"
#include "model/lines/CaretMan.h"
#include "model/score/CurrentScore.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/ModelServices.h"
#include "model/symbols/Symbol.h"
#include "platform/speech/Zorod.h"
#include "platform/msgbox/MsgBox.h"
#include "translate/TranslateServices.h"
#include "translate/engine/EngineTexts.h"

using symbol_access::isLineOrBlockChange;

namespace {

// The last line of the document in page order.
const ViewLine* lastLineOf(const ViewLayout& layout)
{
    // Searching from the back skips trailing pages that hold no line, so the first page with a
    // count above 0 gives the answer. Null means that no page has a line.
    for (int page = layout.getPageCount() - 1; page >= 0; --page)
        if (const int count = layout.getPageLineCount(page); count > 0)
            return layout.getPageLine(page, count - 1);
    return nullptr;
}

// No symbol before the caret's index in its part-measure other than line and block changes.
bool isAtPartMeasureHead(const ScPart& part, int index)
{
    // The second bound keeps the loop inside the part when the caret's index lies past its end.
    // With a line change at 0 and a note at 1, index 1 still counts as the head and index 2 does
    // not. Index 0 is the head without any test.
    for (int i = 0; i < index && i < part.getSymbolCount(); ++i)
        if (!isLineOrBlockChange(part.getSymbol(i)->kind()))
            return false;
    return true;
}

// The caret stands on (or after) the last symbol of its part-measure that is
// no line or block change.
bool isAtPartMeasureEnd(const ScPart& part, int index)
{
    // An empty part-measure gives -1 here, so the loop below is skipped and an index of 0 already
    // counts as the end.
    int last = part.getSymbolCount() - 1;
    // With five symbols of which the fifth is a line change, last drops from 4 to 3, so a caret at
    // 3 or 4 stands at the end. The loop stops at 0 even if that symbol is a line change too.
    while (last > 0 && isLineOrBlockChange(part.getSymbol(last)->kind()))
        --last;
    return index >= last;
}

} // namespace

// ---- by symbol ----

int Trans::moveLeft(CaretMan* caret, bool extend)
{
    if (!caret)
        return 0;
    // This runs before the limit checks, so a move that ends in the top-of-score message also
    // cancels before that text is spoken.
    if (m_talker)
        platform::Zorod::cancel();
    // The top of the score is reported for a plain move and for an extending one alike, and a
    // selection is left standing because the clearing comes further down.
    if (caret->getColumn() == 0 && caret->getLine() == 0) {
        talkPair(engine_texts::kSpokenTopOfScore.japanese, engine_texts::kSpokenTopOfScore.english);
        return 0;
    }
    const BrailleLayout* layout = TranslateServices::layout.get();
    // Extending stays within one line: at column 0 it is refused without a message. The column is
    // read again after extendSelection, since that decides whether the line head is announced with
    // the symbol.
    if (extend) {
        if (caret->getColumn() == 0 || !layout)
            return 0;
        const ViewSymbol* before = layout->symbolBeforeCaret(*caret);
        if (!before || !extendSelection(*caret, *before, true))
            return 0;
        speakSymbolAtCaret(*caret, caret->getColumn() == 0 ? engine_texts::kSpokenLineHead.text() : "");
        return 1;
    }
    if (hasSelection())
        clearViewSelection();
    if (caret->getColumn() == 0) {
        const ViewLine* line = caretLine(*caret);
        const ViewLine* previous = line ? findViewLine(line->getLineNumber() - 1) : nullptr;
        if (!previous || !caret->moveTo(previous->getLineNumber(), previous->getCellCount()))
            return 0;
        showCaretLineOnDisplay(*caret);
        speakSymbolAtCaret(*caret, "");
        return 1;
    }
    const ViewSymbol* before = layout ? layout->symbolBeforeCaret(*caret) : nullptr;
    if (!before)
        return 0;
    // The step is the full width of the symbol, which keeps the caret off the middle of a sign.
    // With a three-cell symbol in columns 4 to 6 and the caret at 7, it lands at 4.
    caret->moveByCells(-before->getCellLength());
    speakSymbolAtCaret(*caret, caret->getColumn() == 0 ? engine_texts::kSpokenLineHead.text() : "");
    return 1;
}

int Trans::moveRight(CaretMan* caret, bool extend)
{
    if (!caret)
        return 0;
    if (m_talker)
        platform::Zorod::cancel();
    const ViewLine* line = caretLine(*caret);
    const BrailleLayout* layout = TranslateServices::layout.get();
    if (!line || !layout)
        return 0;
    // A column below the cell count still has a symbol to its right. A column equal to the count
    // is the place after the last symbol, and that case falls through to the change of line.
    if (caret->getColumn() < line->getCellCount()) {
        const ViewSymbol* placed = layout->symbolAtCaret(*caret);
        if (!placed)
            return 0;
        if (extend) {
            if (!extendSelection(*caret, *placed, false))
                return 0;
            // After extending to the right the symbol just taken lies behind the caret, so that
            // one is read out and not the one now under the caret.
            speakSymbolBeforeCaret(*caret);
            return 1;
        }
        if (hasSelection())
            clearViewSelection();
        caret->moveByCells(placed->getCellLength());
        speakSymbolAtCaret(*caret, "");
        return 1;
    }
    // A selection does not run over the line end, so an extending move stops here and leaves
    // selection and caret as they are.
    if (extend)
        return 0;
    // The selection is dropped before the next line is looked up, so a move right at the end of
    // the score clears it as well.
    if (hasSelection())
        clearViewSelection();
    const ViewLine* next = layout->nextLine(*line);
    if (!next) {
        talkPair(engine_texts::kSpokenEndOfScore.japanese, engine_texts::kSpokenEndOfScore.english);
        return 0;
    }
    if (!caret->moveTo(next->getLineNumber(), 0))
        return 0;
    showCaretLineOnDisplay(*caret);
    // A line without symbols has nothing to read at the caret, so it gets a text of its own.
    if (next->getKind() == ViewLine::BlankKind || next->getSymbolCount() == 0)
        talkPair(engine_texts::kSpokenBlankLine.japanese, engine_texts::kSpokenBlankLine.english);
    else
        speakSymbolAtCaret(*caret, engine_texts::kSpokenLineHead.text());
    return 1;
}

// ---- by line ----

namespace {

// The line the caret goes to with the same-part flag; null when none (the
// caller beeps) and the caret's own line when the move does not apply.
const ViewLine* samePartTarget(const BrailleLayout& layout, const ViewLine& line, int direction)
{
    // The caller recognises this case by comparing pointers, so the very object passed in has to
    // come back and not another line with the same content.
    if (line.getKind() != ViewLine::MusicKind)
        return &line;
    return direction < 0 ? layout.prevLineOfKind(line) : layout.nextLineOfKind(line);
}

} // namespace

int Trans::moveUp(CaretMan* caret, bool samePart, bool speakPosition)
{
    return moveVertically(caret, samePart, speakPosition, -1);
}

int Trans::moveDown(CaretMan* caret, bool samePart, bool speakPosition)
{
    return moveVertically(caret, samePart, speakPosition, 1);
}

// Both vertical moves end up here, with -1 for up and 1 for down. The selection is cleared before
// the target is known, so a move that fails still drops it. The result tells whether the caret
// moved, not whether something was spoken.
int Trans::moveVertically(CaretMan* caret, bool samePart, bool speakPosition, int direction)
{
    if (!caret)
        return 0;
    if (m_talker)
        platform::Zorod::cancel();
    if (hasSelection())
        clearViewSelection();
    bool moved = false;
    if (samePart) {
        const ViewLine* line = caretLine(*caret);
        const BrailleLayout* layout = TranslateServices::layout.get();
        if (!line || !layout)
            return 0;
        const ViewLine* target = samePartTarget(*layout, *line, direction);
        if (target == line)
            return 0;
        if (!target) {
            platform::MsgBox::beep(platform::MbIcon::Warning);
            return 0;
        }
        moved = caret->moveByLines(target->getLineNumber() - caret->getLine());
    } else {
        moved = caret->moveByLines(direction);
    }
    // When speakPosition is set, a move stopped at the top or bottom goes on to speak the
    // unchanged position, and 0 is still returned.
    if (!moved && !speakPosition) {
        const engine_texts::TextPair& limit = direction < 0 ? engine_texts::kSpokenTop : engine_texts::kSpokenBottom;
        talkPair(limit.japanese, limit.english);
        return 0;
    }
    if (speakPosition) {
        // Without a view both reading options fall back to 0, so the position is spoken all the
        // same.
        EditorView* view = TranslateServices::view.get();
        if (m_talker)
            m_talker->talkCaretPosition(*caret, view ? view->readingOption(0) : 0, view ? view->readingOption(1) : 0);
    } else {
        speakSymbolAtCaret(*caret, "");
    }
    return moved ? 1 : 0;
}

// ---- line head and line end ----

void Trans::moveToLineEnd(bool select, bool file)
{
    CaretMan* caret = viewCaret();
    const ViewLine* line = caret ? caretLine(*caret) : nullptr;
    if (!line)
        return;
    if (select) {
        // This is the column after the last cell; a caret standing there has nothing left to
        // select.
        const int end = line->getCellCount();
        if (caret->getColumn() >= end)
            return;
        // Only a selection that ends at the caret grows on towards the line end.
        if (hasSelection() && (m_selectionLine != caret->getLine() || caret->getColumn() < m_anchorColumn))
            clearViewSelection();
        // Symbols that start at or after the caret are added from left to right. The line or block
        // change is left out so that the selection holds signs and not the break, and placed signs
        // without a score symbol have no id to add.
        for (int i = 0; i < line->getSymbolCount(); ++i) {
            const ViewSymbol* placed = line->getSymbol(i);
            const Symbol* symbol = placed->getScoreSymbol();
            if (symbol && placed->getStartColumn() >= caret->getColumn() && !isLineOrBlockChange(placed->getKind()))
                addToSelection(*caret, symbol->m_id, 1);
        }
        talkPair(engine_texts::kSpokenSelectToLineEnd.japanese, engine_texts::kSpokenSelectToLineEnd.english);
        // The caret moves after the loop because the loop compares start columns with the caret's
        // column. Moved earlier, it would stand behind the symbols and none of them would be
        // taken.
        caret->moveTo(line->getLineNumber(), end);
        showSelectionHighlight(*caret);
        return;
    }
    if (hasSelection())
        clearViewSelection();
    if (file) {
        const ScoreView* view = m_score ? m_score->getView() : nullptr;
        const ViewLayout* layout = view ? view->getPageLayout() : nullptr;
        if (const ViewLine* last = layout ? lastLineOf(*layout) : nullptr)
            caret->moveTo(last->getLineNumber(), last->getCellCount());
        talkPair(engine_texts::kSpokenFileEnd.japanese, engine_texts::kSpokenFileEnd.english);
        return;
    }
    caret->moveTo(line->getLineNumber(), line->getCellCount());
    talkPair(engine_texts::kSpokenLineEnd.japanese, engine_texts::kSpokenLineEnd.english);
}

void Trans::moveToLineHead(bool select, bool file)
{
    CaretMan* caret = viewCaret();
    const ViewLine* line = caret ? caretLine(*caret) : nullptr;
    if (!line)
        return;
    if (select) {
        if (caret->getColumn() == 0)
            return;
        // Only a selection that begins at the caret grows on towards the line head.
        if (hasSelection() && (m_selectionLine != caret->getLine() || caret->getColumn() > m_anchorColumn))
            clearViewSelection();
        // This mirrors the selection towards the line end: it runs from right to left, so symbols
        // are handed over from the caret outwards, and it passes 0 where the other direction
        // passes 1.
        for (int i = line->getSymbolCount() - 1; i >= 0; --i) {
            const ViewSymbol* placed = line->getSymbol(i);
            const Symbol* symbol = placed->getScoreSymbol();
            if (symbol && placed->getStartColumn() < caret->getColumn())
                addToSelection(*caret, symbol->m_id, 0);
        }
        talkPair(engine_texts::kSpokenSelectToLineHead.japanese, engine_texts::kSpokenSelectToLineHead.english);
        // As at the line end, this has to follow the loop, since no start column lies below 0.
        caret->moveTo(line->getLineNumber(), 0);
        showSelectionHighlight(*caret);
        return;
    }
    if (hasSelection())
        clearViewSelection();
    if (file) {
        caret->moveTo(0, 0);
        talkPair(engine_texts::kSpokenFileHead.japanese, engine_texts::kSpokenFileHead.english);
        return;
    }
    caret->moveTo(line->getLineNumber(), 0);
    talkPair(engine_texts::kSpokenHead.japanese, engine_texts::kSpokenHead.english);
}

// ---- by measure and by part ----

void Trans::moveToPreviousMeasure(CaretMan* caret, bool barLine)
{
    // A blank line belongs to no measure, so there is no neighbour to step to and the caret stays,
    // selection included.
    if (!caret || !m_score || caret->getMeasure() == Score::BlankLineMeasure)
        return;
    if (hasSelection())
        clearViewSelection();
    int measure = caret->getMeasure();
    int part = caret->getPart();
    const ScPart* current = m_score->getPart(measure, part);
    // Without barLine the first move goes back to the head of the current measure, and the next
    // one, now from the head, steps to the previous filled measure. With barLine it steps each
    // time.
    if (barLine || !current || isAtPartMeasureHead(*current, caret->getSymbolIndex()))
        m_score->stepToPrevFilledMeasure(measure, part);
    caret->moveToPart(measure, part, true, barLine);
    speakSymbolAtCaret(*caret, "");
}

void Trans::moveToNextMeasure(CaretMan* caret, bool barLine)
{
    if (!caret || !m_score || caret->getMeasure() == Score::BlankLineMeasure)
        return;
    if (hasSelection())
        clearViewSelection();
    int measure = caret->getMeasure();
    int part = caret->getPart();
    const ScPart* current = m_score->getPart(measure, part);
    // The flag works the other way round than for the previous measure: without barLine each move
    // steps on, while with it the caret first goes to the end of its own measure and steps on once
    // it already stands there.
    if (!barLine || !current || isAtPartMeasureEnd(*current, caret->getSymbolIndex()))
        m_score->stepToNextFilledMeasure(measure, part);
    caret->moveToPart(measure, part, true, barLine);
    speakSymbolAtCaret(*caret, "");
}

void Trans::moveToNextPart(CaretMan* caret, bool barLine)
{
    moveToNeighbourPart(caret, barLine, true);
}

void Trans::moveToPreviousPart(CaretMan* caret, bool barLine)
{
    moveToNeighbourPart(caret, barLine, false);
}

void Trans::moveToNeighbourPart(CaretMan* caret, bool barLine, bool forward)
{
    if (!caret || !m_score || caret->getMeasure() == Score::BlankLineMeasure)
        return;
    if (hasSelection())
        clearViewSelection();
    if (caret->getMeasure() < 0) {
        // Outside the measures the neighbour is the next or previous line of the same kind.
        const ViewLine* line = caretLine(*caret);
        const BrailleLayout* layout = TranslateServices::layout.get();
        const ViewLine* target = nullptr;
        if (line && layout)
            target = forward ? layout->nextLineOfKind(*line) : layout->prevLineOfKind(*line);
        if (!target) {
            platform::MsgBox::beep(platform::MbIcon::Warning);
            return;
        }
        // The flag has the meaning it has inside measures: set, the caret goes behind the last
        // cell of the target line, otherwise to its head.
        caret->moveTo(target->getLineNumber(), barLine ? target->getCellCount() : 0);
    } else {
        int measure = caret->getMeasure();
        int part = caret->getPart();
        if (forward)
            m_score->stepToNextPart(measure, part);
        else
            m_score->stepToPrevPart(measure, part);
        caret->moveToPart(measure, part, true, barLine);
    }
    speakPartAtCaret(*caret);
}

// ---- search and jump ----

Symbol* Trans::findNextOfKind(int kind, int measure, int part, int index) const
{
    if (!m_score)
        return nullptr;
    // The search goes through the parts of one measure before it enters the next, and it does not
    // wrap round at the end. From measure 3, part 1, index 5 in a score of three parts, it looks
    // at part 1 from index 5, then at part 2 from 0, then at measure 4 from part 0.
    for (int m = measure; m < m_score->getMeasureCount(); ++m)
        for (int p = m == measure ? part : 0; p < m_score->getPartCount(); ++p) {
            const ScPart* partMeasure = m_score->getPart(m, p);
            if (!partMeasure)
                continue;
            // The start index applies to the very first part-measure alone; carried further, it
            // would skip the opening symbols of the later ones.
            const int from = m == measure && p == part ? index : 0;
            for (int i = from; i < partMeasure->getSymbolCount(); ++i)
                if (partMeasure->getSymbol(i)->kind() == kind)
                    return partMeasure->getSymbol(i);
        }
    return nullptr;
}

void Trans::findNextSymbol(int kind)
{
    CaretMan* caret = viewCaret();
    if (!caret || !m_score)
        return;
    clearViewSelection();
    int measure = caret->getMeasure();
    int part = caret->getPart();
    // Starting one symbol further on keeps a repeated search from finding the sign under the caret
    // again.
    int index = caret->getSymbolIndex() + 1;
    // Header and other lines outside the measures have negative numbers. From there the search
    // covers the score from its first symbol, hence index 0 and no step past it.
    if (measure < 0) {
        measure = 0;
        part = 0;
        index = 0;
    }
    Symbol* found = findNextOfKind(kind, measure, part, index);
    // A sign that exists but that the caret cannot be moved to is reported in the same way as one
    // that was not found.
    if (!found || !caret->moveToSymbol(*found)) {
        platform::MsgBox::show(engine_texts::kKindNotFound);
        return;
    }
    speakSymbolAtCaret(*caret, "");
}

void Trans::jump()
{
    platform::Zorod::setKeyEchoON();
    EditorDialogs* dialogs = TranslateServices::dialogs.get();
    CaretMan* caret = viewCaret();
    if (!dialogs || !caret || !m_score)
        return;
    const bool pickup = m_score->getPickupFlag() != 0;
    // Part and measure are counted from 1 for the user. With a pickup the first measure is shown
    // as 0, so the dialog then opens on 0.
    int part = 1;
    int measure = pickup ? 0 : 1;
    if (!dialogs->runJump(part, measure))
        return;
    // Back to indices from 0: without a pickup, measure 5 becomes index 4; with one, the pickup
    // takes index 0 and measure 5 is index 5 already. Part 1 becomes 0 in both cases.
    caret->moveToPart(pickup ? measure : measure - 1, part - 1, true, false);
}
