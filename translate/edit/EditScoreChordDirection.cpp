// The chord direction of one part changed: its chords are written the other
// way round, so octave marks and the order of in-accord parts are renewed.
#include "translate/edit/EditScore.h"

#include "model/dictionary/SymbolDictionary.h"
#include "model/score/CurrentScore.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "model/state/SNoteAttrMode.h"
#include "model/symbols/SyNotePitchOctave.h"
#include "model/symbols/Symbol.h"
#include "model/symbols/SymbolAccess.h"

#include <cstdlib>
#include <memory>

namespace {

// A previous octave below this value counts as no known note, which forces a mark; -14 itself is
// still measured normally.
constexpr int kUndefinedOctaveBelow = -14;
constexpr int kPlainNoteLastRow = 7;
constexpr int kPlainNoteLastColumn = 8;

const DiWord* entry(int kind, int row, int column)
{
    return SymbolDictionary::instance().getEntry(kind, row, column);
}

bool hasChordNote(const ScPart& part)
{
    for (const auto& symbol : part.getSymbols())
        if (symbol->kind() == eDNote && symbol->getChordCount() > 0)
            return true;
    return false;
}

// Column 8 is the border between the two kinds of note: up to 8 it is a note written on its own,
// above 8 a member of the chord before it.
bool isPlainNote(const Symbol& symbol)
{
    return symbol.kind() == eDNote && symbol.row() <= kPlainNoteLastRow && symbol.column() <= kPlainNoteLastColumn;
}

bool isChordMember(const Symbol& symbol)
{
    return symbol.kind() == eDNote && symbol.column() > kPlainNoteLastColumn;
}

// The note that the next one is measured from. A default-made value stands for no note known, as
// at a reset.
struct Place {
    int octave = Symbol::kUndefinedOctave;
    int step = Symbol::kUndefinedPitch;
};

} // namespace

bool EditScore::isOctaveMarkNeeded(int type, int direction, int previousOctave, int previousStep, int octave, int step)
{
    if (previousOctave < kUndefinedOctaveBelow)
        return true;
    // Distance in scale steps, 7 to an octave, positive when the new note is lower. From octave 4
    // step 5 to octave 5 step 0 it is -7 + 5 - 0 = -2, so type 1 needs no mark. From octave 4 step
    // 4 to octave 5 step 1 it is -4 across a boundary, so a mark is needed.
    const int d = 7 * (previousOctave - octave) + previousStep - step;
    const int size = std::abs(d);
    // A note within a third needs no mark; a fourth or a fifth needs one only
    // across an octave boundary; a sixth or more always does.
    if (type == 1)
        return !(size < 3 || (size < 5 && previousOctave == octave));
    // For chord members, type 2 being the first and type 3 a later one. Direction 1 expects each
    // member below the one before, any other direction above it. Going the expected way, up to 7
    // steps need no mark, except that a full octave in type 3 does. The wrong way, a unison, or 8
    // steps and more always need one.
    const bool withDirection = direction == 1 ? d > 0 : d < 0;
    return !(withDirection && size < 8 && !(size == 7 && type == 3));
}

// Works from the first measure on, because the start of a measure depends on how the one before it
// ended. Measures ahead of the first chord stay untouched; from there on each unchanged measure is
// rewritten, even without chords of its own, since its octave marks may depend on an earlier
// chord.
void EditScore::changePartChordDirection(int partIndex)
{
    Score* score = CurrentScore::score();
    if (!score || !score->getPartType(partIndex))
        return;
    const int direction = score->getPartType(partIndex)->m_chord_direction;
    bool met = false;
    bool previousHeldPartChord = false;
    for (int m = 0; m < score->getMeasureCount(); ++m) {
        ScPart* part = score->getPart(m, partIndex);
        if (!part || part->isChanged())
            continue;
        met = met || hasChordNote(*part);
        const bool heldPartChord = part->hasSymbolOfKind(eDPartChord);
        if (met) {
            // Measure 0, and a measure after one with part-chord signs, starts with no known note.
            // The marks are derived before the in-accord parts are turned round, so they are
            // measured in the old order of the content.
            deriveOctaveMarks(*score, m, partIndex, m == 0 || previousHeldPartChord);
            if (heldPartChord)
                renewInAccordOrder(*part, direction);
            part->markChanged();
        }
        previousHeldPartChord = heldPartChord;
    }
}

