// What continues across bar lines: the voices whose doubled signs run on are
// matched to the voices of the new measure before its tree is built, and once
// the note values are known the starts and ends of ties, glissandi, slurs,
// phrase slurs and hairpins are paired and the octave shift carried on.

#include "translate/engine/TrPart.h"

#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/score/Score.h"
#include "model/score/SharedUtilities.h"
#include "model/symbols/Symbol.h"
#include "platform/msgbox/MsgBox.h"
#include "translate/engine/TrPartTexts.h"
#include "translate/tree/TrBits.h"
#include "translate/tree/TrLeaf.h"

#include <algorithm>
#include <optional>

namespace {

// The flags for continuing signs are spread over two state words, so there is one mask for each.
// This one belongs to m_state_bits; tested against m_state_bits2 it would pick out unrelated
// flags.
constexpr std::uint32_t kContinueBits = SNoteAttrMode::GraceNoteContinues | SNoteAttrMode::StaccatoContinues
                                      | SNoteAttrMode::AccentContinues | SNoteAttrMode::TenutoContinues
                                      | SNoteAttrMode::TupletContinues | SNoteAttrMode::DivisionContinues
                                      | SNoteAttrMode::ChordContinues;
constexpr std::uint32_t kContinueBits2 = SNoteAttrMode::StringContinues | SNoteAttrMode::PositionContinues
                                       | SNoteAttrMode::BowContinues | SNoteAttrMode::ArtificialHarmonicsContinues
                                       | SNoteAttrMode::NaturalHarmonicsContinues;

// One bit from either mask is enough, so a voice counts as continuing even when a single sign runs
// on.
bool continuesSigns(const SNoteAttrMode& mode)
{
    return (mode.m_state_bits & kContinueBits) != 0 || (mode.m_state_bits2 & kContinueBits2) != 0;
}

bool isInPart(const SNoteAttrMode& mode)
{
    return (mode.m_state_bits & SNoteAttrMode::InPartDivision) != 0;
}

// One voice of a measure. division counts up from 1 at each part-chord sign of column 0, and
// inPart numbers the voices inside a division from 1, with 0 for a voice that is not split
// further.
struct VoiceRecord {
    int division = 1;
    int inPart = 0;
    int inPartFlag = 0;
    int second = 0;
    // Packs the record into one word: second in bit 0, inPartFlag in bits 1 to 3, inPart in bits 4
    // to 15 and division from bit 16 up. Division 2, inPart 1 with both flags set gives 0x20013.
    // An inPart of 4096 or more would run into the division.
    std::uint32_t packed() const
    {
        return ((static_cast<std::uint32_t>(division) << 12 | static_cast<std::uint32_t>(inPart)) << 3
                | static_cast<std::uint32_t>(inPartFlag))
                   * 2
             | static_cast<std::uint32_t>(second);
    }
};

// The voice table of one part-measure has this many places.
constexpr std::size_t kVoicePlaces = 20;

// The inner numbers 0 and 1 count as the same voice, so a note of an unsplit voice still matches
// the first in-part voice: (1, 0) matches (1, 1), but neither matches (1, 2).
bool sameVoiceKeys(const Symbol& a, const Symbol& b)
{
    return a.getVoiceKey1() == b.getVoiceKey1()
        && (a.getVoiceKey2() == b.getVoiceKey2() || (a.getVoiceKey2() <= 1 && b.getVoiceKey2() <= 1));
}

// Numbers pitches by staff degree, seven to the octave, so octave 4 with pitch 2 gives 30.
// Accidentals are not part of the number, so the tie check does not tell apart notes that differ
// only in them.
int pitchIndex(const Symbol& note)
{
    return note.getOctave() * 7 + note.getPitch();
}

} // namespace

// Looks in the part-measure at hand before the whole score, because open records name notes of
// this measure and of earlier ones alike. The result can be null, and the callers here test for
// it.
Symbol* TrPart::findScoreSymbol(const SymbolID& id) const
{
    if (Symbol* own = part->findSymbol(id))
        return own;
    return score->findSymbol(id);
}

// A negative measure number does not count as earlier; an id that has one gives false.
bool TrPart::isInEarlierMeasure(const SymbolID& id) const
{
    const int measure = id.getMeasureNo();
    return measure >= 0 && measure < part->getMeasureIndex();
}

bool TrPart::hasWrittenTie(const TrLeaf& leaf)
{
    return (leaf.state.diMode().pendingSigns & pending_bits::kTie) != 0;
}

// Falls back to the dictionary entry at row 0, column 0 when the note has no tie sign attached, so
// a tie known only from the pending bits still gets a word. The tie check tests the result for
// null.
const DiWord* TrPart::writtenTie(const Symbol& note)
{
    // The signs of a note inside a doubled tie hold the running tie first;
    // the one written on the note comes last.
    const WordList ties = note.getAttachedSigns(eDTie);
    return ties.empty() ? SymbolDictionary::instance().getEntry(eDTie, 0, 0) : ties.back();
}

