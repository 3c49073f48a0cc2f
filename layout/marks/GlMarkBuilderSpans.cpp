// Signs that span notes: slurs, ties, hairpins, glissandi, between-notes signs
// and octave shifts.

#include "layout/marks/GlMarkBuilder.h"
#include "layout/marks/GlMarkBuilderWalk.h"

#include "layout/draw/LayoutMetrics.h"
#include "layout/marks/GlMarkGrid.h"
#include "layout/marks/GlMark_Note.h"
#include "layout/marks/GlMark_Spanning.h"
#include "layout/marks/GlMark_Staff.h"
#include "layout/page/GlBlock.h"

#include "model/dictionary/DiWord.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/score/SharedUtilities.h"
#include "model/state/SNoteAttrMode.h"
#include "model/symbols/Symbol.h"

#include <cstdio>

namespace {

bool sameId(const GlSymbol& placed, const SymbolID& id)
{
    return placed.getId() == id;
}

// A symbol without a note state counts as 0, which the callers below take as having no octave
// shift to end.
int octaveShiftOf(const Symbol& symbol)
{
    const SNoteAttrMode* state = symbol.getNoteState();
    return state ? state->m_octave_sign : 0;
}

} // namespace

// The shared last step of slur, tie, phraseSlur and glissando: makes the mark from the sign,
// enters it in the bar where the sign stands and gives it both notes.
int GlMarkBuilder::commonEnding(GlSymbol& sign, GlSymbol& start, GlSymbol& end)
{
    // Nothing is drawn from a start note flagged as changed, yet the caller gets success.
    if (start.getFlags() & GlSymbol::kChangedFlag)
        return 1;
    std::shared_ptr<GlMark> mark = makeMark(sign.getEntry(), &sign);
    if (!mark)
        return 0;
    // The sign may stand in an earlier measure than the end note, so its bar is looked up from its
    // own id rather than taken from m_bar.
    GlBar* bar = m_layout ? m_layout->findBar(sign.getId().getPartIndex(), sign.getId().getMeasureNo()) : nullptr;
    if (bar) {
        mark->setBar(bar);
        bar->addMark(mark);
    }
    auto* span = dynamic_cast<GlMark_TwoNotes*>(mark.get());
    if (!span)
        return 1;
    span->m_note = currentNoteMark();
    span->setNotes(noteMarkOf(&start), noteMarkOf(&end));
    // A mark in another bar than the one being built, or in none, is laid out at once, after its
    // notes are set.
    if (bar != m_bar)
        mark->layout();
    return 1;
}

// Runs the five span kinds in turn; the && chain skips the rest after the first 0. The endsSpan
// test spares notes that end nothing the backward walks.
int GlMarkBuilder::spanningSigns(Symbol& symbol, GlSymbol& placed, const NoteSigns& signs)
{
    if (!signs.endsSpan())
        return 1;
    return slur(symbol, placed) && tie(symbol, placed) && phraseSlur(symbol, placed) && hairpin(symbol, placed)
        && glissando(symbol, placed);
}

int GlMarkBuilder::glissando(Symbol& symbol, GlSymbol& placed)
{
    const SNoteAttrMode* state = symbol.getNoteState();
    if (!state || state->m_gliss_head.m_serial == 0)
        return 1;
    const SymbolID head = state->m_gliss_head;
    GlSymbol* sign = nullptr;
    GlSymbol* start = nullptr;
    // Sign and start are sought independently, since either may be met first; the walk goes on
    // until both are known, keeping the nearest of each.
    walkBack(placed, [&](GlSymbol& other) {
        if (!sign && other.getKind() == eDGliss)
            sign = &other;
        if (!start && sameId(other, head))
            start = &other;
        return sign && start;
    });
    if (!sign || !start)
        return 0;
    // A sign that already carries its line was ended by an earlier note.
    if ((start->getFlags() & GlSymbol::kChangedFlag) || sign->getMark())
        return 1;
    return commonEnding(*sign, *start, placed);
}

// Two passes, first for the ordinary slur and then for the grace slur ending here; a pass without
// a head id is skipped.
int GlMarkBuilder::slur(Symbol& symbol, GlSymbol& placed)
{
    for (int which = 0; which < 2; ++which) {
        const SymbolID* head = nullptr;
        if (which == 0)
            symbol.getSlurEnd(head);
        else
            symbol.getGraceSlurEnd(head);
        if (!head || head->m_serial == 0)
            continue;
        std::vector<GlSymbol*> signs;
        GlSymbol* start = nullptr;
        // Gathers the slur signs between this note and the start. Inserting at the front restores
        // score order, because the walk goes backwards.
        walkBack(placed, [&](GlSymbol& other) {
            if (sameId(other, *head)) {
                start = &other;
                return true;
            }
            if (other.getKind() == eDSlur)
                signs.insert(signs.begin(), &other);
            return false;
        });
        if (!start || signs.empty())
            return 0;
        // Only the first sign gets the mark. For signs A, B and C in score order, B and C are made
        // friends of A, and A is passed to commonEnding.
        for (std::size_t i = 1; i < signs.size(); ++i)
            signs[i]->setFriend(signs.front());
        if (!commonEnding(*signs.front(), *start, placed))
            return 0;
    }
    return 1;
}

