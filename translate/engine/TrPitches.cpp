// What braille leaves to context once the reading of a measure is chosen:
// the pitch and octave of every note (octave marks are written only where the
// melodic step needs them; chords as a note with interval signs), the clef in
// force, the note or rest that carries each sign, and the voice of every note
// and rest.

#include "translate/engine/TrPart.h"

#include "model/dictionary/DiWord.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "model/symbols/SyNote.h"
#include "model/symbols/Symbol.h"
#include "translate/tree/TrBits.h"
#include "translate/tree/TrLeaf.h"

#include <algorithm>

namespace {

// One past the steps 0 to 6: there is no step to compare with. Comparisons that move the octave
// test for it first.
constexpr int kNoStep = 7;

// Puts octave and step on one scale so that distances can be subtracted: octave 4, step 2 is 30.
int diatonicIndex(int octave, int step)
{
    return octave * 7 + step;
}

bool isNoteOrRestKind(int kind)
{
    return kind == eDNote || kind == eDRest;
}

} // namespace

// Walks the leaves in reading order, carrying the last step and octave from note to note. They
// start from the part-measure's start mode and end in the state, from which the next measure goes
// on.
void TrPart::assignPitches()
{
    int lastStep = part->getStartMode().m_pitch;
    int lastOctave = part->getStartMode().m_octave;
    Symbol* previousNote = nullptr;
    for (std::size_t i = 0; i < m_leaves.size(); ++i) {
        TrLeaf& leaf = *m_leaves[i];
        const int kind = leaf.wordKind();
        if (kind == eDOctave) {
            lastOctave = leaf.wordColumn();
            // Forgets the step so that the next note takes the marked octave as it is, without a
            // shift worked out from the note before the mark.
            lastStep = kNoStep;
        } else if (kind == eDNote) {
            resolvePitch(leaf, i, previousNote, lastStep, lastOctave);
        }
    }
    // The next measure counts from the last written note, not from the
    // interval notes of its chord.
    if (previousNote != nullptr && previousNote->getPitch() != kNoStep) {
        state.partMode.m_pitch = static_cast<std::uint16_t>(previousNote->getPitch());
        state.partMode.m_octave = previousNote->getOctave();
    } else {
        state.partMode.m_pitch = static_cast<std::uint16_t>(lastStep);
        state.partMode.m_octave = lastOctave;
    }
}

// The word's column and row choose the case: a chord note given by its step (columns 9 and 11),
// one given by its interval (10 and 12), a repeat of the last pitch (row 8), a note without pitch
// (row 7), or an ordinary written note. The columns are tested first because row 7 in an interval
// column is an interval, not a missing pitch.
void TrPart::resolvePitch(TrLeaf& leaf, std::size_t index, Symbol*& previousNote, int& lastStep, int& lastOctave)
{
    Symbol& note = *leaf.symbol;
    SyNotePitchOctave* pitch = note.getPitchOctave();
    if (pitch == nullptr)
        return;
    const int row = leaf.wordRow();
    const int column = leaf.wordColumn();
    const ScPartType* type = score->getPartType(part->getPartIndex());
    const bool downward = type != nullptr && type->m_chord_direction == 1;
    const bool explicitOctave = (leaf.state.diMode().pendingSigns & pending_bits::kOctaveSign) != 0;
    note.setClef(leaf.state.partMode.m_clef);

    // Intervals are counted from the written note, while the octave is judged against lastStep,
    // the chord note just before.
    int baseStep = lastStep;
    if (column > 8 && previousNote != nullptr) {
        note.setLinkedNoteId(previousNote->m_id);
        baseStep = previousNote->getPitch();
    } else if (row == 8 && index > 0) {
        // Links only to the leaf directly before, and only if that is a note which is not itself a
        // repeat.
        const TrLeaf* before = m_leaves[index - 1];
        if (before->wordKind() == eDNote && before->wordRow() != 8 && before->symbol != nullptr)
            note.setLinkedNoteId(before->symbol->m_id);
    }

    if (column == 9 || column == 11) {
        int octave = lastOctave;
        // Chord notes move steadily in the chord's direction. Going up, row 2 after step 4 lies in
        // the next octave, and so does an equal step; going down, row 4 after step 2 lies in the
        // octave below.
        if (!explicitOctave) {
            if (!downward && lastStep != kNoStep && lastStep >= row)
                ++octave;
            else if (downward && lastStep != kNoStep && row >= lastStep)
                --octave;
        }
        pitch->setPitch(row);
        pitch->setOctave(octave);
        lastOctave = octave;
    } else if (column == 10 || column == 12) {
        const int interval = downward ? -row : row;
        // The remainder in C++ keeps the sign of a negative number, hence the second one: base 1
        // with interval -3 gives -2 and then step 5.
        const int step = ((baseStep + interval) % 7 + 7) % 7;
        int octave = lastOctave;
        if (!explicitOctave && interval != 0) {
            // Passing the end of the octave shows in the step: from step 5 up by 4 gives step 2,
            // which is lower, so the octave rises.
            if (!downward && step < lastStep)
                ++octave;
            else if (downward && step > lastStep)
                --octave;
            else if (previousNote != nullptr && lastOctave == previousNote->getOctave()) {
                // An interval of 7 lands on the same step, which the comparisons above cannot see
                // when it directly follows the written note. The octave test before this avoids a
                // second shift when an earlier chord note has already left that octave.
                if (interval == 7)
                    ++octave;
                else if (interval == -7)
                    --octave;
            }
        }
        pitch->setPitch(step);
        pitch->setOctave(octave);
        lastOctave = octave;
    } else if (row == 8) {
        pitch->setPitch(lastStep);
        pitch->setOctave(lastOctave);
        // Returning here, and for row 7 below, leaves the carried step and octave as they were, so
        // the next note counts from the last real pitch.
        return;
    } else if (row == 7) {
        pitch->setPitch(kNoStep);
        pitch->setOctave(-99);
        return;
    } else {
        // Braille writes no octave mark where the note lies within a fifth of
        // the note written before it, in this measure or before the bar line
        // (the step and octave carried in the state).
        int octave = lastOctave;
        if (!explicitOctave) {
            int from = lastStep;
            // Interval notes have moved lastStep and lastOctave meanwhile, so the written note is
            // used instead once there is one.
            if (previousNote != nullptr) {
                octave = previousNote->getOctave();
                from = previousNote->getPitch();
            }
            if (from != kNoStep) {
                const int difference = row - from;
                // Picks the nearer octave. From step 1 in octave 4, row 6 is five steps up but
                // only two down, so it goes to octave 3; from step 6, row 1 goes to octave 5. A
                // difference of 4 either way stays in the same octave.
                if (difference > 4)
                    --octave;
                else if (difference <= -5)
                    ++octave;
            }
        }
        pitch->setPitch(row);
        pitch->setOctave(octave);
        lastOctave = octave;
        previousNote = &note;
        // Must follow the setting of the pitch, since the repeated chord is moved by the distance
        // between the two written notes.
        if (column <= 7)
            repeatChord(note);
    }
    lastStep = pitch->getPitch();
}