// Searches forward from a chord's written note for the first interval of that chord with a tie.
// Leaves that are not notes are stepped over; a note with a column of 8 or less, or without a
// link, ends the search because the chord is over. Null means that no interval carries a tie.
const DiWord* TrPart::writtenChordTie(std::size_t mainIndex) const
{
    for (std::size_t j = mainIndex + 1; j < m_leaves.size(); ++j) {
        const TrLeaf& next = *m_leaves[j];
        if (next.wordKind() != eDNote)
            continue;
        if (next.symbol == nullptr || next.symbol->column() <= 8 || next.symbol->getLinkedNoteId() == nullptr)
            break;
        if (hasWrittenTie(next))
            return writtenTie(*next.symbol);
    }
    return nullptr;
}

// Looks for a running tie whose code has row 1, the doubled form, started in this or the previous
// measure by another note of the same voice. Pitch is not compared, since the question is only
// whether the voice is inside a run; pitches are matched when a tie is closed.
std::optional<SymbolCode> TrPart::openDoubledTie(const Symbol& note) const
{
    const int measure = part->getMeasureIndex();
    for (const auto& record : state.partMode.m_start_symbols) {
        const ScStartSymbolInfo& start = *record;
        if (symbolCodeKind(start.m_code) != eDTie || symbolCodeRow(start.m_code) != 1 || start.m_id == note.m_id)
            continue;
        const int from = start.m_id.getMeasureNo();
        if (from != measure && from != measure - 1)
            continue;
        if (const Symbol* carrier = findScoreSymbol(start.m_id); carrier != nullptr && sameVoiceKeys(*carrier, note))
            return start.m_code;
    }
    return std::nullopt;
}

// ---- voices ----

bool TrPart::continueVoiceModes()
{
    // Works in three steps: it collects the carried in-part voices, reads the voices of this
    // measure from its part-chord signs, and maps the first onto the second. If an in-part voice
    // has running signs, carried and new in-part voices are paired by position; otherwise a single
    // mode is set up for the first voice. False means that a running sign has no voice to go on
    // in. With a negative measure index nothing is set up.
    const int measure = part->getMeasureIndex();
    if (measure < 0)
        return true;
    const ScPartMode& carried = part->getStartMode();
    int found = -1;
    std::vector<const SNoteAttrMode*> carriedInPart;
    for (int i = 0; i < carried.getAttrModeCount(); ++i) {
        const SNoteAttrMode& mode = *carried.m_attr_modes[static_cast<std::size_t>(i)];
        if (isInPart(mode)) {
            // found is a position among the in-part voices, not an index into m_attr_modes, so it
            // is taken from the size of the list before the push.
            if (found < 0 && continuesSigns(mode))
                found = static_cast<int>(carriedInPart.size());
            carriedInPart.push_back(&mode);
        }
    }

    // The measure starts with one voice, and each part-chord sign adds another, built from the one
    // before. Two signs of column 2 turn the lone (1, 0) into (1, 1), (1, 2), (1, 3); a sign of
    // column 0 after them adds (2, 0). Signs beyond the last place of the table are ignored.
    std::vector<VoiceRecord> voices(1);
    for (const TrCellMark& mark : cellMarks) {
        if (mark.mark != TrCellMark::WordStart || mark.word == nullptr || mark.word->kind() != eDPartChord)
            continue;
        if (voices.size() >= kVoicePlaces)
            break;
        VoiceRecord next = voices.back();
        switch (mark.word->column()) {
        case 0:
            next = VoiceRecord{voices.back().division + 1, 0, 0, 0};
            break;
        case 1:
            // This sign switches the in-part state: 0 becomes 1 and any other number goes back to
            // 0, with both flags following.
            next.inPart = next.inPart == 0 ? 1 : 0;
            next.inPartFlag = next.inPart != 0 ? 1 : 0;
            next.second = next.inPartFlag;
            break;
        default:
            // The split shows only when its first sign is read, so the voice already stored is
            // turned into in-part voice 1 before the next one is numbered.
            if (voices.back().inPart == 0) {
                voices.back().inPart = 1;
                voices.back().inPartFlag = 1;
                voices.back().second = 1;
            }
            next.inPart = voices.back().inPart + 1;
            next.inPartFlag = 1;
            next.second = 1;
            break;
        }
        voices.push_back(next);
    }
    state.divisionCodes.clear();
    for (const VoiceRecord& voice : voices)
        state.divisionCodes.push_back(TrBuwakeUchiwake{voice.packed()});

    if (found >= 0) {
        // Pointers into voices are good here because the vector no longer grows.
        std::vector<const VoiceRecord*> inPartVoices;
        for (const VoiceRecord& voice : voices)
            if (voice.inPart > 0)
                inPartVoices.push_back(&voice);
        // With unequal counts, pairing by position may put a sign into another voice. The first
        // continuing voice decides: at position 2 with only two new in-part voices it has no
        // counterpart, and the measure is refused. At position 0 it has one, so the text is only a
        // warning, shown in interactive mode, and the work goes on.
        if (inPartVoices.size() != carriedInPart.size()) {
            std::string text = tr_texts::formatInts(tr_texts::kVoiceRange, {part->getPartIndex() + 1,
                                                                             displayMeasure(measure - 1),
                                                                             displayMeasure(measure)});
            const SNoteAttrMode& mode = *carriedInPart[static_cast<std::size_t>(found)];
            for (const auto& name : tr_texts::kContinuingSignNames)
                if (((name.secondWord ? mode.m_state_bits2 : mode.m_state_bits) & name.bit) != 0)
                    text += name.name;
            text += tr_texts::kVoiceChanged;
            if (static_cast<std::size_t>(found) >= inPartVoices.size()) {
                text += tr_texts::kVoiceMissing;
                reportError(text);
                return false;
            }
            text += tr_texts::kVoiceContinues;
            if (interactive != 0)
                platform::MsgBox::show(text);
        }
        std::size_t next = 0;
        for (const SNoteAttrMode* mode : carriedInPart) {
            // Carried voices beyond the new measure's count are dropped here. The case where the
            // first continuing voice would be among them has already returned.
            if (next >= inPartVoices.size())
                break;
            // The keys are changed on a copy, so the carried start mode keeps its own.
            SNoteAttrMode copy(*mode);
            copy.m_voice_key1 = static_cast<std::uint16_t>(inPartVoices[next]->division);
            copy.m_voice_key2 = static_cast<std::uint16_t>(inPartVoices[next]->inPart);
            if (inPartVoices[next]->second != 0)
                copy.m_state_bits |= SNoteAttrMode::InPartDivision;
            else
                copy.m_state_bits &= ~static_cast<std::uint32_t>(SNoteAttrMode::InPartDivision);
            state.partMode.addAttrModeCopy(copy);
            ++next;
        }
        return true;
    }

    SNoteAttrMode first;
    // No in-part voice has a running sign. From measure index 1 on, the last carried mode still
    // supplies the other settings; index 0 starts from a default mode. Either way the keys are
    // then set to those of the first voice.
    if (measure > 0 && carried.getAttrModeCount() > 0)
        first = *carried.m_attr_modes.back();
    first.m_voice_key1 = static_cast<std::uint16_t>(voices.front().division);
    first.m_voice_key2 = static_cast<std::uint16_t>(voices.front().inPart);
    if (voices.front().second != 0)
        first.m_state_bits |= SNoteAttrMode::InPartDivision;
    else
        first.m_state_bits &= ~static_cast<std::uint32_t>(SNoteAttrMode::InPartDivision);
    SNoteAttrMode& added = state.partMode.addAttrModeCopy(first);
    state.voiceKey = TrState::makeVoiceKey(added.m_voice_key1, added.m_voice_key2);
    return true;
}

