// Symbols of every class: plain signs (class 12), note attributes (13), rests
// (14), notes (15) with their pitch records (27, and 16 of older files) and
// beat groups (22). Each record holds the plain symbol's fields first and then
// those its class adds.

#include "model/files/ScoreSerializer.h"

#include "model/files/CDWArchive.h"
#include "model/dictionary/DiWord.h"
#include "model/symbols/SNoteAttr.h"
#include "model/symbols/SyBeatGroup.h"
#include "model/symbols/SyNote.h"

#include <algorithm>
#include <cmath>

namespace {

// The output mask of older files was one flag for all cells.
constexpr std::uint16_t kEveryCell = 0xFFFF;
// The octave older pitch records stored for a note without one.
constexpr int kOldOctaveMissing = -99;

// Drops the fraction and holds the result within 32 unsigned bits: 1.75 gives 1, -3 gives 0 and
// 5000000000 gives 4294967295.
std::uint32_t doubleToUnsigned(double value)
{
    // Written as a negated comparison so that NaN, which fails every comparison, ends up here too.
    // Casting NaN or an out-of-range double to an integer is undefined, so both ends are dealt
    // with before the cast.
    if (!(value > 0))
        return 0;
    if (value >= 4294967295.0)
        return 0xffffffffu;
    return static_cast<std::uint32_t>(value);
}

} // namespace

// ---- writing ----

void ScoreSerializer::writeSymbol(const Symbol& symbol)
{
    // The record is opened under the symbol's own class id, and readSymbol picks the object to
    // build by that id. The order of the parts below must stay the same as the order in which
    // readSymbol calls its field readers.
    openRecord(symbol.getClassId());
    writeSymbolFields(symbol);
    switch (symbol.getClassId()) {
    case kNoteAttr:
        writeSymbolId(static_cast<const SNoteAttr&>(symbol).m_carrier);
        break;
    case kBeatGroup:
        writeBeatGroupFields(static_cast<const SyBeatGroup&>(symbol));
        break;
    case kRest:
        writeRestFields(static_cast<const SyRest&>(symbol));
        break;
    case kNote:
        // A note is stored as a complete rest followed by what only notes have, so a field added
        // to rests moves the note fields along in both records.
        writeRestFields(static_cast<const SyRest&>(symbol));
        writeNoteFields(static_cast<const SyNote&>(symbol));
        break;
    default:
        break;
    }
}

// Writes the part shared by all classes, in the order readSymbolFields takes it for the newest
// versions. Nothing in the record names a field, so adding, dropping or swapping one needs a new
// version branch in the reader.
void ScoreSerializer::writeSymbolFields(const Symbol& symbol)
{
    CDWArchive& a = m_archive;
    writeSymbolId(symbol.m_id);
    a.writeNewline();
    writeCode(symbol.m_word);
    a.writeComma();
    a.writeWord(static_cast<std::uint16_t>(symbol.m_tag));
    a.writeComma();
    a.writeChar(static_cast<std::int8_t>(symbol.m_translate));
    a.writeComma();
    a.writeWord(symbol.m_output_mask);
    a.writeNewline();
    writeSongLinkSlot();
    a.writeComma();
    a.writeInt(symbol.m_extra1);
    a.writeComma();
    a.writeInt(symbol.m_extra2);
    a.writeComma();
    a.writeWord(symbol.m_mark);
}

void ScoreSerializer::writeBeatGroupFields(const SyBeatGroup& group)
{
    CDWArchive& a = m_archive;
    a.writeComma();
    // Beat groups keep whole steps only, so a duration of 2.5 comes back as 2. Rests and notes
    // store the same two values as doubles and keep the fraction.
    a.writeUInt(doubleToUnsigned(group.m_duration));
    a.writeComma();
    a.writeUInt(doubleToUnsigned(group.m_start_step));
    a.writeComma();
    a.writeUInt(static_cast<std::uint32_t>(group.m_group_kind));
    a.writeNewline();
    writeCount(group.m_symbols.size());
    for (const SymbolID& member : group.m_symbols) {
        // The id's content follows only when the archive answers that it is needed after the
        // reference. The reader accepts nothing but new objects here.
        if (a.writeObjectRef(&member, kSymbolId))
            writeSymbolId(member);
    }
}

void ScoreSerializer::writeRestFields(const SyRest& rest)
{
    CDWArchive& a = m_archive;
    a.writeComma();
    a.writeDouble(rest.detail().m_duration);
    a.writeComma();
    a.writeDouble(rest.detail().m_start_step);
    a.writeComma();
    writeNoteState(rest.detail().m_note_state);
    a.writeNewline();
    a.writeInt(rest.detail().m_play_length);
    writeSongLinks(rest.detail().m_mms_links);
}

