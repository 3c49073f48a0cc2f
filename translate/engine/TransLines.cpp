// Line breaks, page breaks and the attributes of lines and symbols: Enter
// splits a line (a header line into two header parts) or ends a block in
// every part; a line or block change carries the page break; symbols and
// lines can be left out of embossing (non-output) and out of translation.

#include "translate/engine/Trans.h"

#include "model/symbols/SymbolAccess.h"
#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/lines/CaretMan.h"
#include "model/lines/ScLayout.h"
#include "model/score/CurrentScore.h"
#include "model/score/ScMeasure.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/ModelServices.h"
#include "model/symbols/Symbol.h"
#include "platform/msgbox/DialogResult.h"
#include "platform/msgbox/MsgBox.h"
#include "translate/TranslateServices.h"
#include "translate/engine/EngineTexts.h"

#include <algorithm>
#include <set>

using symbol_access::isLineOrBlockChange;
using symbol_access::isBarOrEndLine;
using symbol_access::isStructural;

namespace {

// Mask over the two placeholder bits of a part-measure's flag word; a nonzero AND means one or
// both are set. The bits equal kPlaceholderOfRepeat and kPlaceholderOfLength in TransMeasures.cpp,
// so the two files have to change together.
constexpr std::uint32_t kPlaceholderFlags = 2 | 4;
// Results shared by the output toggles and the translation toggles. The callers here compare with
// kNonOutputSet and treat every other value as cleared, which decides the message that is spoken.
constexpr int kNonOutputSet = 6;
constexpr int kNonOutputCleared = 7;
// The most cells whose output switch a symbol keeps.
constexpr int kMaskCells = 16;

// The kinds whose start step and duration positionForTime compares with a time; symbols of other
// kinds are passed over there.
bool isTimed(int kind)
{
    return kind == eDNote || kind == eDRest || kind == eDBeatGroup;
}

// Signs written after a note that belong to it (dots, fingers, slurs, ties ...).
bool followsItsNote(int kind)
{
    // A range test on the enum, so it depends on the order of the kinds: a new kind placed between
    // eDDot and eDBreath would count as a sign of the note and be skipped along with it.
    return kind >= eDDot && kind <= eDBreath;
}

// One bit for each braille cell, bit 0 being the first cell: 3 cells give (1 << 3) - 1 = 7. A
// symbol without braille counts as one cell, so it still has a switch, and from 16 cells on the
// result is 0xffff.
std::uint16_t cellBits(const Symbol& symbol)
{
    const int cells = std::clamp(static_cast<int>(symbol.braille().size()), 1, kMaskCells);
    return static_cast<std::uint16_t>(cells == kMaskCells ? 0xffff : (1u << cells) - 1);
}

void showMessage(int id)
{
    platform::MsgBox::show(engine_texts::load(id));
}

// The output switch of the line the position lies in: that of the next line
// or block change of the part from there on (an open line counts as output).
bool isOutputLineAt(const Score& score, const ScPart& part, int index)
{
    // A part of the header or top lines has a negative measure index, so the loop does not run and
    // the line counts as output.
    for (int m = part.getMeasureIndex(); m >= 0 && m < score.getMeasureCount(); ++m) {
        const ScPart* p = score.getPart(m, part.getPartIndex());
        if (!p)
            continue;
        // The search starts at the index in the part's own measure and at 0 in the later ones. A
        // change standing exactly at the index ends this line, because a symbol inserted there
        // goes in front of it.
        for (int i = m == part.getMeasureIndex() ? index : 0; i < p->getSymbolCount(); ++i)
            if (isLineOrBlockChange(p->getSymbol(i)->kind()))
                return (p->getSymbol(i)->m_output_mask & 1) != 0;
    }
    return true;
}

// The place in another part that corresponds to the time: after the first
// note, rest or beat group ending at or after it, and after its signs.
int positionForTime(const ScPart& part, int time)
{
    // Time 0 means the start of the measure. It is also what insertBlockChangeInMeasure passes
    // when it finds no note before the caret.
    if (time == 0)
        return 0;
    for (int i = 0; i < part.getSymbolCount(); ++i) {
        const Symbol& symbol = *part.getSymbol(i);
        // With notes covering 0-24 and 24-48, time 24 stops at the first note, whose end is not
        // below 24. Time 30 passes it and stops at the second, so a note that sounds across the
        // time is kept whole in front of the block change.
        if (!isTimed(symbol.kind()) || symbol.getStartStep() + symbol.getDuration() < time)
            continue;
        int position = i + 1;
        while (position < part.getSymbolCount() && followsItsNote(part.getSymbol(position)->kind()))
            ++position;
        return position;
    }
    // No note, rest or beat group reaches the time, for instance in a part-measure that holds
    // none: the place is the front.
    return 0;
}

// Puts a block change into one part and gives it the output switch of the line it cuts. With
// outputLine false the new line is non-output in either case; with true the part's own line
// decides. Returns null without touching the part when the dictionary has no entry.
Symbol* insertBlockChangeAt(const Score& score, ScPart& part, int index, bool outputLine)
{
    const DiWord* entry = SymbolDictionary::instance().getEntry(eDChangeBlock, 0, 0);
    if (!entry)
        return nullptr;
    index = std::clamp(index, 0, part.getSymbolCount());
    // Has to be read before createSymbol: afterwards isOutputLineAt would find the new block
    // change itself at this index and report its switch instead of the old line's.
    const bool output = outputLine && isOutputLineAt(score, part, index);
    Symbol* inserted = part.createSymbol(entry, index, 0, ScPart::kOrdinarySymbol);
    if (!output)
        inserted->m_output_mask &= static_cast<std::uint16_t>(~1u);
    return inserted;
}

} // namespace