// ---- ties ----

bool TrPart::checkTies(std::string& text)
{
    // Runs over the leaves and then over what is left open. Each note first ends an open tie, then
    // passes on a doubled run, then opens the tie written on it; in that order one note can end a
    // tie and begin the next. The second pass sorts out records without a partner: some are
    // dropped in silence, some stay open past the bar line, and the first real failure adds its
    // text and makes the result false.
    ScPartMode& mode = state.partMode;
    const int measure = part->getMeasureIndex();
    const double length = measureLength();
    // A tie of column 2 opens no record on the note that shows it. It is held here and opens one
    // on following notes that have no tie of their own, apart from intervals of the same chord.
    // Closing such a tie from the previous measure clears it.
    const DiWord* pendingArpeggio = nullptr;
    const Symbol* pendingChordMain = nullptr;
    std::vector<Symbol*> notes;
    for (TrLeaf* leaf : m_leaves)
        if (leaf->wordKind() == eDNote && leaf->symbol != nullptr)
            notes.push_back(leaf->symbol);

    for (std::size_t index = 0; index < m_leaves.size(); ++index) {
        TrLeaf* leaf = m_leaves[index];
        if (leaf->wordKind() != eDNote)
            continue;
        Symbol& note = *leaf->symbol;
        const SymbolID* link = note.getLinkedNoteId();
        // A column above 8 together with a link marks an interval note; the link names the written
        // note of its chord.
        const bool interval = note.column() > 8 && link != nullptr;
        const bool tieWritten = hasWrittenTie(*leaf);
        // Looked up before the loop below, because that loop may remove the very record that shows
        // the run. Take four notes of one pitch with a doubled tie on the first and a single one
        // on the third. The second closes the first record and opens its own with the doubled
        // code, the third closes that and opens a single one, and the fourth ends it.
        const std::optional<SymbolCode> doubled = tieWritten ? std::nullopt : openDoubledTie(note);
        // The tie written after a chord's interval notes is the chord's.
        const DiWord* chordTie = tieWritten || interval ? nullptr : writtenChordTie(index);

        // Close the first open tie that this note continues.
        for (int i = 0; i < mode.getStartSymbolCount(); ++i) {
            ScStartSymbolInfo& start = mode.getStartSymbol(i);
            if (symbolCodeKind(start.m_code) != eDTie || start.m_id == note.m_id)
                continue;
            const Symbol* from = findScoreSymbol(start.m_id);
            if (from == nullptr || pitchIndex(*from) != pitchIndex(note))
                continue;
            const int column = symbolCodeColumn(start.m_code);
            const bool sameMeasure = start.m_id.getMeasureNo() == measure;
            // There are three ways to close. Within a measure the tied note must end where this
            // one starts, so a note at step 2 lasting 1 ties to one at step 3. Across the bar line
            // this note must stand at step 0. A tie of column 2 within the measure only needs its
            // note to be over by then.
            bool closes = false;
            if (sameMeasure && column < 2
                && nearlyEqual(from->getStartStep() + from->getDuration(), note.getStartStep(), -1))
                closes = true;
            else if (start.m_id.getMeasureNo() == measure - 1 && note.getStartStep() == 0) {
                closes = true;
                if (column == 2)
                    pendingArpeggio = nullptr;
            } else if (column == 2 && sameMeasure
                       && from->getStartStep() + from->getDuration() <= note.getStartStep() + 0.01)
                closes = true;
            if (!closes)
                continue;
            // Head and word are copied before the record is removed, since start refers to that
            // record. The loop is then left at once: a note closes one tie at most, and the
            // removal has shifted the list.
            if (SNoteAttrMode* noteState = note.getNoteState()) {
                noteState->m_tie_head = start.m_id;
                noteState->m_tie_word = SymbolDictionary::instance().entryForCode(start.m_code);
            }
            mode.removeTieStart(start.m_id);
            break;
        }

        // A note between the doubled tie and the last tie of the run is tied
        // on to the next note without a sign of its own.
        // Inside a doubled tie a chord's written tie ends the run for its
        // written note too (a doubled one records that note itself, below).
        if (doubled.has_value() && !(chordTie != nullptr && chordTie->row() == 1))
            mode.addStartSymbol(ScStartSymbolInfo(chordTie != nullptr ? chordTie->code : *doubled, 0, note.m_id));

        // A tie written on this note opens a record.
        if (tieWritten) {
            const DiWord* tie = writtenTie(note);
            if (tie != nullptr && tie->column() == 2) {
                pendingArpeggio = tie;
                pendingChordMain = link != nullptr ? findScoreSymbol(*link) : &note;
            } else if (tie != nullptr) {
                mode.addStartSymbol(ScStartSymbolInfo(tie->code, 0, note.m_id));
                if (interval && tie->column() == 1) {
                    // The chord tie after a chord's last interval ties every
                    // note of the chord.
                    for (std::size_t j = index; j-- > 0;) {
                        const Symbol* before = m_leaves[j]->wordKind() == eDNote ? m_leaves[j]->symbol : nullptr;
                        if (before == nullptr)
                            continue;
                        mode.addStartSymbol(ScStartSymbolInfo(tie->code, 0, before->m_id));
                        // The written note comes before its intervals, so it ends the walk back.
                        // With it at leaf 3 and intervals at 4 and 5, a tie of column 1 on leaf 5
                        // opens records for 5, 4 and 3.
                        if (before->column() <= 8)
                            break;
                    }
                } else if (interval && tie->row() == 1) {
                    // Inside a doubled run the chord's written note was passed over by the step
                    // above, so its record is opened here; without it the run would break off for
                    // that note.
                    if (const Symbol* main = findScoreSymbol(*link))
                        mode.addStartSymbol(ScStartSymbolInfo(tie->code, 0, main->m_id));
                }
            }
        } else if (pendingArpeggio != nullptr && !(interval && link != nullptr && pendingChordMain != nullptr
                                                   && *link == pendingChordMain->m_id)) {
            // Reached only by a note without a written tie, and not by the other intervals of the
            // chord that shows the held tie.
            mode.addStartSymbol(ScStartSymbolInfo(pendingArpeggio->code, 0, note.m_id));
        }
    }

    // What is left open at the end of the measure.
    bool ok = true;
    // A chord tie opens a record for each note of its chord, and some may find no partner in the
    // next measure. Such leftovers are only noted here. They become a failure if nothing else has
    // failed and no chord tie of this measure reaches its end.
    bool droppedEarlier = false;
    bool reachesEnd = false;
    std::string lastDroppedText;
    // The index moves on only when a record is kept, since a removal brings the next record into
    // the same place.
    for (int i = 0; i < mode.getStartSymbolCount();) {
        ScStartSymbolInfo& start = mode.getStartSymbol(i);
        if (symbolCodeKind(start.m_code) != eDTie) {
            ++i;
            continue;
        }
        const int column = symbolCodeColumn(start.m_code);
        // Copied because start refers into the list and must not be used after a removal.
        const SymbolID id = start.m_id;
        const int startMeasure = id.getMeasureNo();
        const Symbol* from = findScoreSymbol(id);
        const double end = from != nullptr ? from->getStartStep() + from->getDuration() : 0;
        const int fromPart = id.getPartIndex() + 1;
        const std::string failure = tr_texts::formatInts(tr_texts::kTieNotEnded, {fromPart, displayMeasure(startMeasure)});
        // With no tie of column 2 held at the end of the measure, records of that kind are dropped
        // without a message.
        if (column == 2 && pendingArpeggio == nullptr) {
            mode.removeTieStart(id);
            continue;
        }
        // Records whose measure is negative or displayed as 0 are kept without further tests.
        if (startMeasure < 0 || displayMeasure(startMeasure) == 0) {
            ++i;
            continue;
        }
        if (startMeasure < measure) {
            mode.removeTieStart(id);
            if (column == 1) {
                droppedEarlier = true;
                lastDroppedText = failure;
            } else if (ok) {
                text += failure;
                ok = false;
            }
            continue;
        }
        // A chord tie from a note that is over before the bar line is dropped in silence, while a
        // plain one is a failure. In a measure of length 4, a note ending at 3 is dropped here if
        // the column is 1 and reported below if it is 0.
        if (column == 1 && length > 0 && end < length - 0.01) {
            mode.removeTieStart(id);
            continue;
        }
        if (length > 0 && !nearlyEqual(end, length, -1) && column != 2) {
            // Only the first failure adds its text; later ones are still removed, so they do not
            // linger as open ties.
            if (ok)
                text += failure;
            ok = false;
            mode.removeTieStart(id);
            continue;
        }
        if (column == 1)
            reachesEnd = true;
        ++i;
    }
    if (ok && droppedEarlier && !reachesEnd) {
        text += lastDroppedText;
        ok = false;
    }
    return ok;
}

