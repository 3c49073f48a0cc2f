// Measure boundaries while editing: in braille a measure ends with its bar
// line, and the score keeps one part-measure per part and measure, so every
// insertion or deletion of a bar or end line moves symbols between
// part-measures of its part. Provisional part-measures (content without a
// closing bar line before the last measure, or a lone bar line after an
// unclosed one) are joined into the run they belong to before an edit
// touches them. Nothing here translates, except header and top lines when
// "TransHeaderAuto" is set; every changed part-measure is flagged untranslated.

#include "translate/engine/Trans.h"

#include "model/symbols/SymbolAccess.h"
#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/score/ScMeasure.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"
#include "platform/msgbox/MsgBox.h"
#include "translate/engine/EngineTexts.h"

#include <algorithm>

using symbol_access::isBarOrEndLine;

namespace {

// Writing the flag word as exactly this marks a part-measure untranslated
// and clears both placeholder flags.
constexpr std::uint32_t kUntranslatedOnly = 1;
// One of the two placeholder bits; mergeMeasureRun clears either this one or the length bit along
// a run, depending on whether the run's first part-measure is provisional.
constexpr std::uint32_t kPlaceholderOfRepeat = 2;
constexpr std::uint32_t kPlaceholderOfLength = 4;

bool closesMeasure(const Symbol& symbol)
{
    return isBarOrEndLine(symbol.kind());
}

// Lyric, chord-name and kind-7 parts never have provisional runs.
bool mayHaveProvisionalRuns(const ScPart& part)
{
    // A part without a type is treated as an ordinary one.
    const ScPartType* type = part.getPartType();
    return !type || type->m_kind < 5 || type->m_kind > 7;
}

} // namespace

// Header and top lines have negative measure numbers and are ruled out before the part is asked.
bool Trans::isProvisional(const ScPart& part) const
{
    return part.getMeasureIndex() >= 0 && mayHaveProvisionalRuns(part) && part.isProvisionalMeasure();
}

// Walks back to the part-measure that this one belongs to: the nearest earlier provisional one
// with symbols and no bar line, passing over empty provisional ones. With open content in measure
// 3 and an empty provisional 4, a call for 5 returns 3. If the one before is closed, ordinary or
// absent, the part starts its own run. Null comes back only when empty provisional ones reach down
// to measure 0.
ScPart* Trans::findRunStart(ScPart* part)
{
    if (!part || !m_score)
        return nullptr;
    const int measure = part->getMeasureIndex();
    if (measure == 0)
        return part;
    const int index = part->getPartIndex();
    for (int m = measure - 1; m >= 0; --m) {
        ScPart* earlier = m_score->getPart(m, index);
        if (!earlier)
            return part;
        if (earlier->getSymbolCount() == 0 && isProvisional(*earlier))
            continue;
        if (!isProvisional(*earlier) || earlier->hasBarLine())
            return part;
        return earlier;
    }
    return nullptr;
}

// Appends the symbols of last to first and pulls the part's later measures forward over the gap.
// From 3 to 5, the symbols of 5 go to 3, measures from 6 on move by -2, and 2 is returned.
// Part-measures in between are expected to be empty, as findRunStart leaves them; their symbols
// are not carried over. With first == last only the flags change.
int Trans::mergeMeasureRun(ScPart* first, ScPart* last)
{
    if (!first || !last || !m_score)
        return 0;
    const int part = first->getPartIndex();
    const int firstMeasure = first->getMeasureIndex();
    const int lastMeasure = last->getMeasureIndex();
    const std::uint32_t cleared = isProvisional(*first) ? kPlaceholderOfLength : kPlaceholderOfRepeat;
    for (int m = firstMeasure; m <= lastMeasure; ++m)
        if (ScPart* p = m_score->getPart(m, part))
            p->setFlags(p->getFlags() & ~cleared);
    first->setFlags(kUntranslatedOnly);
    if (first == last)
        return 0;
    for (auto& symbol : last->takeAllSymbols())
        first->addSymbol(std::move(symbol));
    m_score->shiftPart(part, lastMeasure + 1, firstMeasure - lastMeasure);
    return lastMeasure - firstMeasure;
}

