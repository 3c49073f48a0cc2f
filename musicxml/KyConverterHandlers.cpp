/*
 * Supplies the name-to-reader tables with which the reader dispatches document elements, and the
 * shared reader for elements that stand for one fixed dictionary sign. buildHandlerTables copies
 * the constant arrays into the member tables and must run before they are used. An element routed
 * to readSign is looked up a second time, in kSignReadings, where its rule picks the function that
 * adds the sign. A new element of that sort therefore needs two entries, one in a handler array
 * and one in kSignReadings.
 */
#include "musicxml/KyConverter.h"

#include "model/dictionary/SymbolCode.h"
#include "model/score/Score.h"

#include <array>
#include <cassert>

// The reader dispatch tables. The element names are the vocabulary of the
// conversion tools and must stay exactly as they are; within a table the
// first entry of a name wins.

namespace {

// What each sign element before or after a note adds: the dictionary sign
// (kind, row, column), by the rule of its kind. Their readers in the handler
// tables are KyConverter::readSign.
enum class SignRule {
    Counted,   // added while the kind may take another sign
    Chord,     // added on the first note of a chord only
    Ornament,  // a chord sign; its row moves on by 8 in the second chord writing method
    Range,     // a chord sign; "_type-r" moves the row (start, the chord writing method), "continue" adds none
};

// One line of kSignReadings, tying an element name to a dictionary sign. The name is a view of a
// string literal, so it stays valid for the whole run.
struct SignReading {
    std::string_view element;
    SignRule rule;
    int kind;
    // Final for Counted and Chord signs. For Ornament and Range it is a starting row: readSign
    // shifts the first, and addRangeSign receives the second together with the element.
    int row;
    int column;
};

// Ornament signs start from rows 0 to 6, so the shift by 8 lands on rows 8 to 14 and cannot meet
// an unshifted one. The arpeggios use row 7 under the Chord rule and keep it in both writing
// methods. A column does not mean the same alteration in each row: column 1 is the sharp form of a
// turn or trill but the flat form of an inverted mordent. Two names may share a sign, as
// "mezzo-staccato" and "detached-legato" do.
constexpr SignReading kSignReadings[] {
    { "staccato",                         SignRule::Range,    eDStaccato,        1, 0 },
    { "mezzo-staccato",                   SignRule::Range,    eDStaccato,        1, 1 },
    { "staccatissimo",                    SignRule::Range,    eDStaccato,        1, 2 },
    { "accent",                           SignRule::Range,    eDAccent,          1, 0 },
    { "strong-accent",                    SignRule::Range,    eDAccent,          1, 1 },
    { "tenuto",                           SignRule::Range,    eDTenuto,          1, 0 },
    { "detached-legato",                  SignRule::Range,    eDStaccato,        1, 1 },
    { "fermata",                          SignRule::Counted,  eDFermata,         0, 0 },
    { "delayed-fermata",                  SignRule::Counted,  eDFermata,         0, 1 },
    { "glissando",                        SignRule::Counted,  eDGliss,           0, 0 },
    { "breath-mark",                      SignRule::Chord,    eDBreath,          0, 0 },
    { "light-breath-mark",                SignRule::Chord,    eDBreath,          0, 1 },
    { "crescendo",                        SignRule::Counted,  eDCresStart,       0, 0 },
    { "diminuendo",                       SignRule::Counted,  eDCresStart,       0, 1 },
    { "pedal-start",                      SignRule::Counted,  eDPedalStart,      0, 0 },
    { "half-pedal-start",                 SignRule::Counted,  eDPedalStart,      0, 1 },
    { "pedal-stop-start",                 SignRule::Counted,  eDPedalStart,      0, 2 },
    { "sustain-pedal-start",              SignRule::Counted,  eDPedalStart,      0, 3 },
    { "soft-pedal-start",                 SignRule::Counted,  eDPedalStart,      0, 4 },
    { "slur-phrase",                      SignRule::Counted,  eDPhraseSlurStart, 0, 0 },
    { "slur-phrase-stop-start",           SignRule::Counted,  eDPhraseSlurStart, 0, 1 },
    { "slur-phrase-stop",                 SignRule::Counted,  eDPhraseSlurEnd,   0, 0 },
    { "down-bow",                         SignRule::Counted,  eDBow,             0, 0 },
    { "up-bow",                           SignRule::Counted,  eDBow,             0, 1 },
    { "turn",                             SignRule::Ornament, eDOrnament,        1, 0 },
    { "flat-turn",                        SignRule::Ornament, eDOrnament,        1, 2 },
    { "sharp-turn",                       SignRule::Ornament, eDOrnament,        1, 1 },
    { "sharp-flat-turn",                  SignRule::Ornament, eDOrnament,        1, 3 },
    { "inverted-turn",                    SignRule::Ornament, eDOrnament,        3, 0 },
    { "flat-inverted-turn",               SignRule::Ornament, eDOrnament,        3, 2 },
    { "sharp-inverted-turn",              SignRule::Ornament, eDOrnament,        3, 1 },
    { "sharp-flat-inverted-turn",         SignRule::Ornament, eDOrnament,        3, 3 },
    { "delayed-turn",                     SignRule::Ornament, eDOrnament,        0, 0 },
    { "delayed-flat-turn",                SignRule::Ornament, eDOrnament,        0, 2 },
    { "delayed-sharp-turn",               SignRule::Ornament, eDOrnament,        0, 1 },
    { "delayed-sharp-flat-turn",          SignRule::Ornament, eDOrnament,        0, 3 },
    { "delayed-inverted-flat-turn",       SignRule::Ornament, eDOrnament,        2, 2 },
    { "delayed-inverted-sharp-turn",      SignRule::Ornament, eDOrnament,        2, 1 },
    { "delayed-inverted-sharp-flat-turn", SignRule::Ornament, eDOrnament,        2, 3 },
    { "delayed-inverted-turn",            SignRule::Ornament, eDOrnament,        2, 0 },
    { "trill-mark",                       SignRule::Ornament, eDOrnament,        4, 0 },
    { "sharp-trill",                      SignRule::Ornament, eDOrnament,        4, 1 },
    { "flat-trill",                       SignRule::Ornament, eDOrnament,        4, 2 },
    { "inverted-mordent",                 SignRule::Ornament, eDOrnament,        5, 0 },
    { "flat-inverted-mordent",            SignRule::Ornament, eDOrnament,        5, 1 },
    { "natural-inverted-mordent",         SignRule::Ornament, eDOrnament,        5, 2 },
    { "mordent",                          SignRule::Ornament, eDOrnament,        6, 0 },
    { "sharp-mordent",                    SignRule::Ornament, eDOrnament,        6, 1 },
    { "natural-mordent",                  SignRule::Ornament, eDOrnament,        6, 2 },
    { "arpeggiate-up",                    SignRule::Chord,    eDOrnament,        7, 0 },
    { "arpeggiate-down",                  SignRule::Chord,    eDOrnament,        7, 1 },
};

// A linear search for the exact, case-sensitive name; an unknown one gives null. The pointer leads
// into the constant table, so the caller may keep it and must not free it.
constexpr const SignReading* findSignReading(std::string_view element)
{
    for (const SignReading& sign : kSignReadings)
        if (sign.element == element)
            return &sign;
    return nullptr;
}

// Elements that can stand inside a note's prefix. The array size must follow the list: too small a
// number does not compile, while too large a one leaves blank entries at the end that would be
// copied into the member table. Names routed to skipElement are listed as well, so that a lookup
// still finds them. Each name given to readSign needs a line in kSignReadings, which
// buildHandlerTables asserts.
constexpr std::array<ElementHandler, 63> kPrefixHandlers { {
    { "word-full", &KyConverter::readWordFull },
    { "pedal-start", &KyConverter::readSign },
    { "pedal-stop-start", &KyConverter::readSign },
    { "half-pedal-start", &KyConverter::readSign },
    { "sustain-pedal-start", &KyConverter::readSign },
    { "soft-pedal-start", &KyConverter::readSign },
    { "dynamics", &KyConverter::readDynamics },
    { "word-abbr", &KyConverter::readWordAbbr },
    { "crescendo", &KyConverter::readSign },
    { "diminuendo", &KyConverter::readSign },
    { "string", &KyConverter::readString },
    { "slur-phrase-stop-start", &KyConverter::readSign },
    { "slur-phrase", &KyConverter::readSign },
    { "slur", &KyConverter::readSlur },
    { "position", &KyConverter::readPosition },
    { "down-bow", &KyConverter::readSign },
    { "up-bow", &KyConverter::readSign },
    { "time-modification", &KyConverter::readTimeModification },
    { "grace-slash", &KyConverter::readGraceSlash },
    { "grace", &KyConverter::readGrace },
    { "turn", &KyConverter::readSign },
    { "flat-turn", &KyConverter::readSign },
    { "sharp-turn", &KyConverter::readSign },
    { "sharp-flat-turn", &KyConverter::readSign },
    { "inverted-turn", &KyConverter::readSign },
    { "flat-inverted-turn", &KyConverter::readSign },
    { "sharp-inverted-turn", &KyConverter::readSign },
    { "sharp-flat-inverted-turn", &KyConverter::readSign },
    { "delayed-turn", &KyConverter::readSign },
    { "delayed-flat-turn", &KyConverter::readSign },
    { "delayed-sharp-turn", &KyConverter::readSign },
    { "delayed-sharp-flat-turn", &KyConverter::readSign },
    { "delayed-inverted-flat-turn", &KyConverter::readSign },
    { "delayed-inverted-sharp-turn", &KyConverter::readSign },
    { "delayed-inverted-sharp-flat-turn", &KyConverter::readSign },
    { "delayed-inverted-turn", &KyConverter::readSign },
    { "trill-mark", &KyConverter::readSign },
    { "sharp-trill", &KyConverter::readSign },
    { "flat-trill", &KyConverter::readSign },
    { "arpeggiate-up", &KyConverter::readSign },
    { "arpeggiate-down", &KyConverter::readSign },
    { "mordent", &KyConverter::readSign },
    { "sharp-mordent", &KyConverter::readSign },
    { "natural-mordent", &KyConverter::readSign },
    { "inverted-mordent", &KyConverter::readSign },
    { "flat-inverted-mordent", &KyConverter::readSign },
    { "natural-inverted-mordent", &KyConverter::readSign },
    { "separate-notes", &KyConverter::readSeparateNotes },
    { "stopped", &KyConverter::readStopped },
    { "snap-pizzicato", &KyConverter::skipElement },
    { "staccato", &KyConverter::readSign },
    { "mezzo-staccato", &KyConverter::readSign },
    { "staccatissimo", &KyConverter::readSign },
    { "accent", &KyConverter::readSign },
    { "strong-accent", &KyConverter::readSign },
    { "tenuto", &KyConverter::readSign },
    { "detached-legato", &KyConverter::readSign },
    { "artificial-harmonic", &KyConverter::skipElement },
    { "accidental", &KyConverter::readAccidental },
    { "octave-shift", &KyConverter::readOctaveShift },
    { zuvo::kLineEnd, &KyConverter::readLineChange },
    { "fifth-point", &KyConverter::readFifthPoint },
    { "blank", &KyConverter::readBlank },
} };

// Holds the closing counterparts of several prefix elements: "crescendo" opens there and
// "crescendo-stop" ends here. Of the stops, only "slur-phrase-stop" is a plain sign with a line in
// kSignReadings; those for crescendo, diminuendo and pedal have readers of their own and need
// none. "slur" appears in both tables with the same reader, so readSlur has to work from either
// side of the note.
constexpr std::array<ElementHandler, 18> kSuffixHandlers { {
    { "open-string", &KyConverter::skipElement },
    { "fingering", &KyConverter::readFingering },
    { "harmonic", &KyConverter::skipElement },
    { "tremolo-single", &KyConverter::readTremoloSingle },
    { "tremolo-double", &KyConverter::readTremoloDouble },
    { "fermata", &KyConverter::readSign },
    { "delayed-fermata", &KyConverter::readSign },
    { "slur", &KyConverter::readSlur },
    { "glissando", &KyConverter::readSign },
    { "falloff", &KyConverter::skipElement },
    { "doit", &KyConverter::skipElement },
    { "tie", &KyConverter::readTie },
    { "slur-phrase-stop", &KyConverter::readSign },
    { "crescendo-stop", &KyConverter::readCrescendoStop },
    { "diminuendo-stop", &KyConverter::readDiminuendoStop },
    { "pedal-stop", &KyConverter::readPedalStop },
    { "breath-mark", &KyConverter::readSign },
    { "light-breath-mark", &KyConverter::readSign },
} };

// Only "pitch", "type", "rest", "dot" and "lyric" have readers of their own here. "duration" goes
// to skipElement, so a note's written value has to come from "type" and "dot".
constexpr std::array<ElementHandler, 12> kNoteTypeHandlers { {
    { "pitch", &KyConverter::readPitch },
    { "type", &KyConverter::readType },
    { "duration", &KyConverter::skipElement },
    { "rest", &KyConverter::readRest },
    { "dot", &KyConverter::readDot },
    { "staff", &KyConverter::skipElement },
    { "voice", &KyConverter::skipElement },
    { "beam", &KyConverter::skipElement },
    { "unpitched", &KyConverter::skipElement },
    { "stem", &KyConverter::skipElement },
    { "lyric", &KyConverter::readLyric },
    { "notehead-normal", &KyConverter::skipElement },
} };

// Three of these names, "prefix", "note-type" and "suffix", match the tables above that list the
// elements one level further down.
constexpr std::array<ElementHandler, 4> kNoteHandlers { {
    { "prefix", &KyConverter::readPrefix },
    { "note-stem", &KyConverter::readNoteStem },
    { "note-type", &KyConverter::readNoteType },
    { "suffix", &KyConverter::readSuffix },
} };

// "fifth-point", "blank" and the line end are also in the prefix table with the same readers, so a
// change to one of those readers affects both levels. The page end is accepted only here, between
// the elements of a measure.
constexpr std::array<ElementHandler, 16> kMeasureHandlers { {
    { "clef", &KyConverter::readClef },
    { "ending", &KyConverter::readEnding },
    { "note", &KyConverter::readNote },
    { "tremolo-group", &KyConverter::readTremoloGroup },
    { "repeat-note", &KyConverter::readRepeatNote },
    { "chord", &KyConverter::readChord },
    { "repeat-chord", &KyConverter::skipElement },
    { "in-accord-group", &KyConverter::readInAccordGroup },
    { "barline", &KyConverter::readBarline },
    { "jumpmark", &KyConverter::readJumpMark },
    { "harmony-group", &KyConverter::readHarmonyGroup },
    { "fifth-point", &KyConverter::readFifthPoint },
    { zuvo::kLineEnd, &KyConverter::readLineChange },
    { zuvo::kPageEnd, &KyConverter::readPageChange },
    { "blank", &KyConverter::readBlank },
    { "print-header", &KyConverter::skipElement },
} };
// Every element the handler tables give to readSign has its reading. (Checked
// when the tables are made: GCC cannot compare member function pointers in a
// constant expression when the undefined-behaviour sanitizer is on.)
template <std::size_t N>
bool signsHaveReadings(const std::array<ElementHandler, N>& entries)
{
    // Works in one direction only: it finds a name given to readSign without a reading, but not a
    // reading that no handler table uses. The first gap ends the search.
    for (const ElementHandler& entry : entries)
        if (entry.reader == &KyConverter::readSign && !findSignReading(entry.name))
            return false;
    return true;
}

// Copies the entries, so clearing or replacing a member table leaves the constant arrays intact
// and the table can be built again.
template <std::size_t N>
ElementHandlerTable tableOf(const std::array<ElementHandler, N>& entries)
{
    return ElementHandlerTable(entries.begin(), entries.end());
}

} // namespace