// ---- shared pieces ----

std::vector<Symbol*> Trans::selectedSymbols() const
{
    // Resolves the selected ids against the score. Ids that are not found are dropped, so the list
    // can be shorter than the selection, and it is empty without a score; callers test for that
    // before they open an undo step.
    std::vector<Symbol*> symbols;
    for (const SymbolID& id : m_selectedIds)
        if (Symbol* symbol = m_score ? m_score->findSymbol(id) : nullptr)
            symbols.push_back(symbol);
    return symbols;
}

// The view hands out const symbols, so each is looked up again by its id to get the score's
// changeable one. The order of the line is kept, which lets toggleNonOutputLine take back() as the
// symbol that ends the line.
std::vector<Symbol*> Trans::lineSymbols(const ViewLine& line) const
{
    std::vector<Symbol*> symbols;
    for (int i = 0; i < line.getSymbolCount(); ++i)
        if (const Symbol* placed = line.getSymbol(i)->getScoreSymbol())
            if (Symbol* symbol = m_score ? m_score->findSymbol(placed->m_id) : nullptr)
                symbols.push_back(symbol);
    return symbols;
}

// Records what a toggle is about to change, so it belongs after openStep and before the first
// change. The first symbol decides both the part and whether the header is recorded instead, so
// the symbols should come from one part. Symbols in measures 5, 3 and 4 give first 3, last 5 and
// recordParts(3, part, 3).
void Trans::recordSymbolsOf(const std::vector<Symbol*>& symbols)
{
    if (symbols.empty() || !m_score)
        return;
    if (symbols.front()->m_id.getMeasureNo() < 0) {
        m_undo.recordAllHeader(m_score->getHeader());
        return;
    }
    int first = symbols.front()->m_id.getMeasureNo();
    int last = first;
    for (const Symbol* symbol : symbols) {
        first = std::min(first, symbol->m_id.getMeasureNo());
        last = std::max(last, symbol->m_id.getMeasureNo());
    }
    m_undo.recordParts(first, symbols.front()->m_id.getPartIndex(), last - first + 1);
}

// Common end of the line and block edits. The layout is recorded before relayoutAfterEdit runs, so
// the undo step holds it as it was before the new layout.
void Trans::finishLineEdit(Score& score, int layoutMeasure)
{
    if (ScLayout* layout = CurrentScore::layout())
        m_undo.recordLayout(CurrentScore::layoutIndex(), *layout);
    relayoutAfterEdit(score, layoutMeasure);
}

// ---- line breaks ----

void Trans::insertLineBreak(bool block, bool page)
{
    CaretMan* caret = viewCaret();
    const ViewLine* line = caret ? caretLine(*caret) : nullptr;
    if (!m_score || !line || line->getKind() == ViewLine::PageTopKind || line->getKind() == ViewLine::BlankKind)
        return;
    // A page request wins over the block flag, and it inserts nothing: it switches the page break
    // on the line or block change at the caret.
    if (page) {
        togglePageBreak();
        return;
    }
    if (line->getKind() == ViewLine::HeaderKind) {
        const BrailleLayout* layout = TranslateServices::layout.get();
        // On the last line before the music, a block change only announces itself and moves the
        // caret down; the score stays as it is and no undo step is opened. On the other header
        // lines a block request splits the line just as a plain line change does.
        if (block && layout && line->getLineNumber() == layout->lastLineBeforeMusic()) {
            talkPair(engine_texts::kSpokenChangeBlock.japanese, engine_texts::kSpokenChangeBlock.english);
            moveDown(caret, false, false);
            return;
        }
        talkPair(engine_texts::kSpokenHeaderLineChange.japanese, engine_texts::kSpokenHeaderLineChange.english);
        insertHeaderLineChange();
        return;
    }
    if (block) {
        talkPair(engine_texts::kSpokenChangeBlock.japanese, engine_texts::kSpokenChangeBlock.english);
        insertBlockChange();
    } else {
        talkPair(engine_texts::kSpokenChangeLine.japanese, engine_texts::kSpokenChangeLine.english);
        insertLineChange();
    }
}

