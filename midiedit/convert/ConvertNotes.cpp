// The records of notes and rests: pitch with accidentals by sign, by an
// earlier note of the measure and by key; velocity; the joined length of tied
// notes; the notation attributes; one extra record per chord pitch.

#include "midiedit/convert/Convert.h"

#include "layout/marks/GlMark_Note.h"
#include "layout/page/GlSymbol.h"
#include "libs/dwmms/CStream.h"
#include "model/dictionary/DiWord.h"
#include "model/score/MeasureReadAhead.h"
#include "model/score/Score.h"
#include "model/symbols/SyNote.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <utility>

namespace {

constexpr std::array<int, 7> kStepSemitones{0, 2, 4, 5, 7, 9, 11};
// The accidental attribute and the offset of each column of an accidental sign.
constexpr std::array<int, 5> kAccidentalAttribute{1, 2, 3, 4, 5};
constexpr std::array<int, 5> kAccidentalOffset{1, -1, 0, 2, -2};
constexpr int kNoAccidentalColumn = 5;
constexpr int kNaturalColumn = 2;

// Steps (C = 0) in the order sharps and flats enter a key signature.
constexpr std::array<int, 7> kSharpOrder{3, 0, 4, 1, 5, 2, 6};
constexpr std::array<int, 7> kFlatOrder{6, 2, 5, 1, 4, 0, 3};
constexpr int kKeySharps = 0;
constexpr int kKeyFlats = 1;
constexpr int kNoKeyRow = 5;

constexpr int kMaxNoteRow = 6;
constexpr int kWholeRestColumn = 7;

// A pitch pushed out of range by transposition sticks at the limit: 130 is stored as 127 and -3 as
// 0.
std::uint8_t noteByte(int number) { return static_cast<std::uint8_t>(std::clamp(number, 0, 127)); }

// A play length of 0 or more replaces the written duration, so 0 counts as set and only a negative
// value falls back.
int soundingDuration(const Symbol& s)
{
    const SyRest* rest = s.asRest();
    if (rest && rest->getPlayLength() >= 0)
        return rest->getPlayLength();
    return static_cast<int>(s.getDuration());
}

const SymbolID& tieHeadOf(const Symbol& s)
{
    static const SymbolID kNone{};
    const SyRest* rest = s.asRest();
    return rest ? rest->detail().m_note_state.m_tie_head : kNone;
}

// Place in a beam: 0 without a beam, 1 first, 2 inside, 3 last. Position 1 is tested first, so a
// beam of one gives 1 and not 3.
int beamValue(int size, int position)
{
    if (size <= 0)
        return 0;
    if (position == 1)
        return 1;
    return size <= position ? 3 : 2;
}

const GlMark_Note* noteMarkOf(const GlSymbol* placed)
{
    return placed ? dynamic_cast<const GlMark_Note*>(placed->getMark()) : nullptr;
}

int clefPositionOf(const ScPartType* type)
{
    if (!type)
        return 0;
    if (type->m_kind == kPianoRightHand)
        return 1;
    return type->m_kind == kPianoLeftHand ? 2 : 0;
}

// Applies the signs of dictionary kind 20 in `signs`: the last sign's
// attribute stays, the offsets add up. False when there is none.
bool applyAccidentalSigns(const WordList& signs, int& accidental, int& offset)
{
    bool found = false;
    for (const DiWord* w : signs) {
        if (!w || w->kind() != eDKeysign || w->column() < 0 || w->column() >= kNoAccidentalColumn)
            continue;
        accidental = kAccidentalAttribute[static_cast<std::size_t>(w->column())];
        offset += kAccidentalOffset[static_cast<std::size_t>(w->column())];
        // A natural adds 0 but still counts as found, which is what lets it cancel the key
        // signature in notePitch.
        found = true;
    }
    return found;
}

} // namespace

// With several signs the last one decides. Its column is not range-checked here, so callers test
// it against 0 and kNoAccidentalColumn before indexing a table.
int Convert::accidentalColumnOf(const Symbol& note)
{
    int column = kNoAccidentalColumn;
    for (const DiWord* w : note.getAttachedSymbols(eDKeysign))
        if (w && w->kind() == eDKeysign)
            column = w->column();
    return column;
}

