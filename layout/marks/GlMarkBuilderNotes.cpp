// Notes, rests, chords, stems, beams and tuplets.

#include "layout/marks/GlMarkBuilder.h"
#include "layout/marks/GlMarkBuilderWalk.h"

#include "layout/LayoutRoomServices.h"
#include "layout/LayoutStrings.h"
#include "layout/draw/LayoutMetrics.h"
#include "layout/marks/GlMark_Attr.h"
#include "layout/marks/GlMark_Note.h"
#include "layout/marks/GlMark_Spanning.h"
#include "layout/marks/StaffGeometry.h"
#include "layout/page/GlBlock.h"

#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "model/score/SharedUtilities.h"
#include "model/state/SNoteAttrMode.h"
#include "model/symbols/SyNote.h"
#include "model/symbols/SyNotePitchOctave.h"
#include "model/symbols/Symbol.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <string_view>

namespace {

// Turns note and rest symbols into drawable marks, in stages that depend on each other. noteHead
// and restHead place the heads, choose stem directions and collect runs for beams. fullNote and
// fullRest then take each placed symbol again to handle pending signs, stems, dots and finished
// beams. buildChordGroups works on m_notes and needs those stems and dot counts, since it shifts
// colliding heads and lines up dots. The stages share m_currentNote, m_beatGroup and
// m_tupletNotes, so symbols must arrive in score order. Y grows downward, and the building methods
// return 0 on failure.
constexpr int kChordNoteType = 1;
// Tested against m_state_bits in noteHead; when it is set, the first character of the head text is
// replaced.
constexpr std::uint32_t kHeadFormBit = 0x40;

const DiWord* entryOf(int kind, int row, int column)
{
    return SymbolDictionary::instance().getEntry(kind, row, column);
}

int rounded(double value)
{
    return static_cast<int>(value + 0.5);
}

// A link target never counts as a chord, even when it has chord pitches. Symbols that are not a
// SyNote skip that test and pass on note type and count alone. A null state means no chord.
bool hasChord(const Symbol& symbol, const SNoteAttrMode* state)
{
    if (!state || state->m_note_type != kChordNoteType || symbol.getChordCount() <= 0)
        return false;
    const auto* note = dynamic_cast<const SyNote*>(&symbol);
    return !note || !note->isLinkTarget();
}

bool hasChord(const Symbol& symbol)
{
    return hasChord(symbol, symbol.getNoteState());
}

// Both parts must be defined; a known octave with an undefined step is still an unknown pitch.
bool isKnownPitch(int octave, int step)
{
    return octave != Symbol::kUndefinedOctave && step != Symbol::kUndefinedPitch;
}

} // namespace

// Resolves the clef in three steps: the symbol's own, then the one in force at the end of the
// part's measure, then the part type's. Each later step is reached only while the clef is still
// automatic, and 0 is the last resort, so the automatic value is never returned.
int GlMarkBuilder::clefOf(const Symbol& symbol) const
{
    int clef = symbol.getClef();
    if (clef == ScPartType::kAutomaticClef || clef < 0) {
        const ScPart* measurePart = partMeasure();
        clef = measurePart ? measurePart->getEndMode().m_clef : 0;
        if (clef == ScPartType::kAutomaticClef) {
            const ScPartType* type = partType();
            clef = type && type->m_clef != ScPartType::kAutomaticClef ? type->m_clef : 0;
        }
    }
    return clef;
}

// The shift is an interval that counts its starting note, so one is taken off its size: 8 moves
// the index by 7 steps, -8 by -7, and 0 leaves it alone.
int GlMarkBuilder::shiftedIndex(int shift, int octave, int step)
{
    int index = diatonicIndex(octave, step);
    if (shift > 0)
        index += shift - 1;
    else if (shift < 0)
        index += shift + 1;
    return index;
}

