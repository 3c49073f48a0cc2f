// The translation state carried into and out of each part-measure: part
// modes (class 9) with their dictionary mode (class 10), note states (class
// 11) and the signs begun and not yet ended (class 25).

#include "model/files/ScoreSerializer.h"

#include "model/files/CDWArchive.h"
#include "model/dictionary/DiWord.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"

#include <algorithm>

namespace {

// Steps of the note values that older part modes derived their time from.
constexpr int kQuarterSteps = 480;
constexpr int kEighthSteps = 240;
constexpr int kSixteenthSteps = 120;

} // namespace

// ---- writing ----

void ScoreSerializer::writePartMode(const ScPartMode& mode)
{
    // The fields go out in the order readPartMode takes them, always in the newest layout; the
    // reader alone branches on the record's version. A field added here needs a matching version
    // test there.
    CDWArchive& a = m_archive;
    openRecord(kPartMode);
    writeDiMode(mode.m_di_mode);
    a.writeNewline();
    writeCount(mode.m_attr_modes.size());
    for (const auto& state : mode.m_attr_modes) {
        // The body follows only when writeObjectRef returns true; otherwise the reference alone
        // stands for the state.
        if (a.writeObjectRef(state.get(), kNoteState))
            writeNoteState(*state);
    }
    a.writeNewline();
    a.writeWord(mode.m_pitch);
    a.writeComma();
    a.writeInt(mode.m_octave);
    a.writeComma();
    a.writeWord(mode.m_measure_steps);
    a.writeComma();
    a.writeWord(mode.m_key_count);
    a.writeComma();
    a.writeWord(mode.m_key_kind);
    a.writeNewline();
    // Beats and beat type are stored beside the measure's steps because steps alone are ambiguous:
    // 1440 steps fit both 3/4 and 6/8.
    a.writeInt(mode.m_beats);
    a.writeComma();
    a.writeInt(mode.m_beat_type);
    a.writeComma();
    a.writeWord(mode.m_clef);
    writeStartSymbols(mode);
}

void ScoreSerializer::writeStartSymbols(const ScPartMode& mode)
{
    CDWArchive& a = m_archive;
    a.writeNewline();
    writeCount(mode.m_start_symbols.size());
    for (const auto& start : mode.m_start_symbols) {
        if (!a.writeObjectRef(start.get(), kStartSymbol))
            continue;
        openRecord(kStartSymbol);
        a.writeComma();
        a.writeUInt(start->m_code);
        a.writeComma();
        a.writeUInt(start->m_state);
        writeSymbolId(start->m_id);
    }
}

void ScoreSerializer::writeDiMode(const DiMode& mode)
{
    openRecord(kDiMode);
    // The third word must stay last: readDiMode takes it from version 1 on and sets it to 0 for
    // version 0.
    for (std::uint32_t word : { mode.m_on_bits, mode.pendingSigns, mode.pendingSigns2 }) {
        m_archive.writeComma();
        m_archive.writeUInt(word);
    }
}

void ScoreSerializer::writeNoteState(const SNoteAttrMode& state)
{
    CDWArchive& a = m_archive;
    openRecord(kNoteState);
    a.writeComma();
    a.writeUInt(state.m_state_bits);
    a.writeComma();
    a.writeUInt(state.m_state_bits2);
    a.writeComma();
    a.writeWord(state.m_tuplet_number);
    a.writeComma();
    a.writeWord(state.m_tuplet_index);
    a.writeComma();
    a.writeWord(state.m_tuplet_total);
    a.writeComma();
    // The cast to 16 bits keeps a negative value inside one word: -1 goes out as 65535, and
    // readNoteState casts that back to -1.
    a.writeUInt(static_cast<std::uint16_t>(state.m_tuplet_word));
    a.writeComma();
    a.writeUInt(state.m_note_type);
    for (std::uint16_t word : { state.m_abbrev_count, state.m_dot_count, state.m_voice_key1, state.m_voice_key2 }) {
        a.writeComma();
        a.writeWord(word);
    }
    a.writeComma();
    a.writeInt(state.m_octave_sign);
    writeSymbolId(state.m_slur_head);
    writeSymbolId(state.m_appo_slur_head);
    writeSymbolId(state.m_tie_head);
    // readNoteState takes this fourth id from version 6 on, so it has to stay behind the other
    // three.
    writeSymbolId(state.m_gliss_head);
    writeNoteStateWords(state);
}

void ScoreSerializer::writeNoteStateWords(const SNoteAttrMode& state)
{
    CDWArchive& a = m_archive;
    a.writeNewline();
    writeCode(state.m_tie_word);
    writeSymbolId(state.m_phrase_slur_head);
    writeSymbolId(state.m_cres_head);
    a.writeNewline();
    writeCode(state.m_cres_word);
    // The list may hold null entries, which the loop below skips, so the count covers the set ones
    // alone. A list of a word, a null and a word writes 2 and then two codes; writing its size, 3,
    // would make the reader take the next value in the file for a code.
    const auto set = std::count_if(state.m_on_words.begin(), state.m_on_words.end(), [](const DiWord* w) { return w; });
    a.writeNewline();
    a.writeWord(static_cast<std::uint16_t>(set));
    a.writeNewline();
    for (const DiWord* entry : state.m_on_words) {
        if (!entry)
            continue;
        writeCode(entry);
        a.writeComma();
    }
}