// Adds one symbol to the running state. Signs are stored as column + 1 so that 0 can mean none. A
// note without a sign changes nothing, so an earlier sign on its step and octave stays in force.
void Convert::readIntoKeyWalk(const Symbol& s) const
{
    if (s.m_translate == 0)
        return;
    if (s.isNote()) {
        const int step = s.getPitch();
        const int octave = s.getOctave();
        const int column = accidentalColumnOf(s);
        if (step >= 0 && step < static_cast<int>(kStepSemitones.size()) && octave >= 0 &&
            octave < KeyWalk::kOctaves && column >= 0 && column < kNoAccidentalColumn)
            m_keyWalk.column[static_cast<std::size_t>(step * KeyWalk::kOctaves + octave)] =
                static_cast<std::int8_t>(column + 1);
    } else if (s.kind() == eDKey) {
        m_keyWalk.key = &s;
        // A new key ends the effect of the signs before it, matching the backward walk in
        // keyFromWalk, which stops at the key.
        m_keyWalk.column.fill(0);
    }
}

// Brings the walk up to the symbol just before the note and gives the note's index, or -1 when the
// part does not hold it. Notes asked for in order resume at m_keyWalk.next instead of rescanning.
int Convert::carryKeyWalk(const ScPart& part, const Symbol& note) const
{
    const auto& symbols = part.getSymbols();
    // The note is the one the walk stopped at, or one after it; from the
    // start of the part-measure when the hooks went back.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1 || m_keyWalk.part != &part || m_keyWalk.next > symbols.size())
            m_keyWalk = KeyWalk{&part};
        for (std::size_t i = m_keyWalk.next; i < symbols.size(); ++i) {
            if (symbols[i].get() == &note) {
                // The note itself is left unread: its own sign is handled by notePitch, and the
                // next call, starting at this index, reads it for the notes after it.
                m_keyWalk.next = i;
                return static_cast<int>(i);
            }
            readIntoKeyWalk(*symbols[i]);
        }
        // A scan from index 0 has already seen the whole part, so a second pass could not find the
        // note.
        if (m_keyWalk.next == 0)
            break;
    }
    // The failed scan has read symbols without moving next; carrying on from that state would
    // apply them to the wrong notes.
    m_keyWalk = KeyWalk{};
    return -1;
}

// Finds what governs a pitch before the note: the nearest sign on its step and octave since the
// last key, else that key, else the mode the part-measure starts in. For the starting mode the
// result is false, yet count and type are filled in.
bool Convert::keyFromWalk(const Symbol& note, int step, int octave, int& accidental, int& offset, int& count,
                          int& type) const
{
    const ScPart* part = partOf(note);
    if (!part)
        return false;
    const auto fromColumn = [&](int column) {
        accidental = kAccidentalAttribute[static_cast<std::size_t>(column)];
        offset += kAccidentalOffset[static_cast<std::size_t>(column)];
        return true;
    };
    const auto fromKey = [&](const Symbol& key) {
        if (key.row() == kNoKeyRow) {
            count = 0;
            return true;
        }
        // Columns count from zero and the row is taken modulo three: row 4, column 2 gives type 1
        // with count 3, three flats.
        count = key.column() + 1;
        type = key.row() % 3;
        return true;
    };
    // A remembered accidental is found only by walking back.
    if (m_write && m_accidentals.empty() && octave >= 0 && octave < KeyWalk::kOctaves &&
        carryKeyWalk(*part, note) >= 0) {
        if (const int column = m_keyWalk.column[static_cast<std::size_t>(step * KeyWalk::kOctaves + octave)] - 1;
            column >= 0)
            return fromColumn(column);
        if (m_keyWalk.key)
            return fromKey(*m_keyWalk.key);
    } else {
        for (int i = part->indexOf(&note) - 1; i >= 0; --i) {
            const Symbol& s = *part->getSymbol(i);
            if (s.m_translate == 0)
                continue;
            if (s.isNote() && s.getPitch() == step && s.getOctave() == octave)
                if (const int column = accidentalColumnOf(s); column >= 0 && column < kNoAccidentalColumn)
                    return fromColumn(column);
            // A chord's octave doubling carries its note's sign to the octave
            // it doubles, an octave from the note's own.
            if (s.isNote())
                for (auto e = m_accidentals.rbegin(); e != m_accidentals.rend(); ++e)
                    if (e->note == &s && e->step == step && e->octave == octave)
                        return fromColumn(e->column);
            if (s.kind() == eDKey)
                return fromKey(s);
        }
    }
    count = part->getStartMode().m_key_count;
    type = part->getStartMode().m_key_kind;
    return false;
}