// Joins each run from the last measure down to the given part's. Going backwards means a join
// shifts only measures already dealt with. The result counts the part-measures removed from the
// moment the walk reaches index; -1 counts them all.
int Trans::mergeProvisionalMeasures(ScPart* part, int index)
{
    if (!part || !m_score || part->getMeasureIndex() < 0)
        return 0;
    const int partIndex = part->getPartIndex();
    const int lowest = part->getMeasureIndex();
    const int target = index == -1 ? m_score->getMeasureCount() - 1 : index;
    bool counting = false;
    int removed = 0;
    for (int m = m_score->getMeasureCount() - 1; m >= lowest;) {
        if (m == target)
            counting = true;
        ScPart* current = m_score->getPart(m, partIndex);
        if (!current || !isProvisional(*current)) {
            --m;
            continue;
        }
        ScPart* runStart = findRunStart(current);
        if (!runStart)
            return 0;
        const int merged = mergeMeasureRun(runStart, current);
        if (counting)
            removed += merged;
        // Everything from the run start on is done, so the walk goes on before it.
        m = runStart->getMeasureIndex() - 1;
    }
    return removed;
}

// Looks for a run that touches the stretch up to and including the measure of to, or up to the end
// when to is null. If from is itself provisional, the result is its run start, which can lie
// before from; deleteRange relies on this for its recording.
ScPart* Trans::findProvisionalMeasure(ScPart* from, ScPart* to)
{
    if (!from || !m_score || from->getMeasureIndex() < 0 || !mayHaveProvisionalRuns(*from))
        return nullptr;
    if (isProvisional(*from))
        return findRunStart(from);
    const int last = to ? to->getMeasureIndex() : m_score->getMeasureCount() - 1;
    for (int m = from->getMeasureIndex() + 1; m <= last; ++m)
        if (ScPart* p = m_score->getPart(m, from->getPartIndex()); p && isProvisional(*p))
            return p;
    return nullptr;
}

// Strictly after the part, for the case where the part itself is not provisional but later
// measures are about to be shifted.
ScPart* Trans::firstProvisionalAfter(ScPart& part)
{
    if (!m_score || part.getMeasureIndex() < 0 || !mayHaveProvisionalRuns(part))
        return nullptr;
    for (int m = part.getMeasureIndex() + 1; m < m_score->getMeasureCount(); ++m)
        if (ScPart* p = m_score->getPart(m, part.getPartIndex()); p && isProvisional(*p))
            return p;
    return nullptr;
}

ScPart* Trans::mergeRunsFrom(ScPart& part, int& index)
{
    // The caret's part-measure is provisional: its run is joined into the run
    // start, and the insertion index follows the caret's symbols there.
    ScPart* runStart = findRunStart(&part);
    if (!runStart)
        return &part;
    // Taken before the join, which empties the part. Its symbols end up behind those of the run
    // start: with 5 there and 3 here, index 1 becomes 1 + (8 - 3) = 6.
    const int oldCount = part.getSymbolCount();
    mergeProvisionalMeasures(runStart, -1);
    if (runStart != &part)
        index += runStart->getSymbolCount() - oldCount;
    return runStart;
}