// Splits a music line at the caret. A selection is deleted first and the line change takes its
// place; the new line change inherits the output switch of the line being split.
void Trans::insertLineChange()
{
    CaretMan* caret = viewCaret();
    if (!m_score || !caret)
        return;
    Score& score = *m_score;
    // Read before the deletion and the insertion, since both change the symbols that decide
    // whether the line is output.
    const bool outputLine = isCaretOnOutputLine(*caret);
    openStep(score);
    if (hasSelection())
        deleteSelectionForInput(&score, caret);
    else if (caret->getMeasure() < 0)
        m_undo.recordAllHeader(score.getHeader());
    else
        m_undo.recordParts(caret->getMeasure(), caret->getPart(), 1);
    // Set before insertSymbolAt, which is asked to record (last argument true): joining a
    // provisional run can reach back before the caret's measure and on to the end of the score,
    // beyond the single measure recorded above.
    setRecorders();
    Symbol* inserted = insertSymbolAt(&score, caret->getMeasure(), caret->getPart(), caret->getSymbolIndex(),
        eDChangeLine, 0, 0, true);
    if (!inserted) {
        dropUnchangedStep();
        return;
    }
    // A line split inside a non-output line gives two non-output lines.
    if (!outputLine)
        inserted->m_output_mask &= static_cast<std::uint16_t>(~1u);
    // The line number is kept from before the relayout; the caret then goes to the start of the
    // line after it, which begins with what followed the split.
    const int line = caret->getLine();
    finishLineEdit(score, caret->getMeasure());
    caret->moveTo(line + 1, 0);
}

// Each header line is a part of its own, so a line change here makes a new part right after the
// caret's, moves the symbols from the caret on into it, renumbers the later parts and closes the
// old part with the line change. Splitting part 0 of three gives a new part 1, and the former
// parts 1 and 2 become 2 and 3.
void Trans::insertHeaderLineChange()
{
    CaretMan* caret = viewCaret();
    if (!m_score || !caret || caret->getMeasure() != Score::HeaderMeasure)
        return;
    Score& score = *m_score;
    auto& headers = score.getHeader().getHeaderParts();
    const int header = caret->getPart();
    if (header < 0 || header >= static_cast<int>(headers.size()))
        return;
    openStep(score);
    if (hasSelection())
        deleteSelectionForInput(&score, caret);
    else
        m_undo.recordAllHeader(score.getHeader());
    setRecorders();

    // The part, the index and the output switch are read only now, because deleting the selection
    // may have changed the symbols and the caret.
    ScPart& old = *headers[static_cast<std::size_t>(header)];
    const int index = std::clamp(caret->getSymbolIndex(), 0, old.getSymbolCount());
    // The line's switch is bit 0 of its last symbol. It has to be noted before the loop below
    // moves that symbol into the new part; the new line change then takes it over.
    const bool lastNonOutput = old.getSymbolCount() > 0 && (old.getSymbols().back()->m_output_mask & 1) == 0;
    auto split = std::make_unique<ScPart>(Score::HeaderMeasure, header + 1);
    split->setHeaderType(old.getHeaderType());
    split->setLayoutMask(old.getLayoutMask());
    // Taking at the same index again and again keeps the order, since each removal brings the next
    // symbol down to it: with 5 symbols and index 2, the former symbols 2, 3 and 4 move over in
    // turn.
    while (old.getSymbolCount() > index)
        split->addSymbol(old.takeSymbolAt(index));
    split->markChanged();
    headers.insert(headers.begin() + header + 1, std::move(split));
    // Starts at header + 2: the old part keeps its number and the new one was built with header +
    // 1.
    for (std::size_t i = static_cast<std::size_t>(header + 2); i < headers.size(); ++i) {
        ScPart& part = *headers[i];
        // Replaces the part number and keeps the bits outside kPartMask. The symbols carry the
        // same word in their ids, so they are rewritten too; otherwise their ids would still name
        // the part's former place.
        const auto word = static_cast<std::uint16_t>((part.getId().m_part & ~SymbolID::kPartMask) | i);
        part.setPartWord(word);
        for (const auto& symbol : part.getSymbols())
            symbol->m_id.m_part = word;
    }
    // After the move, index equals the old part's symbol count, so the line change lands at its
    // end. The renumbering has to be complete by now, because insertSymbolAt may go on to
    // translate the header parts. It is told not to record, as the header was dealt with before
    // the split.
    if (Symbol* lineChange = insertSymbolAt(&score, Score::HeaderMeasure, header, index, eDChangeLine, 0, 0, false);
        lineChange && lastNonOutput)
        lineChange->m_output_mask &= static_cast<std::uint16_t>(~1u);

    const int line = caret->getLine();
    finishLineEdit(score, Score::PageTopMeasure);
    // The next page's top line lies between when the split line ended its page.
    const ViewLine* next = findViewLine(line + 1);
    caret->moveTo(next && next->getKind() == ViewLine::PageTopKind ? line + 2 : line + 1, 0);
}

