/*
 * Turns the translated symbols of one measure of one part into staff marks. After reset() has
 * bound the measure, pass A makes note heads and rests and, at the bar line, fixes the widths of
 * the signs, the drawn piece and the right edge XEnd; finishMeasure then moves the notes to their
 * final x from those widths. Pass B sends each symbol through routeOf to a handler. Marks that
 * cannot be placed yet wait in m_pending until a later symbol adopts them or the bar line places
 * them. Most handlers answer 1 to go on and 0 for a failure.
 */
#include "layout/marks/GlMarkBuilder.h"
#include "layout/marks/GlMarkBuilderWalk.h"
#include "layout/marks/GlMarkGrid.h"

#include "layout/LayoutRoomServices.h"
#include "layout/LayoutStrings.h"
#include "layout/draw/LayoutMetrics.h"
#include "layout/marks/GlMark_Attr.h"
#include "layout/marks/GlMark_Note.h"
#include "layout/marks/GlMark_Spanning.h"
#include "layout/marks/GlMark_Staff.h"
#include "layout/marks/StaffGeometry.h"
#include "layout/page/GlBlock.h"
#include "layout/page/GlLayout.h"
#include "layout/page/GlLine.h"
#include "layout/page/GlSymbol.h"

#include "model/dictionary/DiWord.h"
#include "model/score/CurrentScore.h"
#include "model/score/ScMeasure.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "model/state/SNoteAttrMode.h"
#include "model/symbols/Symbol.h"
#include "model/symbols/SymbolAccess.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

bool isBarKind(int kind)
{
    return kind == eDBarLine || kind == eDEndLine;
}

// Flag bits 1 and 2 of a part-measure: its braille is split over lines.
constexpr std::uint32_t kSplitFlags = 6;

bool isNoteOrRest(int kind)
{
    return kind == eDNote || kind == eDRest;
}

} // namespace

GlMarkBuilder::GlMarkBuilder() = default;

GlMarkBuilder::~GlMarkBuilder()
{
    // With kUnset for measure and part, reset empties the lists and returns before it looks for a
    // bar.
    reset(nullptr, kUnset, kUnset);
}

// ---- lifecycle ----

void GlMarkBuilder::reset(GlLayout* layout, int measure, int part)
{
    m_layout = layout;
    m_currentNote = nullptr;
    m_previousNote = nullptr;
    m_textX = 0;
    m_keyX = 0;
    m_runFlags = 0;
    m_measure = measure;
    m_part = part;
    m_endStep = 0;
    m_minStartStep = 0;
    // The start step counts as known, with the value 0, until a translated measure is bound;
    // minStartStep() then has no reason to ask for a part-measure.
    m_minStartKnown = true;
    m_xScaleKnown = false;
    m_voiceCount = 0;
    m_partDivision = 0;
    m_measureRepeatHead = nullptr;
    m_headEntry = nullptr;
    m_beatGroup.fill(nullptr);
    m_beatGroupLength = 0;
    m_beatGroupUnit = 0;
    // Stays 1 on the early return below, so an unbound builder is treated like an untranslated
    // measure and pass B does nothing.
    m_untranslated = 1;
    m_tremoloChain = nullptr;
    m_tupletNotes.clear();
    m_hasTupletNotes = false;
    // Marks linked to a placed symbol belong to it; the others die here.
    m_pending.clear();
    // The note lists point into the placed symbols of the last layout, which
    // are gone: they are emptied even where the width words are kept.
    m_notes.clear();
    m_beamGroup.clear();
    m_jumps.clear();
    m_beamStart = nullptr;
    m_symbolCursor = 0;
    m_afterMeasureWork = false;
    readPartType();
    if (measure == kUnset || part == kUnset) {
        m_bar = nullptr;
        return;
    }
    m_bar = layout ? layout->findBar(part, measure) : nullptr;
    const ScPart* measurePart = partMeasure();
    // A missing part-measure and a changed one are treated alike: pass A then makes bar lines
    // only, and pass B and afterMeasure return at once.
    m_untranslated = !measurePart || measurePart->isChanged() ? 1 : 0;
    if (m_untranslated)
        return;
    // Right after the blocks are built, a bar holds its part-measure's end step.
    m_endStep = m_bar ? m_bar->getExactEndStep() : measurePart->getEndStep();
    // Taken with the end step when the bar has it, else when a note is first
    // placed, while the measure's symbols are at hand.
    const std::optional<double> minStart = m_bar ? m_bar->getMinStartStep() : std::nullopt;
    m_minStartStep = minStart.value_or(0);
    m_minStartKnown = minStart.has_value();
    const ScPartMode& mode = measurePart->getEndMode();
    if (const int count = mode.getAttrModeCount(); count > 0) {
        const SNoteAttrMode& last = const_cast<ScPartMode&>(mode).getAttrMode(count - 1);
        // Only the last attribute mode counts. Without one, both values keep the 0 set above.
        m_voiceCount = last.m_voice_key1;
        m_partDivision = last.m_voice_key2;
    }
    // Reached only for a translated measure; on the returns above, the widths of the earlier
    // measure stay.
    m_widths.fill(0);
    m_xScaleKnown = false;
}