// Restores the rule that a bar or end line stands last in its part-measure. Measure 4 with "a | b
// | c" has interior bar lines at 1 and 3: two places are opened after it, c goes to 6, "b |" to 5,
// and "a |" stays.
void Trans::splitAtBarLines(Score* score, ScPart* part)
{
    if (!score || !part || part->getSymbolCount() == 0)
        return;
    const int partIndex = part->getPartIndex();
    const int lastMeasure = score->getMeasureCount() - 1;
    // A part-measure that is now closed while the last measure already holds symbols of this part
    // calls for one more measure, so that there is room to write on.
    if (closesMeasure(*part->getSymbols().back()))
        if (const ScPart* last = score->getPart(lastMeasure, partIndex); last && last->getSymbolCount() > 0)
            score->appendMeasureLikeLast();

    // The last symbol is left out: a bar line there is where it belongs.
    std::vector<int> interior;
    for (int i = 0; i + 1 < part->getSymbolCount(); ++i)
        if (closesMeasure(*part->getSymbol(i)))
            interior.push_back(i);
    if (interior.empty())
        return;

    if (ScPart* provisional = findProvisionalMeasure(part, score->getPart(score->getMeasureCount() - 1, partIndex)))
        mergeProvisionalMeasures(provisional, -1);
    const int measure = part->getMeasureIndex();
    const int pieces = static_cast<int>(interior.size());
    score->shiftPart(partIndex, measure + 1, pieces);

    // From the back: the symbols after the k-th interior bar line go to measure + k.
    for (int k = pieces; k >= 1; --k) {
        const int from = interior[static_cast<std::size_t>(k - 1)] + 1;
        ScPart* target = score->getPart(measure + k, partIndex);
        if (!target)
            continue;
        ScPart::SymbolVector moved;
        // Taking at a fixed index keeps the order, and working from the back means that each piece
        // ends where the one before it was cut off.
        while (part->getSymbolCount() > from)
            moved.push_back(part->takeSymbolAt(from));
        for (auto& symbol : moved)
            target->addSymbol(std::move(symbol));
        target->setFlags(kUntranslatedOnly);
    }
}

// Does nothing for music measures or with the automatic translation switched off, so callers can
// pass the measure they worked on without testing it.
void Trans::translateLinesOf(Score& score, int measure)
{
    if (!m_transHeaderAuto)
        return;
    int result = 0;
    if (measure == Score::HeaderMeasure)
        translateHeaderParts(&score, result);
    else if (measure == Score::PageTopMeasure)
        translateTopLineParts(&score, result);
}

// Inserts one symbol and keeps the measure boundaries right. Returns null when the score, the part
// or the dictionary entry is missing. With record set, it records what goes beyond the measure
// itself, namely joined runs and shifted measures; an ordinary symbol in an ordinary measure has
// to be recorded by the caller.
Symbol* Trans::insertSymbolAt(Score* score, int measure, int part, int index, int kind, int row, int column, bool record)
{
    if (!score)
        return nullptr;
    const DiWord* entry = SymbolDictionary::instance().getEntry(kind, row, column);
    ScPart* target = score->getPart(measure, part);
    if (!target || !entry)
        return nullptr;
    if (measure >= 0 && isProvisional(*target)) {
        if (ScPart* runStart = findRunStart(target); runStart && record && m_undoRecorder) {
            const int from = runStart->getMeasureIndex();
            m_undoRecorder->recordParts(from, part, score->getMeasureCount() - from);
        }
        target = mergeRunsFrom(*target, index);
    } else if (measure >= 0 && isBarOrEndLine(kind)) {
        // A bar line can split the measure and shift those after it, so the part is recorded to
        // its end: measure 5 of 20 gives 15 measures.
        if (record && m_undoRecorder)
            m_undoRecorder->recordParts(measure, part, score->getMeasureCount() - measure);
        if (ScPart* provisional = firstProvisionalAfter(*target))
            mergeProvisionalMeasures(provisional, -1);
    }
    // Clamped only now, because mergeRunsFrom may have changed both the part-measure and the
    // index.
    index = std::clamp(index, 0, target->getSymbolCount());
    Symbol* inserted = target->createSymbol(entry, index, 0, ScPart::kOrdinarySymbol);
    target->setFlags(kUntranslatedOnly);
    if (measure >= 0) {
        if (isBarOrEndLine(kind))
            splitAtBarLines(score, target);
    } else {
        translateLinesOf(*score, measure);
    }
    return inserted;
}