// ---- octave shift ----

bool TrPart::checkOctaveShift()
{
    // Starts from the shift carried into the measure and writes the current one into the state of
    // each note, changing it whenever an octave sign comes up. A sign therefore acts on the note
    // leaves after it. The result is true in every case.
    const ScPartMode& carried = part->getStartMode();
    int shift = 0;
    if ((carried.m_di_mode.m_on_bits & on_bits::kOctaveSign) != 0 && carried.getAttrModeCount() > 0)
        shift = carried.m_attr_modes.back()->m_octave_sign;
    // Indexed by the row of the sign: rows 2 and 3 give -8 and -15, rows 4 and 5 give 8 and 15,
    // and row 1 ends the shift. Row 0 fails the range test below and leaves the shift as it is.
    static constexpr int kShiftByRow[6] = {0, 0, -8, -15, 8, 15};
    for (TrLeaf* leaf : m_leaves) {
        const int kind = leaf->wordKind();
        if (kind == eDOctave) {
            const int row = leaf->wordRow();
            if (row >= 1 && row <= 5)
                shift = kShiftByRow[row];
        } else if (kind == eDNote) {
            if (SNoteAttrMode* noteState = leaf->symbol->getNoteState())
                noteState->m_octave_sign = shift;
        }
    }
    // Bit and value belong together: a carried value is used only when its bit is set, so both are
    // brought up to date here.
    if (shift != 0)
        state.diMode().m_on_bits |= on_bits::kOctaveSign;
    else
        state.diMode().m_on_bits &= ~on_bits::kOctaveSign;
    if (state.partMode.getAttrModeCount() > 0)
        state.partMode.getAttrMode(0).m_octave_sign = shift;
    return true;
}