void ScoreSerializer::writeNoteFields(const SyNote& note)
{
    CDWArchive& a = m_archive;
    // The note's own pitch comes before the chord count and is not included in it: a note with two
    // further chord pitches writes one record, the count 2 and two more records.
    writePitchOctave(note.m_note_pitch_octave.word());
    a.writeNewline();
    writeCount(note.detail().m_chord_pitch_octave.size());
    for (const SyNotePitchOctave& member : note.detail().m_chord_pitch_octave)
        writePitchOctave(member.word());
    a.writeNewline();
    writeSymbolId(note.detail().m_linked_note);
    a.writeNewline();
    writeWordValue(note.detail().m_clef);
}

void ScoreSerializer::writePitchOctave(std::uint32_t word)
{
    openRecord(kPitchOctave);
    m_archive.writeComma();
    m_archive.writeUInt(word);
}

// ---- reading ----

std::unique_ptr<Symbol> ScoreSerializer::readSymbol(int classId)
{
    // The class id comes from the caller; the class word itself is skipped later by
    // readSymbolFields. An id without a case of its own is read as a plain symbol, which fits only
    // records that add no fields.
    switch (classId) {
    case kNoteAttr: {
        auto attribute = std::make_unique<SNoteAttr>();
        readSymbolFields(*attribute);
        attribute->m_carrier = readSymbolId();
        return attribute;
    }
    case kRest: {
        auto rest = std::make_unique<SyRest>();
        readSymbolFields(*rest);
        readRestFields(*rest);
        return rest;
    }
    case kNote: {
        auto note = std::make_unique<SyNote>();
        readSymbolFields(*note);
        readRestFields(*note);
        readNoteFields(*note);
        return note;
    }
    case kBeatGroup: {
        auto group = std::make_unique<SyBeatGroup>();
        readSymbolFields(*group);
        readBeatGroupFields(*group);
        return group;
    }
    default: {
        auto symbol = std::make_unique<Symbol>();
        readSymbolFields(*symbol);
        return symbol;
    }
    }
}

void ScoreSerializer::readSymbolFields(Symbol& symbol)
{
    CDWArchive& a = m_archive;
    // Fields were added step by step, so each test below decides whether bytes are present in the
    // stream. A wrong threshold would shift every later read and not just lose one value.
    const int v = version(kSymbol);
    skipClassWord();
    symbol.m_id = readSymbolId();
    symbol.setEntry(lookupCode(a.readUInt()));
    // The tag was written as an unsigned word; the cast restores its sign, so 0xFFFF becomes -1.
    symbol.m_tag = static_cast<std::int16_t>(a.readWord());
    // The writer passes this value through a signed char. Casting back to unsigned undoes that:
    // 200 is stored as -56 and read as 200 again.
    symbol.m_translate = static_cast<std::uint8_t>(a.readChar());
    if (v >= 1)
        symbol.m_output_mask = a.readWord();
    else
        symbol.m_output_mask = a.readChar() != 0 ? kEveryCell : 0;
    // The links to the song are not restored from the file, so the list starts empty.
    symbol.m_mms.clear();
    symbol.m_extra1 = 0;
    // Version 2 brought the link slot and the first extra value. Versions 2 to 4 also hold an
    // integer between the two, which is read and dropped to reach the value behind it.
    if (v >= 2) {
        skipSongLinkSlot();
        if (v < 5)
            (void)a.readInt();
        symbol.m_extra1 = a.readInt();
    }
    symbol.m_extra2 = v >= 3 ? a.readInt() : 0;
    symbol.m_mark = v >= 4 ? a.readWord() : 0;
    symbol.m_layout = nullptr;
}

void ScoreSerializer::readBeatGroupFields(SyBeatGroup& group)
{
    CDWArchive& a = m_archive;
    const int v = version(kBeatGroup);
    // From version 2 on both values are unsigned 32-bit. Version 1 has an integer and a word, and
    // version 0 has one more word after them that must be consumed.
    if (v >= 2) {
        group.m_duration = a.readUInt();
        group.m_start_step = a.readUInt();
    } else {
        group.m_duration = a.readInt();
        group.m_start_step = a.readWord();
        if (v == 0)
            (void)a.readWord();
    }
    group.m_group_kind = a.readWord();
    const int count = a.readWord();
    for (int i = 0; i < count; ++i) {
        // Each member has to be stored as a new id object. The ids are appended in file order, so
        // the group is expected to come in empty, as readSymbol makes it.
        expectNewObject(kSymbolId, nullptr);
        group.m_symbols.push_back(readSymbolId());
    }
}

