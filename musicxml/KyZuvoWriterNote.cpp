/*
 * Turns one note or rest of the writer's symbol list into XML. writeNote builds the value, pitch,
 * staff, voice, beam and lyric elements, then hands over to writeNoteSigns, which sorts the
 * state's sign words by kind and passes them to the small sign writers in a fixed output order.
 * Those writers reach their target through the members for the current note, prefix and suffix, so
 * these are reset before a note's signs are written. The accidental memory, the open hairpin and
 * the last note of each hand carry over from one call to the next, so notes have to be written in
 * sequence.
 */
#include "musicxml/KyZuvoWriter.h"

#include "musicxml/KyConverter.h"

#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolCode.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/score/PartKind.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "model/state/SNoteAttrMode.h"
#include "model/symbols/SNoteAttr.h"
#include "model/symbols/SyBeatGroup.h"
#include "model/symbols/SyNote.h"
#include "model/symbols/Symbol.h"
#include "layout/marks/GlMark_Note.h"
#include "layout/page/GlSymbol.h"
#include "platform/locale/Locale.h"
#include "platform/msgbox/MsgBox.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

// The "note" element of a note or rest with its pitch, value, dots, staff and
// voice, and the elements of the signs in force on it, each in the note's
// "prefix" (kinds below the note) or "suffix".

namespace {

// Indexed by pitch step, from 0 for C to 6 for B.
constexpr std::array<const char*, 7> kStepNames { "C", "D", "E", "F", "G", "A", "B" };
// Indexed by the note type column, from 0 for a whole note to 7 for a 128th.
constexpr std::array<const char*, 8> kNoteTypeNames { "whole", "half", "quarter", "eighth", "16th", "32nd", "64th",
    "128th" };
// Semitone changes by accidental column, in the column order of kAccidentalNames: column 3 is 2
// here and "double-sharp" there. Reordering one table without the other would make the "alter"
// element disagree with the "accidental" element.
constexpr std::array<int, 5> kAccidentalAlters { 1, -1, 0, 2, -2 };
// The sign's row picks the set and its column the name, so row 1, column 1 gives "flat-5th".
constexpr std::array<std::array<const char*, 5>, 2> kAccidentalNames { {
    { "sharp", "flat", "natural", "double-sharp", "flat-flat" },
    { "sharp-5th", "flat-5th", "natural-5th", "double-sharp-5th", "flat-flat-5th" },
} };

// Eight rows of four columns, flattened. writeOrnaments reads the entry at column + 4 * (row % 8),
// so the names must keep their places.
constexpr std::array<const char*, 32> kOrnamentNames {
    "delayed-turn", "delayed-sharp-turn", "delayed-flat-turn", "delayed-sharp-flat-turn",
    "turn", "sharp-turn", "flat-turn", "sharp-flat-turn",
    "delayed-inverted-turn", "delayed-inverted-sharp-turn", "delayed-inverted-flat-turn", "delayed-inverted-sharp-flat-turn",
    "inverted-turn", "sharp-inverted-turn", "flat-inverted-turn", "sharp-flat-inverted-turn",
    "trill-mark", "sharp-trill", "flat-trill", "dummy",
    "inverted-mordent", "flat-inverted-mordent", "natural-inverted-mordent", "dummy",
    "mordent", "sharp-mordent", "natural-mordent", "dummy",
    "arpeggiate-up", "arpeggiate-down", "dummy", "dummy",
};

using Names = std::initializer_list<const char*>;

// The notice of a harmonic the export cannot carry yet: part number, then
// the measure's display number.
struct HarmonicNotice {
    // Both texts are printf formats given the same two integers, so a changed wording must keep
    // exactly two %d, the part before the measure.
    const char* english;
    const char* japanese;
};
constexpr HarmonicNotice kArtificialHarmonicNotice {
    "Articial harmonics is not supported yet. part No.=%d, measure No.=%d",
    "第%d パート %d小節目　技巧的ハーモニックスは未サポートです" };
constexpr HarmonicNotice kNaturalHarmonicNotice {
    "Natural Harmonics is not supported yet. part No.=%d, measure No.=%d",
    "第%d パート %d小節目　自然的ハーモニックスは未サポートです" };

// The entry returned by the dictionary counts only when its own code is the one asked for;
// otherwise the result is null, so a lookup outside the table cannot pass off a different sign's
// entry as this one.
const DiWord* entryAt(int kind, int row, int column)
{
    const DiWord* entry = SymbolDictionary::instance().getEntry(kind, row, column);
    return entry && entry->code == makeSymbolCode(kind, row, column) ? entry : nullptr;
}

// An unknown sign gives an empty string, so callers can append the result without a check.
std::string brailleOf(int kind, int row, int column)
{
    const DiWord* entry = entryAt(kind, row, column);
    return entry ? entry->braille : std::string();
}

// Null for a column outside the list, which callers take as "no such name".
const char* nameAt(Names names, int index)
{
    if (index < 0 || index >= static_cast<int>(names.size()))
        return nullptr;
    return names.begin()[index];
}

// kSecondWordBit in a mask is a selector, not a state bit: it sends the test to m_state_bits2 and
// is stripped before comparing. So kSecondWordBit | 0x4 tests bit 0x4 of the second word, while a
// plain 0x4 tests the first word.
bool isOn(const SNoteAttrMode& state, std::uint32_t mask)
{
    if (mask & SNoteAttrMode::kSecondWordBit)
        return (state.m_state_bits2 & mask & ~SNoteAttrMode::kSecondWordBit) != 0;
    return (state.m_state_bits & mask) != 0;
}

// Where the note stands in the span of a sign: at its end, inside it, or
// (both false, also without a sign or a state) outside.
struct SpanPlace {
    bool ends = false;
    bool span = false;
    bool inside() const { return ends || span; }
};

// Accepts a null sign, so writers can pass on the lookup result for a kind the note does not carry
// and get "outside" back.
SpanPlace spanPlace(const Symbol& note, const DiWord* sign, std::uint32_t endsMask, std::uint32_t spanMask)
{
    const SNoteAttrMode* state = note.getNoteState();
    if (!sign || !state)
        return {};
    return { isOn(*state, endsMask), isOn(*state, spanMask) };
}

// The braille of the sign one row above, which closes a span written at its end.
std::string closingBraille(const DiWord& sign, int column)
{
    // Row 0 has no row above it, so the sign's own row is used there. A sign of row 2 is closed
    // with the braille of row 1 in the given column.
    const int row = sign.row() > 0 ? sign.row() - 1 : 0;
    return brailleOf(sign.kind(), row, column);
}

std::string closingBraille(const DiWord& sign)
{
    return closingBraille(sign, sign.column());
}

// A word with each full-width full stop written as ".".
std::string withAsciiFullStops(std::string_view word)
{
    constexpr std::string_view kFullStop = "．";
    std::string result;
    // The full-width mark takes several bytes, so a match skips its whole length. Other text is
    // copied byte by byte and stays unchanged.
    for (std::size_t at = 0; at < word.size();) {
        if (word.substr(at, kFullStop.size()) == kFullStop) {
            result += '.';
            at += kFullStop.size();
        } else {
            result += word[at++];
        }
    }
    return result;
}

// Null when the symbol has no layout object, the layout has no mark, or the mark is of another
// kind. The kind test is what permits the static_cast.
const GlMark_Note* noteMarkOf(const Symbol& note)
{
    const auto* placed = dynamic_cast<const GlSymbol*>(note.m_layout);
    const GlMark* mark = placed ? placed->getMark() : nullptr;
    return mark && mark->getKind() == eNote ? static_cast<const GlMark_Note*>(mark) : nullptr;
}

} // namespace