// ---- reading ----

void ScoreSerializer::readPartMode(ScPartMode& mode)
{
    CDWArchive& a = m_archive;
    skipClassWord();
    readDiMode(mode.m_di_mode);
    readNoteStates(mode);
    mode.m_pitch = a.readWord();
    mode.m_octave = a.readInt();
    mode.m_measure_steps = a.readWord();
    mode.m_key_count = a.readWord();
    mode.m_key_kind = a.readWord();
    // This has to follow the read of m_measure_steps, from which version 0 derives its beats.
    readTimeSignature(mode);
    mode.m_start_symbols.clear();
    if (version(kPartMode) >= 2) {
        mode.m_clef = a.readWord();
        // Both start symbol readers append to the list, hence the clear above.
        readStartSymbols(mode);
    } else {
        // Versions 0 and 1 stored no clef, so the part gets the automatic one.
        mode.m_clef = ScPartType::kAutomaticClef;
        readOldStartSymbols(mode);
    }
}

void ScoreSerializer::readNoteStates(ScPartMode& mode)
{
    mode.m_attr_modes.clear();
    // Older part modes held one note state in place.
    if (version(kPartMode) < 3) {
        // This layout has neither a count nor an object reference before the state, so exactly one
        // is read.
        auto state = std::make_unique<SNoteAttrMode>();
        readNoteState(*state);
        mode.m_attr_modes.push_back(std::move(state));
        return;
    }
    const int count = m_archive.readWord();
    for (int i = 0; i < count; ++i) {
        auto state = std::make_unique<SNoteAttrMode>();
        // The reference precedes the body and gets the state's address. That address stays valid
        // when the unique_ptr moves into the list, since the state itself does not move.
        expectNewObject(kNoteState, state.get());
        readNoteState(*state);
        mode.m_attr_modes.push_back(std::move(state));
    }
}

void ScoreSerializer::readTimeSignature(ScPartMode& mode)
{
    if (version(kPartMode) >= 1) {
        mode.m_beats = m_archive.readInt();
        mode.m_beat_type = m_archive.readInt();
        return;
    }
    // Older part modes held only the measure's length in steps.
    const int steps = mode.m_measure_steps;
    // The coarsest unit that divides the steps wins, so the quarter test must come first. 1440
    // steps become 3/4 and not 6/8, 1680 become 7/8, and 600, which neither 480 nor 240 divides,
    // become 5/16. Zero steps give 0/4.
    if (steps % kQuarterSteps == 0) {
        mode.m_beats = steps / kQuarterSteps;
        mode.m_beat_type = 4;
    } else if (steps % kEighthSteps != 0) {
        // Integer division drops what is left below a sixteenth: 650 steps give 5.
        mode.m_beats = steps / kSixteenthSteps;
        mode.m_beat_type = 16;
    } else {
        mode.m_beats = steps / kEighthSteps;
        mode.m_beat_type = 8;
    }
}

void ScoreSerializer::readStartSymbols(ScPartMode& mode)
{
    CDWArchive& a = m_archive;
    const int count = a.readWord();
    for (int i = 0; i < count; ++i) {
        auto start = std::make_unique<ScStartSymbolInfo>();
        expectNewObject(kStartSymbol, start.get());
        skipClassWord();
        start->m_code = a.readUInt();
        start->m_state = a.readWord();
        start->m_id = readSymbolId();
        mode.m_start_symbols.push_back(std::move(start));
    }
}

void ScoreSerializer::readOldStartSymbols(ScPartMode& mode)
{
    // Older files kept one list per kind of open sign: ids, and for slurs their states.
    readOldStartStates(readOldStartIds(mode, makeSymbolCode(eDSlur, 1, 0)));
    // Each call consumes its lists from the archive, so these lines must keep their order. The
    // inner call runs first: the ids of one slur code are read, then the states that belong to
    // them.
    readOldStartStates(readOldStartIds(mode, makeSymbolCode(eDSlur, 1, 1)));
    // The ties, phrase slurs and crescendos have no state list, so the returned pointers are
    // dropped and their state stays 0.
    readOldStartIds(mode, makeSymbolCode(eDTie, 0, 0));
    readOldStartIds(mode, makeSymbolCode(eDPhraseSlurStart, 0, 0));
    readOldStartIds(mode, makeSymbolCode(eDCresStart, 0, 0));
}