void GlMarkBuilder::clearLastNotes()
{
    // With no previous note, leadingX places signs from the left edge of the measure again instead
    // of from the current head.
    m_currentNote = nullptr;
    m_previousNote = nullptr;
}

// ---- context ----

void GlMarkBuilder::readPartType()
{
    // Chord direction 1 (chords written from the upper note) means the first
    // voice is the upper one.
    const ScPartType* type = partType();
    m_partKind = type ? type->m_kind : 0;
    m_voiceOrder = type ? type->m_chord_direction : 0;
}


// ---- the mark factory ----

std::shared_ptr<GlMark> GlMarkBuilder::makeMark(const DiWord* entry, GlSymbol* placed)
{
    std::shared_ptr<GlMark> mark;
    try {
        // The mark class depends on the entry's kind alone. A null entry gives -1 and so falls to
        // the default, an attribute mark.
        switch (entry ? entry->kind() : -1) {
        case 0: case 1: case 2: case 3: case 4: case 5: case 36: case 47: case 62:
            mark = makePooledMark<GlMark_Bottom>();
            break;
        case 6: case 35:
            mark = makePooledMark<GlMark_Cres>();
            break;
        case 8: case 31: case 32: case 34:
            mark = makePooledMark<GlMark_Slur>();
            break;
        case 12:
            mark = makePooledMark<GlMark_Triplet>();
            break;
        case 21:
            mark = makePooledMark<GlMark_OctaveShift>();
            break;
        case 22: case 38: case 60:
            mark = makePooledMark<GlMark_Note>();
            break;
        case 28: case 30:
            mark = makePooledMark<GlMark_Between>();
            break;
        case 39: case 44:
            mark = makePooledMark<GlMark_Staff>();
            break;
        case 40: case 41: case 43: case 45: case 46:
            mark = makePooledMark<GlMark_Divide>();
            break;
        case 59:
            mark = makePooledMark<GlMark_Jump>();
            break;
        default:
            mark = makePooledMark<GlMark_Attr>();
            break;
        }
    } catch (const std::bad_alloc&) {
        // The user is told here, once; callers only pass the null on as a failure, as
        // appendPending does with its 0.
        layout_strings::showMemoryLack();
        return nullptr;
    }
    mark->m_word = entry;
    // The mark and the symbol are linked both ways, and the symbol shares the ownership. Without a
    // placed symbol the caller must keep the mark itself, or it dies with the last shared pointer.
    if (placed) {
        mark->m_symbol = placed;
        placed->setMark(mark);
    }
    return mark;
}

GlMark* GlMarkBuilder::makeOwnMark(const DiWord* entry, GlSymbol& placed)
{
    std::shared_ptr<GlMark> mark = makeMark(entry, nullptr);
    if (!mark)
        return nullptr;
    // The raw pointer is taken before the move empties the shared one. It does not own the mark,
    // so it is good only as long as the symbol, or another holder, keeps it.
    GlMark* made = mark.get();
    made->m_symbol = &placed;
    placed.setMark(std::move(mark));
    return made;
}

// ---- coordinates ----

int GlMarkBuilder::leftMargin() const
{
    const int s = metrics().staffSpace;
    // The room before the first note: the leading signs plus two staff spaces. With a staff space
    // of 8, a time signature of 24 and a key of 32, and neither clef nor repeat, it is 24 + 16 +
    // 32 = 72.
    return width(TimeWidth) + 2 * s + width(KeyWidth) + width(ClefWidth) + width(RepeatStartWidth);
}

int GlMarkBuilder::rightMargin() const
{
    return width(RepeatEndWidth) + width(TrailingClefWidth) + metrics().staffSpace;
}

double GlMarkBuilder::minStartStep() const
{
    // The first call asks the part-measure and the answer is kept, so the symbols are searched at
    // most once for each reset.
    if (!m_minStartKnown) {
        const ScPart* measurePart = partMeasure();
        m_minStartStep = measurePart ? measurePart->getMinStartStep() : 0;
        m_minStartKnown = true;
    }
    return m_minStartStep;
}

void GlMarkBuilder::computeXScale() const
{
    m_xScale.staffSpace = metrics().staffSpace;
    m_xScale.left = leftMargin();
    // The added 240 keeps the span above zero even when the end step equals the first start step.
    // Steps from 0 to 960 give a span of 1200.
    m_xScale.span = m_endStep - minStartStep() + 240;
    // Needs the sign widths and XEnd, which pass A sets at the bar line; computed earlier, the
    // room would come from the values reset left.
    m_xScale.room = width(XEnd) - leftMargin() - rightMargin();
    m_xScaleKnown = true;
}

int GlMarkBuilder::yOfPitch(int index, int clef)
{
    // Each index is half a staff space, and y grows downwards. With a staff space of 8, an index 3
    // below the clef's top line gives 4 * 3 = 12; an index above that line gives a negative y.
    return metrics().staffSpace / 2 * (clefTopLineIndex(clef) - index);
}