// Inserts the symbol written by one cell of dots and returns 1, or 0 when nothing went in. entry
// is an output: the dictionary entry that was found, which may be set even when 0 is returned.
int Trans::insertCell(Score* score, int measure, int part, int index, const DotsRecord& dots, int mode, int noBreak,
    int breakCount, const DiWord*& entry, int pageBreak)
{
    if (!score)
        return 0;
    const SymbolDictionary& dictionary = SymbolDictionary::instance();
    entry = dictionary.noteEntryForDots(dots, false, mode, noBreak != 0, breakCount);
    // Header and top lines have no measures to close, so a bar line is refused there with a
    // message.
    if (entry && entry->kind() == eDBarLine && measure < 0) {
        platform::MsgBox::show(engine_texts::load(engine_texts::kBarLineInHeader));
        return 0;
    }
    ScPart* target = score->getPart(measure, part);
    if (!target)
        return 0;
    if (measure < 0) {
        if (!entry)
            return 0;
        target->createSymbol(entry, std::clamp(index, 0, target->getSymbolCount()), 0, ScPart::kOrdinarySymbol);
        target->setFlags(kUntranslatedOnly);
        translateLinesOf(*score, measure);
        return 1;
    }
    // Music looks the same dots up again with the second argument true; the first result serves
    // the header and top lines and the bar line test above.
    entry = dictionary.noteEntryForDots(dots, true, mode, noBreak != 0, breakCount);
    if (!entry)
        return 0;
    // Column 1 is the form of the line change that carries a page break, the one setPageBreak uses
    // too.
    if (entry->kind() == eDChangeLine && pageBreak == 1)
        entry = dictionary.getEntry(eDChangeLine, 0, 1);
    const bool barLine = isBarOrEndLine(entry->kind());
    // A part-measure already marked untranslated takes the symbol as it stands. Otherwise runs are
    // recorded and joined first, for a bar line as well, since the split that follows shifts later
    // measures.
    if (!target->isChanged() && (isProvisional(*target) || barLine)) {
        if (ScPart* runStart = findRunStart(target); runStart && m_undoRecorder) {
            const int from = runStart->getMeasureIndex();
            m_undoRecorder->recordParts(from, part, score->getMeasureCount() - from);
        }
        target = mergeRunsFrom(*target, index);
    }
    target->createSymbol(entry, std::clamp(index, 0, target->getSymbolCount()), 0, ScPart::kOrdinarySymbol);
    target->setFlags(kUntranslatedOnly);
    if (barLine)
        splitAtBarLines(score, target);
    return 1;
}

void Trans::insertSymbolsAt(Score* score, int measure, int part, int index, int count, const DiWord* const* entries)
{
    if (!score || count <= 0 || !entries)
        return;
    ScPart* target = score->getPart(measure, part);
    if (!target)
        return;
    // Done once before the first insertion, so that position below counts within the joined run.
    if (measure >= 0 && !target->isChanged() && isProvisional(*target)) {
        if (ScPart* runStart = findRunStart(target); runStart && m_undoRecorder) {
            const int from = runStart->getMeasureIndex();
            m_undoRecorder->recordParts(from, part, score->getMeasureCount() - from);
        }
        target = mergeRunsFrom(*target, index);
        measure = target->getMeasureIndex();
    }
    target->setFlags(kUntranslatedOnly);
    int position = std::clamp(index, 0, target->getSymbolCount());
    if (measure < 0) {
        // Null entries are skipped without leaving a gap. The lines are translated once, after the
        // last symbol is in.
        for (int i = 0; i < count; ++i)
            if (entries[i])
                target->createSymbol(entries[i], position++, 0, ScPart::kOrdinarySymbol);
        translateLinesOf(*score, measure);
        return;
    }
    for (int i = 0; i < count; ++i) {
        const DiWord* entry = entries[i];
        if (!entry)
            continue;
        target->createSymbol(entry, position, 0, ScPart::kOrdinarySymbol);
        target->setFlags(kUntranslatedOnly);
        if (!isBarOrEndLine(entry->kind())) {
            ++position;
            continue;
        }
        // Inserting "a | b" at index 2 of "x y z" leaves "x y a |" here and moves z to the next
        // measure; b then goes in at position 0 there, giving "b z".
        splitAtBarLines(score, target);
        // Bar lines in the sequence open new measures: go on before whatever
        // the split moved into the next one.
        const int next = target->getMeasureIndex() + 1;
        if (next >= score->getMeasureCount())
            score->appendMeasureLikeLast();
        target = score->getPart(next, part);
        if (!target)
            return;
        position = 0;
    }
}