// Returns the id of the message that forbids a block change at the caret, or 0 when it may go in.
// It changes nothing in the score, so insertBlockChange can ask before it opens an undo step.
// insideMeasure tells insertBlockChangeInMeasure which way to place the changes and is meaningful
// only with result 0. m_score must be set.
int Trans::blockChangeRefusal(const CaretMan& caret, bool& insideMeasure)
{
    insideMeasure = false;
    const Score& score = *m_score;
    if (const BrailleLayout* layout = TranslateServices::layout.get()) {
        const ViewSymbol* before = layout->symbolBeforeCaret(caret);
        const Symbol* symbol = before ? before->getScoreSymbol() : nullptr;
        const ScPart* part = symbol ? score.getPart(symbol->m_id.getMeasureNo(), symbol->m_id.getPartIndex()) : nullptr;
        if (part && part->isChanged())
            return engine_texts::kBlockChangeUntranslated;
    }
    if (const ScLayout* layout = CurrentScore::layout())
        for (const ScLayoutBlock& block : layout->getBlocks()) {
            // Only the block holding the caret's line is examined. The measures of the block
            // changes that end its lines are collected in a set: lines ending in measures 8, 8 and
            // 9 give two entries and are refused, 8, 8 and 8 give one and pass.
            const auto& lines = block.lines();
            if (std::none_of(lines.begin(), lines.end(),
                    [&](const ScLayoutLine& l) { return l.getLineNumber() == caret.getLine(); }))
                continue;
            std::set<int> measures;
            for (const ScLayoutLine& l : lines)
                if (const Symbol* last = l.isBlank() ? nullptr : score.findSymbol(l.getLastId());
                    last && last->kind() == eDChangeBlock)
                    measures.insert(last->m_id.getMeasureNo());
            if (measures.size() > 1)
                return engine_texts::kBlockChangesMoved;
        }
    // From the header the block change goes to the start of measure 0, so the checks on the
    // caret's own measure do not apply.
    const int measure = caret.getMeasure();
    if (measure < 0)
        return 0;
    const ScPart* own = score.getPart(measure, caret.getPart());
    // At index 0, or right after a bar or end line, the caret counts as standing at a measure
    // start; after another symbol it is inside the measure.
    const Symbol* previous = own && caret.getSymbolIndex() > 0 ? own->getSymbol(caret.getSymbolIndex() - 1) : nullptr;
    insideMeasure = previous && !isBarOrEndLine(previous->kind());
    // A loop of its own, so that an untranslated part is reported ahead of the repeat message
    // whichever part comes first. The inside case places the other parts' changes by start steps
    // and durations.
    for (int p = 0; p < score.getPartCount(); ++p) {
        ScPart* part = score.getPart(measure, p);
        if (!part)
            continue;
        if (insideMeasure && part->isChanged())
            return engine_texts::kBlockChangeInUntranslatedMeasure;
    }
    for (int p = 0; p < score.getPartCount(); ++p) {
        ScPart* part = score.getPart(measure, p);
        if (!part)
            continue;
        if (insideMeasure && (part->getFlags() & kPlaceholderFlags) != 0
            && (findRunStart(part) != part || caret.getSymbolIndex() != 0))
            return engine_texts::kBlockChangeInRepeat;
        // At a measure start each part that exists gets its block change at index 0, and a
        // part-measure without symbols refuses the edit.
        if (!insideMeasure && part->getSymbolCount() == 0)
            return engine_texts::kBlockChangeEmptyParts;
    }
    return 0;
}

// Puts a block change into each part of the caret's measure and returns the one in the caret's
// part, from which insertBlockChange moves the caret on. Expects the undo step to be open and
// insideMeasure to come from blockChangeRefusal.
Symbol* Trans::insertBlockChangeInMeasure(Score& score, const CaretMan& caret, bool insideMeasure)
{
    const int measure = caret.getMeasure();
    bool placeholder = false;
    for (int p = 0; p < score.getPartCount(); ++p)
        if (const ScPart* part = score.getPart(measure, p); part && (part->getFlags() & kPlaceholderFlags) != 0)
            placeholder = true;
    // A placeholder flag in one part is enough to record all parts from here to the end of the
    // score: at measure 10 of 40 that is 30 measures for each part. Otherwise the one measure is
    // enough.
    if (placeholder)
        for (int p = 0; p < score.getPartCount(); ++p)
            m_undo.recordParts(measure, p, score.getMeasureCount() - measure);
    else
        m_undo.recordMeasure(score.getMeasure(measure));
    setRecorders();

    // Read before the first insertion, since a new block change would end the line at the caret.
    const bool outputLine = isCaretOnOutputLine(caret);
    Symbol* own = nullptr;
    if (!insideMeasure) {
        for (int p = 0; p < score.getPartCount(); ++p)
            if (ScPart* part = score.getPart(measure, p)) {
                Symbol* inserted = insertBlockChangeAt(score, *part, 0, true);
                if (p == caret.getPart())
                    own = inserted;
            }
        return own;
    }
    // The other parts change blocks at the time the caret's note or rest ends.
    int time = 0;
    // The end of the note before the caret, rounded to a whole step: start 24 and duration 12 give
    // 36.5, cut to 36. Without a layout or a note the time stays 0, and the other parts change at
    // their front.
    if (const BrailleLayout* layout = TranslateServices::layout.get())
        if (const ViewSymbol* note = layout->findNoteBeforeCaret(caret))
            if (const Symbol* symbol = note->getScoreSymbol())
                time = static_cast<int>(symbol->getStartStep() + symbol->getDuration() + 0.5);
    for (int p = 0; p < score.getPartCount(); ++p) {
        ScPart* part = score.getPart(measure, p);
        if (!part)
            continue;
        if (p == caret.getPart()) {
            // The caret's part takes the caret's exact index; the other parts take the place that
            // positionForTime finds for the time.
            own = insertBlockChangeAt(score, *part, caret.getSymbolIndex(), outputLine);
            continue;
        }
        insertBlockChangeAt(score, *part, positionForTime(*part, time), true);
        part->markChanged();
    }
    return own;
}