// A tie (kind 32) runs from the note that began it; a second tie ending at
// the same sign is chained to the first one's mark.
int GlMarkBuilder::tie(Symbol& symbol, GlSymbol& placed)
{
    const SymbolID* head = nullptr;
    symbol.getTieEnd(head);
    if (!head || head->m_serial == 0)
        return 1;
    GlSymbol* sign = nullptr;
    GlSymbol* start = nullptr;
    // The walk ends only when both are found, so the sign may stand on either side of the start
    // note.
    walkBack(placed, [&](GlSymbol& other) {
        if (!sign && other.getKind() == eDTie)
            sign = &other;
        if (sameId(other, *head))
            start = &other;
        return sign && start;
    });
    if (!sign || !start)
        return 0;
    if (start->getFlags() & GlSymbol::kChangedFlag)
        return 1;
    if (auto* earlier = dynamic_cast<GlMark_Slur*>(sign->getMark())) {
        // A second tie of the same sign: chained to the first one's mark.
        std::shared_ptr<GlMark> mark = makeMark(sign->getEntry(), nullptr);
        if (!mark)
            return 0;
        // makeMark was given no placed symbol, so the link to the sign is set by hand; the sign's
        // own mark stays the first tie's.
        mark->m_symbol = sign;
        // The cast rests on the first mark being a GlMark_Slur, as tested above, and on both being
        // made from the same entry.
        auto slurMark = std::static_pointer_cast<GlMark_Slur>(mark);
        slurMark->setBar(m_bar);
        slurMark->m_note = currentNoteMark();
        slurMark->setNotes(noteMarkOf(start), noteMarkOf(&placed));
        // It is in no bar's list, so no bar line lays it out later.
        slurMark->layout();
        earlier->appendAttr(slurMark);
        return 1;
    }
    return commonEnding(*sign, *start, placed);
}

// A phrase slur is written by its start sign (kind 8); the sign of column 1
// ends one slur and starts the next, so it counts only before the start note.
int GlMarkBuilder::phraseSlur(Symbol& symbol, GlSymbol& placed)
{
    const SymbolID* head = nullptr;
    symbol.getPhraseSlurEnd(head);
    if (!head || head->m_serial == 0)
        return 1;
    GlSymbol* sign = nullptr;
    GlSymbol* start = nullptr;
    // The start is tested before the sign. A column 1 sign met first lies between start and end
    // and is passed over; after the start is found, the next one back is accepted. Signs of other
    // columns count at once.
    walkBack(placed, [&](GlSymbol& other) {
        if (sameId(other, *head))
            start = &other;
        if (!sign && other.getKind() == eDPhraseSlurStart) {
            const int column = other.getEntry() ? other.getEntry()->column() : 0;
            if (column != 1 || start)
                sign = &other;
        }
        return sign && start;
    });
    if (!sign || !start)
        return 0;
    return commonEnding(*sign, *start, placed);
}