// Builds the head mark and, for a chord, one extra mark per chord pitch linked through m_next. The
// column picks the source of the head text: up to 7 uses the symbol's own entry, 8 repeats an
// earlier head, and 9 or more borrows from the current note. The stem must be settled before the
// chord loop, because the members copy it.
int GlMarkBuilder::noteHead(Symbol& symbol, GlSymbol& placed)
{
    const DiWord* entry = placed.getEntry();
    GlMark* made = makeOwnMark(entry, placed);
    if (!made || made->getKind() != eNote)
        return 0;
    auto& mark = static_cast<GlMark_Note&>(*made);
    const int column = symbol.column();
    const int s = metrics().staffSpace;
    // Read before m_currentNote moves on at the end, so for a new note this is still the preceding
    // one.
    GlMark_Note* current = currentNoteMark();

    // The head's glyphs, read in place; copied only when the head form changes one.
    std::string_view text;
    std::string formed;
    // The first symbol in a row with column 8 takes its head from the current note and keeps it in
    // m_headEntry, so later ones repeat the same head. A preceding rest has no note head to
    // repeat, so the note entry of the same column stands in. Any other column ends the row by
    // clearing m_headEntry.
    if (column == 8) {
        const DiWord* head = m_headEntry;
        if (!head && current && current->m_word) {
            head = current->m_word;
            if (head->kind() == eDRest)
                head = entryOf(eDNote, 0, head->column());
        }
        m_headEntry = head;
        if (head)
            text = head->text;
    } else if (column <= 7) {
        if (entry)
            text = entry->text;
        m_headEntry = nullptr;
    } else {
        // Only the first character is taken, as a view into the current note's own string. The
        // stem kind is copied too, so the added head follows the stem of the note it joins.
        if (current && current->headString() && !current->headString()->getText().empty())
            text = std::string_view(current->headString()->getText()).substr(0, 1);
        m_headEntry = nullptr;
        if (current)
            mark.m_stemKind = current->m_stemKind;
    }
    // Read once for the head form, the octave shift and the chord.
    const SNoteAttrMode* state = symbol.getNoteState();
    const int shift = state ? state->m_octave_sign : 0;
    if (state && (state->m_state_bits & kHeadFormBit) && !symbol.hasLinkedNote() && !text.empty()) {
        const DiWord* form = entryOf(19, 0, 0);
        // Columns from 2 upward share the third character: column 0 reads index 0, column 1 index
        // 1, column 4 index 2. The size check below keeps a short form text from being read past
        // its end.
        const auto at = static_cast<std::size_t>(std::min(column, 2));
        if (form && form->text.size() > at) {
            // The view is pointed at formed, which is declared outside this block so that it
            // outlives the chord loop below, where text is still read.
            formed = text;
            formed[0] = form->text[at];
            text = formed;
        }
    }

    const int start = rounded(symbol.getStartStep());
    const double duration = symbol.getDuration();
    try {
        auto head = std::make_unique<GlM_String>(text);
        if (entry && entry->isNoteRow7()) {
            const int key1 = symbol.getVoiceKey1();
            // Row 7 heads have no pitch, so the voice key sets the height. With s = 10 and key 1
            // the head goes to 0 when voiceOrder() is not zero and to 50 when it is; key 2 gives
            // 20 and 30. These heads do not go through stemRules.
            head->setPos(xOfStep(start), voiceOrder() != 0 ? s * (2 * key1 - 2) : s * (7 - 2 * key1));
            mark.addElem(std::move(head));
        } else {
            const int clef = clefOf(symbol);
            const int octave = symbol.getOctave();
            const int step = symbol.getPitch();
            head->setPos(xOfStep(start), yOfPitch(shiftedIndex(shift, octave, step), clef));
            mark.addElem(std::move(head));
            mark.m_pitchKnown = isKnownPitch(octave, step);
            // Must follow addElem, because stemRules reads the height of the head. Columns from 9
            // upward already copied their stem from the current note.
            if (column < 9)
                stemRules(symbol, mark, duration);
        }
        if (hasChord(symbol, state)) {
            GlMark_Note* previous = &mark;
            const int clef = clefOf(symbol);
            const bool grace = symbol.isGraceNote();
            for (const SyNotePitchOctave& pitch : symbol.getChordPitches()) {
                auto member = makePooledMark<GlMark_Note>();
                member->m_stemKind = mark.m_stemKind;
                // Every chord member points at the same placed symbol as the main mark, so the
                // whole chain belongs to one symbol.
                member->m_symbol = &placed;
                member->m_word = entryOf(eDNote, pitch.getPitch(), column);
                if (!member->m_word)
                    member->m_word = entry;
                member->m_duration = rounded(duration);
                member->m_startStep = start;
                auto memberHead = std::make_unique<GlM_String>(text, grace ? GlMark_Note::kSmallMusicFontKind : GlM_String::kMusicFontKind);
                memberHead->setPos(xOfStep(start), yOfPitch(shiftedIndex(shift, pitch.getOctave(), pitch.getPitch()), clef));
                member->addElem(std::move(memberHead));
                member->m_pitchKnown = isKnownPitch(pitch.getOctave(), pitch.getPitch());
                // The chain owns its members: each mark holds the next through m_next, which keeps
                // the raw previous pointer valid after member goes out of scope.
                previous->m_next = member;
                previous = member.get();
            }
        }
    } catch (const std::bad_alloc&) {
        layout_strings::showMemoryLack();
        return 0;
    }
    mark.m_duration = rounded(duration);
    mark.m_startStep = start;
    mark.m_tupletNumber = symbol.getTupletNumber();
    mark.computeBounds();
    // Columns from 9 upward leave the current note in place, so several added heads in a row all
    // refer to the same base note. The inequality keeps a repeated call for one symbol from
    // overwriting m_previousNote with itself.
    if (column <= 8 && m_currentNote != &placed) {
        m_previousNote = m_currentNote;
        m_currentNote = &placed;
    }
    return 1;
}