// Ends a block in every part at once. The selection and the refusals are dealt with before
// openStep, so a forbidden change leaves no undo step behind.
void Trans::insertBlockChange()
{
    CaretMan* caret = viewCaret();
    if (!m_score || !caret || caret->getMeasure() == Score::BlankLineMeasure)
        return;
    Score& score = *m_score;
    if (hasSelection()) {
        showMessage(engine_texts::kBlockChangeWithSelection);
        return;
    }
    bool insideMeasure = false;
    if (const int refusal = blockChangeRefusal(*caret, insideMeasure)) {
        showMessage(refusal);
        return;
    }
    if (score.getMeasureCount() == 0)
        return;
    openStep(score);
    Symbol* inserted = nullptr;
    // From a header line the music's first measure gets the block change at the start of each
    // part; the first symbol made is the one the caret follows.
    if (caret->getMeasure() < 0) {
        m_undo.recordMeasure(score.getMeasure(0));
        setRecorders();
        for (int p = 0; p < score.getPartCount(); ++p)
            if (ScPart* first = score.getPart(0, p)) {
                Symbol* made = insertBlockChangeAt(score, *first, 0, true);
                inserted = inserted ? inserted : made;
            }
    } else {
        inserted = insertBlockChangeInMeasure(score, *caret, insideMeasure);
    }
    // The caret goes on at the start of its part's line in the next block.
    finishLineEdit(score, Score::PageTopMeasure);
    // Fetched after the relayout. The caret first goes to the new symbol, which gives the line it
    // ended on, and from there to the start of that line's counterpart found by nextLineOfKind.
    const BrailleLayout* layout = TranslateServices::layout.get();
    if (inserted && layout && caret->moveToSymbol(*inserted))
        if (const ViewLine* line = caretLine(*caret))
            if (const ViewLine* next = layout->nextLineOfKind(*line))
                caret->moveTo(next->getLineNumber(), 0);
}

// ---- page breaks ----

void Trans::togglePageBreak()
{
    CaretMan* caret = viewCaret();
    const BrailleLayout* layout = TranslateServices::layout.get();
    const ViewSymbol* placed = caret && layout ? layout->symbolAtCaret(*caret) : nullptr;
    const Symbol* symbol = placed ? placed->getScoreSymbol() : nullptr;
    if (!symbol)
        return;
    // The page break lives in the dictionary entry of a line or block change: column 0 is without
    // it, column 1 with it. Other symbols cannot carry one.
    if (!isLineOrBlockChange(symbol->kind())) {
        showMessage(engine_texts::kPageBreakNotAtLineChange);
        return;
    }
    // Nothing is said after a refusal.
    if (symbol->column() != 0) {
        if (setPageBreak(0))
            talkPair(engine_texts::kSpokenPageBreakCleared.japanese, engine_texts::kSpokenPageBreakCleared.english);
    } else if (setPageBreak(1)) {
        talkPair(engine_texts::kSpokenPageBreakSet.japanese, engine_texts::kSpokenPageBreakSet.english);
    }
}