// Removes the symbols from first to last, both included and of one part, and joins the next
// measure if the closing bar line went with them. Runs touching the range are joined beforehand.
void Trans::deleteRange(Score* score, Symbol* first, Symbol* last, bool record)
{
    if (!score || !first || !last)
        return;
    const int part = first->m_id.getPartIndex();
    {
        const Symbol* after = score->getNextSymbol(*last);
        // The measure of the symbol after the range is included in the search, because it may be
        // joined to the first one below.
        const int reach = std::max(last->m_id.getMeasureNo(), after ? after->m_id.getMeasureNo() : -3);
        ScPart* firstPart = score->getPart(first->m_id.getMeasureNo(), part);
        ScPart* provisional =
            firstPart ? findProvisionalMeasure(firstPart, score->getPart(reach, part)) : nullptr;
        if (provisional) {
            const int from = provisional->getMeasureIndex();
            const int firstMeasure = first->m_id.getMeasureNo();
            // Records only the stretch before the range: a run start at 3 and a range starting in
            // 5 give recordParts(3, part, 2). The range's own measures are not recorded here.
            if (record && m_undoRecorder && from < firstMeasure)
                m_undoRecorder->recordParts(from, part, firstMeasure - from);
            mergeProvisionalMeasures(provisional, -1);
        }
    }

    // The merge may have moved the symbols: read their places again.
    const int firstMeasure = first->m_id.getMeasureNo();
    const int lastMeasure = last->m_id.getMeasureNo();
    const Symbol* after = score->getNextSymbol(*last);
    const int afterMeasure = after ? after->m_id.getMeasureNo() : firstMeasure;
    // Measures and symbols are both taken from the back, so the indices still to come stay valid.
    // The measures in between lose all their symbols.
    for (int m = lastMeasure; m >= firstMeasure; --m) {
        ScPart* p = score->getPart(m, part);
        if (!p)
            continue;
        const int end = m == lastMeasure ? p->indexOf(last) : p->getSymbolCount() - 1;
        const int begin = m == firstMeasure ? p->indexOf(first) : 0;
        if (begin < 0 || end < 0)
            continue;
        for (int i = end; i >= begin; --i)
            p->removeSymbolAt(i);
    }
    ScPart* firstPart = score->getPart(firstMeasure, part);
    if (firstPart)
        firstPart->setFlags(kUntranslatedOnly);
    // When the range held the closing bar line the next measure joins this
    // one; a measure still closed by its bar line (only a line change after
    // it went) stays as it is.
    const bool stillClosed = firstPart && firstPart->getSymbolCount() > 0 && closesMeasure(*firstPart->getSymbols().back());
    // With the bar line of "a |" in measure 4 deleted, "b |" from 5 is appended to give "a b |",
    // and the measures from 6 on move by -1. If the symbol after the range is in 6, the move is -2
    // and covers the emptied measure 5 as well. Header and top lines are not joined.
    if (firstMeasure >= 0 && firstPart && afterMeasure > firstMeasure && !stillClosed) {
        if (ScPart* joined = score->getPart(afterMeasure, part)) {
            for (auto& symbol : joined->takeAllSymbols())
                firstPart->addSymbol(std::move(symbol));
            score->shiftPart(part, afterMeasure + 1, firstMeasure - afterMeasure);
        }
    }
    translateLinesOf(*score, firstMeasure);
}
