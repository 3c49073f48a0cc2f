/*
 * Turns element names into reader calls, and the plain sign elements further into dictionary
 * signs. Constant arrays pair names with KyZuvoReader methods, and buildHandlerTables copies them
 * into the reader's member tables, which have to be filled before the walk looks anything up in
 * them. Many prefix and suffix names share one reader, readSign, which looks the element's name up
 * a second time in kSignReadings to learn which sign to add and by which rule. A new plain sign
 * therefore needs two entries, one in a handler array and one in kSignReadings.
 */
#include "musicxml/KyZuvoReader.h"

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
// tables are KyZuvoReader::readSign.
enum class SignRule {
    Counted,   // added while the kind may take another sign
    Chord,     // added on the first note of a chord only
    Ornament,  // a chord sign; its row moves on by 8 in the second chord writing method
    Range,     // a chord sign; "_type-r" moves the row (start, the chord writing method), "continue" adds none
};

// The element name views a string literal, so the table owns no memory. The row is a starting
// point that the Ornament and Range rules may still move, while readSign passes the column on
// unchanged. Signs that need more than a fixed place have their own readers: "stopped" combines
// the range test with the limit on its kind, and the tremolos take their column from the "_type-s"
// attribute.
struct SignReading {
    std::string_view element;
    SignRule rule;
    int kind;
    int row;
    int column;
};

// Two names may share a sign, as "mezzo-staccato" and "detached-legato" do. Names of one kind
// under the Counted rule also share that kind's limit, as "crescendo" and "diminuendo" do. For
// turns the columns run plain, sharp, flat, sharp-flat, and an inverted turn lies two rows below
// its upright form, so "turn" is row 1 and "inverted-turn" row 3. Mordents order their columns
// differently: column 1 is sharp for "mordent" but flat for "inverted-mordent", so places cannot
// be copied from one family to another.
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

// The pointer returned refers to the constant table and not to the name passed in, so it stays
// valid after a temporary name is gone. It is null for a name without a reading, and both callers
// test for that.
constexpr const SignReading* findSignReading(std::string_view element)
{
    // The loop variable has to be a reference; with a copy, the function would return the address
    // of a local.
    for (const SignReading& sign : kSignReadings)
        if (sign.element == element)
            return &sign;
    return nullptr;
}

// The array size is written by hand and has to follow the entries: too small a size does not
// compile, but too large a one compiles and leaves empty entries at the end. The line end,
// "fifth-point" and "blank" go to the same readers here, in the measure table and in the
// harmony-group table, so a change to one of those readers acts in all three places.
constexpr std::array<ElementHandler, 63> kPrefixHandlers { {
    { "word-full", &KyZuvoReader::readWordFull },
    { "pedal-start", &KyZuvoReader::readSign },
    { "pedal-stop-start", &KyZuvoReader::readSign },
    { "half-pedal-start", &KyZuvoReader::readSign },
    { "sustain-pedal-start", &KyZuvoReader::readSign },
    { "soft-pedal-start", &KyZuvoReader::readSign },
    { "dynamics", &KyZuvoReader::readDynamics },
    { "word-abbr", &KyZuvoReader::readWordAbbr },
    { "crescendo", &KyZuvoReader::readSign },
    { "diminuendo", &KyZuvoReader::readSign },
    { "string", &KyZuvoReader::readString },
    { "slur-phrase-stop-start", &KyZuvoReader::readSign },
    { "slur-phrase", &KyZuvoReader::readSign },
    { "slur", &KyZuvoReader::readSlur },
    { "position", &KyZuvoReader::readPosition },
    { "down-bow", &KyZuvoReader::readSign },
    { "up-bow", &KyZuvoReader::readSign },
    { "time-modification", &KyZuvoReader::readTimeModification },
    { "grace-slash", &KyZuvoReader::readGraceSlash },
    { "grace", &KyZuvoReader::readGrace },
    { "turn", &KyZuvoReader::readSign },
    { "flat-turn", &KyZuvoReader::readSign },
    { "sharp-turn", &KyZuvoReader::readSign },
    { "sharp-flat-turn", &KyZuvoReader::readSign },
    { "inverted-turn", &KyZuvoReader::readSign },
    { "flat-inverted-turn", &KyZuvoReader::readSign },
    { "sharp-inverted-turn", &KyZuvoReader::readSign },
    { "sharp-flat-inverted-turn", &KyZuvoReader::readSign },
    { "delayed-turn", &KyZuvoReader::readSign },
    { "delayed-flat-turn", &KyZuvoReader::readSign },
    { "delayed-sharp-turn", &KyZuvoReader::readSign },
    { "delayed-sharp-flat-turn", &KyZuvoReader::readSign },
    { "delayed-inverted-flat-turn", &KyZuvoReader::readSign },
    { "delayed-inverted-sharp-turn", &KyZuvoReader::readSign },
    { "delayed-inverted-sharp-flat-turn", &KyZuvoReader::readSign },
    { "delayed-inverted-turn", &KyZuvoReader::readSign },
    { "trill-mark", &KyZuvoReader::readSign },
    { "sharp-trill", &KyZuvoReader::readSign },
    { "flat-trill", &KyZuvoReader::readSign },
    { "arpeggiate-up", &KyZuvoReader::readSign },
    { "arpeggiate-down", &KyZuvoReader::readSign },
    { "mordent", &KyZuvoReader::readSign },
    { "sharp-mordent", &KyZuvoReader::readSign },
    { "natural-mordent", &KyZuvoReader::readSign },
    { "inverted-mordent", &KyZuvoReader::readSign },
    { "flat-inverted-mordent", &KyZuvoReader::readSign },
    { "natural-inverted-mordent", &KyZuvoReader::readSign },
    { "separate-notes", &KyZuvoReader::readSeparateNotes },
    { "stopped", &KyZuvoReader::readStopped },
    { "snap-pizzicato", &KyZuvoReader::skipElement },
    { "staccato", &KyZuvoReader::readSign },
    { "mezzo-staccato", &KyZuvoReader::readSign },
    { "staccatissimo", &KyZuvoReader::readSign },
    { "accent", &KyZuvoReader::readSign },
    { "strong-accent", &KyZuvoReader::readSign },
    { "tenuto", &KyZuvoReader::readSign },
    { "detached-legato", &KyZuvoReader::readSign },
    { "artificial-harmonic", &KyZuvoReader::skipElement },
    { "accidental", &KyZuvoReader::readAccidental },
    { "octave-shift", &KyZuvoReader::readOctaveShift },
    { zuvo::kLineEnd, &KyZuvoReader::readLineChange },
    { "fifth-point", &KyZuvoReader::readFifthPoint },
    { "blank", &KyZuvoReader::readBlank },
} };