// Switches the page break on the change that ends the caret's line. True means the line is in the
// wanted state, even if nothing had to be done; false means it was refused or there was nothing to
// act on, and togglePageBreak then stays silent.
bool Trans::setPageBreak(int on)
{
    CaretMan* caret = viewCaret();
    const ViewLine* line = caret ? caretLine(*caret) : nullptr;
    if (!m_score || !line || line->getSymbolCount() == 0)
        return false;
    const Symbol* placed = line->getSymbol(line->getSymbolCount() - 1)->getScoreSymbol();
    Symbol* symbol = placed ? m_score->findSymbol(placed->m_id) : nullptr;
    if (!symbol || !isLineOrBlockChange(symbol->kind()))
        return false;
    // Tested before the refusals and before openStep, so asking for the present state gives
    // neither a message nor an undo step.
    if (symbol->column() == on)
        return true;
    if (line->getKind() == ViewLine::PageTopKind) {
        showMessage(engine_texts::kPageBreakOnTopLine);
        return false;
    }
    const ScLayout* layout = CurrentScore::layout();
    // Also guards the chain of back() calls in the next condition, which would be undefined on an
    // empty container. A missing layout or an empty last block is treated like the last line,
    // which cannot carry a page break.
    const bool noLastBlock = !layout || layout->getBlocks().empty() || layout->getBlocks().back().lines().empty();
    if (noLastBlock || layout->getBlocks().back().lines().back().getLineNumber() == line->getLineNumber()) {
        showMessage(engine_texts::kPageBreakOnLastLine);
        return false;
    }
    // Same kind, with the column chosen by the new state. It is looked up before openStep, so a
    // missing entry leaves no step open.
    const DiWord* entry = SymbolDictionary::instance().getEntry(symbol->kind(), 0, on);
    if (!entry)
        return false;
    Score& score = *m_score;
    openStep(score);
    // Only the entry is exchanged and no symbol moves, so recording the one measure, or the
    // header, is enough.
    if (symbol->m_id.getMeasureNo() < 0)
        m_undo.recordAllHeader(score.getHeader());
    else
        m_undo.recordParts(symbol->m_id.getMeasureNo(), symbol->m_id.getPartIndex(), 1);
    setRecorders();
    symbol->setEntry(entry);
    // A line or block change that carries a page break has to be output, the same rule by which
    // toggleNonOutputLine leaves such a change alone. Clearing the page break does not touch the
    // switch.
    if (on)
        symbol->m_output_mask |= 1;
    relayoutAfterEdit(score, Score::PageTopMeasure);
    return true;
}

// ---- non-output braille and lines ----

std::vector<Symbol*> Trans::symbolsFromTo(Symbol* first, Symbol* last) const
{
    std::vector<Symbol*> symbols;
    // Both ends are included. If last is not met on the way, the walk goes on until getNextSymbol
    // returns null; a null first gives an empty list.
    for (Symbol* s = first; s && m_score; s = s == last ? nullptr : m_score->getNextSymbol(*s))
        symbols.push_back(s);
    return symbols;
}

// Makes the symbol at the caret the selection, so that the callers go on with selectedSymbols()
// just as if the user had selected it. Returns false and leaves the selection alone when no score
// symbol is there.
bool Trans::selectPlacedSymbolAtCaret(const CaretMan& caret, const BrailleLayout& layout)
{
    const ViewSymbol* placed = layout.symbolAtCaret(caret);
    const Symbol* symbol = placed ? placed->getScoreSymbol() : nullptr;
    if (!symbol)
        return false;
    setSelection(caret.getColumn(), {symbol->m_id}, placed->getCellLength());
    m_selectionLine = caret.getLine();
    return true;
}

// One switch for the whole group: if a single cell is still output, all go off, and only when none
// is do they go on. Masks 3 and 0 on two 2-cell symbols both become 0, and the next call makes
// both 3. Bits beyond a symbol's cells are kept. Recording and relayout are up to the caller.
int Trans::toggleNonOutputOf(const std::vector<Symbol*>& symbols)
{
    const bool anyOutput = std::any_of(symbols.begin(), symbols.end(),
        [](const Symbol* s) { return (s->m_output_mask & cellBits(*s)) != 0; });
    for (Symbol* symbol : symbols) {
        if (anyOutput)
            symbol->m_output_mask &= static_cast<std::uint16_t>(~cellBits(*symbol));
        else
            symbol->m_output_mask |= cellBits(*symbol);
    }
    return anyOutput ? kNonOutputSet : kNonOutputCleared;
}

int Trans::toggleNonOutputRange(Symbol* first, Symbol* last)
{
    return toggleNonOutputOf(symbolsFromTo(first, last));
}

void Trans::toggleNonOutputBraille()
{
    CaretMan* caret = viewCaret();
    const ViewLine* line = caret ? caretLine(*caret) : nullptr;
    const BrailleLayout* layout = TranslateServices::layout.get();
    if (!m_score || !line || !layout)
        return;
    // Handed on so that the blank line gets the message of toggleNonOutputLine.
    if (line->getKind() == ViewLine::BlankKind) {
        toggleNonOutputLine();
        return;
    }
    if (!hasSelection()) {
        if (line->getKind() == ViewLine::PageTopKind && caret->getColumn() >= line->getCellCount()) {
            platform::MsgBox::show(engine_texts::kTopLineNotNonOutput);
            return;
        }
        if (!selectPlacedSymbolAtCaret(*caret, *layout))
            return;
    }
    // Inside a non-output line single symbols are not switched. The question offers to switch the
    // whole line instead, and No only drops the selection.
    if (!layout->isOutputLine(*line)) {
        const int answer = platform::MsgBox::show(engine_texts::kAskOutputLine.text(), platform::MbButtons::YesNo,
            platform::MbIcon::Question);
        if (answer == platform::IDYES)
            toggleNonOutputLine();
        else
            clearViewSelection();
        return;
    }
    const std::vector<Symbol*> symbols = selectedSymbols();
    // The switch of a line or block change is the switch of its line, so a selection that contains
    // one is applied to the whole line.
    if (std::any_of(symbols.begin(), symbols.end(), [](const Symbol* s) { return isLineOrBlockChange(s->kind()); })) {
        toggleNonOutputLine();
        return;
    }
    if (symbols.empty())
        return;
    openStep(*m_score);
    recordSymbolsOf(symbols);
    setRecorders();
    const int result = toggleNonOutputOf(symbols);
    clearViewSelection();
    relayoutAfterEdit(*m_score, Score::PageTopMeasure);
    if (result == kNonOutputSet)
        talkPair(engine_texts::kSpokenNonOutputBraille.japanese, engine_texts::kSpokenNonOutputBraille.english);
    else
        talkPair(engine_texts::kSpokenOutputBraille.japanese, engine_texts::kSpokenOutputBraille.english);
}