// A column outside the table falls back to "quarter", so the "type" element has a valid name in
// each case.
const char* KyZuvoWriter::noteTypeName(int column)
{
    return column >= 0 && column < static_cast<int>(kNoteTypeNames.size()) ? kNoteTypeNames[static_cast<std::size_t>(column)]
                                                                           : "quarter";
}

// Builds the element in two stages: first the "note-type" or "note-stem" child with the facts of
// the note itself, then the signs, which become siblings of that child. The braille is collected
// along the way and set as one attribute after the dots have been added. The result is an index
// into m_symbol_list that is not below the given one, even if lastAttachedIndex yields a smaller
// value.
int KyZuvoWriter::writeNote(XmlElement* parent, int index, int member)
{
    Symbol& s = *m_symbol_list[static_cast<std::size_t>(index)];
    const bool isNote = s.isNote();
    std::string braille;
    if (isNote && index >= 1) {
        const Symbol& before = *m_symbol_list[static_cast<std::size_t>(index - 1)];
        // Only an octave sign of row 0 directly before the note is joined to the note's own
        // braille. Rows 1 to 5 of the same kind are octave shifts, written by writeOctaveShift.
        if (before.kind() == eDOctave && before.row() == 0)
            braille += before.braille();
    }
    XmlElement* note = m_document.addElement(parent, "note");
    m_document.setAttribute(note, zuvo::kDStart, stepText(s.getStartStep()));
    // The end is exclusive in steps: a note starting at 4 with a duration of 2 ends at 6, where
    // the next one may start.
    m_document.setAttribute(note, zuvo::kDEnd, stepText(s.getStartStep() + s.getDuration()));

    // A note in row 8 is written as "note-stem". A rest directly after the continue sign is marked
    // "5th" and takes that sign's braille in front of its own; notes do not get this treatment.
    const char* childName = "note-type";
    if (isNote && s.row() == 8) {
        childName = "note-stem";
    } else if (!isNote && index >= 1
        && m_symbol_list[static_cast<std::size_t>(index - 1)]->code() == makeSymbolCode(eDContinue, 0, 0)) {
        m_document.setAttribute(note, zuvo::kTypeS, "5th");
        braille += brailleOf(eDContinue, 0, 0);
    }
    XmlElement* type = m_document.addElement(note, childName);
    braille += s.braille();

    XmlElement* pitch = nullptr;
    if (isNote) {
        // The step is an index into kStepNames, so 4 is "G"; a value outside 0 to 6 is written as
        // "C".
        const int step = s.getPitch();
        const int octave = s.getOctave();
        pitch = m_document.addElement(type, "pitch");
        m_document.addElement(pitch, "step", step >= 0 && step < 7 ? kStepNames[static_cast<std::size_t>(step)] : "C");
        XmlElement* octaveElement = m_document.addElement(pitch, "octave", intToText(octave));
        // The octave's code comes from the dictionary, with the octave number as column, so it is
        // set whether or not an octave sign stands before the note in the braille.
        m_document.setAttribute(octaveElement, zuvo::kBCode, KyConverter::encodeBCode(brailleOf(eDOctave, 0, octave), false, true));
    } else {
        m_document.addElement(type, "rest");
    }
    m_document.addElement(type, "type", noteTypeName(noteTypeColumn(s)));
    // A zero duration gets no "duration" element.
    if (s.getDuration() > 0)
        m_document.addElement(type, "duration", stepText(s.getDuration()));

    if (isNote)
        if (const int alter = alterOf(s); alter != 0)
            m_document.addElement(pitch, "alter", intToText(alter));

    // One "dot" element and one dot cell for each dot, appended after the note's own braille so
    // that the cells keep their reading order.
    for (int d = 0; d < s.getDotCount(); ++d) {
        m_document.addElement(type, "dot");
        braille += brailleOf(eDDot, 0, 0);
    }
    // A further chord note (member above 0) carries its own dots only: the
    // first note's dots again would write a dotted member with two.
    (void)member;

    // The left-hand part of a piano goes to staff 2; other parts, and a part whose type is not
    // known, go to staff 1.
    const bool leftHand = m_score && m_score->getPartType(s.getPartIndex())
        && m_score->getPartType(s.getPartIndex())->m_kind == kPianoLeftHand;
    m_document.addElement(type, "staff", leftHand ? "2" : "1");
    m_document.addElement(type, "voice", intToText(voiceNumber(s.getPartIndex(), s.getVoiceKey1(), s.getVoiceKey2())));
    if (isNote)
        writeBeam(type, s, index);
    // Set here because the octave sign, the note and its dots have to be in the string first;
    // braille appended later would be lost.
    m_document.setAttribute(type, zuvo::kBCode, KyConverter::encodeBCode(braille, false, true));
    writeLyrics(type, s);

    // The prefix and suffix are cleared together with the change of note. Without this, the lazily
    // created containers of the previous note would be reused and this note's signs would land
    // there.
    m_note_element = note;
    m_prefix_element = nullptr;
    m_suffix_element = nullptr;
    writeNoteSigns(s);
    // Updated after writeNoteSigns on purpose: while the signs are being written, m_last_note
    // still points to the previous note of this hand, which is where closeOpenHairpin puts a
    // missing stop. Rests do not replace it. The mask keeps the index at 0 or 1.
    if (isNote)
        m_last_note[static_cast<std::size_t>(m_hand_index & 1)] = note;
    return std::max(index, lastAttachedIndex(s));
}