// ---- glissandi ----

bool TrPart::checkGlissandi(std::string& text)
{
    // Follows the pattern of the tie check, but pitches are not compared, since a glissando leads
    // to a different one. A record whose note ends early goes without a message: in a measure of
    // length 4, a note ending at 3 is dropped, one ending at 4 stays open for the next measure,
    // and one ending at 5 is a failure.
    ScPartMode& mode = state.partMode;
    const int measure = part->getMeasureIndex();
    const double length = measureLength();
    const DiWord* gliss = SymbolDictionary::instance().getEntry(eDGliss, 0, 0);
    for (TrLeaf* leaf : m_leaves) {
        if (leaf->wordKind() != eDNote)
            continue;
        Symbol& note = *leaf->symbol;
        for (int i = 0; i < mode.getStartSymbolCount(); ++i) {
            ScStartSymbolInfo& start = mode.getStartSymbol(i);
            if (symbolCodeKind(start.m_code) != eDGliss || start.m_id == note.m_id)
                continue;
            const Symbol* from = findScoreSymbol(start.m_id);
            if (from == nullptr)
                continue;
            const bool closes = (start.m_id.getMeasureNo() == measure
                                 && nearlyEqual(from->getStartStep() + from->getDuration(), note.getStartStep(), -1))
                             || (start.m_id.getMeasureNo() == measure - 1 && note.getStartStep() == 0);
            if (!closes)
                continue;
            if (SNoteAttrMode* noteState = note.getNoteState())
                noteState->m_gliss_head = start.m_id;
            mode.removeStartSymbol(start.m_id, eDGliss);
            break;
        }
        if ((leaf->state.diMode().pendingSigns & pending_bits::kGlissando) != 0 && gliss != nullptr) {
            mode.addStartSymbol(ScStartSymbolInfo(gliss->code, 0, note.m_id));
            // On an interval the chord's written note gets a record too, so the glissando starts
            // from both.
            if (note.column() > 8 && note.getLinkedNoteId() != nullptr)
                mode.addStartSymbol(ScStartSymbolInfo(gliss->code, 0, *note.getLinkedNoteId()));
        }
    }
    bool ok = true;
    for (int i = 0; i < mode.getStartSymbolCount();) {
        ScStartSymbolInfo& start = mode.getStartSymbol(i);
        if (symbolCodeKind(start.m_code) != eDGliss) {
            ++i;
            continue;
        }
        const SymbolID id = start.m_id;
        const int startMeasure = id.getMeasureNo();
        const Symbol* from = findScoreSymbol(id);
        const double end = from != nullptr ? from->getStartStep() + from->getDuration() : 0;
        if (startMeasure < 0 || displayMeasure(startMeasure) == 0) {
            ++i;
            continue;
        }
        // A glissando from an earlier measure that found no note to end on is given up here as
        // well, again without a message.
        if (startMeasure < measure || (length > 0 && end < length - 0.01)) {
            mode.removeStartSymbol(id, eDGliss);
            continue;
        }
        if (length > 0 && !nearlyEqual(end, length, -1)) {
            if (ok)
                text += tr_texts::formatInts(tr_texts::kGlissandoNotEnded,
                                             {id.getPartIndex() + 1, displayMeasure(startMeasure)});
            ok = false;
            mode.removeStartSymbol(id, eDGliss);
            continue;
        }
        ++i;
    }
    return ok;
}