// Places the rest and then applies the same stem, beam and tuplet steps as a note would need;
// passing a rest through stemRules also breaks an open beam run.
int GlMarkBuilder::restHead(Symbol& symbol, GlSymbol& placed)
{
    const DiWord* entry = placed.getEntry();
    GlMark* made = makeOwnMark(entry, placed);
    if (!made || made->getKind() != eNote)
        return 0;
    auto& mark = static_cast<GlMark_Note&>(*made);
    const int s = metrics().staffSpace;
    int shift = 0;
    // With several voices or a divided part, the rest moves to the side where stemRules sends the
    // stems of the same voice keys, leaving the middle of the staff to the other voice.
    if (m_voiceCount != 0 || m_partDivision != 0) {
        const int k1 = symbol.getVoiceKey1();
        const int k2 = symbol.getVoiceKey2();
        const bool lowerFirst = voiceOrder() == 0;
        if (m_voiceCount >= 2 || k2 != 0) {
            const bool c = m_voiceCount < 2 ? k2 == 1 : (k1 == 1 ? (k2 == 0 || k2 == 1) : k2 == 1);
            shift = c ? (lowerFirst ? -1 : 1) : (lowerFirst ? 1 : -1);
        }
    }
    try {
        auto head = std::make_unique<GlM_String>(entry ? entry->text : std::string());
        // Column 0 starts one staff space down and the others two, then the shift moves the rest
        // four spaces. With s = 10, column 2 and shift -1 the result is 20 + 40 = 60, lower on the
        // page; shift 1 gives -20.
        head->setPos(xOfStep(rounded(symbol.getStartStep())), (symbol.column() == 0 ? s : 2 * s) - shift * 4 * s);
        mark.addElem(std::move(head));
    } catch (const std::bad_alloc&) {
        layout_strings::showMemoryLack();
        return 0;
    }
    const double duration = symbol.getDuration();
    stemRules(symbol, mark, duration);
    mark.m_duration = rounded(duration);
    mark.m_startStep = rounded(symbol.getStartStep());
    mark.computeBounds();
    if (m_currentNote != &placed) {
        m_previousNote = m_currentNote;
        m_currentNote = &placed;
    }
    return tupletBookkeeping(symbol, placed);
}

// The text gets no position here and m_currentNote is left unchanged, so the mark does not become
// the base for later heads.
int GlMarkBuilder::pairText(Symbol& /*symbol*/, GlSymbol& placed)
{
    const DiWord* entry = placed.getEntry();
    GlMark* made = makeOwnMark(entry, placed);
    if (!made)
        return 0;
    try {
        made->addElem(std::make_unique<GlM_String>(entry ? entry->text : std::string()));
    } catch (const std::bad_alloc&) {
        layout_strings::showMemoryLack();
        return 0;
    }
    return 1;
}

// Picks the stem direction from the voice keys when they decide it, and from the head's height
// only for a note alone in its voice. The ByDivision kinds mark directions that closeBeatGroup
// keeps when they agree with the beam.
void GlMarkBuilder::stemRules(Symbol& symbol, GlMark_Note& mark, double duration)
{
    const int s = metrics().staffSpace;
    const bool note = symbol.kind() == eDNote;
    if (note && symbol.isGraceNote()) {
        mark.m_stemKind = GlMark_Note::kStemUpByDivision;
        // Returning before beatGroupRule means a grace note neither joins an open beam run nor
        // breaks it.
        return;
    }
    // A voice order other than zero swaps the two directions, so the tests below can be written
    // once for both orders.
    const int down = voiceOrder() == 0 ? GlMark_Note::kStemDownByDivision : GlMark_Note::kStemUpByDivision;
    const int up = voiceOrder() == 0 ? GlMark_Note::kStemUpByDivision : GlMark_Note::kStemDownByDivision;
    const int k1 = symbol.getVoiceKey1();
    const int k2 = symbol.getVoiceKey2();
    if (m_voiceCount < 2) {
        if (k2 != 0) {
            mark.m_stemKind = k2 == 1 ? down : up;
        } else if (note) {
            // Inside an open tuplet the notes follow the first one, whatever their own height. The
            // first note itself has nobody to follow and is placed by height.
            GlMark_Note* first = (m_runFlags & kInTuplet) && !m_tupletNotes.empty() ? noteMarkOf(m_tupletNotes.front()) : nullptr;
            if (first && first != &mark)
                mark.m_stemKind = first->m_stemKind;
            else
                mark.m_stemKind = mark.headY() <= 2 * s + s / 5 ? GlMark_Note::kStemDown : GlMark_Note::kStemUp;
        }
    } else if (k1 != 1) {
        mark.m_stemKind = k2 == 1 ? down : up;
    } else {
        mark.m_stemKind = k2 != 0 && k2 != 1 ? up : down;
    }
    beatGroupRule(symbol, mark, duration);
}

// Tells how many equal notes a beam starting at this symbol should hold: 2, 3, 4, or 0 when none
// may start here. Only the starting position, the duration and the metre count; neighbouring notes
// are checked by beatGroupRule.
int GlMarkBuilder::beamUnit(const Symbol& symbol) const
{
    const ScPart* measurePart = partMeasure();
    if (!measurePart)
        return 0;
    const int n = measurePart->getEndMode().m_beats;
    const int d = measurePart->getEndMode().m_beat_type;
    if (n <= 0 || d <= 0)
        return 0;
    const double duration = symbol.getDuration();
    const double start = symbol.getStartStep();
    if (duration <= 0)
        return 0;
    // Groups of three apply when the beat count divides by three and the note lasts exactly one
    // beat unit. If that unit is 240, the group spans 720: a start at 720 gives 3, while 240 gives
    // 0.
    if (n % 3 == 0 && rounded(duration) == noteTypeToSteps(d)) {
        const int group = rounded(3 * duration);
        return group > 0 && rounded(start) % group == 0 ? 3 : 0;
    }
    // The start is counted in note lengths. For duration 240, a start of 960 gives q = 4 and a
    // group of four, 480 gives 2 and a pair, and 240 gives 1 and no beam. A start off this grid
    // gives 0; the 0.01 absorbs a small excess.
    const double q = start / duration;
    if (q < 0 || q - std::floor(q) > 0.01)
        return 0;
    const int whole = static_cast<int>(q);
    if (whole % 4 == 0)
        return 4;
    return whole % 2 != 0 ? 0 : 2;
}