// The note's place in the beam group its staff mark was drawn in; notes of a
// double tremolo are joined by the tremolo's strokes instead.
void KyZuvoWriter::writeBeam(XmlElement* noteType, const Symbol& note, int index)
{
    const GlMark_Note* mark = noteMarkOf(note);
    if (!mark || isInTremoloPair(note, index))
        return;
    const int size = mark->m_beamCount;
    const int position = mark->m_beamIndex;
    if (size <= 0)
        return;
    // The position counts from 1: in a group of three, the notes get "begin", "continue" and
    // "end".
    m_document.addElement(noteType, "beam", position == size ? "end" : position == 1 ? "begin" : "continue");
}

// Finds the note of the melody part that a syllable belongs to and returns an unset id when there
// is none. Lines count from 1 and syllables from 0. With a note, a rest and a note of 2 steps
// each, syllable 1 passes the first note at 0, ignores the rest at 2 and is matched at 4.
SymbolID KyZuvoWriter::lyricNoteOf(const ScPart& melody, int line, int syllable)
{
    // The syllable's note: the syllable-th note of the line's voice, counted
    // along the measure as the staff notation places the syllables.
    std::vector<std::pair<int, int>> voices;
    for (const Symbol* symbol : melody.getSymbolArray()) {
        if (!symbol->isNote() || !symbol->getNoteState())
            continue;
        const std::pair<int, int> voice { symbol->getVoiceKey1(), symbol->getVoiceKey2() };
        if (std::find(voices.begin(), voices.end(), voice) == voices.end())
            voices.push_back(voice);
    }
    // A line beyond the last voice uses the last voice; with no voices the line becomes 0 and is
    // rejected below.
    line = std::min(line, static_cast<int>(voices.size()));
    if (line <= 0 || syllable < -1)
        return {};
    const auto [key1, key2] = voices[static_cast<std::size_t>(line - 1)];
    const double length = melody.getEndMode().m_measure_steps;
    int notesMet = 0;
    for (double position = 0.0; position < length;) {
        const Symbol* found = melody.findNoteOrRestAt(key1, key2, position);
        // Where a voice with a second key above 0 has nothing at this position, the walk goes on
        // in the voice with the same first key and second key 0, so a voice that fills just part
        // of the measure does not end the search.
        if (!found && key2 > 0)
            found = melody.findNoteOrRestAt(key1, 0, position);
        if (!found)
            return {};
        if (found->isNote()) {
            // Syllable -1 also stands for the first note.
            if (notesMet == syllable || (syllable == -1 && notesMet == 0))
                return found->m_id;
            ++notesMet;
        }
        // A symbol without length would leave the position where it is and the loop would not end.
        if (found->getDuration() <= 0.0)
            return {};
        position += found->getDuration();
    }
    return {};
}

// Writes the lyric elements of this note, taking one pass for each entry of m_lyric_lines. The
// link between syllable and note is worked out anew by lyricNoteOf and compared by id, so several
// syllables on one note are joined in symbol order.
void KyZuvoWriter::writeLyrics(XmlElement* type, const Symbol& s)
{
    const int measure = s.getMeasureNo();
    const ScPart* melody = m_score->getPart(measure, s.getPartIndex());
    for (long key : m_lyric_lines) {
        const int lyricPart = static_cast<int>(key / 1000);
        const int line = static_cast<int>(key % 1000);
        const ScPart* part = m_score->getPart(measure, lyricPart);
        if (!part)
            continue;
        // A lyric part holding nothing but its bar line still gets a numbered, empty element, for
        // rests as well as notes.
        if (part->getSymbolCount() == 1 && part->getSymbol(0)->kind() == eDBarLine) {
            XmlElement* empty = m_document.addElement(type, "lyric");
            m_document.setAttribute(empty, "number", intToText(line));
        }
        if (!s.isNote() || !melody)
            continue;
        // The syllables the model links to this note, and the one before them.
        std::string text;
        // For language 0 the syllable's braille begins with a blank cell.
        std::string braille = m_score->getLanguage() == 0 ? brailleOf(eDSpace, 0, 0) : std::string();
        const SyBeatGroup* lastOther = nullptr;
        const SyBeatGroup* previous = nullptr;
        bool met = false;
        for (const Symbol* symbol : part->getSymbolArray()) {
            const auto* group = dynamic_cast<const SyBeatGroup*>(symbol);
            if (!group)
                continue;
            const SymbolID linked = lyricNoteOf(*melody, line, part->getBeatGroupIndex(group));
            if (!linked.isSet())
                continue;
            if (linked == s.m_id) {
                // Fixed at the first syllable of this note, so "previous" stays the one before the
                // whole run, not one that stands between its syllables.
                if (!met)
                    previous = lastOther;
                met = true;
                text += group->getNameText();
                braille += group->getBrailleText();
            } else {
                lastOther = group;
            }
        }
        XmlElement* lyric = m_document.addElement(type, "lyric");
        m_document.setAttribute(lyric, "number", intToText(line));
        // A trailing hyphen means the word goes on. It is cut from the text and expressed by
        // "syllabic", while the braille keeps its cells. For "Ky-" followed by "rie", the first
        // note gets "Ky" with "begin" and the second "rie" with "end".
        const bool hyphen = !text.empty() && text.back() == '-';
        XmlElement* textElement = m_document.addElement(lyric, "text", hyphen ? text.substr(0, text.size() - 1) : text);
        m_document.setAttribute(textElement, zuvo::kBCode, KyConverter::encodeBCode(braille, false, true));
        const std::string before = previous ? previous->getNameText() : std::string();
        const bool previousHyphen = !before.empty() && before.back() == '-';
        if (hyphen && !previousHyphen)
            m_document.addElement(lyric, "syllabic", "begin");
        else if (!hyphen)
            m_document.addElement(lyric, "syllabic", previousHyphen ? "end" : "single");
    }
}

// Works out the sounding alteration in three steps: an accidental on the note itself, else the
// latest remembered one for the same step and octave, else the key signature. An accidental found
// here is also remembered, so this must run for each note in order, even where the result is 0 and
// no "alter" is written.
int KyZuvoWriter::alterOf(const Symbol& note)
{
    const int step = note.getPitch();
    const int octave = note.getOctave();
    bool own = false;
    int alter = 0;
    for (const DiWord* sign : note.getAttachedSigns(eDKeysign)) {
        if (!sign || sign->column() < 0 || sign->column() >= static_cast<int>(kAccidentalAlters.size()))
            continue;
        // With several accidentals on one note, the last valid one decides.
        alter = kAccidentalAlters[static_cast<std::size_t>(sign->column())];
        m_accidental_memory.push_back(std::make_unique<KyAlter>(alter, step, octave));
        own = true;
    }
    if (own)
        return alter;
    // Searched from the newest entry, so a natural written after a sharp on the same step and
    // octave wins. The same step in another octave is not affected.
    for (auto it = m_accidental_memory.rbegin(); it != m_accidental_memory.rend(); ++it)
        if ((*it)->step == step && (*it)->octave == octave)
            return (*it)->alter;
    return keyAlterOf(step, m_key_count, m_key_kind);
}