// "slur" is named here and in the prefix table with the same reader, which receives just the
// element, so the call itself does not tell it on which side of the note the slur stood. The
// entries given to skipElement are known names that add nothing to the score.
constexpr std::array<ElementHandler, 18> kSuffixHandlers { {
    { "open-string", &KyZuvoReader::skipElement },
    { "fingering", &KyZuvoReader::readFingering },
    { "harmonic", &KyZuvoReader::skipElement },
    { "tremolo-single", &KyZuvoReader::readTremoloSingle },
    { "tremolo-double", &KyZuvoReader::readTremoloDouble },
    { "fermata", &KyZuvoReader::readSign },
    { "delayed-fermata", &KyZuvoReader::readSign },
    { "slur", &KyZuvoReader::readSlur },
    { "glissando", &KyZuvoReader::readSign },
    { "falloff", &KyZuvoReader::skipElement },
    { "doit", &KyZuvoReader::skipElement },
    { "tie", &KyZuvoReader::readTie },
    { "slur-phrase-stop", &KyZuvoReader::readSign },
    { "crescendo-stop", &KyZuvoReader::readCrescendoStop },
    { "diminuendo-stop", &KyZuvoReader::readDiminuendoStop },
    { "pedal-stop", &KyZuvoReader::readPedalStop },
    { "breath-mark", &KyZuvoReader::readSign },
    { "light-breath-mark", &KyZuvoReader::readSign },
} };

// readType and readDot also serve the stem value of a chord name, where readHarmonyGroup has set
// m_chord_note_index to -1, so a change to either must hold for both uses.
constexpr std::array<ElementHandler, 12> kNoteTypeHandlers { {
    { "pitch", &KyZuvoReader::readPitch },
    { "type", &KyZuvoReader::readType },
    { "duration", &KyZuvoReader::skipElement },
    { "rest", &KyZuvoReader::readRest },
    { "dot", &KyZuvoReader::readDot },
    { "staff", &KyZuvoReader::skipElement },
    { "voice", &KyZuvoReader::skipElement },
    { "beam", &KyZuvoReader::skipElement },
    { "unpitched", &KyZuvoReader::skipElement },
    { "stem", &KyZuvoReader::skipElement },
    { "lyric", &KyZuvoReader::readLyric },
    { "notehead-normal", &KyZuvoReader::skipElement },
} };

constexpr std::array<ElementHandler, 4> kNoteHandlers { {
    { "prefix", &KyZuvoReader::readPrefix },
    { "note-stem", &KyZuvoReader::readNoteStem },
    { "note-type", &KyZuvoReader::readNoteType },
    { "suffix", &KyZuvoReader::readSuffix },
} };