// Extends or restarts the run of notes to be beamed together. A run holds notes of one rounded
// duration and the same voice keys, and its size is fixed by beamUnit when its first note enters.
void GlMarkBuilder::beatGroupRule(Symbol& symbol, GlMark_Note& mark, double duration)
{
    // A rest, dotted note, tuplet note or a duration of 480 and more ends the run. Members already
    // closed keep the beam numbers they were given, since only the collecting array is emptied.
    const bool qualifies = symbol.kind() == eDNote && symbol.column() < 9 && duration < 480
                        && symbol.getDotCount() == 0 && symbol.getTupletNumber() == 0;
    if (!qualifies) {
        m_beatGroup.fill(nullptr);
        m_beatGroupLength = 0;
        return;
    }
    if (m_beatGroupLength > 0) {
        const GlSymbol* first = m_beatGroup[0];
        const Symbol* firstSymbol = first ? first->findSymbol() : nullptr;
        const GlMark_Note* firstMark = noteMarkOf(m_beatGroup[0]);
        // A run that has reached its unit is complete, so the next note starts a new one even if
        // everything else matches.
        const bool continues = firstMark && firstSymbol && firstMark->m_duration == rounded(duration)
                            && firstSymbol->getVoiceKey1() == symbol.getVoiceKey1()
                            && firstSymbol->getVoiceKey2() == symbol.getVoiceKey2()
                            && m_beatGroupLength != m_beatGroupUnit;
        if (!continues) {
            m_beatGroup.fill(nullptr);
            m_beatGroupLength = 0;
        }
    }
    if (m_beatGroupLength == 0) {
        m_beatGroupUnit = beamUnit(symbol);
        if (m_beatGroupUnit == 0)
            return;
    }
    if (m_beatGroupLength >= static_cast<int>(m_beatGroup.size()))
        return;
    m_beatGroup[static_cast<std::size_t>(m_beatGroupLength++)] = mark.m_symbol;
    // The mark is not yet linked when the head is still being made.
    if (m_beatGroupLength == m_beatGroupUnit || (m_beatGroupLength == 2 && m_beatGroupUnit == 4))
        closeBeatGroup();
}

// Gives the collected members a common stem direction and writes the index, count and back link
// that finishBeam later follows.
void GlMarkBuilder::closeBeatGroup()
{
    const int n = m_beatGroupLength;
    int up = 0;
    for (int i = 0; i < n; ++i)
        if (const GlMark_Note* member = noteMarkOf(m_beatGroup[static_cast<std::size_t>(i)]))
            up += member->m_stemKind == GlMark_Note::kStemUp || member->m_stemKind == GlMark_Note::kStemUpByDivision;
    // A tie goes up. For a pair with one stem up, 2 * 1 < 2 is false and both go up; for three
    // notes with one up, 2 < 3 sends all down.
    const bool down = 2 * up < n;
    GlMark_Note* previous = nullptr;
    for (int i = 0; i < n; ++i) {
        GlMark_Note* member = noteMarkOf(m_beatGroup[static_cast<std::size_t>(i)]);
        if (!member)
            continue;
        // A ByDivision stem already pointing the chosen way keeps its kind; every other member
        // takes the ByBeam kind of that direction.
        if (down && member->m_stemKind != GlMark_Note::kStemDownByDivision)
            member->m_stemKind = GlMark_Note::kStemDownByBeam;
        else if (!down && member->m_stemKind != GlMark_Note::kStemUpByDivision)
            member->m_stemKind = GlMark_Note::kStemUpByBeam;
        member->m_beamIndex = i + 1;
        member->m_beamCount = n;
        member->m_beam_prev_note = previous;
        // The last member is skipped because noteHead is still building it and computes its bounds
        // after the chord loop.
        if (i + 1 < n)
            member->computeBounds();
        previous = member;
    }
}