// Created on first request, so a note without prefix signs has no "prefix" child. Callers should
// ask for it only once they know they have something to write.
XmlElement* KyZuvoWriter::getPrefixElement()
{
    if (!m_prefix_element)
        m_prefix_element = m_document.addElement(m_note_element, "prefix");
    return m_prefix_element;
}

// Works like getPrefixElement, for the signs that follow the note.
XmlElement* KyZuvoWriter::getSuffixElement()
{
    if (!m_suffix_element)
        m_suffix_element = m_document.addElement(m_note_element, "suffix");
    return m_suffix_element;
}

XmlElement* KyZuvoWriter::containerFor(int kind)
{
    return kind < eDNote ? getPrefixElement() : getSuffixElement();
}

// Ends a hairpin that has no end sign of its own, when a dynamic, an abbreviated hairpin word or a
// new hairpin takes over. The stop goes to the previous note of the hand and is typed "omit", with
// no braille code. Without a previous note the hairpin is just forgotten.
void KyZuvoWriter::closeOpenHairpin()
{
    const std::size_t hand = static_cast<std::size_t>(m_hand_index & 1);
    if (!m_open_hairpin[hand])
        return;
    if (XmlElement* last = m_last_note[hand]) {
        // That note is no longer the current one, so m_suffix_element cannot be used; its suffix
        // is looked up first so that it does not get a second one.
        XmlElement* suffix = m_document.getChildElement(last, "suffix");
        if (!suffix)
            suffix = m_document.addElement(last, "suffix");
        const bool diminuendo = m_open_hairpin[hand]->column() == 1;
        XmlElement* stop = m_document.addElement(suffix, diminuendo ? "diminuendo-stop" : "crescendo-stop");
        m_document.setAttribute(stop, zuvo::kTypeS, "omit");
    }
    m_open_hairpin[hand] = nullptr;
}

// Tells whether the sign stands in the symbol list as a symbol carried by this very note, rather
// than being in force from an earlier one. Kind and column have to match; the row is not compared.
bool KyZuvoWriter::isSignWrittenAtNote(const Symbol& note, const DiWord& sign) const
{
    const auto matches = [&](const Symbol* symbol) {
        if (!dynamic_cast<const SNoteAttr*>(symbol) || symbol->kind() != sign.kind() || symbol->column() != sign.column())
            return false;
        const SymbolID* carrier = symbol->getCarrierId();
        return carrier && *carrier == note.m_id;
    };
    const auto at = std::find(m_symbol_list.begin(), m_symbol_list.end(), &note);
    // Signs before the note are searched from the front of the list up to the note, and the others
    // from the back down to it, so the search stays on the side where the sign is written.
    if (sign.kind() < eDNote) {
        for (auto it = m_symbol_list.begin(); it != m_symbol_list.end(); ++it) {
            if (matches(*it))
                return true;
            if (it == at)
                break;
        }
    } else {
        for (auto it = m_symbol_list.rbegin(); it != m_symbol_list.rend(); ++it) {
            if (matches(*it))
                return true;
            if (*it == &note)
                break;
        }
    }
    return false;
}

// Expects a note for which at least one of the two flags is set. Inside the span, the opening note
// gets "start" with the sign's braille, the ones after it "continue" without braille, and the last
// one "stop" with the closing form. "ends" without "span" is a sign for this note alone: its
// braille, with no start or stop. A negative closingColumn keeps the sign's own column.
void KyZuvoWriter::setSpanAttributes(XmlElement* element, const Symbol& note, const DiWord& sign, bool ends, bool span,
    int closingColumn)
{
    if (span && !ends) {
        if (isSignWrittenAtNote(note, sign)) {
            m_document.setAttribute(element, zuvo::kTypeR, "start");
            m_document.setAttribute(element, zuvo::kBCode, KyConverter::encodeBCode(sign.braille, false, true));
        } else {
            m_document.setAttribute(element, zuvo::kTypeR, "continue");
        }
    } else if (span && ends) {
        m_document.setAttribute(element, zuvo::kTypeR, "stop");
        m_document.setAttribute(element, zuvo::kBCode,
            KyConverter::encodeBCode(closingBraille(sign, closingColumn < 0 ? sign.column() : closingColumn), false, true));
    } else {
        m_document.setAttribute(element, zuvo::kBCode, KyConverter::encodeBCode(sign.braille, false, true));
    }
}

// Writes a sign that has no span, in one of three forms. With types, the first name is the element
// and the column picks its type. With texts, the column picks the content. Otherwise the column
// picks the element name itself, and a column without a name writes nothing. A null sign is
// ignored.
void KyZuvoWriter::writeColumnSign(const DiWord* sign, Names names, const std::vector<std::string>* texts, Names types)
{
    if (!sign)
        return;
    XmlElement* container = containerFor(sign->kind());
    XmlElement* element = nullptr;
    const int column = sign->column();
    if (types.size() > 0) {
        const char* type = nameAt(types, column);
        element = m_document.addElement(container, *names.begin());
        m_document.setAttribute(element, zuvo::kTypeS, type ? type : "");
    } else if (texts) {
        const std::string text = column >= 0 && column < static_cast<int>(texts->size())
            ? (*texts)[static_cast<std::size_t>(column)]
            : std::string();
        element = m_document.addElement(container, *names.begin(), text);
        if (std::string_view(*names.begin()) == "dynamics")
            m_document.setAttribute(element, "placement", "below");
    } else {
        const char* name = nameAt(names, column);
        if (!name)
            return;
        element = m_document.addElement(container, name);
    }
    m_document.setAttribute(element, zuvo::kBCode, KyConverter::encodeBCode(sign->braille, false, true));
}