// Computes an unclamped note number and the accidental attribute, for the note itself when step is
// negative, else for a chord pitch. Signs win over the key signature. A step outside 0 to 6 gives
// number 0.
void Convert::notePitch(const Symbol& note, int step, int octave, int& accidental, int& number)
{
    const bool own = step < 0;
    if (own) {
        step = note.getPitch();
        octave = note.getOctave();
    }
    accidental = 0;
    if (step < 0 || step >= static_cast<int>(kStepSemitones.size())) {
        number = 0;
        return;
    }
    int offset = 0;
    // A chord pitch on the note's step, exactly one octave away, shares the note's sign;
    // m_accidentals remembers it for later notes in that octave.
    const bool doubling = !own && step == note.getPitch() && std::abs(octave - note.getOctave()) == 1;
    bool found = false;
    if (own || doubling) {
        const WordList signs = note.getAttachedSymbols(eDKeysign);
        found = applyAccidentalSigns(signs, accidental, offset);
        if (doubling)
            for (const DiWord* w : signs)
                if (w && w->kind() == eDKeysign && w->column() < kNoAccidentalColumn)
                    m_accidentals.push_back({&note, step, octave, w->column()});
    }
    int count = 0;
    int type = 2;
    // keyFromWalk also returns true for a key, which leaves accidental at 0; that must not count
    // as a sign, or the key's sharps and flats would not be applied. Attributes start at 1, so a
    // natural still counts.
    if (!found)
        found = keyFromWalk(note, step, octave, accidental, offset, count, type) && accidental != 0;
    if (!found && count > 0 && (type == kKeySharps || type == kKeyFlats)) {
        const auto& order = type == kKeySharps ? kSharpOrder : kFlatOrder;
        // The first count steps of the order are altered. In a key of two sharps these are 3 and
        // 0, so F in octave 4 becomes 12 * 5 + 5 + 1 = 66.
        for (int i = 0; i < count && i < static_cast<int>(order.size()); ++i)
            if (order[static_cast<std::size_t>(i)] == step)
                offset += type == kKeySharps ? 1 : -1;
    }
    number = 12 * (octave + 1) + kStepSemitones[static_cast<std::size_t>(step)] + offset;
}

// Of several signs for the same value the last wins, and tenuto shares its value with staccato. A
// tuplet word of 3 is stored as 2; repeat signs replace it with a negative number, distinct from
// tuplets.
void Convert::noteMarks(const Symbol& note, int& staccato, int& accent, int& tuplet) const
{
    const int word = note.getTupletWord();
    tuplet = word > 0 ? word - 1 : 0;
    staccato = 0;
    accent = 0;
    static constexpr std::array<int, 3> kStaccato{1, 3, 2};
    static constexpr std::array<int, 4> kRepeatTuplet{-1, -3, -7, -15};
    for (const DiWord* w : note.getAttachedSymbols(Symbol::kAllKinds)) {
        if (!w)
            continue;
        const int column = w->column();
        if (w->kind() == eDStaccato && column >= 0 && column < 3)
            staccato = kStaccato[static_cast<std::size_t>(column)];
        else if (w->kind() == eDTenuto)
            staccato = 4;
        else if (w->kind() == eDAccent && (column == 0 || column == 1))
            accent = column + 1;
        else if (w->kind() == eDRepeat && column >= 0 && column < 4)
            tuplet = kRepeatTuplet[static_cast<std::size_t>(column)];
    }
}

// The column decides where it can: column 0 gives 2, column 6 gives 8. Otherwise the rounded
// duration takes the highest step it reaches, so 720 falls in the 480 step and gives 4; below 30
// the result is 0.
int Convert::durationIdOf(const Symbol& s) const
{
    if (!m_write || s.row() > kMaxNoteRow)
        return 0;
    if (s.column() < kWholeRestColumn)
        return s.column() + 2;
    if (s.kind() == eDRest && s.column() == kWholeRestColumn)
        return 2;
    const int d = static_cast<int>(std::lround(s.getDuration()));
    if (d >= 1920) return 2;
    if (d >= 960) return 3;
    if (d >= 480) return 4;
    if (d >= 240) return 5;
    if (d >= 120) return 6;
    if (d >= 60) return 7;
    if (d >= 30) return 8;
    return 0;
}

// Both indexes hold raw symbol pointers and positions in part-measures, so they must be dropped
// when the score's symbols are added, moved or deleted. The next use rebuilds them.
void Convert::forgetScoreIndex()
{
    m_tieSlots.clear();
    m_ties.clear();
    m_keyWalk = KeyWalk{};
}