// Assigns all five tables anew, so a repeated call replaces their contents instead of adding to
// them.
void KyConverter::buildHandlerTables()
{
    // Only these two arrays contain readSign; if another one gains it, add that array to this
    // check. With NDEBUG defined the assert disappears, and a name without a reading then shows up
    // only as a sign missing from the score.
    assert(signsHaveReadings(kPrefixHandlers) && signsHaveReadings(kSuffixHandlers));
    m_prefix_handlers = tableOf(kPrefixHandlers);
    m_suffix_handlers = tableOf(kSuffixHandlers);
    m_note_type_handlers = tableOf(kNoteTypeHandlers);
    m_note_handlers = tableOf(kNoteHandlers);
    m_measure_handlers = tableOf(kMeasureHandlers);
}

// Serves many element names with one function by reading the name back from the element, so the
// handler entry need not carry the sign.
void KyConverter::readSign(XmlElement* element)
{
    const SignReading* sign = findSignReading(m_document.getNodeName(element));
    // A name without a reading adds nothing, and the element is passed over silently.
    if (!sign)
        return;
    switch (sign->rule) {
    case SignRule::Counted:
        // Row and column go through unchanged: "up-bow" asks for eDBow, row 0, column 1, and
        // addCountedSign decides whether the kind may take another sign.
        addCountedSign(sign->kind, sign->row, sign->column);
        break;
    case SignRule::Chord:
        addChordSign(sign->kind, sign->row, sign->column);
        break;
    case SignRule::Ornament:
        // The writing method selects a block of eight rows: "trill-mark" has row 4, which stays 4
        // under method 0 and becomes 12 under method 1. The column is not affected.
        addChordSign(sign->kind, 8 * m_score->getChordWritingMethod() + sign->row, sign->column);
        break;
    case SignRule::Range:
        // The element itself is passed along because the rule depends on its type attribute, which
        // the table cannot hold. All Range readings start from row 1.
        addRangeSign(element, sign->kind, sign->row, sign->column);
        break;
    }
}

// After this the table knows no element names until buildHandlerTables fills it again. Only the
// table passed in is emptied; the other four keep their entries.
void KyConverter::clearHandlerTable(ElementHandlerTable& table)
{
    table.clear();
}