// Writes a sign that can stay in force over several notes, on each note inside its span. The two
// masks are the state bits for the span's end and for its course.
void KyZuvoWriter::writeRangeSign(const Symbol& note, const DiWord* sign, std::uint32_t endsMask, std::uint32_t spanMask,
    Names names, Names types)
{
    const SpanPlace place = spanPlace(note, sign, endsMask, spanMask);
    if (!place.inside())
        return;
    XmlElement* element = nullptr;
    // For kinds from the note upwards the element name is fixed and the column gives the type,
    // where an empty type means no attribute. For kinds below the note the column picks the name.
    if (sign->kind() >= eDNote) {
        element = m_document.addElement(getSuffixElement(), *names.begin());
        const char* type = nameAt(types, sign->column());
        if (type && *type)
            m_document.setAttribute(element, zuvo::kTypeS, type);
    } else {
        // Looked up before the prefix is requested, so an unknown column does not leave an empty
        // prefix behind.
        const char* name = nameAt(names, sign->column());
        if (!name)
            return;
        element = m_document.addElement(getPrefixElement(), name);
    }
    setSpanAttributes(element, note, *sign, place.ends, place.span);
    if (sign->kind() == eDAppoNote && isGraceAfterNote(note))
        m_document.setAttribute(element, zuvo::kTypeA, "after");
}

// A grace note whose grace slur comes from a note that is no grace note
// itself follows that note.
bool KyZuvoWriter::isGraceAfterNote(const Symbol& grace) const
{
    const SNoteAttrMode* state = grace.getNoteState();
    if (!state || !state->m_appo_slur_head.isSet() || !m_score)
        return false;
    const Symbol* main = m_score->findSymbol(state->m_appo_slur_head);
    const SNoteAttrMode* mainState = main && main->isNote() ? main->getNoteState() : nullptr;
    return mainState && (mainState->m_state_bits & 0x80) == 0;
}

void KyZuvoWriter::writeAccidental(const DiWord* sign)
{
    // Rows above 1 have no names in the table and are left out.
    if (!sign || sign->row() > 1 || sign->column() < 0 || sign->column() > 4)
        return;
    XmlElement* element = m_document.addElement(getPrefixElement(), "accidental",
        kAccidentalNames[static_cast<std::size_t>(sign->row())][static_cast<std::size_t>(sign->column())]);
    m_document.setAttribute(element, zuvo::kBCode, KyConverter::encodeBCode(sign->braille, false, true));
}

void KyZuvoWriter::writeOrnaments(const std::vector<const DiWord*>& signs)
{
    for (const DiWord* sign : signs) {
        if (!sign || sign->column() < 0 || sign->column() > 3)
            continue;
        // The row is reduced to the table's eight rows: a sign in row 9, column 2 reads entry 2 +
        // 4 * 1 = 6, "flat-turn".
        const int row = sign->row() % 8;
        XmlElement* element = m_document.addElement(getPrefixElement(),
            kOrnamentNames[static_cast<std::size_t>(sign->column() + 4 * row)]);
        m_document.setAttribute(element, zuvo::kBCode, KyConverter::encodeBCode(sign->braille, false, true));
        // Rows 5 and 6 hold the mordents, which also get a placement.
        if (row == 5 || row == 6)
            m_document.setAttribute(element, "placement", "above");
    }
}

// A numbered sign of word 1 of the note's state, written with its number
// from 1 and the span it runs in.
void KyZuvoWriter::writeString(const Symbol& note, const DiWord* sign)
{
    // Bits 0x1 and 0x2 of the second state word are the end and the course of this sign's span.
    const SpanPlace place
        = spanPlace(note, sign, SNoteAttrMode::kSecondWordBit | 0x1, SNoteAttrMode::kSecondWordBit | 0x2);
    if (!place.inside())
        return;
    XmlElement* element = m_document.addElement(getPrefixElement(), "string", intToText(sign->column() + 1));
    setSpanAttributes(element, note, *sign, place.ends, place.span);
}

void KyZuvoWriter::writePosition(const Symbol& note, const DiWord* sign)
{
    // Columns 0 to 12 are written as positions 1 to 13.
    constexpr int kLastPositionColumn = 12;
    if (!sign || sign->column() < 0 || sign->column() > kLastPositionColumn)
        return;
    const SpanPlace place
        = spanPlace(note, sign, SNoteAttrMode::kSecondWordBit | 0x4, SNoteAttrMode::kSecondWordBit | 0x8);
    if (!place.inside())
        return;
    XmlElement* element = m_document.addElement(getPrefixElement(), "position", intToText(sign->column() + 1));
    setSpanAttributes(element, note, *sign, place.ends, place.span);
}

void KyZuvoWriter::writeSeparateNotes(const DiWord* sign)
{
    // Column 0 is "long" and column 1 "short"; other columns are skipped.
    if (!sign || sign->column() < 0 || sign->column() > 1)
        return;
    XmlElement* element = m_document.addElement(getPrefixElement(), "separate-notes", sign->column() == 0 ? "long" : "short");
    m_document.setAttribute(element, zuvo::kBCode, KyConverter::encodeBCode(sign->braille, false, true));
}