// ---- slurs ----

bool TrPart::checkSlurs(int type, int& messageId)
{
    // Handles one kind of slur per call. type must be 0 to 3, since it indexes both bit tables,
    // and it is also the dictionary column of that kind's signs. A slur is held as an open record
    // of its voice, which the next note or rest of that voice ends, renews or leaves running.
    // Slurs still open after the last note stay in the mode without an error.
    static constexpr std::uint32_t kReadBit[4] = {pending_bits::kSlur, pending_bits::kGraceSlur,
                                                  pending_bits::kSlurToVoice, pending_bits::kSlurToHand};
    static constexpr std::uint32_t kOnBit[4] = {SNoteAttrMode::SlurOn, SNoteAttrMode::GraceSlurOn,
                                                SNoteAttrMode::CrossSlurOn, SNoteAttrMode::CrossHandSlurOn};
    const std::uint32_t readBit = kReadBit[type];
    const std::uint32_t onBit = kOnBit[type];
    ScPartMode& mode = state.partMode;
    std::vector<TrLeaf*> notes;
    for (TrLeaf* leaf : m_leaves)
        if (leaf->wordKind() == eDNote || leaf->wordKind() == eDRest)
            notes.push_back(leaf);
    auto shows = [&](const TrLeaf* leaf) { return (leaf->state.diMode().pendingSigns & readBit) != 0; };
    auto slurSign = [&](const Symbol& s) -> const DiWord* {
        for (const DiWord* w : s.getAttachedSigns(eDSlur))
            if (w->column() == type)
                return w;
        return nullptr;
    };

    // Within a chord only its last note may show the slur.
    for (std::size_t i = 0; i + 1 < notes.size(); ++i) {
        const Symbol& s = *notes[i]->symbol;
        const Symbol& next = *notes[i + 1]->symbol;
        const bool nextInChord = next.kind() == eDNote && next.column() > 8 && next.getLinkedNoteId() != nullptr
                              && next.getNoteType() != 4;
        if (nextInChord && shows(notes[i]) && s.kind() == eDNote && slurSign(s) != nullptr) {
            // This check comes before the records are touched, so a refused measure leaves them as
            // they were.
            messageId = tr_texts::kChordSlurOnLastNote;
            return false;
        }
    }

    for (TrLeaf* leaf : notes) {
        Symbol& note = *leaf->symbol;
        if (type == 1 && !note.isGraceNote() && note.kind() == eDNote && shows(leaf) == false) {
            // Grace-note slurs concern grace notes and the note they lead to.
        }
        SNoteAttrMode* noteState = note.getNoteState();
        if (noteState == nullptr)
            continue;
        // A pending bit without an attached sign of this kind is read as the sign at row 0, so the
        // bit alone can start or renew a slur.
        const DiWord* sign = shows(leaf) ? slurSign(note) : nullptr;
        if (sign == nullptr && shows(leaf))
            sign = SymbolDictionary::instance().getEntry(eDSlur, 0, type);
        // The open slur of this voice.
        ScStartSymbolInfo* open = nullptr;
        for (int i = 0; i < mode.getStartSymbolCount(); ++i) {
            ScStartSymbolInfo& start = mode.getStartSymbol(i);
            if (symbolCodeKind(start.m_code) != eDSlur || symbolCodeColumn(start.m_code) != type)
                continue;
            const Symbol* from = findScoreSymbol(start.m_id);
            if (from != nullptr && from != &note && sameVoiceKeys(*from, note)) {
                open = &start;
                break;
            }
        }
        if (open == nullptr) {
            // The last value tells how the record was opened: 0 by a doubled sign, 1 by another
            // one. The test for a running slur below relies on it.
            if (sign != nullptr)
                mode.addStartSymbol(ScStartSymbolInfo(makeSymbolCode(eDSlur, sign->row(), type),
                                                      sign->row() == 1 ? 0u : 1u, note.m_id));
            continue;
        }
        // Copied before any removal, because open points into the list.
        const SymbolID head = open->m_id;
        const std::uint32_t value = open->m_state;
        const bool running = (noteState->m_state_bits & onBit) != 0;
        // Each kind has a head field of its own, so a note can end slurs of different kinds at
        // once.
        auto giveHead = [&]() {
            switch (type) {
            case 0: noteState->m_slur_head = head; break;
            case 1: noteState->m_appo_slur_head = head; break;
            case 2: noteState->m_cross_slur_head = head; break;
            default: noteState->m_cross_hand_slur_head = head; break;
            }
            (void)value;
        };
        // With single signs on two notes and none on a third, the second gets the first as its
        // head and opens a record of its own, which the third ends. If the second is flagged as
        // inside a running slur, the record of state 1 stays and the third gets the first as its
        // head. A doubled sign closes the old record and opens a doubled one.
        if (sign != nullptr) {
            if (sign->row() == 1) {
                giveHead();
                mode.removeSlurStart(type, head);
                mode.addStartSymbol(ScStartSymbolInfo(makeSymbolCode(eDSlur, 1, type), 0, note.m_id));
            } else if (running && open->m_state == 1) {
                // The slur goes on over this note.
            } else {
                giveHead();
                mode.removeSlurStart(type, head);
                mode.addStartSymbol(ScStartSymbolInfo(makeSymbolCode(eDSlur, 0, type), 1, note.m_id));
            }
        } else {
            giveHead();
            mode.removeSlurStart(type, head);
        }
    }
    return true;
}