// Collects the notes of a tuplet by their 1-based index and hands them to the bracket mark when
// the last one arrives. Symbols outside a tuplet return 1 at once. The first index opens the
// collection, with an empty slot for each expected note.
int GlMarkBuilder::tupletBookkeeping(Symbol& symbol, GlSymbol& placed)
{
    const int n = symbol.getTupletTotal();
    const int k = symbol.getTupletIndex();
    if (n <= 0 || k <= 0)
        return 1;
    if (k == 1) {
        m_tupletNotes.assign(static_cast<std::size_t>(n), nullptr);
        m_hasTupletNotes = true;
        m_runFlags |= kInTuplet;
    }
    // Without an opening first note there is nothing to collect into, which is not treated as a
    // failure.
    if (!m_hasTupletNotes)
        return 1;
    // An index beyond the size set by the first note would write outside the vector, so it fails
    // instead.
    if (k > static_cast<int>(m_tupletNotes.size()))
        return 0;
    m_tupletNotes[static_cast<std::size_t>(k - 1)] = &placed;
    if (k != n)
        return 1;
    // A bracket still waiting among the pending marks is used first; otherwise the nearest earlier
    // tuplet symbol with a mark supplies one.
    std::shared_ptr<GlMark> mark = takePending(eDTriplet);
    if (!mark) {
        GlSymbol* earlier = nullptr;
        walkBack(placed, [&](GlSymbol& other) {
            if (other.getKind() == eDTriplet && other.getMark()) {
                earlier = &other;
                return true;
            }
            return false;
        });
        if (!earlier)
            return 1;
        const DiWord* entry = earlier->getEntry();
        // An odd row gets a new mark of its own, chained to the earlier one and added to the bar.
        // An even row reuses the earlier mark itself.
        if (entry && entry->row() % 2 != 0) {
            mark = makeMark(entry, nullptr);
            if (!mark)
                return 0;
            // makeMark was given no symbol, so the owner is set by hand.
            mark->m_symbol = earlier;
            if (auto* chain = dynamic_cast<GlMark_Attr*>(earlier->getMark()))
                chain->appendAttr(std::static_pointer_cast<GlMark_Attr>(mark));
            attachToBar(mark);
        } else {
            mark = earlier->markPtr();
        }
    }
    // The kind must be checked before the static_cast below, since a reused mark comes from
    // outside this method.
    if (!mark || mark->getKind() != eTriplet)
        return 1;
    auto& triplet = static_cast<GlMark_Triplet&>(*mark);
    triplet.m_note = currentNoteMark();
    // A note of the group without a mark leaves the bracket out; the notes stay.
    triplet.setNotes(m_tupletNotes, n, symbol.getTupletNumber());
    // Clearing the flag with the notes also stops stemRules from tying later stems to this
    // tuplet's first note.
    m_tupletNotes.clear();
    m_hasTupletNotes = false;
    m_runFlags &= ~kInTuplet;
    return 1;
}

// ---- pass B ----

int GlMarkBuilder::makeDots(Symbol& symbol, GlMark_Note& note)
{
    const int n = symbol.getDotCount();
    if (n <= 0 || !note.headString())
        return 1;
    const int s = metrics().staffSpace;
    const DiWord* dot = entryOf(eDDot, 0, 0);
    if (!dot)
        return 1;
    int x = note.m_right - s / 2;
    // A head on a line gets its dot half a space higher, so the dot falls between lines: with s =
    // 10, headY 20 gives -5 and 25 gives 0. The value leaves out headY itself.
    int y = note.headY() % s == 0 ? -s / 2 : 0;
    if (note.m_word && note.m_word->kind() == eDRest && note.m_word->column() >= 5 && note.m_word->column() <= 7) {
        x = note.m_right;
        y -= s;
    }
    for (int i = 1; i <= n; ++i) {
        std::shared_ptr<GlMark> mark = makeMark(dot, nullptr);
        if (!mark)
            return 0;
        try {
            auto text = std::make_unique<GlM_String>(dot->text);
            text->setPos(x + s * i, y);
            mark->addElem(std::move(text));
        } catch (const std::bad_alloc&) {
            layout_strings::showMemoryLack();
            return 0;
        }
        static_cast<GlMark_Attr&>(*mark).m_note = &note;
        m_pending.push_back(std::move(mark));
    }
    // layoutChordGroup relies on this count to know how many dot marks it must find, so it is set
    // only when all were made.
    note.m_dotCount = n;
    return 1;
}

// Passes the finished note or rest to the converter hooks, and does nothing when either the
// converter or the hooks are absent. Row 7 notes are passed on only for columns 10 and 12.
void GlMarkBuilder::reportNote(Symbol& symbol, GlSymbol& placed)
{
    Score* s = score();
    ScoreConverter* converter = s ? s->getConverter() : nullptr;
    LayoutConverter* hooks = layout_services::converter().get();
    if (!converter || !hooks)
        return;
    if (symbol.kind() == eDRest) {
        hooks->setRestNotation(*converter, symbol, placed);
        return;
    }
    if (symbol.row() == 7 && symbol.column() != 10 && symbol.column() != 12)
        return;
    const ScPartType* type = partType();
    int value = 0;
    if (type) {
        const SoundSetting& tenth = type->m_sound[ScPartType::Transpose];
        // A position of -1 counts as no transposition, so 0 is sent, as it is when there is no
        // part type.
        value = tenth.position == -1 ? 0 : tenth.value;
    }
    hooks->setNoteNotation(*converter, symbol, placed, value);
}