int GlMarkBuilder::leadingX(int kind, const GlMark& mark)
{
    const int s = metrics().staffSpace;
    const GlMark_Note* current = currentNoteMark();
    // Tested first, because the branch for a current head below would put the sign three spaces
    // left of the rest. When the rest lasts to the end of the measure, the repeat end belongs at
    // the right edge. The end step is a double, so it is rounded before it is compared with the
    // integer steps.
    if (kind == eDJumpEnd && current && current->m_word && current->m_word->kind() == eDRest
        && current->m_startStep != kUnset && current->m_duration != kUnset
        && current->m_startStep + current->m_duration == static_cast<int>(m_endStep + 0.5))
        return width(XEnd) - s;
    const int column = mark.m_word ? mark.m_word->column() : 0;
    // Once there is an earlier note, the sign stands in the middle of the measure and is set off
    // to the left of the current head. A key moves further left as its column grows: with a staff
    // space of 8, a head at 100 and column 1, x is 100 - 16 - 4 - 16 = 64.
    if (m_previousNote && current && current->firstElem()) {
        const int h = current->firstElem()->point(0).x;
        switch (kind) {
        case eDKey:
            return h - 2 * s - s / 2 - s * (column + 1);
        case eDTime: case eDClef: case eDJumpStart: case eDJumpEnd:
            return h - 3 * s;
        default:
            return h - 2 * s;
        }
    }
    switch (kind) {
    case eDKey: {
        // m_keyX adds up the keys already placed, so several keys stand side by side. With a staff
        // space of 8, no clef or repeat and two keys of column 1, the first is at 4 + 8 = 12,
        // m_keyX becomes 24 and the second is at 36.
        const int x = s / 2 + width(ClefWidth) + width(RepeatStartWidth) + m_keyX + s;
        m_keyX += s * (column + 2);
        return x;
    }
    case eDTime:
        return s + width(KeyWidth) + width(ClefWidth) + width(RepeatStartWidth) + s;
    case eDClef:
        return s + width(RepeatStartWidth) + s;
    case eDJumpEnd:
        return width(XEnd) - s;
    default:
        return 0;
    }
}

// ---- pending marks ----

int GlMarkBuilder::appendPending(const DiWord* entry, GlSymbol* placed, std::shared_ptr<GlMark>* made)
{
    std::shared_ptr<GlMark> mark = makeMark(entry, placed);
    if (!mark)
        return 0;
    m_pending.push_back(mark);
    if (made)
        *made = std::move(mark);
    return 1;
}

GlMark* GlMarkBuilder::findPending(int kind, bool last) const
{
    GlMark* found = nullptr;
    // The mark stays in the list; takePending is the one that removes it. With last set, the loop
    // runs on and the latest match wins.
    for (const auto& mark : m_pending)
        if (mark && mark->m_word && mark->m_word->kind() == kind) {
            found = mark.get();
            if (!last)
                break;
        }
    return found;
}

std::shared_ptr<GlMark> GlMarkBuilder::takePending(int kind, const DiWord* entry, bool last)
{
    auto match = m_pending.end();
    // The exact entry is preferred. Only when no pending mark was made for it does the search fall
    // back to the first, or the last, mark of the same kind.
    if (entry)
        match = std::find_if(m_pending.begin(), m_pending.end(), [&](const auto& m) { return m && m->m_word == entry; });
    if (match == m_pending.end()) {
        for (auto it = m_pending.begin(); it != m_pending.end(); ++it)
            if (*it && (*it)->m_word && (*it)->m_word->kind() == kind) {
                match = it;
                if (!last)
                    break;
            }
    }
    if (match == m_pending.end())
        return nullptr;
    // Copied before the erase, which destroys the list's own pointer and could otherwise free the
    // mark.
    std::shared_ptr<GlMark> mark = *match;
    m_pending.erase(match);
    return mark;
}

void GlMarkBuilder::attachToBar(const std::shared_ptr<GlMark>& mark)
{
    // The comparison with the mark's present bar keeps a mark from being added twice to the same
    // bar.
    if (m_bar && mark && mark->getBar() != m_bar) {
        mark->setBar(m_bar);
        m_bar->addMark(mark);
    }
}