// Removes the octave marks of one measure and writes them again in a single forward walk that
// carries the last place along. On the way it also rewrites the codes of chord members to fit the
// direction and the writing method. Score, part and part type must exist, as they are used without
// a check.
void EditScore::deriveOctaveMarks(Score& score, int measure, int partIndex, bool fromReset)
{
    ScPart& part = *score.getPart(measure, partIndex);
    const SymbolDictionary& dictionary = SymbolDictionary::instance();
    const int direction = score.getPartType(partIndex)->m_chord_direction;
    for (int i = part.getSymbolCount() - 1; i >= 0; --i)
        if (part.getSymbol(i)->kind() == eDOctave)
            part.removeSymbolAt(i);
    Place previous;
    if (!fromReset)
        previous = {part.getStartMode().m_octave, part.getStartMode().m_pitch};
    // Returns the index at which the note now stands: the same one without a mark, one further
    // when a mark went in before it. Callers must take the result over, or the loop would meet the
    // same note again. `previous` is captured by reference, so each call sees the latest place.
    const auto markIfNeeded = [&](int type, int at, int octave, int step) {
        if (!isOctaveMarkNeeded(type, direction, previous.octave, previous.step, octave, step))
            return at;
        part.createSymbol(entry(eDOctave, 0, octave), at);
        return at + 1;
    };
    for (int i = 0; i < part.getSymbolCount(); ++i) {
        Symbol* symbol = part.getSymbol(i);
        if (!symbol_access::isTranslated(*symbol))
            continue;
        // Kinds flagged in the dictionary break the line of notes, so the next note is measured as
        // if nothing came before it.
        if (dictionary.getKindFlag(symbol->kind()) != 0) {
            previous = Place{};
            continue;
        }
        if (!isPlainNote(*symbol))
            continue;
        const SNoteAttrMode* state = symbol->getNoteState();
        const auto pitches = symbol->getChordPitches();
        // Here the written note moves to the last pitch of its chord: the row of the entry becomes
        // that pitch and the column stays. Members and later notes are then measured from the new
        // place.
        if (state && (state->m_state_bits & SNoteAttrMode::ChordContinues) != 0 && !pitches.empty()) {
            const SyNotePitchOctave& last = pitches.back();
            i = markIfNeeded(1, i, last.getOctave(), last.getPitch());
            symbol->setEntry(entry(eDNote, last.getPitch(), symbol->column()));
            previous = {last.getOctave(), last.getPitch()};
        } else {
            i = markIfNeeded(1, i, symbol->getOctave(), symbol->getPitch());
            previous = {symbol->getOctave(), symbol->getPitch()};
        }
        // The notes of its chord follow it, each measured from the one before.
        int type = 2;
        // The type turns to 3 after the first pass, so only the first member is judged as type 2.
        // The outer loop later passes over these members, because their columns lie above 8.
        for (int j = i + 1; j < part.getSymbolCount() && isChordMember(*part.getSymbol(j)); ++j, type = 3) {
            Symbol& member = *part.getSymbol(j);
            const int octave = member.getOctave();
            const int step = member.getPitch();
            const int before = j;
            j = markIfNeeded(type, j, octave, step);
            const bool second = member.column() == 11 || member.column() == 12;
            // In interval writing the row is the distance from the note before, folded into 1 to
            // 7. With direction 1, step 1 followed by step 5 gives -4 + 7 = 3; equal steps give 7.
            if (score.getChordWritingMethod() == 0) {
                int interval = direction == 1 ? previous.step - step : step - previous.step;
                if (interval <= 0)
                    interval += 7;
                member.setEntry(entry(eDNote, interval, second ? 12 : 10));
            } else {
                // In note writing the row already names the pitch, so only the column is set.
                // Columns 9 and 10 pair up as note and interval form, as do 11 and 12, and a
                // member stays within its pair.
                member.setEntry(entry(eDNote, member.row(), second ? 11 : 9));
            }
            previous = {octave, step};
            (void)before;
        }
    }
    ScPartMode& end = part.getEndMode();
    ScPart* next = score.getPart(measure + 1, partIndex);
    // When the measure ends where its end mode says, the following one still starts from the right
    // place and nothing more is needed. The same goes for a missing or already changed next
    // measure.
    if (!next || next->isChanged() || (next->getFlags() & 0x4) != 0
        || (previous.octave == end.m_octave && previous.step == end.m_pitch))
        return;
    // Only the first following measure without flag 0x2 is adjusted; the loop stops after it.
    for (int m = measure + 1; m < score.getMeasureCount(); ++m) {
        ScPart* candidate = score.getPart(m, partIndex);
        if (!candidate || (candidate->getFlags() & 0x2) != 0)
            continue;
        for (int i = 0; i < candidate->getSymbolCount(); ++i) {
            const Symbol& symbol = *candidate->getSymbol(i);
            if (!symbol_access::isTranslated(symbol) || symbol.kind() != eDNote || symbol.row() > 6)
                continue;
            if (isOctaveMarkNeeded(1, direction, previous.octave, previous.step, symbol.getOctave(), symbol.getPitch()))
                candidate->createSymbol(entry(eDOctave, 0, symbol.getOctave()), i);
            break;
        }
        end.m_pitch = static_cast<std::uint16_t>(previous.step);
        // deriveOctaveMarks reads this start mode when changePartChordDirection reaches that
        // measure, unless the measure begins from a reset.
        candidate->getStartMode().m_octave = previous.octave;
        candidate->getStartMode().m_pitch = static_cast<std::uint16_t>(previous.step);
        break;
    }
}