// Completes a note whose head already exists. The order matters: the note becomes current before
// pending signs are processed, the stem is laid out before the beam reads its end, and the report
// comes last so that a failed step reports nothing.
int GlMarkBuilder::fullNote(Symbol& symbol, GlSymbol& placed)
{
    const NoteSigns signs(symbol);
    if (carriesArticulation(signs))
        m_afterMeasureWork = true;
    if (symbol.column() <= 8 && m_currentNote != &placed) {
        m_previousNote = m_currentNote;
        m_currentNote = &placed;
    }
    if (!processPending())
        return 0;
    GlMark_Note* mark = noteMarkOf(&placed);
    if (mark && hasChord(symbol)) {
        const auto pitches = symbol.getChordPitches();
        const SyNotePitchOctave& last = pitches.back();
        // The span runs in staff steps from the main note to the last chord pitch. An octave shift
        // would move both ends alike, so the unshifted indexes give the same difference.
        const int span = diatonicIndex(last.getOctave(), last.getPitch()) - diatonicIndex(symbol.getOctave(), symbol.getPitch());
        const int s = metrics().staffSpace;
        mark->m_chordSpan = span;
        // One step is half a staff space. With s = 10, a span of 4 raises the top by 20 and a span
        // of -4 lowers the bottom by 20. The stem is laid out afterwards, from the widened mark.
        if (span > 0)
            mark->m_top -= span * s / 2;
        else
            mark->m_bottom += -span * s / 2;
        mark->layoutStem();
    }
    if (!attachedSigns(symbol, signs))
        return 0;
    GlMark_Note* current = currentNoteMark();
    if (!current)
        return 0;
    // For columns from 9 upward the current note is the base note, so it is the base note's stem
    // that is laid out again.
    current->layoutStem();
    finishBeam(placed);
    if (mark && !makeDots(symbol, *mark))
        return 0;
    // A note without signs has none of them to place (most notes).
    if (mark && signs.any()) {
        if (!chordSigns(symbol, *mark, signs) || !noteTexts(symbol, *mark, eDStringNumber, signs)
            || !noteTexts(symbol, *mark, eDPosition, signs) || !adoptAttached(symbol, eDHand, signs))
            return 0;
    }
    if (mark && !spanningSigns(symbol, placed, signs))
        return 0;
    if (mark && signs.any()) {
        if (!adoptAttached(symbol, eDAbbrev, signs) || !adoptAttached(symbol, eDCresAbbrev, signs))
            return 0;
    }
    reportNote(symbol, placed);
    return 1;
}

// Lays a second note over the current one by copying its position, bounds and timing, then points
// the two stems in opposite directions. Both marks must already have a head.
int GlMarkBuilder::pairedNote(Symbol& symbol, GlSymbol& placed)
{
    GlMark_Note* current = currentNoteMark();
    GlMark_Note* mark = noteMarkOf(&placed);
    if (!current || !mark || !current->headString() || !mark->headString())
        return 0;
    GlM_String* head = mark->headString();
    head->setPos(current->headX(), current->headY());
    mark->m_left = current->m_left;
    mark->m_top = current->m_top;
    mark->m_right = current->m_right;
    mark->m_bottom = current->m_bottom;
    mark->m_startStep = current->m_startStep;
    mark->m_duration = current->m_duration;
    const std::string& mine = head->getText();
    const std::string& theirs = current->headString()->getText();
    // Equal heads may lie on top of each other, but different ones would be unreadable, so the
    // second moves right by one head width and its right bound moves with it.
    if (!mine.empty() && !theirs.empty() && mine[0] != theirs[0]) {
        head->moveX(noteHeadWidth());
        mark->m_right += noteHeadWidth();
    }
    // A free or beamed stem on the current note keeps its direction but becomes a ByDivision kind,
    // and the paired note gets the opposite one.
    switch (current->m_stemKind) {
    case GlMark_Note::kStemUp:
    case GlMark_Note::kStemUpByBeam:
        current->m_stemKind = GlMark_Note::kStemUpByDivision;
        mark->m_stemKind = GlMark_Note::kStemDownByDivision;
        break;
    case GlMark_Note::kStemDown:
    case GlMark_Note::kStemDownByBeam:
        current->m_stemKind = GlMark_Note::kStemDownByDivision;
        mark->m_stemKind = GlMark_Note::kStemUpByDivision;
        break;
    case GlMark_Note::kStemUpByDivision:
        current->m_stemKind = GlMark_Note::kStemDownByDivision;
        break;
    default:
        mark->m_stemKind = GlMark_Note::kStemUpByDivision;
        break;
    }
    mark->layoutStem();
    if (!makeDots(symbol, *mark))
        return 0;
    return chordSigns(symbol, *mark, NoteSigns(symbol));
}

// Follows the order of fullNote without the stem, beam and chord steps. A rest becomes the current
// note whatever its column.
int GlMarkBuilder::fullRest(Symbol& symbol, GlSymbol& placed)
{
    if (m_currentNote != &placed) {
        m_previousNote = m_currentNote;
        m_currentNote = &placed;
    }
    const NoteSigns signs(symbol);
    if (!processPending() || !attachedSigns(symbol, signs))
        return 0;
    GlMark_Note* mark = noteMarkOf(&placed);
    if (!mark)
        return 0;
    if (!makeDots(symbol, *mark))
        return 0;
    // In these cases restHead may have moved the rest off its usual place, so columns 0 and 1 get
    // a short line of their own. With s = 10 it reaches 12 to each side of the head.
    if ((m_voiceCount != 0 || m_partDivision != 0) && symbol.column() <= 1 && mark->headString()) {
        const int h = static_cast<int>(1.2 * metrics().staffSpace);
        try {
            mark->addElem(std::make_unique<GlM_Line>(mark->headX() - h, mark->headY(), mark->headX() + h, mark->headY()));
        } catch (const std::bad_alloc&) {
            layout_strings::showMemoryLack();
            return 0;
        }
    }
    if ((signs.endsSpan() && !hairpin(symbol, placed)) || !adoptAttached(symbol, eDAbbrev, signs)
        || !adoptAttached(symbol, eDCresAbbrev, signs) || !adoptAttached(symbol, eDHand, signs)
        || !noteTexts(symbol, *mark, eDPosition, signs))
        return 0;
    reportNote(symbol, placed);
    return 1;
}