void Trans::toggleNonOutputLine()
{
    CaretMan* caret = viewCaret();
    const ViewLine* line = caret ? caretLine(*caret) : nullptr;
    if (!m_score || !line)
        return;
    if (line->getKind() == ViewLine::PageTopKind) {
        platform::MsgBox::show(engine_texts::kTopLineNonOutput.text());
        return;
    }
    if (line->getKind() == ViewLine::BlankKind) {
        platform::MsgBox::show(engine_texts::kBlankLineNonOutput.text());
        return;
    }
    std::vector<Symbol*> symbols = lineSymbols(*line);
    if (symbols.empty())
        return;
    // A page break stays embossed: the line or block change that carries it is left alone.
    if (const Symbol* last = symbols.back(); isLineOrBlockChange(last->kind()) && last->column() != 0) {
        // A line made up of nothing but the change with the page break has nothing to switch;
        // leaving here keeps an empty step out of the undo list.
        if (symbols.size() == 1)
            return;
        symbols.pop_back();
    }
    openStep(*m_score);
    recordSymbolsOf(symbols);
    setRecorders();
    const int result = toggleNonOutputOf(symbols);
    clearViewSelection();
    relayoutAfterEdit(*m_score, Score::PageTopMeasure);
    if (result == kNonOutputSet)
        talkPair(engine_texts::kSpokenNonOutputLine.japanese, engine_texts::kSpokenNonOutputLine.english);
    else
        talkPair(engine_texts::kSpokenOutputLine.japanese, engine_texts::kSpokenOutputLine.english);
}

// ---- braille left out of translation ----

int Trans::toggleNoTranslateOf(const std::vector<Symbol*>& symbols)
{
    if (!m_score)
        return 7;
    Score& score = *m_score;
    // As with the output switch, a mixed group goes off as a whole. Bar lines and other structural
    // symbols neither count here nor change below, so a whole line can be passed in.
    const bool anyTranslated = std::any_of(symbols.begin(), symbols.end(),
        [](const Symbol* s) { return !isStructural(s->kind()) && s->m_translate != 0; });
    for (Symbol* symbol : symbols)
        if (!isStructural(symbol->kind()))
            symbol->m_translate = anyTranslated ? 0 : 1;

    // Marks each part-measure once, however many of its symbols are in the list.
    std::set<const ScPart*> marked;
    bool headerLines = false;
    bool topLines = false;
    for (const Symbol* symbol : symbols) {
        // Read afresh for each symbol: joining a run for an earlier symbol moves later ones to
        // other measures, and their ids then name the new places.
        const int measure = symbol->m_id.getMeasureNo();
        const int partIndex = symbol->m_id.getPartIndex();
        ScPart* part = score.getPart(measure, partIndex);
        if (!part || marked.contains(part))
            continue;
        headerLines = headerLines || measure == Score::HeaderMeasure;
        topLines = topLines || measure == Score::PageTopMeasure;
        if (measure >= 0 && isProvisional(*part)) {
            // A provisional part-measure is joined into its run first.
            if (ScPart* runStart = findRunStart(part)) {
                const int from = runStart->getMeasureIndex();
                // Joining shifts the part's later measures forward, so the record runs from the
                // run start to the last measure.
                if (m_undoRecorder)
                    m_undoRecorder->recordParts(from, partIndex, score.getMeasureCount() - from);
                mergeProvisionalMeasures(runStart, -1);
                // The run start now holds the symbols, so it is the one to be marked.
                part = runStart;
            }
        }
        part->markChanged();
        marked.insert(part);
    }
    // Translated once each and only after the loop, when the symbols' switches and the part flags
    // are final.
    if (headerLines)
        translateLinesOf(score, Score::HeaderMeasure);
    if (topLines)
        translateLinesOf(score, Score::PageTopMeasure);
    return anyTranslated ? kNonOutputSet : kNonOutputCleared;
}