// Lists the notes of a part-measure that have a tie head, in symbol order. Inside the score each
// is scanned once and kept. A later call may enlarge or clear the vector behind the span, so don't
// hold it across calls.
std::span<const Convert::TieLink> Convert::tieLinksOf(int measure, int partIndex, const ScPart& part) const
{
    const int parts = m_score->getPartCount();
    const bool kept = measure >= 0 && measure < m_score->getMeasureCount() && partIndex < parts;
    std::vector<TieLink>& into = kept ? m_ties : m_unkeptTies;
    TieSlot* slot = nullptr;
    if (kept) {
        const auto slots = static_cast<std::size_t>(m_score->getMeasureCount()) * static_cast<std::size_t>(parts);
        if (m_tieSlots.size() != slots) {
            m_tieSlots.assign(slots, TieSlot{});
            m_ties.clear();
        }
        slot = &m_tieSlots[static_cast<std::size_t>(measure) * static_cast<std::size_t>(parts) +
                           static_cast<std::size_t>(partIndex)];
        if (slot->first >= 0)
            return {m_ties.data() + slot->first, static_cast<std::size_t>(slot->count)};
    } else {
        m_unkeptTies.clear();
    }
    const std::size_t first = into.size();
    const auto& symbols = part.getSymbols();
    // Usually the first reads of these notes in the conversion: asked for
    // all together, they arrive side by side instead of one after another.
    for (const auto& s : symbols)
        prefetchForRead(s.get());
    for (const auto& s : symbols)
        if (const SyRest* rest = std::as_const(*s).asRest(); rest && rest->hasDetail())
            prefetchForRead(&rest->detail().m_note_state.m_tie_head);
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        const Symbol& s = *symbols[i];
        if (const SymbolID& head = tieHeadOf(s); head.isSet() && s.isNote())
            into.push_back({head, static_cast<int>(i), &s});
    }
    if (slot) {
        // Offsets and not pointers, since m_ties may reallocate as more part-measures are added.
        slot->first = static_cast<std::int32_t>(first);
        slot->count = static_cast<std::int32_t>(into.size() - first);
    }
    return {into.data() + first, into.size() - first};
}

// Length of the note plus the notes tied on to it. A note tied from an earlier one gives 0, as its
// length is counted there: 480, 480 and 240 tied together give 1200, 0 and 0.
int Convert::tiedDuration(const Symbol& note) const
{
    if (tieHeadOf(note).isSet())
        return 0;
    int total = soundingDuration(note);
    const ScPart* part = partOf(note);
    if (!part || !note.m_id.isSet())
        return total;
    // The tied notes follow by their tie heads, each naming the note before
    // it; inside a doubled tie the notes between carry no tie sign of their
    // own. In the note's own part-measure they come after it. The chain goes
    // on into the next measure only from its last note.
    SymbolID end = note.m_id;
    const int partIndex = note.m_id.getPartIndex();
    int m = note.m_id.getMeasureNo();
    int from = -1;
    while (true) {
        for (const TieLink& link : tieLinksOf(m, partIndex, *part)) {
            if (!sameSymbolID(link.head, end))
                continue;
            if (from < 0)
                from = part->indexOf(&note) + 1;
            if (link.index < from)
                continue;
            total += soundingDuration(*link.note);
            // Moving end on within the loop follows a chain of several notes in one pass, because
            // the links are in symbol order.
            end = link.note->m_id;
        }
        // When the last note found is not in measure m, nothing here continued the chain, so it is
        // over.
        if (end.getMeasureNo() != m || m + 1 >= m_score->getMeasureCount())
            break;
        part = m_score->getPart(++m, partIndex);
        if (!part)
            break;
        from = 0;
    }
    return total;
}

std::uint8_t Convert::velocityOf(const Symbol& symbol) const
{
    const ScPartType* type = partTypeOf(symbol);
    const int volume = type ? type->m_sound[ScPartType::Volume].value : 100;
    // A note-on of velocity 0 is a note-off: the quietest note still sounds.
    return static_cast<std::uint8_t>(std::clamp(volume, 1, 127));
}