// Gives a note whose state says the chord continues the members of the nearest earlier chord in
// the same voice, moved in steps to the new note. The voice keys compared here are those
// numberVoices writes. Without such a chord the note stays as it is.
void TrPart::repeatChord(Symbol& note)
{
    const SNoteAttrMode* noteState = note.getNoteState();
    if (noteState == nullptr || (noteState->m_state_bits & SNoteAttrMode::ChordContinues) == 0)
        return;
    if (const auto* self = dynamic_cast<const SyNote*>(&note); self != nullptr && self->isLinkTarget())
        return;
    // The chord members of a source note: its own chord list, or the interval
    // notes of its part-measure linked to it.
    auto membersOf = [](const Symbol& source, const std::vector<Symbol*>& symbols) {
        std::vector<SyNotePitchOctave> members(source.getChordPitches().begin(), source.getChordPitches().end());
        if (!members.empty())
            return members;
        for (Symbol* s : symbols) {
            const SymbolID* linked = s != nullptr ? s->getLinkedNoteId() : nullptr;
            if (linked != nullptr && *linked == source.m_id && s->column() > 8)
                if (SyNotePitchOctave* p = s->getPitchOctave())
                    members.push_back(*p);
        }
        return members;
    };
    auto sameVoiceAs = [&](const Symbol& s) {
        return s.getVoiceKey1() == note.getVoiceKey1() && s.getVoiceKey2() == note.getVoiceKey2();
    };
    std::vector<Symbol*> current;
    for (TrLeaf* leaf : m_leaves)
        current.push_back(leaf->symbol);
    const Symbol* source = nullptr;
    std::vector<SyNotePitchOctave> members;
    // Searches backwards, passing over notes without chord members, so a single note in between
    // does not end the search.
    for (auto it = current.rbegin(); it != current.rend() && source == nullptr; ++it) {
        Symbol* s = *it;
        if (s == &note || s == nullptr || !s->isNote() || s->column() > 8 || !sameVoiceAs(*s))
            continue;
        // Only notes before this one.
        if (std::find(current.begin(), current.end(), &note) < std::find(current.begin(), current.end(), s))
            continue;
        members = membersOf(*s, current);
        if (!members.empty())
            source = s;
    }
    // Nothing in this measure, so the same part's earlier measures are tried, the latest first,
    // back to the first one.
    for (int m = part->getMeasureIndex() - 1; m >= 0 && source == nullptr; --m) {
        const ScPart* earlier = score->getPart(m, part->getPartIndex());
        if (earlier == nullptr)
            continue;
        const std::vector<Symbol*> symbols = earlier->getSymbolArray(true);
        for (auto it = symbols.rbegin(); it != symbols.rend() && source == nullptr; ++it) {
            Symbol* s = *it;
            if (!s->isNote() || s->column() > 8 || !sameVoiceAs(*s))
                continue;
            members = membersOf(*s, symbols);
            if (!members.empty())
                source = s;
        }
    }
    if (source == nullptr)
        return;
    // From a source at octave 4, step 0 (28) to a note at octave 4, step 2 (30) the shift is 2; a
    // member at octave 4, step 6 (34) becomes 36, which is octave 5, step 1.
    const int shift = diatonicIndex(note.getOctave(), note.getPitch()) - diatonicIndex(source->getOctave(), source->getPitch());
    for (const SyNotePitchOctave& member : members) {
        const int position = diatonicIndex(member.getOctave(), member.getPitch()) + shift;
        SyNotePitchOctave moved;
        moved.setPitch(((position % 7) + 7) % 7);
        // Rounds down for negative positions, where plain division rounds towards zero: -1 has to
        // be octave -1, step 6, not octave 0.
        moved.setOctave(position >= 0 ? position / 7 : -((-position + 6) / 7));
        note.addChordPitch(moved);
    }
}