// Settles the end note, walks back to the sign that opened the hairpin and computes how far the
// mark reaches past the end note's position.
int GlMarkBuilder::hairpin(Symbol& symbol, GlSymbol& placed)
{
    const SymbolID* head = nullptr;
    symbol.getDynamicsEnd(head);
    if (!head || head->m_serial == 0)
        return 1;
    GlSymbol* end = &placed;
    // The hairpin may close one note earlier; then the nearest previous note of column 8 or less,
    // or rest, becomes the end.
    if (symbol.endsDynamicsAtPrevious()) {
        GlSymbol* previous = nullptr;
        walkBack(placed, [&](GlSymbol& other) {
            const DiWord* entry = other.getEntry();
            if (entry && ((entry->kind() == eDNote && entry->column() <= 8) || entry->kind() == eDRest)) {
                previous = &other;
                return true;
            }
            return false;
        });
        if (!previous)
            return 0;
        end = previous;
    }
    GlSymbol* sign = nullptr;
    // A hairpin may start and end on the same note, so the end is compared before the walk begins.
    GlSymbol* start = sameId(*end, *head) ? end : nullptr;
    walkBack(*end, [&](GlSymbol& other) {
        if (!start && sameId(other, *head))
            start = &other;
        // The nearest start sign stops the walk even when the start note has not been met, so that
        // note must lie after the sign.
        if (other.getKind() == eDCresStart) {
            sign = &other;
            return true;
        }
        return false;
    });
    // Unlike in slur or tie, a missing sign or start is not a failure here: no mark is made and
    // the note goes on.
    if (!sign || !start || (start->getFlags() & GlSymbol::kChangedFlag))
        return 1;
    std::shared_ptr<GlMark> mark = makeMark(sign->getEntry(), sign);
    if (!mark)
        return 0;
    GlMark_Note* endMark = noteMarkOf(end);
    if (!endMark)
        return 0;
    const int p = metrics().cellPitch;
    // The end note may lie in an earlier measure; its own part gives the cell width and end step,
    // and the measure being built stands in when that part is not found.
    const ScPart* endPart = score() ? score()->getPart(end->getId().getMeasureNo(), end->getId().getPartIndex()) : nullptr;
    const ScPart* cellPart = endPart ? endPart : partMeasure();
    const double endStep = endPart ? endPart->getEndStep() : m_endStep;
    const int cells = cellPart ? cellPart->getCellWidth() : 0;
    // The end note's share of the measure's width, rounded to the nearest unit by the 0.5. For a
    // duration of 480, 11 cells, a pitch of 10 and an end step of 1680 it is 480 * 10 * 10 / 1920
    // = 25.
    const int length = m_layout->isStaffPrintMode()
                           ? static_cast<int>(printWidth(end->getId().getMeasureNo()) * endMark->m_duration / (endStep + 240) + 0.5)
                           : static_cast<int>(endMark->m_duration * (cells - 1) * p / (endStep + 240) + 0.5);
    auto& cres = static_cast<GlMark_Cres&>(*mark);
    cres.m_note = currentNoteMark();
    cres.setNotes(noteMarkOf(start), endMark, length);
    attachToBar(mark);
    return 1;
}

// Joins the sign's carrier note to the current note. It returns 1 when the mark is placed and 2
// when the notes do not fit, and leaves the mark unlaid in that case.
int GlMarkBuilder::betweenNotes(const std::shared_ptr<GlMark>& mark)
{
    GlMark_Note* current = currentNoteMark();
    auto* between = dynamic_cast<GlMark_Between*>(mark.get());
    if (!current || !between || !mark->m_symbol)
        return 2;
    const Symbol* currentSymbol = m_currentNote ? m_currentNote->findSymbol() : nullptr;
    if (currentSymbol && !currentSymbol->getAttachedSigns(eDTremolo).empty())
        return 2;
    const Symbol* sign = mark->m_symbol->findSymbol();
    const SymbolID* carrierId = sign ? sign->getCarrierId() : nullptr;
    const ScPart* measurePart = partMeasure();
    // The carrier is sought only in the measure being built, so a sign carried by a note of
    // another measure gives 2.
    const Symbol* carrier = carrierId && measurePart ? measurePart->findSymbol(*carrierId) : nullptr;
    GlMark_Note* carrierMark = carrier ? noteMarkOf(placedSymbol(*carrier)) : nullptr;
    if (!carrierMark || carrierMark == current)
        return 2;
    // Two notes that start at the same step have nothing between them to join.
    if (currentSymbol && nearlyEqual(currentSymbol->getStartStep(), carrier->getStartStep(), -1))
        return 2;
    // The carrier takes over the current note's stem kind before the layout, so both ends agree.
    carrierMark->m_stemKind = current->m_stemKind;
    between->m_note = current;
    between->setNotes(carrierMark, current);
    mark->layout();
    return 1;
}