// "harmony-group" makes the chord part current while its children are read and then puts the
// earlier part back, so the entries read after it in the measure go on in the part they were in
// before.
constexpr std::array<ElementHandler, 16> kMeasureHandlers { {
    { "clef", &KyZuvoReader::readClef },
    { "ending", &KyZuvoReader::readEnding },
    { "note", &KyZuvoReader::readNote },
    { "tremolo-group", &KyZuvoReader::readTremoloGroup },
    { "repeat-note", &KyZuvoReader::readRepeatNote },
    { "chord", &KyZuvoReader::readChord },
    { "repeat-chord", &KyZuvoReader::skipElement },
    { "in-accord-group", &KyZuvoReader::readInAccordGroup },
    { "barline", &KyZuvoReader::readBarline },
    { "jumpmark", &KyZuvoReader::readJumpMark },
    { "harmony-group", &KyZuvoReader::readHarmonyGroup },
    { "fifth-point", &KyZuvoReader::readFifthPoint },
    { zuvo::kLineEnd, &KyZuvoReader::readLineChange },
    { zuvo::kPageEnd, &KyZuvoReader::readPageChange },
    { "blank", &KyZuvoReader::readBlank },
    { "print-header", &KyZuvoReader::skipElement },
} };
// Every element the handler tables give to readSign has its reading. (Checked
// when the tables are made: GCC cannot compare member function pointers in a
// constant expression when the undefined-behaviour sanitizer is on.)
template <std::size_t N>
bool signsHaveReadings(const std::array<ElementHandler, N>& entries)
{
    // Entries with a reader of their own pass without a lookup, so "dynamics" needs no reading. An
    // array that never names readSign gives true.
    for (const ElementHandler& entry : entries)
        if (entry.reader == &KyZuvoReader::readSign && !findSignReading(entry.name))
            return false;
    return true;
}

// The array length is deduced, so adding an entry changes the array's declaration and nothing
// here.
template <std::size_t N>
ElementHandlerTable tableOf(const std::array<ElementHandler, N>& entries)
{
    return ElementHandlerTable(entries.begin(), entries.end());
}

} // namespace

// Each member table is assigned whole, so a repeated call replaces the entries and does not add to
// them. The chord-name readers keep their tables as local constants and do not depend on this
// call.
void KyZuvoReader::buildHandlerTables()
{
    // The prefix and suffix arrays are the two that name readSign, so the other three need no
    // check. If one of those gains a sign element, it belongs in this condition too. With NDEBUG
    // defined the check is gone, and a name without a reading is passed over in readSign.
    assert(signsHaveReadings(kPrefixHandlers) && signsHaveReadings(kSuffixHandlers));
    m_prefix_handlers = tableOf(kPrefixHandlers);
    m_suffix_handlers = tableOf(kSuffixHandlers);
    m_note_type_handlers = tableOf(kNoteTypeHandlers);
    m_note_handlers = tableOf(kNoteHandlers);
    m_measure_handlers = tableOf(kMeasureHandlers);
}

void KyZuvoReader::readSign(XmlElement* element)
{
    // A reader is handed the element alone and not the table entry that led to it, so the name has
    // to be looked up again here.
    const SignReading* sign = findSignReading(m_document.getNodeName(element));
    if (!sign)
        return;
    // There is no default case, so a rule added to SignRule without a case here adds no sign,
    // though compilers can warn about the missing value.
    switch (sign->rule) {
    case SignRule::Counted:
        addCountedSign(sign->kind, sign->row, sign->column);
        break;
    case SignRule::Chord:
        addChordSign(sign->kind, sign->row, sign->column);
        break;
    case SignRule::Ornament:
        // The ornament signs use rows 0 to 7, so a step of 8 keeps the two methods' rows apart:
        // "turn" in row 1 moves to row 9 when the method is 1 and stays in row 1 when it is 0. The
        // arpeggios in row 7 follow the Chord rule and so keep their row under both methods.
        addChordSign(sign->kind, 8 * m_score->getChordWritingMethod() + sign->row, sign->column);
        break;
    case SignRule::Range:
        // This rule alone needs the element itself, because its "_type-r" attribute decides the
        // row and whether a sign is added at all.
        addRangeSign(element, sign->kind, sign->row, sign->column);
        break;
    }
}

// Works on whichever table is passed in and leaves it without handlers, so names looked up in it
// find no reader until buildHandlerTables fills it again.
void KyZuvoReader::clearHandlerTable(ElementHandlerTable& table)
{
    table.clear();
}