// Abbreviated words before a note; a run of dashes after one carries on
// the word to a later note or ends there.
void KyZuvoWriter::writeTextSigns(const std::vector<const DiWord*>& signs)
{
    constexpr int kLastTempoWordColumn = 27;
    const auto endsWith = [](const std::string& text, std::string_view end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    for (const DiWord* sign : signs) {
        if (!sign)
            continue;
        XmlElement* element = m_document.addElement(getPrefixElement(), "word-abbr", sign->text);
        m_document.setAttribute(element, zuvo::kBCode, KyConverter::encodeBCode(sign->braille, false, true));
        // Only words of kind eDAbbrev up to this column are tempo words. The later ones, and words
        // of kind eDCresAbbrev, are dynamic.
        m_document.setAttribute(element, zuvo::kTypeA,
            sign->kind() == eDAbbrev && sign->column() <= kLastTempoWordColumn ? "tempo" : "dynamic");
        // The longer endings have to be tested first: a string ending in "4444" also ends in "44"
        // and would otherwise be taken for a stop. The doubled form carries the word on, the
        // single form adds the "stop" type, and the dash number tells the two dash signs apart.
        if (endsWith(sign->braille, "4444")) {
            m_document.setAttribute(element, zuvo::kDash, "2");
        } else if (endsWith(sign->braille, "4040")) {
            m_document.setAttribute(element, zuvo::kDash, "1");
        } else if (endsWith(sign->braille, "44")) {
            m_document.setAttribute(element, zuvo::kDash, "2");
            m_document.setAttribute(element, zuvo::kTypeS, "stop");
        } else if (endsWith(sign->braille, "40")) {
            m_document.setAttribute(element, zuvo::kDash, "1");
            m_document.setAttribute(element, zuvo::kTypeS, "stop");
        }
    }
}

// The end of a hairpin. An end sign of row 0 followed by a delimiter later
// in the measure is written in the form two columns on.
void KyZuvoWriter::writeHairpinStop(const Symbol& note, const DiWord* sign)
{
    if (!sign || sign->column() < 0 || sign->column() > 1)
        return;
    // Only the braille may change below; the element name still follows the sign's own column.
    const DiWord* braille = sign;
    if (sign->row() == 0 && m_current_part) {
        bool after = false;
        const int count = m_current_part->getSymbolCount();
        for (int i = 0; i < count; ++i) {
            const Symbol* symbol = m_current_part->getSymbol(i);
            if (symbol == &note) {
                after = true;
                continue;
            }
            const Symbol* next = i + 1 < count ? m_current_part->getSymbol(i + 1) : nullptr;
            // Looks for the first end sign after this note that has a delimiter directly behind
            // it. Column 0 then takes the braille of column 2, and column 1 that of column 3. If
            // the dictionary has no such entry, the plain form stays.
            if (after && symbol && symbol->kind() == eDCresEnd && next && next->kind() == eDDelimiter) {
                if (const DiWord* further = entryAt(eDCresEnd, sign->row(), sign->column() + 2))
                    braille = further;
                break;
            }
        }
    }
    XmlElement* element = m_document.addElement(getSuffixElement(),
        sign->column() == 0 ? "crescendo-stop" : "diminuendo-stop");
    m_document.setAttribute(element, zuvo::kBCode, KyConverter::encodeBCode(braille->braille, false, true));
    // The hairpin now has its written end, so closeOpenHairpin must not add an omitted one later.
    m_open_hairpin[static_cast<std::size_t>(m_hand_index & 1)] = nullptr;
}

void KyZuvoWriter::writeOctaveShift(const DiWord* sign)
{
    struct Shift {
        const char* size;
        const char* type;
    };
    // Indexed by row - 1: row 1 is the stop, which has no size, and rows 2 to 5 are starts, so row
    // 3 gives size "-15".
    static constexpr std::array<Shift, 5> kShifts { {
        { nullptr, "stop" }, { "-8", "start" }, { "-15", "start" }, { "8", "start" }, { "15", "start" } } };
    if (!sign || sign->row() < 1 || sign->row() > 5)
        return;
    const Shift& shift = kShifts[static_cast<std::size_t>(sign->row() - 1)];
    XmlElement* element = m_document.addElement(getPrefixElement(), "octave-shift");
    m_document.setAttribute(element, "number", "1");
    if (shift.size)
        m_document.setAttribute(element, "size", shift.size);
    m_document.setAttribute(element, zuvo::kTypeS, shift.type);
    m_document.setAttribute(element, zuvo::kBCode, KyConverter::encodeBCode(sign->braille, false, true));
}

void KyZuvoWriter::writeFingering(const std::vector<const DiWord*>& signs)
{
    if (signs.empty())
        return;
    const auto write = [&](const DiWord* sign, const char* type, const std::string& braille) {
        // fingeringTextOf takes a symbol, so a temporary one is made from the dictionary entry.
        Symbol symbol(sign);
        XmlElement* element = m_document.addElement(getSuffixElement(), "fingering", fingeringTextOf(symbol));
        if (type)
            m_document.setAttribute(element, zuvo::kTypeS, type);
        m_document.setAttribute(element, zuvo::kBCode, KyConverter::encodeBCode(braille, false, true));
    };
    // One missing entry drops the whole fingering, because the number of signs decides its form
    // below.
    if (std::find(signs.begin(), signs.end(), nullptr) != signs.end())
        return;
    if (signs.size() == 1) {
        write(signs[0], nullptr, signs[0]->braille);
    } else if (signs.size() == 2) {
        // Two fingers on one note are a change of finger, written as a "start" and "end" pair.
        write(signs[0], "start", signs[0]->braille);
        write(signs[1], "end", signs[1]->braille);
    } else if (signs.size() == 3 && signs[1]->code == makeSymbolCode(eDExpress, 0, 0)) {
        // A change of finger written with the word sign between the two fingers.
        write(signs[0], "start", signs[0]->braille + signs[1]->braille);
        write(signs[2], "end", signs[2]->braille);
    }
}

// The words written beside a note, as one italic text.
void KyZuvoWriter::writeNoteWords(const std::vector<const DiWord*>& entries, const Symbol& note)
{
    if (entries.empty())
        return;
    std::string braille = wordPrefixBraille(note);
    std::string text;
    bool japanese = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const DiWord* entry = entries[i];
        if (!entry)
            continue;
        // A blank is told apart first: its entry's own text is a visible
        // blank mark, not a space.
        if (entry->kind() == eDSpace) {
            // A blank becomes a space only when something other than a blank follows. Of two
            // blanks between words just the second is written, and blanks at the end vanish from
            // the text.
            if (i + 1 < entries.size() && !(entries[i + 1] && entries[i + 1]->kind() == eDSpace))
                text += ' ';
        } else if (entry->textType == 0) {
            text += withAsciiFullStops(entry->text);
            // A single kana entry is enough to give the whole text the Japanese font and language.
            japanese = japanese || entry->kind() == eDKana;
        }
        braille += entry->braille;
    }
    braille += brailleOf(eDSpace, 0, 0);
    XmlElement* words = m_document.addElement(getPrefixElement(), "word-full", text);
    if (japanese) {
        m_document.setAttribute(words, "font-family", "MS ゴシック");
        m_document.setAttribute(words, "xml:lang", "ja");
    }
    m_document.setAttribute(words, zuvo::kBCode, KyConverter::encodeBCode(braille, false, true));
    m_document.setAttribute(words, "font-style", "italic");
    // Taken after the closing blank has been appended, so the endings compared here include it;
    // moving that append would change the match. Strings of up to six characters are used whole.
    const std::string tail = KyConverter::encodeBCode(braille.size() > 6 ? braille.substr(braille.size() - 6) : braille, false, true);
    if (tail == "444466" || tail == "404066") {
        m_document.setAttribute(words, zuvo::kDash, tail == "444466" ? "2" : "1");
        m_document.setAttribute(words, "type", "start");
    }
}

void KyZuvoWriter::writeBowing(const Symbol& note, const DiWord* sign)
{
    writeRangeSign(note, sign, SNoteAttrMode::kSecondWordBit | 0x10, SNoteAttrMode::kSecondWordBit | 0x20,
        { "down-bow", "up-bow", "snap-pizzicato" });
}