std::vector<ScStartSymbolInfo*> ScoreSerializer::readOldStartIds(ScPartMode& mode, std::uint32_t code)
{
    // These pointers do not own anything; the entries belong to m_start_symbols. They survive its
    // growth because the vector moves the unique_ptrs and not the entries.
    std::vector<ScStartSymbolInfo*> made;
    const int count = m_archive.readWord();
    for (int i = 0; i < count; ++i) {
        const SymbolID id = readOldSymbolIdReference();
        mode.m_start_symbols.push_back(std::make_unique<ScStartSymbolInfo>(code, 0, id));
        made.push_back(mode.m_start_symbols.back().get());
    }
    return made;
}

void ScoreSerializer::readOldStartStates(const std::vector<ScStartSymbolInfo*>& starts)
{
    // The states carry a count of their own, which may differ from that of the ids. With two ids
    // and three states the third is read and dropped, which keeps the archive at the right
    // position; with fewer states the remaining entries keep 0.
    const int count = m_archive.readWord();
    for (int i = 0; i < count; ++i) {
        const std::uint32_t state = m_archive.readUInt();
        if (i < static_cast<int>(starts.size()))
            starts[static_cast<std::size_t>(i)]->m_state = state;
    }
}

SymbolID ScoreSerializer::readOldSymbolIdReference()
{
    const CDWArchive::ObjectRef ref = m_archive.readObjectRef();
    if (ref.seen) {
        // The class is checked before the cast below, because the archive hands back an untyped
        // object.
        if (ref.registeredClass != kSymbolId || !ref.object)
            throw TDMReadException();
        return *static_cast<const SymbolID*>(ref.object);
    }
    if (ref.classId != kSymbolId)
        throw TDMReadException();
    const SymbolID id = readSymbolId();
    m_oldIds.push_back(id);
    // The archive keeps the address of the element in m_oldIds, and a later reference is answered
    // through it. The element must therefore stay where it is while the file is being read.
    m_archive.registerObject(ref.index, &m_oldIds.back(), kSymbolId);
    return id;
}

void ScoreSerializer::readDiMode(DiMode& mode)
{
    skipClassWord();
    mode.m_on_bits = m_archive.readUInt();
    mode.pendingSigns = m_archive.readUInt();
    mode.pendingSigns2 = version(kDiMode) >= 1 ? m_archive.readUInt() : 0;
}

void ScoreSerializer::readNoteState(SNoteAttrMode& state)
{
    CDWArchive& a = m_archive;
    const int v = version(kNoteState);
    skipClassWord();
    state.m_state_bits = a.readUInt();
    // Before version 4 there was no second word; such states start with kSecondWordBit set rather
    // than with 0.
    state.m_state_bits2 = v >= 4 ? a.readUInt() : SNoteAttrMode::kSecondWordBit;
    state.m_tuplet_number = a.readWord();
    state.m_tuplet_index = a.readWord();
    if (v >= 5) {
        state.m_tuplet_total = a.readWord();
        state.m_tuplet_word = static_cast<std::int16_t>(a.readWord());
    } else {
        // Before version 5 the total was not stored and is taken to equal the tuplet number: a
        // stored 3 gives a total of 3.
        state.m_tuplet_total = state.m_tuplet_number;
        state.m_tuplet_word = 0;
    }
    state.m_note_type = 0;
    if (v >= 1) {
        // Stored 4 in version 1 and 5 in version 2 are the undefined note type.
        const int type = a.readWord();
        // The same number means different things by version: 4 is undefined in version 1 but kept
        // as 4 in version 2, where 5 is undefined. From version 3 on the stored value is taken as
        // it is.
        const bool undefined = (v == 1 && type == 4) || (v == 2 && type == 5);
        state.m_note_type = static_cast<std::uint16_t>(undefined ? Symbol::kUndefinedNoteType : type);
    }
    state.m_abbrev_count = a.readWord();
    state.m_dot_count = a.readWord();
    state.m_voice_key1 = a.readWord();
    state.m_voice_key2 = a.readWord();
    state.m_octave_sign = v >= 3 ? a.readInt() : 0;
    state.m_slur_head = readSymbolId();
    state.m_appo_slur_head = readSymbolId();
    state.m_tie_head = readSymbolId();
    state.m_gliss_head = v >= 6 ? readSymbolId() : SymbolID{};
    readNoteStateWords(state);
}

void ScoreSerializer::readNoteStateWords(SNoteAttrMode& state)
{
    state.m_tie_word = readOptionalCode();
    state.m_phrase_slur_head = readSymbolId();
    state.m_cres_head = readSymbolId();
    state.m_cres_word = readOptionalCode();
    state.m_on_words.clear();
    const int count = m_archive.readWord();
    for (int i = 0; i < count; ++i) {
        // A code without an entry is dropped: the list is one shorter.
        if (const DiWord* entry = lookupCode(m_archive.readUInt()))
            state.m_on_words.push_back(entry);
    }
}

const DiWord* ScoreSerializer::readOptionalCode()
{
    // Older files wrote no sign as 0 here.
    const std::uint32_t code = m_archive.readUInt();
    // A zero returns null without a lookup, so the tie and crescendo words are simply unset.
    return code != 0 ? lookupCode(code) : nullptr;
}