// An end sign is handled before a start sign, so one note can end a phrase slur and begin the
// next. Ends count on notes only, starts on measure repeats as well. An end takes the first open
// phrase slur in the list, whatever its voice. A wrong end stops the walk at once, and changes
// made for earlier notes remain.
bool TrPart::checkPhraseSlurs(int& messageId)
{
    ScPartMode& mode = state.partMode;
    const int measure = part->getMeasureIndex();
    for (TrLeaf* leaf : m_leaves) {
        const int kind = leaf->wordKind();
        if (kind != eDNote && kind != eDMeasureRepeat)
            continue;
        Symbol& note = *leaf->symbol;
        const std::uint32_t pending = leaf->state.diMode().pendingSigns;
        if ((pending & pending_bits::kPhraseSlurEnd) != 0 && kind == eDNote) {
            ScStartSymbolInfo* open = nullptr;
            for (int i = 0; i < mode.getStartSymbolCount() && open == nullptr; ++i)
                if (symbolCodeKind(mode.getStartSymbol(i).m_code) == eDPhraseSlurStart)
                    open = &mode.getStartSymbol(i);
            if (open == nullptr) {
                messageId = tr_texts::kNoPhraseSlurStart;
                return false;
            }
            const Symbol* from = findScoreSymbol(open->m_id);
            const int startMeasure = open->m_id.getMeasureNo();
            const double startStep = from != nullptr ? from->getStartStep() : 0;
            // A start in an earlier measure passes this test and the next at any step. Within the
            // measure, a start at step 2 refuses an end at 2 as the same place and an end at 1 as
            // too early.
            if (startMeasure == measure && nearlyEqual(startStep, note.getStartStep(), 0.01)) {
                messageId = tr_texts::kPhraseSlurSameSteps;
                return false;
            }
            if (startMeasure > measure || (startMeasure == measure && note.getStartStep() < startStep)) {
                messageId = tr_texts::kPhraseSlurEndBeforeStart;
                return false;
            }
            if (SNoteAttrMode* noteState = note.getNoteState())
                noteState->m_phrase_slur_head = open->m_id;
            // The head is stored first, because open points into the list that this call shortens.
            mode.removeStartSymbol(open->m_id, eDPhraseSlurStart);
        }
        if ((pending & pending_bits::kPhraseSlurStart) != 0)
            mode.addStartSymbol(ScStartSymbolInfo(makeSymbolCode(eDPhraseSlurStart, 0, 0), 0, note.m_id));
    }
    return true;
}