// Ends an octave shift at its closing sign: finds the last note before the sign, then goes back
// from it to the opening sign and gives the mark the notes at both ends.
int GlMarkBuilder::octaveShiftEnd(Symbol& symbol, GlSymbol& placed)
{
    if (symbol.row() == 0)
        return 1;
    Score* sc = score();
    ScPart* measurePart = partMeasure();
    if (!sc || !measurePart)
        return 1;
    Symbol* end = measurePart->getPrevNote(&symbol);
    // With no earlier note in this measure, the same part is searched backwards measure by
    // measure, each from its last symbol.
    for (int m = m_measure - 1; !end && m >= 0; --m)
        if (const ScPart* earlier = sc->getPart(m, m_part))
            for (int i = earlier->getSymbolCount() - 1; i >= 0 && !end; --i)
                if (earlier->getSymbol(i)->kind() == eDNote)
                    end = earlier->getSymbol(i);
    if (!end || octaveShiftOf(*end) == 0)
        return 1;
    GlMark_Note* endMark = noteMarkOf(placedSymbol(*end));
    GlMark_Note* startMark = nullptr;
    bool found = false;
    bool stop = false;
    for (int m = end->getMeasureNo(); m >= 0 && !found && !stop; --m) {
        const ScPart* part = sc->getPart(m, m_part);
        if (!part)
            break;
        // A changed measure on the way ends the search without a mark, and this counts as success.
        if (part->isChanged())
            return 1;
        int i = part->getSymbolCount() - 1;
        if (m == end->getMeasureNo())
            i = part->indexOf(end);
        // Going backwards, lastNote ends up as the first note after the opening sign within that
        // sign's measure; it stays null if no note follows there, and setNotes then gets a null
        // start.
        Symbol* lastNote = nullptr;
        for (; i >= 0; --i) {
            Symbol* other = part->getSymbol(i);
            if (other->kind() == eDNote)
                lastNote = other;
            if (other->kind() == eDOctave && other->row() >= 2) {
                startMark = lastNote ? noteMarkOf(placedSymbol(*lastNote)) : nullptr;
                found = true;
                break;
            }
        }
    }
    if (!found)
        return 0;
    std::shared_ptr<GlMark> mark = makeMark(placed.getEntry(), &placed);
    if (!mark)
        return 0;
    static_cast<GlMark_OctaveShift&>(*mark).setNotes(startMark, endMark);
    return 1;
}

// Closes a shift that is still open at the end of the score, where no closing sign has done it,
// and keeps the mark with the staff mark of the final bar.
int GlMarkBuilder::octaveShiftAtFinalBar(Symbol& symbol, GlSymbol& placed)
{
    Score* sc = score();
    // Measures count from 0, so in a score of 10 measures only measure 8 goes on from here.
    if (!sc || sc->getMeasureCount() != m_measure + 2)
        return 1;
    Symbol* last = nullptr;
    for (int m = m_measure; !last && m >= 0; --m)
        if (const ScPart* part = sc->getPart(m, m_part))
            for (int i = part->getSymbolCount() - 1; i >= 0 && !last; --i)
                if (part->getSymbol(i)->kind() == eDNote)
                    last = part->getSymbol(i);
    // The last note must itself be under a shift, otherwise nothing is open.
    if (!last || octaveShiftOf(*last) == 0)
        return 1;
    GlMark_Note* startMark = nullptr;
    int startMeasure = -1;
    for (int m = last->getMeasureNo(); m >= 0 && startMeasure < 0; --m) {
        const ScPart* part = sc->getPart(m, m_part);
        if (!part || part->isChanged())
            return 1;
        Symbol* carrier = nullptr;
        // In the last note's measure the search starts at that note; in earlier measures it starts
        // at the last symbol.
        int i = m == last->getMeasureNo() ? part->indexOf(last) : part->getSymbolCount() - 1;
        for (; i >= 0; --i) {
            Symbol* other = part->getSymbol(i);
            if (other->kind() == eDNote)
                carrier = other;
            if (other->kind() == eDOctave && other->row() >= 2) {
                startMark = carrier ? noteMarkOf(placedSymbol(*carrier)) : nullptr;
                startMeasure = m;
                break;
            }
        }
    }
    if (startMeasure < 0)
        return 1;
    // Only a staff mark can hold the shift; with any other mark, or none, the user is told
    // instead.
    GlMark* barMark = placed.getMark();
    if (barMark && barMark->getKind() == eStaff) {
        auto shift = makePooledMark<GlMark_OctaveShift>();
        shift->setNotes(startMark, noteMarkOf(placedSymbol(*last)));
        shift->m_symbol = &placed;
        // Kept by the staff mark, in no bar's list: no bar line lays it out
        // later, and its notes are placed by now.
        shift->layout();
        static_cast<GlMark_Staff&>(*barMark).m_nextMark = shift;
        return 1;
    }
    // Not a modal box: the layout runs after every edit.
    auto* grid = m_layout ? dynamic_cast<GlMarkGrid*>(&m_layout->markGrid()) : nullptr;
    if (grid) {
        // Turns the index into the number a reader sees: index 4 is measure 5, but stays 4 when
        // the score has a pickup measure, which takes index 0.
        const int shown = startMeasure + (sc->getPickupFlag() != 0 ? 0 : 1);
        char text[256];
        // Tells the user that the shift starting in this part and measure has no end and its range
        // is not shown. snprintf cuts the text to fit the buffer.
        std::snprintf(text, sizeof text,
                      "第%dパート、第%d小節目から開始するオクターブシフトの終了がありませんので、シフト範囲が表示されません。",
                      m_part + 1, shown);
        grid->report(text);
    }
    (void)symbol;
    return 1;
}