// Fills the note's own record, then adds those of its chord. The result is 1 even when m_write is
// off and nothing is written.
int Convert::setNoteNotation(Symbol& note, const GlSymbol* placed, int transposition)
{
    if (!m_write)
        return 1;
    const ScPartType* type = partTypeOf(note);
    int accidental = 0;
    int pitch = 0;
    notePitch(note, -1, 0, accidental, pitch);
    int staccato = 0;
    int accent = 0;
    int tuplet = 0;
    noteMarks(note, staccato, accent, tuplet);

    tagAEFORM& r = note.m_mms.record();
    r.clear();
    r.setKind(AeKind::Note);
    r.setTrack(trackOf(note));
    r.setLine(lineOf(note));
    r.setNoteNumber(noteByte(transposition + pitch));
    r.setVelocity(velocityOf(note));
    r.setGate(tiedDuration(note));
    r.setTick(tickOf(note));

    const GlMark_Note* mark = noteMarkOf(placed);
    CStream::MmsSetDurId(&r, durationIdOf(note));
    CStream::MmsSetClefPos(&r, clefPositionOf(type));
    CStream::MmsSetStemDir(&r, 1 + (mark ? (mark->getStemKind() & 1) : 0));
    const int tupletNumber = note.getTupletNumber();
    if (tupletNumber > 0 && tupletNumber == note.getTupletWord()) {
        const int position = note.getTupletIndex();
        CStream::MmsSetBalken(&r, position == 1 ? 1 : position == tuplet ? 3 : 2);
    } else {
        CStream::MmsSetBalken(&r, mark ? beamValue(mark->m_beamCount, mark->m_beamIndex) : 0);
    }
    CStream::MmsSetDot(&r, note.getDotCount());
    CStream::MmsSetAccidental(&r, accidental);
    CStream::MmsSetStaccato(&r, staccato);
    CStream::MmsSetAccent(&r, accent);
    CStream::MmsSetTuplet(&r, tuplet);

    const SNoteAttrMode* state = note.getNoteState();
    if (state && state->isOn(SNoteAttrMode::ChordContinues) && note.getChordCount() > 0)
        if (const auto* sy = dynamic_cast<const SyNote*>(&note); sy && !sy->isLinkTarget())
            writeChordMembers(note, transposition);
    return 1;
}

// Adds one record per chord pitch to the note's m_mms_links, which owns them. They carry no
// notation attributes. The list is only appended to here, so it has to be empty before the note is
// written.
void Convert::writeChordMembers(Symbol& note, int transposition)
{
    SyRest* rest = note.asRest();
    if (!rest)
        return;
    // A chord tied from an earlier chord sounds on in that chord's records.
    if (tieHeadOf(note).isSet())
        return;
    for (const SyNotePitchOctave& member : note.getChordPitches()) {
        int accidental = 0;
        int pitch = 0;
        notePitch(note, member.getPitch(), member.getOctave(), accidental, pitch);
        auto record = std::make_unique<ScMMSRecord>();
        tagAEFORM& r = record->record();
        r.setKind(AeKind::Note);
        r.setTrack(trackOf(note));
        r.setLine(lineOf(note));
        r.setNoteNumber(noteByte(transposition + pitch));
        r.setVelocity(velocityOf(note));
        r.setGate(tiedDuration(note));
        r.setTick(tickOf(note));
        rest->detail().m_mms_links.push_back(std::move(record));
    }
}

// A rest keeps its own length as gate, with no joining over ties, and sets no note number, line or
// velocity.
int Convert::setRestNotation(Symbol& rest, const GlSymbol* /*placed*/)
{
    if (!m_write)
        return 1;
    tagAEFORM& r = rest.m_mms.record();
    r.clear();
    r.setKind(AeKind::Rest);
    r.setTrack(trackOf(rest));
    r.setGate(soundingDuration(rest));
    r.setTick(tickOf(rest));
    CStream::MmsSetDurId(&r, durationIdOf(rest));
    CStream::MmsSetClefPos(&r, clefPositionOf(partTypeOf(rest)));
    CStream::MmsSetDot(&r, rest.getDotCount());
    const int tuplet = rest.getTupletNumber();
    CStream::MmsSetTuplet(&r, tuplet > 0 ? tuplet - 1 : 0);
    return 1;
}

// Rewrites only stem and beam in a record already filled by setNoteNotation. It has to run after
// that method, whose clear() would wipe these values. If the symbol or its note mark is missing,
// the record stays as it is.
int Convert::setBeamNotation(const GlSymbol& placed)
{
    if (!m_write || !m_score)
        return 1;
    Symbol* symbol = m_score->findSymbol(placed.getId());
    const GlMark_Note* mark = noteMarkOf(&placed);
    if (!symbol || !mark)
        return 1;
    tagAEFORM& r = symbol->m_mms.record();
    CStream::MmsSetStemDir(&r, 0);
    CStream::MmsSetBalken(&r, beamValue(mark->m_beamCount, mark->m_beamIndex));
    return 1;
}