int GlMarkBuilder::processPending()
{
    bool betweenDone = false;
    for (std::size_t i = 0; i < m_pending.size();) {
        // The copy keeps the mark alive while its handler runs and after its place in the list is
        // erased.
        std::shared_ptr<GlMark> mark = m_pending[i];
        if (!mark || (!mark->m_word && !mark->m_symbol)) {
            m_pending.erase(m_pending.begin() + static_cast<std::ptrdiff_t>(i));
            return 1;
        }
        const int kind = mark->m_word ? mark->m_word->kind() : -1;
        int result = 2;  // 2: not placed here, stays pending
        switch (kind) {
        case eDExpress:
            result = placeRunText(*mark, false);
            break;
        case eDPracticeNumber:
            result = placeRunText(*mark, true);
            break;
        case eDTremolo:
            // betweenNotes is asked for one tremolo in each call; any further ones keep the result
            // 2 and stay pending.
            if (!betweenDone) {
                betweenDone = true;
                result = betweenNotes(mark);
            }
            break;
        case eDKey:
            result = placeKeySignature(*mark);
            break;
        case eDTime:
            result = placeTimeSignature(*mark);
            break;
        case eDClef:
            result = placeClef(*mark);
            break;
        case eDJumpStart:
            result = placeRepeatStartOrVolta(*mark);
            break;
        case eDJumpEnd:
            result = placeRepeatEnd(*mark);
            break;
        default:
            break;
        }
        // A failure stops the walk at once, leaving this mark and those after it in the list. A
        // result of 1 removes the mark, and the index stays because the next one has moved into
        // its place.
        if (result == 0)
            return 0;
        if (result == 1) {
            m_pending.erase(m_pending.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
    return 1;
}

int GlMarkBuilder::adoptPending(int kind, GlSymbol& placed, bool last)
{
    std::shared_ptr<GlMark> mark = takePending(kind, placed.getEntry(), last);
    // Finding no pending mark is not a failure: the symbol simply gets none from here.
    if (!mark)
        return 1;
    // The mark now points to the adopting symbol, replacing the symbol it was made with, and the
    // new symbol keeps it alive after it has left the pending list.
    mark->m_symbol = &placed;
    placed.setMark(mark);
    return 1;
}

// ---- pass A ----

int GlMarkBuilder::passA(GlLine& line, GlSymbol& placed, Symbol& symbol)
{
    (void)line;
    const int kind = symbol.kind();
    // An untranslated measure still gets its bar lines, but no other marks.
    if (m_untranslated) {
        if (kind == eDBarLine)
            return singleBar(placed);
        if (kind == eDEndLine)
            return doubleBar(symbol, placed);
        return 1;
    }
    if (symbol.m_translate == 0)
        return 1;
    // Counted before the beat group test below, so that the cells of beat groups are included;
    // symbols with m_translate 0 have already been left out.
    if (m_bar && m_layout)
        m_bar->countCells(*m_layout, placed);
    if (symbol.isBeatGroup())
        return 1;
    switch (kind) {
    case eDTriplet:
        // Linked to its sign, so that the bracket is kept and drawn by the sign's bar.
        return appendPending(placed.getEntry(), &placed);
    case eDNote:
        // Notes of row 8 get no head: they go to pairText, or are passed over in a chord part. The
        // others get a head, and those with a column below 9 also enter the tuplet bookkeeping.
        if (symbol.row() != 8) {
            if (!noteHead(symbol, placed))
                return 0;
            return symbol.column() < 9 ? tupletBookkeeping(symbol, placed) : 1;
        }
        return isChordPart() ? 1 : pairText(symbol, placed);
    case eDRest:
        return isChordPart() ? 1 : restHead(symbol, placed);
    case eDBarLine:
    case eDEndLine:
        // The order matters: computeXEnd reads the drawn piece that chooseDrawnPiece marks.
        measureWidths();
        chooseDrawnPiece();
        computeXEnd();
        return 1;
    default:
        return 1;
    }
}

void GlMarkBuilder::measureWidths()
{
    const int s = metrics().staffSpace;
    for (int w = RepeatStartWidth; w <= RepeatEndWidth; ++w)
        setWidth(static_cast<Width>(w), 0);
    const ScPart* measurePart = partMeasure();
    if (!measurePart)
        return;
    // The translated symbols, read in place: every measure of every relayout
    // comes here.
    const auto& symbols = measurePart->getSymbols();
    // Only signs before the first note or rest take room on the left. Key widths add up while the
    // others are set once: with a staff space of 8, keys of columns 0 and 1 give 16 + 24 = 40, but
    // two time signatures still give 24.
    for (const auto& symbol : symbols) {
        if (!symbol_access::isTranslated(*symbol))
            continue;
        const int kind = symbol->kind();
        if (isNoteOrRest(kind))
            break;
        if (kind == eDKey)
            setWidth(KeyWidth, width(KeyWidth) + (symbol->column() + 2) * s);
        else if (kind == eDTime)
            setWidth(TimeWidth, 3 * s);
        else if (kind == eDClef)
            setWidth(ClefWidth, 3 * s);
        else if (kind == eDJumpStart)
            setWidth(RepeatStartWidth, s);
    }
    // The same from the end: walking back to the last note or rest finds the clef and repeat end
    // that need room on the right.
    for (auto it = symbols.rbegin(); it != symbols.rend(); ++it) {
        if (!symbol_access::isTranslated(**it))
            continue;
        const int kind = (*it)->kind();
        if (isNoteOrRest(kind))
            break;
        if (kind == eDClef)
            setWidth(TrailingClefWidth, 3 * s);
        else if (kind == eDJumpEnd)
            setWidth(RepeatEndWidth, s);
    }
    if (m_part == 0)
        return;
    // Later parts also reserve room for the key and time signs of part 0 that have m_mark set; the
    // key widths are added to the part's own.
    if (const ScPart* first = score()->getPart(m_measure, 0)) {
        for (const auto& marked : first->getSymbols()) {
            if (marked->m_mark == 0)
                continue;
            if (marked->kind() == eDKey)
                setWidth(KeyWidth, width(KeyWidth) + (marked->column() + 2) * s);
            else if (marked->kind() == eDTime)
                setWidth(TimeWidth, 3 * s);
        }
    }
}

int GlMarkBuilder::chooseDrawnPiece()
{
    if (!m_bar || m_bar->getPieceCount() == 0)
        return 1;
    const int count = m_bar->getPieceCount();
    // The last piece is the default: it is taken when it is the only one, or when the loop below
    // finds none that qualifies.
    int chosen = count - 1;
    if (count > 1) {
        int best = -1;
        int first = -1;
        for (int i = 0; i < count; ++i) {
            const GlBarPiece* piece = m_bar->getPiece(i);
            // Passes over pieces of fewer than two cells, and those with a kind 59 sign and at
            // most two symbols.
            if (piece->cells < 2 || (piece->hasKind59 && piece->symbols <= 2))
                continue;
            if (piece->line && piece->line->getSymbolCount() >= 4) {
                int blanks = 0;
                while (blanks < piece->line->getSymbolCount() && piece->line->getSymbol(blanks)->getKind() == eDSpace)
                    ++blanks;
                // A line that starts with exactly four blanks is passed over; three or five do not
                // count. Lines of fewer than four symbols are not examined.
                if (blanks == 4)
                    continue;
            }
            if (first < 0)
                first = i;
            // The comparison is strict, so of two pieces with equally many cells the earlier one
            // stays the best.
            if (best < 0 || piece->cells > m_bar->getPiece(best)->cells)
                best = i;
        }
        if (best >= 0) {
            const int total = m_bar->getCellWidth();
            // The largest piece is drawn only if it holds at least 80 percent of the bar's cells.
            // Of 20 cells, a best piece of 17 is chosen, but with 15 the first usable piece is. A
            // total of 0 also gives the first.
            chosen = total > 0 && m_bar->getPiece(best)->cells >= 0.8 * total ? best : first;
        }
    }
    for (int i = 0; i < count; ++i)
        m_bar->getPiece(i)->drawnSteps = i == chosen ? m_bar->getEndStep() : GlBarPiece::kUnset;
    // Only a measure after one without a bar line has earlier bars to mark
    // (markEarlierBarsDrawn stops at the first one); that is asked first, as
    // it is the quicker question.
    const ScPart* before = m_measure > 0 && score() ? score()->getPart(m_measure - 1, m_part) : nullptr;
    if (before && !before->hasBarLine())
        if (const ScPart* measurePart = partMeasure(); measurePart && measurePart->isProvisionalMeasure())
            markEarlierBarsDrawn();
    return 1;
}

void GlMarkBuilder::markEarlierBarsDrawn()
{
    // The measures before a provisional one run into its bar line without
    // one of their own, so they never choose a piece: each draws under its
    // last piece. A measure with a bar line chose its own and is left alone.
    Score* sc = score();
    if (!sc || !m_layout)
        return;
    for (int m = m_measure - 1; m >= 0; --m) {
        const ScPart* part = sc->getPart(m, m_part);
        if (!part || part->hasBarLine())
            break;
        GlBar* bar = m_layout->findBar(m_part, m);
        // A measure without a bar or pieces is skipped, but the walk goes on to the measures
        // before it.
        if (!bar || bar->getPieceCount() == 0)
            continue;
        const int last = bar->getPieceCount() - 1;
        for (int i = 0; i <= last; ++i)
            bar->getPiece(i)->drawnSteps = i == last ? bar->getEndStep() : GlBarPiece::kUnset;
    }
}

GlMarkBuilder* GlMarkBuilder::itemAt(int measure, int part) const
{
    // A layout whose grid is of another type gives null here, as does a builder without a layout.
    auto* grid = m_layout ? dynamic_cast<GlMarkGrid*>(&m_layout->markGrid()) : nullptr;
    return grid ? grid->itemAt(measure, part) : nullptr;
}

void GlMarkBuilder::computeXEnd()
{
    const int p = metrics().cellPitch;
    if (!m_bar)
        return;
    const GlBarPiece* drawn = m_bar->drawnPiece();
    const ScPart* measurePart = partMeasure();
    if (m_layout && m_layout->isStaffPrintMode()) {
        // The print layout gave the measure its width.
        setWidth(XEnd, printWidth(m_measure));
        return;
    }
    // Ten cells at a pitch of 12 give 120; a drawn piece that begins at x 0 loses half a cell,
    // leaving 114.
    int xEnd = m_bar->cellsFromDrawnPiece() * p;
    if (drawn && drawn->x == 0)
        xEnd -= p / 2;
    if (drawn && measurePart && (measurePart->getFlags() & kSplitFlags) != 0 && m_layout) {
        // A measure split over lines: the pieces of the split measures on
        // the drawn piece's line make up the width.
        int cells = 0;
        int lastX = -1;
        int barLines = 0;
        // Goes back over the measures as long as they carry a split flag; this measure itself is
        // taken in any case. Both loops run backwards, so lastX ends as the x of the earliest
        // piece on the line.
        for (int m = m_measure; m >= 0; --m) {
            const ScPart* part = score()->getPart(m, m_part);
            if (!part || (m != m_measure && (part->getFlags() & kSplitFlags) == 0))
                break;
            if (const GlBar* bar = m_layout->findBar(m_part, m))
                for (int i = bar->getPieceCount() - 1; i >= 0; --i)
                    if (const GlBarPiece* piece = bar->getPiece(i); piece->line == drawn->line) {
                        cells += piece->cells;
                        lastX = piece->x;
                    }
            // The cells of a measure are added before its bar line is counted, so the measure with
            // the second bar line is still included.
            if (part->hasBarLine() && ++barLines == 2)
                break;
        }
        // Pieces of 7 and 5 cells at a pitch of 12 give 144, or 138 when the earliest of them
        // begins at x 0.
        xEnd = cells * p - (lastX == 0 ? p / 2 : 0);
    }
    setWidth(XEnd, xEnd);
}

int GlMarkBuilder::printWidth(int measure) const
{
    Score* sc = score();
    // No score, or a measure outside it, gives a width of 0.
    return sc && measure >= 0 && measure < sc->getMeasureCount() ? sc->getMeasure(measure).getFixedCellWidth() : 0;
}

// ---- pass bar ----

int GlMarkBuilder::passBar(GlSymbol& placed)
{
    if (!m_bar || !m_layout)
        return 1;
    return m_bar->attachMark(*m_layout, this, placed, 1);
}

void GlMarkBuilder::addNoteMark(GlMark& mark)
{
    if (mark.getKind() == eNote) {
        // Before the first note further right; once only. One walk looks for both.
        auto* note = static_cast<GlMark_Note*>(&mark);
        // The list stays sorted by the x of the first element. A new note at 20 goes between 10
        // and 30, and a second one at 30 goes after the first. A mark without elements counts as x
        // 0.
        const int x = note->firstElem() ? note->firstElem()->point(0).x : 0;
        auto at = m_notes.end();
        for (auto it = m_notes.begin(); it != m_notes.end(); ++it) {
            if (*it == note)
                return;
            if (at == m_notes.end() && (*it)->firstElem() && (*it)->firstElem()->point(0).x > x)
                at = it;
        }
        if (at == m_notes.end())
            m_notes.push_back(note);
        else
            m_notes.insert(at, note);
    } else if (mark.getKind() == eJump) {
        if (std::find(m_jumps.begin(), m_jumps.end(), &mark) == m_jumps.end())
            m_jumps.push_back(&mark);
    }
}

void GlMarkBuilder::finishMeasure()
{
    const int piece = m_bar ? m_bar->drawnPieceIndex() : kUnset;
    for (GlMark_Note* note : m_notes) {
        // Every note of the chord gets the piece index, including those of notes that the test
        // below leaves where they are.
        for (GlMark_Note* member = note; member; member = member->m_next.get())
            member->m_pieceIndex = piece;
        if (!note->m_word || !note->firstElem() || note->m_startStep == kUnset)
            continue;
        int target = xOfStep(note->m_startStep);
        // A rest of column 0 is centred in the measure instead of standing at its start step.
        if (note->m_word->kind() == eDRest && note->m_word->column() == 0)
            target = width(XEnd) / 2;
        for (GlMark_Note* member = note; member; member = member->m_next.get()) {
            if (!member->firstElem())
                continue;
            // The distance is taken once, before the first element itself moves, so head, stem and
            // the rest shift together. A head at 40 with its target at 100 moves by 60, and an
            // element at 46 goes to 106. Doing so for each member brings the whole chord to one x.
            const int dx = target - member->firstElem()->point(0).x;
            for (GlM_Elem* elem = member->firstElem(); elem; elem = elem->next())
                elem->moveX(dx);
        }
    }
}

// ---- pass B ----

int GlMarkBuilder::passB(GlLine& /*line*/, GlSymbol& placed, Symbol& symbol)
{
    if (m_untranslated)
        return 1;
    int result = 1;
    if (symbol.m_translate != 0)
        result = dispatch(symbol, placed);
    // Runs even when the symbol was not dispatched or its handler failed, so a mark made in pass A
    // still reaches the bar.
    if (m_bar && m_layout)
        m_bar->attachMark(*m_layout, this, placed, 0);
    // Waits for the bar line, after its own mark has been handed to the bar.
    if (isBarKind(symbol.kind()))
        buildChordGroups();
    return result;
}

void GlMarkBuilder::layoutSpanningMarks()
{
    if (!m_bar)
        return;
    GlMarkList& marks = m_bar->marks();
    for (int i = 0; i < marks.getCount(); ++i) {
        GlMark* mark = marks.getAt(i);
        if (!mark)
            continue;
        const int kind = mark->getKind();
        if (kind == eSlur || kind == eCres || kind == eTriplet || kind == eNotesBetween || kind == eOctaveShift)
            mark->layout();
    }
}

GlMarkBuilder::Route GlMarkBuilder::routeOf(int kind, int row, int column, int partKind, bool beatGroup)
{
    // The beat group test comes before the kind, so a beat group never reaches the ordinary route
    // of its kind.
    if (beatGroup)
        return Route::BeatGroup;
    // Part kind 6 drops several routes. A note of kind 22 and row 8 gives None there and
    // PairedNote elsewhere, while any other row gives FullNote in both.
    const bool chordPart = partKind == 6;
    switch (kind) {
    case 0:
        return column == 0 ? Route::OpenRun : Route::CloseRun;
    case 1: case 2: case 3: case 4: case 5:
        return Route::BottomText;
    case 7: case 10: case 11: case 17: case 18: case 20: case 26: case 40: case 41: case 43: case 16:
        return Route::Pending;
    case 14:
        return Route::StackedLetters;
    case 21:
        return Route::OctaveShiftEnd;
    case 22:
        if (row == 8)
            return chordPart ? Route::None : Route::PairedNote;
        return Route::FullNote;
    case 23:
        return chordPart ? Route::None : Route::AdoptFirst;
    case 25: case 29:
        return Route::AdoptFirst;
    case 27:
        return Route::AdoptTremolo;
    case 28:
        return Route::BetweenNotes;
    case 36:
        return Route::QuarterText;
    case 37:
        return Route::AdoptLast;
    case 38:
        return chordPart ? Route::None : Route::FullRest;
    case 39:
        return Route::SingleBar;
    case 42:
        return Route::TempoText;
    case 44:
        return Route::DoubleBar;
    case 45:
        return chordPart ? Route::None : Route::RepeatStartOrVolta;
    case 46:
        return Route::RepeatEnd;
    case 47:
        return column == 5 ? Route::OpenRun : Route::CloseRun;
    case 50: case 53: case 56:
        return Route::AppendToRun;
    case 54:
        return Route::AppendKana;
    case 59:
        return Route::Jump;
    case 60:
        return Route::MeasureRepeat;
    case 61:
        return row == 1 ? Route::BreathText : Route::None;
    case 62:
        if (column == 0)
            return Route::OpenRun;
        if (column == 1)
            return Route::CloseRun;
        return column == 2 ? Route::AppendToRun : Route::None;
    case 64: case 65:
        return Route::LineChange;
    case 66:
        return column == 2 ? Route::AppendToRun : Route::None;
    default:
        return Route::None;
    }
}

int GlMarkBuilder::dispatch(Symbol& symbol, GlSymbol& placed)
{
    const int kind = symbol.kind();
    // Any symbol other than these three kinds ends a tempo text. The flag is dropped before the
    // handler runs, so the handler already sees the new state.
    if (kind != eDTempoNote && kind != eDNumberMode && kind != eDNumber)
        m_runFlags &= ~kInTempo;
    const Route route = routeOf(kind, symbol.row(), symbol.column(), partKind(), symbol.isBeatGroup());

    // A failed handler takes back the marks it made, so nothing half-built
    // stays in the pending list, on the symbol or in the bar.
    const std::shared_ptr<GlMark> markBefore = placed.markPtr();
    const std::size_t pendingBefore = m_pending.size();
    const int barMarksBefore = m_bar ? m_bar->marks().getCount() : 0;
    if (!handle(route, symbol, placed)) {
        if (placed.markPtr() != markBefore)
            placed.setMark(markBefore);
        if (m_pending.size() > pendingBefore) {
            auto from = m_pending.begin() + static_cast<std::ptrdiff_t>(pendingBefore);
            // The symbol's former mark has been restored above, so this test finds the marks the
            // symbol no longer holds. Their link is cut, because such a mark may live on through
            // another shared pointer.
            for (auto it = from; it != m_pending.end(); ++it)
                if (*it && (*it)->m_symbol && (*it)->m_symbol->getMark() != it->get())
                    (*it)->m_symbol = nullptr;
            m_pending.erase(from, m_pending.end());
        }
        if (m_bar)
            while (m_bar->marks().getCount() > barMarksBefore)
                m_bar->marks().removeAt(m_bar->marks().getCount() - 1);
        return 0;
    }
    return contextTexts(symbol, placed);
}

int GlMarkBuilder::handle(Route route, Symbol& symbol, GlSymbol& placed)
{
    const int kind = symbol.kind();
    switch (route) {
    case Route::None:
        return 1;
    case Route::OpenRun:
        // Kinds 0, 47 and 62 are the ones routed here, so the last choice stands for 62. closeRun
        // must be given the same flag for the same kind.
        return openRun(symbol, placed, kind == 0 ? kRunText : kind == 47 ? kRunPartName : kRunPractice);
    case Route::CloseRun:
        return closeRun(placed, kind == 0 ? kRunText : kind == 47 ? kRunPartName : kRunPractice);
    case Route::AppendToRun:
        return appendToRun(symbol, placed, false);
    case Route::AppendKana:
        return appendToRun(symbol, placed, true);
    case Route::BottomText:
        return bottomText(symbol, placed);
    case Route::Pending:
        // Linked to its own symbol, so that the sign is drawn in its bar.
        return appendPending(placed.getEntry(), &placed);
    case Route::StackedLetters:
        return stackedLetters(symbol, placed);
    case Route::OctaveShiftEnd:
        return octaveShiftEnd(symbol, placed);
    case Route::PairedNote:
        return pairedNote(symbol, placed);
    case Route::FullNote:
        return fullNote(symbol, placed);
    case Route::AdoptFirst:
        return adoptPending(kind, placed, false);
    case Route::AdoptLast:
        return adoptPending(kind, placed, true);
    case Route::AdoptTremolo: {
        if (findPending(kind))
            return adoptPending(kind, placed, false);
        // No pending mark: the sign repeats the earlier one's mark.
        GlSymbol* earlier = nullptr;
        // Stops at the nearest earlier repeat sign that has a mark.
        walkBack(placed, [&](GlSymbol& other) {
            if (other.getKind() == eDRepeat && other.getMark()) {
                earlier = &other;
                return true;
            }
            return false;
        });
        // Both symbols then share one mark, whose m_symbol still points to the earlier one. A mark
        // the sign already has is kept.
        if (earlier && !placed.getMark())
            placed.setMark(earlier->markPtr());
        return 1;
    }
    case Route::BetweenNotes:
        // Without this flag afterMeasure returns at once and does not walk the symbols again.
        m_afterMeasureWork = true;
        return appendPending(placed.getEntry(), &placed);
    case Route::QuarterText:
        return quarterText(symbol, placed);
    case Route::FullRest:
        return fullRest(symbol, placed);
    case Route::SingleBar:
    case Route::DoubleBar: {
        const int done = route == Route::SingleBar ? singleBar(placed) : doubleBar(symbol, placed);
        if (!done)
            return 0;
        // Beat groups do not reach over a bar line. They are cleared only after the bar line's own
        // mark has been made.
        m_beatGroup.fill(nullptr);
        m_beatGroupLength = 0;
        // In part kinds 5 and 6 a double bar ends here, so neither the octave shift nor the
        // pending marks are handled.
        if (route == Route::DoubleBar && (partKind() == 5 || partKind() == 6))
            return 1;
        if (!octaveShiftAtFinalBar(symbol, placed))
            return 0;
        // The bar line is where pending marks are placed, since the widths and XEnd they may
        // depend on were fixed in pass A.
        return processPending();
    }
    case Route::RepeatStartOrVolta:
        return repeatStartOrVolta(symbol, placed);
    case Route::RepeatEnd:
        return repeatEnd(symbol, placed);
    case Route::TempoText:
        return tempoText(symbol, placed);
    case Route::Jump:
        return jump(symbol, placed);
    case Route::MeasureRepeat:
        return measureRepeat(symbol, placed);
    case Route::BreathText:
        return breathText(symbol, placed);
    case Route::LineChange:
        // A line change is recorded only while a text run is open; outside one it has no effect.
        if (m_runFlags & (kRunText | kRunPartName | kRunPractice))
            m_runFlags |= kLineChangeInRun;
        return 1;
    case Route::BeatGroup:
        return beatGroup(symbol, placed);
    }
    return 1;
}

void GlMarkBuilder::afterMeasure()
{
    if (m_untranslated || !m_afterMeasureWork)
        return;
    const ScPart* measurePart = partMeasure();
    if (!measurePart)
        return;
    // A second walk over the whole measure, because a tremolo between two notes needs both of them
    // to be complete. Symbols without a placed symbol or a mark are skipped.
    for (const auto& translated : measurePart->getSymbols()) {
        if (!symbol_access::isTranslated(*translated))
            continue;
        Symbol* symbol = translated.get();
        GlSymbol* placed = placedSymbol(*symbol);
        if (!placed || !placed->getMark())
            continue;
        if (symbol->kind() == eDNote && symbol->row() != 8) {
            if (!articulations(*symbol, *placed))
                break;
        } else if (symbol->kind() == eDTremolo && placed->getMark()->getKind() == eNotesBetween) {
            auto* between = static_cast<GlMark_Between*>(placed->getMark());
            GlMark_Note* first = between->getStartNote();
            GlMark_Note* second = between->getEndNote();
            // Gives the first stem the same distance from its head as the second has. With heads
            // at 10 and 14 and the second stem ending at -20, the first ends at -24, so both reach
            // 34 above their heads.
            if (first && second && first->headString() && second->headString())
                first->m_stemEndY = second->m_stemEndY + (first->headY() - second->headY());
        }
    }
}