// Keeps the open hairpins in a local stack beside the records of the mode; opening and closing
// change both, so the two must stay in step. Notes and rests end or start hairpins through their
// own signs. Line ends, dynamics and some other signs close the innermost one, on their carrier or
// on the next note or rest. A hairpin without a closing sign stays open without an error.
bool TrPart::checkCrescendi(int& messageId)
{
    ScPartMode& mode = state.partMode;
    const int measure = part->getMeasureIndex();
    // Holds the place and sign of the start, so later tests need no further lookup in the score.
    struct Open {
        SymbolID id;
        double step = 0;
        int measure = 0;
        const DiWord* sign = nullptr;
    };
    std::vector<Open> stack;
    for (int i = 0; i < mode.getStartSymbolCount(); ++i) {
        const ScStartSymbolInfo& start = mode.getStartSymbol(i);
        if (symbolCodeKind(start.m_code) != eDCresStart)
            continue;
        const Symbol* from = findScoreSymbol(start.m_id);
        stack.push_back({start.m_id, from != nullptr ? from->getStartStep() : 0, start.m_id.getMeasureNo(),
                         SymbolDictionary::instance().entryForCode(start.m_code)});
    }
    // The innermost open hairpin that starts no later than a note at `step`:
    // the voices of a measure are written one after another, so a hairpin
    // opened in a voice written before may start after this note.
    const auto openBefore = [&](double step) -> std::size_t {
        // With hairpins opened at steps 0 and 3 of this measure, a note at step 1 gets the first
        // of them. A result equal to the stack size means that none fits.
        for (std::size_t k = stack.size(); k-- > 0;)
            if (stack[k].measure < measure || stack[k].step <= step + 0.01)
                return k;
        return stack.size();
    };
    bool closeOnNext = false;
    auto close = [&](Symbol& carrier, bool atPrevious, std::size_t index) -> bool {
        // Taken as a copy, since the head and sign are needed while the lists are being shortened.
        const Open open = stack[index];
        // A hairpin may not end before it starts, but a carrier on the same step is accepted.
        if (open.measure > measure || (open.measure == measure && carrier.getStartStep() < open.step - 0.01)) {
            messageId = tr_texts::kCannotCloseCrescendo;
            return false;
        }
        if (SNoteAttrMode* noteState = carrier.getNoteState()) {
            noteState->m_cres_head = open.id;
            noteState->m_cres_word = open.sign;
            if (atPrevious)
                noteState->m_state_bits |= SNoteAttrMode::DynamicsEndedAtPrevious;
        }
        mode.removeStartSymbol(open.id, eDCresStart);
        stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(index));
        return true;
    };
    Symbol* lastCarrier = nullptr;
    for (TrLeaf* leaf : m_leaves) {
        const int kind = leaf->wordKind();
        Symbol& symbol = *leaf->symbol;
        if (kind == eDNote || kind == eDRest) {
            lastCarrier = &symbol;
            // A closing sign read earlier left the end to this note or rest. The extra flag
            // records that the dynamics ended at the one before.
            if (closeOnNext && !stack.empty()) {
                if (!close(symbol, true, stack.size() - 1))
                    return false;
                closeOnNext = false;
            }
            const std::uint32_t pending = leaf->state.diMode().pendingSigns;
            const WordList ends = symbol.getAttachedSigns(eDCresEnd);
            const auto endsHere = [&]() -> bool {
                if (stack.empty()) {
                    messageId = tr_texts::kNoCrescendoStart;
                    return false;
                }
                const std::size_t index = openBefore(symbol.getStartStep());
                if (index == stack.size()) {
                    messageId = tr_texts::kCrescendoEndBeforeStart;
                    return false;
                }
                const Open& open = stack[index];
                // Kinds are compared by column and only when both signs are known, so an end seen
                // from the pending bit alone closes a hairpin of either kind.
                if (!ends.empty() && open.sign != nullptr && ends.front()->column() != open.sign->column()) {
                    messageId = tr_texts::kCrescendoMixed;
                    return false;
                }
                return close(symbol, false, index);
            };
            const auto startsHere = [&] {
                const WordList starts = symbol.getAttachedSigns(eDCresStart);
                const DiWord* sign = starts.empty() ? SymbolDictionary::instance().getEntry(eDCresStart, 0, 0)
                                                    : starts.front();
                if (sign != nullptr) {
                    // The new hairpin goes into the mode and onto the stack; missing from the
                    // stack, it could not be ended within this measure.
                    mode.addStartSymbol(ScStartSymbolInfo(sign->code, 0, symbol.m_id));
                    stack.push_back({symbol.m_id, symbol.getStartStep(), measure, sign});
                }
            };
            const bool starts = (pending & pending_bits::kCrescendoStart) != 0;
            const bool ending = (pending & pending_bits::kCrescendoEnd) != 0;
            // A note with both signs ends the hairpin open before it when the
            // end sign is of that hairpin's kind; otherwise the hairpin lies
            // on this one note and starts before it ends.
            const std::size_t open = openBefore(symbol.getStartStep());
            const bool endsAnOpenHairpin = open < stack.size()
                && (ends.empty() || stack[open].sign == nullptr || ends.front()->column() == stack[open].sign->column());
            // With both signs on one note and no fitting hairpin open, startsHere pushes an entry
            // at this step and endsHere finds it at once, so the note becomes its own head.
            if (starts && ending && !endsAnOpenHairpin) {
                startsHere();
                if (!endsHere())
                    return false;
                continue;
            }
            if (ending && !endsHere())
                return false;
            if (starts)
                startsHere();
            continue;
        }
        // A start sign counts as a closer only when it has no carrier of its own.
        const bool closer = kind == eDEndLine || kind == eDDynamics || kind == eDCresAbbrev
                         || (kind == eDCresStart && leaf->symbol->getCarrierId() == nullptr);
        if (!closer || stack.empty())
            continue;
        const SymbolID* carrierId = symbol.getCarrierId();
        Symbol* carrier = carrierId != nullptr && carrierId->isSet() ? part->findSymbol(*carrierId) : nullptr;
        // A line end closes on the last note or rest read so far. If there was none, the end waits
        // for the next one.
        if (kind == eDEndLine)
            carrier = lastCarrier;
        if (carrier != nullptr && carrier->getStartStep() >= 0) {
            // When the sign's carrier is the note or rest read last, the end is left to the next
            // one; a different carrier gets it directly. A line end is the exception and closes on
            // the last one itself.
            if (carrier != lastCarrier || kind == eDEndLine) {
                if (!close(*carrier, false, stack.size() - 1))
                    return false;
            } else {
                closeOnNext = true;
            }
        } else {
            closeOnNext = true;
        }
    }
    // The awaited note or rest did not come. The wait is local to this call and does not cross the
    // bar line, so a hairpin still open is a failure.
    if (closeOnNext && !stack.empty()) {
        messageId = tr_texts::kCannotCloseCrescendo;
        return false;
    }
    return true;
}