namespace {

void showHarmonicNotice(const HarmonicNotice& notice, const Symbol& note, const Score* score)
{
    // The user sees the measure's display number where the score has that measure, else its index
    // plus 1. Part numbers likewise start at 1 for index 0.
    const int measure = note.getMeasureNo();
    const int number = score && measure >= 0 && measure < score->getMeasureCount()
        ? score->getMeasure(measure).getDisplayNumber()
        : measure + 1;
    char text[256];
    std::snprintf(text, sizeof text, platform::isJapaneseLocale() ? notice.japanese : notice.english,
        note.getPartIndex() + 1, number);
    platform::MsgBox::show(text);
}

} // namespace

// Harmonics are written with their span, closed by the sign's first column
// one row up; the export tool cannot carry them yet, which the user is told.
void KyZuvoWriter::writeArtificialHarmonic(const Symbol& note, const DiWord* sign)
{
    // The notice depends on the result, so it appears only when an element was really written.
    if (writeHarmonicSpan(note, sign, SNoteAttrMode::kSecondWordBit | 0x40, SNoteAttrMode::kSecondWordBit | 0x80,
            &KyZuvoWriter::getPrefixElement, "artificial-harmonic"))
        showHarmonicNotice(kArtificialHarmonicNotice, note, m_score);
}

void KyZuvoWriter::writeHarmonic(const Symbol& note, const DiWord* sign)
{
    if (writeHarmonicSpan(note, sign, SNoteAttrMode::kSecondWordBit | 0x100, SNoteAttrMode::kSecondWordBit | 0x200,
            &KyZuvoWriter::getSuffixElement, "harmonic"))
        showHarmonicNotice(kNaturalHarmonicNotice, note, m_score);
}

// The container is passed as a member function and called after the span test, so a note outside
// the span gets no empty prefix or suffix. The result tells the caller whether an element was
// written.
bool KyZuvoWriter::writeHarmonicSpan(const Symbol& note, const DiWord* sign, std::uint32_t endsMask,
    std::uint32_t spanMask, XmlElement* (KyZuvoWriter::*container)(), const char* name)
{
    const SpanPlace place = spanPlace(note, sign, endsMask, spanMask);
    if (!place.inside())
        return false;
    // The final 0 makes the closing braille come from column 0, whatever the sign's own column is.
    setSpanAttributes(m_document.addElement((this->*container)(), name), note, *sign, place.ends, place.span, 0);
    return true;
}

// False for a note that links to none, so callers must not take false to mean "there is a later
// note".
bool KyZuvoWriter::isLastLinkedNote(const Symbol& note) const
{
    const SymbolID* linked = note.getLinkedNoteId();
    if (!linked || !linked->isSet() || !m_score)
        return false;
    const ScPart* part = m_score->getPart(note.getMeasureNo(), note.getPartIndex());
    if (!part)
        return false;
    // Scanning from the end, the first translated note with the same link is the last of its
    // chord. Symbols with m_translate off are passed over, so a chord note that is not written
    // cannot claim the slur.
    for (int i = part->getSymbolCount() - 1; i >= 0; --i) {
        const Symbol* symbol = part->getSymbol(i);
        const SymbolID* other = symbol ? symbol->getLinkedNoteId() : nullptr;
        if (symbol && symbol->m_translate && symbol->isNote() && other && *other == *linked)
            return symbol == &note;
    }
    return false;
}

void KyZuvoWriter::writeSlur(const Symbol& note, const DiWord* sign, std::uint32_t endsMask, std::uint32_t spanMask,
    const char* type)
{
    // A chord's slur is written once: on its last linked note, never on the
    // main note the others link to.
    if (note.isNote() && note.hasLinkedNote() && !isLastLinkedNote(note))
        return;
    // A note that neither links to another nor is linked to passes both tests and carries its slur
    // itself.
    if (const auto* main = dynamic_cast<const SyNote*>(&note); main && !note.hasLinkedNote() && main->isLinkTarget())
        return;
    const SpanPlace place = spanPlace(note, sign, endsMask, spanMask);
    if (!place.inside())
        return;
    XmlElement* element = m_document.addElement(containerFor(sign->kind()), "slur");
    m_document.setAttribute(element, zuvo::kTypeS, type);
    setSpanAttributes(element, note, *sign, place.ends, place.span);
}

// Two spans are described here. The plain type gives the note's place within its tuplet, while the
// second one, set on the first note only, tells how far the tuplet sign runs over successive
// tuplets.
void KyZuvoWriter::writeTimeModification(const Symbol& note, const std::vector<const DiWord*>& signs)
{
    const int number = note.getTupletNumber();
    if (number == 0)
        return;
    XmlElement* element = m_document.addElement(getPrefixElement(), "time-modification", intToText(number));
    m_document.setAttribute(element, zuvo::kNumberAttribute, "1");
    const int position = note.getTupletIndex();
    // Later notes need just their place: in a tuplet of three, note 2 gets "continue" and note 3
    // "stop".
    if (position != 1) {
        m_document.setAttribute(element, zuvo::kTypeS, position == note.getTupletTotal() ? "stop" : "continue");
        return;
    }
    m_document.setAttribute(element, zuvo::kTypeS, "start");
    const SNoteAttrMode* state = note.getNoteState();
    // Linked chord notes, and notes with one of the grace bits 0x80 and 0x100 set, keep the start
    // mark but get no sign braille.
    if (!state || (note.isNote() && (note.hasLinkedNote() || (state->m_state_bits & 0x180) != 0)))
        return;
    // Without a sign on the note, the dictionary supplies one. The row is twice the chord writing
    // method, and the column is 0 for a triplet and otherwise number - 1, so 5 gives column 4.
    const DiWord* sign = signs.empty()
        ? entryAt(eDTriplet, 2 * (m_score ? m_score->getChordWritingMethod() : 0), number == 3 ? 0 : number - 1)
        : signs.front();
    if (!sign)
        return;
    // The same cases as in setSpanAttributes, with bit 0x10000 for the course of the span and
    // 0x8000 for its end.
    const bool span = (state->m_state_bits & 0x10000) != 0;
    const bool ends = (state->m_state_bits & 0x8000) != 0;
    if (span && ends) {
        m_document.setAttribute(element, zuvo::kTypeR, "stop");
        m_document.setAttribute(element, zuvo::kBCode, KyConverter::encodeBCode(closingBraille(*sign), false, true));
    } else if (span) {
        const bool here = isSignWrittenAtNote(note, *sign);
        m_document.setAttribute(element, zuvo::kTypeR, here ? "start" : "continue");
        if (here)
            m_document.setAttribute(element, zuvo::kBCode, KyConverter::encodeBCode(sign->braille, false, true));
    } else {
        m_document.setAttribute(element, zuvo::kBCode, KyConverter::encodeBCode(sign->braille, false, true));
    }
}