int Trans::toggleNoTranslateRange(Symbol* first, Symbol* last)
{
    return toggleNoTranslateOf(symbolsFromTo(first, last));
}

void Trans::toggleNoTranslateBraille()
{
    CaretMan* caret = viewCaret();
    const ViewLine* line = caret ? caretLine(*caret) : nullptr;
    const BrailleLayout* layout = TranslateServices::layout.get();
    if (!m_score || !line || !layout)
        return;
    if (!hasSelection()) {
        // At the end of a top line or of the last header line there is no symbol to take, and the
        // command does nothing.
        const bool atLineEnd = caret->getColumn() >= line->getCellCount();
        const bool lastHeader =
            line->getKind() == ViewLine::HeaderKind && line->getLineNumber() == layout->lastLineBeforeMusic();
        if (atLineEnd && (line->getKind() == ViewLine::PageTopKind || lastHeader))
            return;
        if (!selectPlacedSymbolAtCaret(*caret, *layout))
            return;
    }
    const std::vector<Symbol*> symbols = selectedSymbols();
    // One structural symbol in the selection refuses it as a whole. toggleNoTranslateLine accepts
    // lines with bar lines, as toggleNoTranslateOf skips them.
    if (std::any_of(symbols.begin(), symbols.end(), [](const Symbol* s) { return isStructural(s->kind()); })) {
        showMessage(engine_texts::kNoTranslateBarLine);
        return;
    }
    if (symbols.empty())
        return;
    openStep(*m_score);
    recordSymbolsOf(symbols);
    setRecorders();
    const int result = toggleNoTranslateOf(symbols);
    if (result == kNonOutputSet)
        talkPair(engine_texts::kSpokenNoTranslateBraille.japanese, engine_texts::kSpokenNoTranslateBraille.english);
    else
        talkPair(engine_texts::kSpokenTranslateBraille.japanese, engine_texts::kSpokenTranslateBraille.english);
    clearViewSelection();
    relayoutAfterEdit(*m_score, Score::PageTopMeasure);
}

void Trans::toggleNoTranslateLine()
{
    CaretMan* caret = viewCaret();
    const ViewLine* line = caret ? caretLine(*caret) : nullptr;
    if (!m_score || !line)
        return;
    if (line->getKind() == ViewLine::BlankKind) {
        platform::MsgBox::show(engine_texts::kBlankLineNoTranslate.text());
        return;
    }
    const std::vector<Symbol*> symbols = lineSymbols(*line);
    if (symbols.empty())
        return;
    Score& score = *m_score;
    openStep(score);
    // Header and top lines are recorded through the header. A music line may belong to a
    // provisional run, and joining it shifts measures up to the end of the score, so the whole
    // score is recorded.
    if (line->getKind() != ViewLine::MusicKind) {
        m_undo.recordAllHeader(score.getHeader());
    } else {
        recordWholeScore(score, false);
    }
    setRecorders();
    const int result = toggleNoTranslateOf(symbols);
    relayoutAfterEdit(score, Score::PageTopMeasure);
    if (result == kNonOutputSet)
        talkPair(engine_texts::kSpokenNoTranslateLine.japanese, engine_texts::kSpokenNoTranslateLine.english);
    else
        talkPair(engine_texts::kSpokenTranslateLine.japanese, engine_texts::kSpokenTranslateLine.english);
}

void Trans::toggleNoTranslateBelow()
{
    CaretMan* caret = viewCaret();
    const ScoreView* view = m_score ? m_score->getView() : nullptr;
    const ViewLayout* pages = view ? view->getPageLayout() : nullptr;
    if (!caret || !pages)
        return;
    // Every line from the caret's on, page furniture (top lines) aside.
    std::vector<Symbol*> symbols;
    for (int page = 0; page < pages->getPageCount(); ++page)
        for (int i = 0; i < pages->getPageLineCount(page); ++i) {
            const ViewLine* line = pages->getPageLine(page, i);
            if (!line || line->getLineNumber() < caret->getLine()
                || (line->getKind() == ViewLine::PageTopKind && line->getLineNumber() != caret->getLine()))
                continue;
            const std::vector<Symbol*> own = lineSymbols(*line);
            symbols.insert(symbols.end(), own.begin(), own.end());
        }
    if (symbols.empty())
        return;
    Score& score = *m_score;
    openStep(score);
    recordWholeScore(score, true);
    setRecorders();
    // A single toggle over all the lines: one symbol still translated anywhere among them turns
    // translation off for the whole stretch. The symbols come from several parts, hence the whole
    // score in the undo step.
    const int result = toggleNoTranslateOf(symbols);
    if (result == kNonOutputSet)
        talkPair(engine_texts::kSpokenNoTranslateBraille.japanese, engine_texts::kSpokenNoTranslateBraille.english);
    else
        talkPair(engine_texts::kSpokenTranslateBraille.japanese, engine_texts::kSpokenTranslateBraille.english);
    relayoutAfterEdit(score, Score::PageTopMeasure);
}