// Acts only on the last member of a beam, when the stems of the earlier members have been laid
// out; for any other note it returns 1 unchanged.
int GlMarkBuilder::finishBeam(GlSymbol& placed)
{
    GlMark_Note* last = noteMarkOf(&placed);
    if (!last || last->m_beamIndex <= 0 || last->m_beamIndex != last->m_beamCount || !last->m_beam_prev_note)
        return 1;
    std::vector<GlMark_Note*> members;
    // Walks the back links and inserts at the front, so members end up in playing order. The limit
    // of 64 bounds the walk.
    for (GlMark_Note* member = last; member && members.size() < 64; member = member->m_beam_prev_note)
        members.insert(members.begin(), member);
    GlMark_Note* first = members.front();
    // A pair keeps its own two stem ends, so its beam may slope. The first note stores the far end
    // of the beam.
    if (members.size() == 2) {
        first->m_lastStemX = last->headX();
        first->m_lastStemEndY = last->m_stemEndY;
    } else {
        // Down stem kinds are odd numbers, and this test depends on that. Longer beams are level
        // at the farthest stem end: ends at 5, 0 and 8 give 0 for stems up and 8 for stems down.
        const bool down = first->m_stemKind % 2 != 0;
        int common = first->m_stemEndY;
        for (const GlMark_Note* member : members)
            common = down ? std::max(common, member->m_stemEndY) : std::min(common, member->m_stemEndY);
        for (GlMark_Note* member : members) {
            member->m_stemEndY = common;
            member->extendBounds(common);
        }
        first->m_lastStemX = last->headX();
        first->m_lastStemEndY = common;
    }
    Score* s = score();
    ScoreConverter* converter = s ? s->getConverter() : nullptr;
    LayoutConverter* hooks = layout_services::converter().get();
    if (converter && hooks) {
        const int n = static_cast<int>(members.size());
        for (int j = 1; j <= n - 1; ++j)
            if (GlSymbol* memberSymbol = members[static_cast<std::size_t>(j - 1)]->m_symbol)
                hooks->setBeamNotation(*converter, *memberSymbol, j, n, first->m_stemKind);
        if (first->m_symbol)
            hooks->endBeamGroup(*converter, *first->m_symbol);
    }
    return 1;
}

// Splits m_notes into heads that share a stem. A mark with an m_next chain is a group by itself;
// otherwise a column below 9, or anything that is not a note, opens a group and notes from column
// 9 upward join it. Columns 3, 9, 9, 4 give one group of three and one of a single note.
int GlMarkBuilder::buildChordGroups()
{
    std::vector<GlMark_Note*>& group = m_chordGroup;
    group.clear();
    for (GlMark_Note* note : m_notes) {
        const int column = note->m_word ? note->m_word->column() : 0;
        const bool isNote = note->m_word && note->m_word->kind() == eDNote;
        if (note->m_next) {
            if (!group.empty())
                layoutChordGroup(group);
            group.clear();
            for (GlMark_Note* member = note; member; member = member->m_next.get())
                group.push_back(member);
            layoutChordGroup(group);
            group.clear();
        } else if (!isNote || column < 9) {
            if (!group.empty())
                layoutChordGroup(group);
            group.assign(1, note);
        } else {
            group.push_back(note);
        }
    }
    if (!group.empty())
        layoutChordGroup(group);
    return 1;
}

// Gives a group one stem direction, moves heads that would overlap, then places dots and a
// tremolo. A single note needs none of this and returns at once.
int GlMarkBuilder::layoutChordGroup(const std::vector<GlMark_Note*>& group)
{
    if (group.size() < 2)
        return 1;
    GlMark_Note* first = group.front();
    const int t = first->m_stemKind;
    bool up = true;
    // A free stem of the first note is imposed on the whole group. Members with a tuplet number
    // take the kind but are not laid out again here.
    if (t == GlMark_Note::kStemUp || t == GlMark_Note::kStemDown) {
        for (GlMark_Note* member : group) {
            member->m_stemKind = t;
            if (member->m_tupletNumber == 0)
                member->layoutStem();
        }
        up = t == GlMark_Note::kStemUp;
    } else {
        up = t == GlMark_Note::kStemUpByDivision || t == GlMark_Note::kStemUpByBeam;
    }
    const int dots = first->m_dotCount;
    std::vector<std::shared_ptr<GlMark>> dotMarks;
    if (dots > 0 && !collectGroupDots(group, dots, dotMarks))
        return 0;
    const int w = voiceOrder();
    // Chooses the end from which heads are compared. This matters because the first head visited
    // never moves, and its neighbour is the one that gives way.
    const bool fromEnd = (w == 1 && up) || (w == 0 && !up) || (w != 0 && w != 1);
    const int s = metrics().staffSpace;
    const int h = noteHeadWidth();
    const int count = static_cast<int>(group.size());
    GlMark_Note* previous = nullptr;
    bool previousMoved = false;
    for (int k = 0; k < count; ++k) {
        GlMark_Note* member = group[static_cast<std::size_t>(fromEnd ? count - 1 - k : k)];
        if (!member->headString())
            continue;
        bool moved = false;
        // Heads half a space apart are neighbouring steps and would overlap. Only every second one
        // moves: with s = 10 and heads at 20, 15 and 10, the one at 15 shifts and the one at 10
        // stays, being clear of the shifted head.
        if (previous && !previousMoved && std::abs(member->headY() - previous->headY()) == s / 2) {
            for (GlM_Elem* elem = member->firstElem(); elem; elem = elem->next())
                elem->moveX(up ? h : -h);
            // The direction is recorded so that placeGroupDots can leave room for heads moved to
            // the right.
            member->m_stemShift = up ? 1 : -1;
            moved = true;
        }
        previous = member;
        previousMoved = moved;
    }
    // Dots come after the moves, because their distance is worked out from the final head
    // positions.
    if (dots > 0)
        placeGroupDots(group, dotMarks);
    // A tremolo on a member of the group moves to the note that carries the stem end.
    if (auto* tremolo = dynamic_cast<GlMark_Attr*>(m_tremoloChain);
        tremolo && std::find(group.begin(), group.end(), tremolo->m_note) != group.end()) {
        const bool firstUp = first->isStemUp();
        GlMark_Note* stemEnd = (firstUp && w != 0) || (!firstUp && w != 1) ? first : group.back();
        return tremoloStrokes(*tremolo, *stemEnd);
    }
    return 1;
}