// The order of the calls below is the order of the elements in the prefix and suffix, so moving a
// call changes the output. A note without a state gets no signs.
void KyZuvoWriter::writeNoteSigns(const Symbol& note)
{
    const SNoteAttrMode* state = note.getNoteState();
    if (!state)
        return;
    // A sign group is held back only if automatic layout is on, an option copy exists and its flag
    // is 0. Kinds written without this gate do not depend on the options.
    const auto gate = [&](KyOption::Flag flag) {
        return !m_auto_layout || !m_option_copy || m_option_copy->flag(flag) != 0;
    };
    const bool linked = note.hasLinkedNote();
    // Three views of the same words: the last sign of each kind, full lists in original order for
    // the kinds that may occur several times, and the slurs by column, which the single slot would
    // reduce to one.
    std::map<int, const DiWord*> single;
    std::map<int, std::vector<const DiWord*>> lists;
    std::array<const DiWord*, 4> slurs {};
    for (const DiWord* sign : state->m_on_words) {
        if (!sign)
            continue;
        const int kind = sign->kind();
        single[kind] = sign;
        if (kind == eDAbbrev || kind == eDCresAbbrev || kind == eDTriplet || kind == eDOrnament || kind == eDFinger)
            lists[kind].push_back(sign);
        if (kind == eDSlur && sign->column() >= 0 && sign->column() < 4)
            slurs[static_cast<std::size_t>(sign->column())] = sign;
    }
    const auto at = [&](int kind) -> const DiWord* {
        const auto it = single.find(kind);
        return it == single.end() ? nullptr : it->second;
    };
    const std::size_t hand = static_cast<std::size_t>(m_hand_index & 1);

    if (gate(KyOption::kExpression))
        writeNoteWords(note.getAttachedSigns(eDExpress), note);
    if (gate(KyOption::kPedal))
        writeColumnSign(at(eDPedalStart),
            { "pedal-start", "half-pedal-start", "pedal-stop-start", "sustain-pedal-start", "soft-pedal-start" });
    if (gate(KyOption::kExpression)) {
        writeTextSigns(lists[eDAbbrev]);
        // The old hairpin is closed first, so its stop goes to the previous note and not to the
        // one carrying the new dynamic.
        if (const DiWord* dynamics = at(eDDynamics)) {
            closeOpenHairpin();
            writeColumnSign(dynamics, { "dynamics" }, &m_dynamics_words);
        }
        if (!lists[eDCresAbbrev].empty())
            closeOpenHairpin();
        writeTextSigns(lists[eDCresAbbrev]);
        if (const DiWord* hairpin = at(eDCresStart)) {
            // Closing must come before the new hairpin is stored, or the new one would be closed
            // at once.
            closeOpenHairpin();
            writeColumnSign(hairpin, { "crescendo", "diminuendo" });
            m_open_hairpin[hand] = hairpin;
        }
    }
    if (gate(KyOption::kPedal)) {
        writeString(note, at(eDStringNumber));
        writePosition(note, at(eDPosition));
    }
    if (gate(KyOption::kPedal) && !linked)
        writeBowing(note, at(eDBow));
    if (gate(KyOption::kSlur))
        writeColumnSign(at(eDPhraseSlurStart), { "slur-phrase", "slur-phrase-stop-start" });
    // Notes linked to a chord's main note skip this and several signs below, so the sign is
    // written once, at the main note, and not for each chord member.
    if (!linked)
        writeTimeModification(note, lists[eDTriplet]);
    if (!linked)
        writeRangeSign(note, at(eDAppoNote), 0x80, 0x100, { "grace-slash", "grace" });
    if (gate(KyOption::kStaccato))
        writeOrnaments(lists[eDOrnament]);
    writeSeparateNotes(at(eDLongShortNote));
    if (gate(KyOption::kStaccato) && !linked) {
        writeRangeSign(note, at(eDStaccato), 0x200, 0x400, { "staccato", "mezzo-staccato", "staccatissimo" });
        writeRangeSign(note, at(eDAccent), 0x800, 0x1000, { "accent", "strong-accent" });
        writeRangeSign(note, at(eDTenuto), 0x2000, 0x4000, { "tenuto" });
    }
    // Artificial harmonics go with the pedal group, as the layout's sign
    // filter keeps them: a sign kept is a sign written.
    if (gate(KyOption::kPedal) && !linked)
        writeArtificialHarmonic(note, at(eDArtificialHarmonics));
    writeAccidental(at(eDKeysign));
    writeOctaveShift(at(eDOctave));
    if (gate(KyOption::kPedal)) {
        writeFingering(lists[eDFinger]);
        writeHarmonic(note, at(eDNaturalHarmonics));
    }
    // This sign and the tie below take their type from the column, so column 2 here is "3"; for
    // the tie, column 0 has an empty type and gets no attribute.
    writeRangeSign(note, at(eDRepeat), 0x20000, 0x40000, { "tremolo-single" }, { "1", "2", "3", "4" });
    if (gate(KyOption::kStaccato) && !linked)
        writeColumnSign(at(eDTremolo), { "tremolo-double" }, nullptr, { "1", "2", "3", "4" });
    if (gate(KyOption::kStaccato)) {
        writeColumnSign(at(eDFermata), { "fermata", "delayed-fermata" });
        writeColumnSign(at(eDGliss), { "glissando" });
    }
    if (gate(KyOption::kSlur)) {
        // The pairs are end bit and course bit, in the order of the slur columns and of
        // kSlurTypes. Each slur type has its own bits, so slurs of different types can overlap on
        // one note.
        constexpr std::array<std::pair<std::uint32_t, std::uint32_t>, 4> kSlurBits { {
            { 0x1, 0x2 }, { 0x4, 0x8 }, { 0x8000000, 0x10000000 }, { 0x2000000, 0x4000000 } } };
        constexpr std::array<const char*, 4> kSlurTypes { "melody", "grace", "hand", "voice" };
        for (std::size_t c = 0; c < 4; ++c)
            writeSlur(note, slurs[c], kSlurBits[c].first, kSlurBits[c].second, kSlurTypes[c]);
    }
    writeRangeSign(note, at(eDTie), 0x200000, 0x400000, { "tie" }, { "", "chord", "arrpegiate" });
    if (gate(KyOption::kSlur))
        writeColumnSign(at(eDPhraseSlurEnd), { "slur-phrase-stop" });
    if (gate(KyOption::kExpression))
        writeHairpinStop(note, at(eDCresEnd));
    if (gate(KyOption::kPedal))
        writeColumnSign(at(eDPedalEnd), { "pedal-stop" });
    writeColumnSign(at(eDBreath), { "breath-mark", "light-breath-mark" });
}