// A clef sign holds for the notes after it; those before it keep the clef of the start mode. The
// last clef goes into the state.
void TrPart::propagateClef()
{
    int clef = part->getStartMode().m_clef;
    for (TrLeaf* leaf : m_leaves) {
        const int kind = leaf->wordKind();
        if (kind == eDClef)
            clef = leaf->wordColumn();
        else if (kind == eDNote)
            leaf->symbol->setClef(clef);
    }
    state.partMode.m_clef = static_cast<std::uint16_t>(clef);
}

// Works in two passes because some kinds of sign belong to the note or rest before them and others
// to the one after. The forward pass serves the first group; such a sign ahead of the first note
// or rest gets no carrier.
void TrPart::attachSignsToNotes()
{
    const Symbol* carrier = nullptr;
    for (TrLeaf* leaf : m_leaves) {
        const int kind = leaf->wordKind();
        if (isNoteOrRestKind(kind))
            carrier = leaf->symbol;
        else if (kind >= eDDot && kind <= eDBreath && carrier != nullptr)
            leaf->symbol->setCarrierId(carrier->m_id);
    }
    // Kept for the backward pass: a sign with no note or rest after it falls back on the last one
    // of the measure.
    const Symbol* lastNoteOrRest = carrier;
    carrier = nullptr;
    for (auto it = m_leaves.rbegin(); it != m_leaves.rend(); ++it) {
        TrLeaf* leaf = *it;
        const int kind = leaf->wordKind();
        if (isNoteOrRestKind(kind))
            carrier = leaf->symbol;
        else if (kind >= eDExpress && kind <= eDOctave) {
            const Symbol* target = carrier != nullptr ? carrier : lastNoteOrRest;
            if (target != nullptr)
                leaf->symbol->setCarrierId(target->m_id);
        }
    }
}

// Gives each note and rest a pair of keys: the division of the measure, counted from 1, and the
// voice within it, 0 where no sign splits the division. Returns the number of sections the signs
// make, which can exceed the number of different voices, since column 1 switches back to a voice
// used before.
int TrPart::numberVoices()
{
    int inPart = 0;
    // In a pickup measure that holds such a sign anywhere, the first section starts as voice 1 at
    // once.
    if (score->getPickupFlag() != 0 && part->getMeasureIndex() == 0) {
        for (TrLeaf* leaf : m_leaves)
            if (leaf->is(eDPartChord, 0, 2))
                inPart = 1;
    }
    int division = 1;
    int highest = inPart;
    int divisionSigns = 0;
    std::size_t sinceSign = 0;
    for (std::size_t i = 0; i < m_leaves.size(); ++i) {
        TrLeaf& leaf = *m_leaves[i];
        const int kind = leaf.wordKind();
        if (isNoteOrRestKind(kind)) {
            leaf.symbol->setVoiceKey1(division);
            leaf.symbol->setVoiceKey2(inPart);
            continue;
        }
        if (kind != eDPartChord)
            continue;
        ++divisionSigns;
        switch (leaf.wordColumn()) {
        case 0:
            inPart = 0;
            ++division;
            break;
        case 1:
            inPart = inPart == 0 ? 1 : 0;
            break;
        default:
            if (inPart == 0) {
                // The first of these signs shows that the section before it was already voice 1,
                // so its notes are renumbered from 0. With three sections split by two such signs
                // the voices become 1, 2 and 3. Starting at sinceSign leaves earlier sections
                // alone.
                for (std::size_t j = sinceSign; j < i; ++j)
                    if (isNoteOrRestKind(m_leaves[j]->wordKind()))
                        m_leaves[j]->symbol->setVoiceKey2(1);
                inPart = 2;
            } else {
                ++inPart;
            }
            break;
        }
        highest = std::max(highest, inPart);
        sinceSign = i + 1;
    }
    // Combines the last division with the highest voice number of the whole measure; if no entry
    // is found, the state keeps its voice key.
    if (SNoteAttrMode* voice = state.partMode.findAttrMode(division, highest, true))
        state.voiceKey = TrState::makeVoiceKey(voice->m_voice_key1, voice->m_voice_key2);
    return 1 + divisionSigns;
}