void ScoreSerializer::readRestFields(SyRest& rest)
{
    CDWArchive& a = m_archive;
    // Notes come through here as well, so the rest part of a note follows the version of the rest
    // class, while readNoteFields goes by that of the note class.
    const int v = version(kRest);
    if (v >= 4) {
        rest.detail().m_duration = a.readDouble();
        rest.detail().m_start_step = a.readDouble();
    } else if (v == 3) {
        rest.detail().m_duration = a.readUInt();
        rest.detail().m_start_step = a.readUInt();
    } else {
        rest.detail().m_duration = a.readInt();
        rest.detail().m_start_step = a.readInt();
    }
    readNoteState(rest.detail().m_note_state);
    rest.detail().m_mms_links.clear();
    if (v >= 2) {
        rest.detail().m_play_length = a.readInt();
        rest.detail().m_mms_links = readSongLinks();
    } else {
        // Older rests played for their whole duration.
        const double whole = std::clamp(std::trunc(rest.detail().m_duration), -2147483648.0, 2147483647.0);
        rest.detail().m_play_length = static_cast<std::int32_t>(whole);
    }
    // Neither list is in the record, so both are emptied and have to be filled after loading.
    rest.detail().m_group.clear();
    rest.detail().m_leading.clear();
}

void ScoreSerializer::readNoteFields(SyNote& note)
{
    const int v = version(kNote);
    note.detail().m_chord_pitch_octave.clear();
    if (v >= 3)
        readNotePitches(note);
    else
        readOldNotePitches(note);
    // Versions 2 and 3 end with one more integer. It has no field here, but must be consumed so
    // that the next record starts at the right place.
    if (v > 1 && v < 4)
        (void)m_archive.readInt();
}

void ScoreSerializer::readNotePitches(SyNote& note)
{
    CDWArchive& a = m_archive;
    const auto readPitch = [this, &a]() {
        skipClassWord();
        return SyNotePitchOctave(a.readUInt());
    };
    note.m_note_pitch_octave = readPitch();
    const int chords = readChordCount();
    for (int i = 0; i < chords; ++i)
        note.detail().m_chord_pitch_octave.push_back(readPitch());
    // The linked note and clef follow the chord here, while in older files they are inside each
    // pitch record.
    note.detail().m_linked_note = readSymbolId();
    note.detail().m_clef = a.readWord();
}

void ScoreSerializer::readOldNotePitches(SyNote& note)
{
    std::uint32_t word = 0;
    int clef = Symbol::kNoClef;
    readOldPitchRecord(word, note.detail().m_linked_note, clef);
    note.m_note_pitch_octave = SyNotePitchOctave(word);
    note.detail().m_clef = clef;
    const int chords = readChordCount();
    for (int i = 0; i < chords; ++i) {
        // Old chord members carry a link and a clef too. They are read to get past them and
        // dropped, as only the main pitch sets these for the note.
        SymbolID unused;
        int unusedClef = 0;
        readOldPitchRecord(word, unused, unusedClef);
        note.detail().m_chord_pitch_octave.push_back(SyNotePitchOctave(word));
    }
}

int ScoreSerializer::readChordCount()
{
    const int count = m_archive.readInt();
    // Rejects a damaged count before the callers start a loop that appends one pitch per step; 0
    // to 65535 pass.
    if (count < 0 || count > 0xffff)
        throw TDMReadException();
    return count;
}

// Version 0 stores pitch and octave apart, version 1 packs them into one word, and version 2 adds
// the clef. All three end with the linked id, and all three results are set whatever the version.
void ScoreSerializer::readOldPitchRecord(std::uint32_t& pitchOctave, SymbolID& linked, int& clef)
{
    CDWArchive& a = m_archive;
    const int v = version(kOldPitch);
    skipClassWord();
    if (v >= 1) {
        pitchOctave = a.readUInt();
    } else {
        SyNotePitchOctave value;
        value.setPitch(a.readWord());
        const int octave = a.readInt();
        value.setOctave(octave == kOldOctaveMissing ? Symbol::kUndefinedOctave : octave);
        pitchOctave = value.word();
    }
    clef = v >= 2 ? a.readWord() : Symbol::kNoClef;
    linked = readSymbolId();
}