// The in-accord parts of the musical content, separated by part-chord signs,
// are rebuilt in reverse order.
void EditScore::renewInAccordOrder(ScPart& part, int)
{
    // The first note written gets its own octave mark, so that it stands
    // where it lands after the reordering.
    for (int i = 0; i < part.getSymbolCount(); ++i) {
        const Symbol& symbol = *part.getSymbol(i);
        if (symbol.kind() != eDNote || symbol.row() > 6)
            continue;
        if (i == 0 || part.getSymbol(i - 1)->kind() != eDOctave)
            part.createSymbol(entry(eDOctave, 0, symbol.getOctave()), i);
        break;
    }
    const auto& symbols = part.getSymbols();
    int firstNote = -1;
    int lastNote = -1;
    for (int i = 0; i < part.getSymbolCount(); ++i)
        if (symbol_access::isNoteOrRest(*symbols[static_cast<std::size_t>(i)])) {
            if (firstNote < 0)
                firstNote = i;
            lastNote = i;
        }
    if (firstNote < 0)
        return;
    int start = 0;
    // The start lies just after the last symbol before the first note whose kind is outside this
    // range. With such symbols at 0 and 2 and the note at 4, the start is 3, so the sign at 3
    // moves along with its note.
    for (int i = 0; i < firstNote; ++i) {
        const int kind = symbols[static_cast<std::size_t>(i)]->kind();
        if (kind < eDCresStart || kind > eDBreath)
            start = i + 1;
    }
    // One past the last symbol to move. Symbols after the last note with kinds up to 36 are taken
    // in, so that they stay with it.
    int end = lastNote + 1;
    while (end < part.getSymbolCount() && symbols[static_cast<std::size_t>(end)]->kind() <= 36)
        ++end;

    // Cut the content into in-accord parts at the part-chord signs.
    std::vector<std::vector<std::unique_ptr<Symbol>>> groups(1);
    // Holds one item fewer than `groups`, since each part-chord sign closes one group and opens
    // the next.
    std::vector<std::unique_ptr<Symbol>> separators;
    for (int i = start; i < end; ++i) {
        // Takes from `start` each time, because every removal shifts the next symbol down to that
        // index. `i` only counts the end - start removals.
        std::unique_ptr<Symbol> symbol = part.takeSymbolAt(start);
        if (symbol->kind() == eDPartChord) {
            separators.push_back(std::move(symbol));
            groups.emplace_back();
        } else {
            groups.back().push_back(std::move(symbol));
        }
    }
    // Put back: last group first, each separator between in its order.
    int at = start;
    // Groups are reversed but separators keep their order: A s0 B s1 C becomes C s0 B s1 A. For g
    // = 3 the index is 2 - 2 = 0, for g = 2 it is 2 - 1 = 1. A single group goes back unchanged.
    for (std::size_t g = groups.size(); g > 0; --g) {
        for (auto& symbol : groups[g - 1])
            part.insertSymbol(std::move(symbol), at++);
        if (g > 1)
            part.insertSymbol(std::move(separators[separators.size() - (g - 1)]), at++);
    }
}