// Finds the dot marks made for the first note of the group and succeeds only when all expected
// ones are there. The caller ensures at least two members, which the access to group[1] needs.
int GlMarkBuilder::collectGroupDots(const std::vector<GlMark_Note*>& group, int dots,
                                    std::vector<std::shared_ptr<GlMark>>& found)
{
    GlSymbol* first = group.front()->m_symbol;
    GlLine* line = first ? first->getLine() : nullptr;
    if (!line)
        return 0;
    const auto take = [&](GlSymbol& other) {
        if (other.getKind() == eDDot && other.getMark() && static_cast<int>(found.size()) < dots)
            found.push_back(other.markPtr());
    };
    if (group.front()->m_next.get() == group[1]) {
        // A chord: its dots follow it on its line.
        int index = 0;
        while (index < line->getSymbolCount() && line->getSymbol(index) != first)
            ++index;
        for (int i = index + 1; i < line->getSymbolCount() && line->getSymbol(i)->getKind() == eDDot; ++i)
            take(*line->getSymbol(i));
    } else if (GlSymbol* second = group[1]->m_symbol) {
        // Separate notes have their dots between the first and second symbol, so the search runs
        // back from the second and stops at the first.
        walkBack(*second, [&](GlSymbol& other) {
            if (&other == first)
                return true;
            take(other);
            return static_cast<int>(found.size()) >= dots;
        });
    }
    return static_cast<int>(found.size()) >= dots ? 1 : 0;
}

// Lines up the dots of all members in the same columns. The first member keeps the original marks,
// and every other member with a head gets copies.
void GlMarkBuilder::placeGroupDots(const std::vector<GlMark_Note*>& group, const std::vector<std::shared_ptr<GlMark>>& dotMarks)
{
    const int s = metrics().staffSpace;
    const int h = noteHeadWidth();
    GlMark_Note* first = group.front();
    const bool movedRight = std::any_of(group.begin(), group.end(), [](const GlMark_Note* m) { return m->m_stemShift == 1; });
    for (GlMark_Note* member : group) {
        if (!member->headString())
            continue;
        // The offset is measured from each member's own head, so head shifts are balanced out.
        // With s = 10, h = 12 and one head moved right, the first note's dot lies at 10 + 24 = 34;
        // the moved head uses 22, which added to its shift of 12 is again 34.
        int base = movedRight ? 2 * h : h;
        if (member->headX() < first->headX())
            base += h;
        else if (member->headX() > first->headX())
            base -= h;
        const int y = member->headY() % s == 0 ? -s / 2 : 0;
        for (std::size_t j = 0; j < dotMarks.size(); ++j) {
            const int x = s * static_cast<int>(j + 1) + base;
            GlMark& source = *dotMarks[j];
            if (member == first) {
                if (GlM_Elem* dot = source.firstElem())
                    dot->point(0) = {x, y};
                continue;
            }
            std::shared_ptr<GlMark> copy = makeMark(source.m_word, nullptr);
            auto* copied = dynamic_cast<GlMark_Attr*>(copy.get());
            auto* chain = dynamic_cast<GlMark_Attr*>(&source);
            if (!copied || !chain)
                return;
            try {
                auto text = std::make_unique<GlM_String>(source.m_word ? source.m_word->text : std::string());
                text->setPos(x, y);
                copy->addElem(std::move(text));
            } catch (const std::bad_alloc&) {
                layout_strings::showMemoryLack();
                return;
            }
            copy->m_symbol = source.m_symbol;
            copied->m_note = member;
            // The copy is chained to the original dot and, when there is a bar, added to the same
            // bar, so that it is held with its source.
            chain->appendAttr(std::static_pointer_cast<GlMark_Attr>(copy));
            if (GlBar* bar = source.getBar()) {
                copy->setBar(bar);
                bar->addMark(copy);
            }
        }
    }
}
