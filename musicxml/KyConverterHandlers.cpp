#include "musicxml/KyConverter.h"

#include <array>

// The reader dispatch tables. The element names are the vocabulary of the
// conversion tools and must stay exactly as they are; within a table the
// first entry of a name wins.

namespace {

constexpr std::array<ElementHandler, 63> kPrefixHandlers { {
    { "word-full", &KyConverter::readWordFull },
    { "pedal-start", &KyConverter::readPedalStart },
    { "pedal-stop-start", &KyConverter::readPedalStopStart },
    { "half-pedal-start", &KyConverter::readHalfPedalStart },
    { "sustain-pedal-start", &KyConverter::readSustainPedalStart },
    { "soft-pedal-start", &KyConverter::readSoftPedalStart },
    { "dynamics", &KyConverter::readDynamics },
    { "word-abbr", &KyConverter::readWordAbbr },
    { "crescendo", &KyConverter::readCrescendo },
    { "diminuendo", &KyConverter::readDiminuendo },
    { "string", &KyConverter::readString },
    { "slur-phrase-stop-start", &KyConverter::readSlurPhraseStopStart },
    { "slur-phrase", &KyConverter::readSlurPhrase },
    { "slur", &KyConverter::readSlur },
    { "position", &KyConverter::readPosition },
    { "down-bow", &KyConverter::readDownBow },
    { "up-bow", &KyConverter::readUpBow },
    { "time-modification", &KyConverter::readTimeModification },
    { "grace-slash", &KyConverter::readGraceSlash },
    { "grace", &KyConverter::readGrace },
    { "turn", &KyConverter::readTurn },
    { "flat-turn", &KyConverter::readFlatTurn },
    { "sharp-turn", &KyConverter::readSharpTurn },
    { "sharp-flat-turn", &KyConverter::readSharpFlatTurn },
    { "inverted-turn", &KyConverter::readInvertedTurn },
    { "flat-inverted-turn", &KyConverter::readFlatInvertedTurn },
    { "sharp-inverted-turn", &KyConverter::readSharpInvertedTurn },
    { "sharp-flat-inverted-turn", &KyConverter::readSharpFlatInvertedTurn },
    { "delayed-turn", &KyConverter::readDelayedTurn },
    { "delayed-flat-turn", &KyConverter::readDelayedFlatTurn },
    { "delayed-sharp-turn", &KyConverter::readDelayedSharpTurn },
    { "delayed-sharp-flat-turn", &KyConverter::readDelayedSharpFlatTurn },
    { "delayed-inverted-flat-turn", &KyConverter::readDelayedInvertedFlatTurn },
    { "delayed-inverted-sharp-turn", &KyConverter::readDelayedInvertedSharpTurn },
    { "delayed-inverted-sharp-flat-turn", &KyConverter::readDelayedInvertedSharpFlatTurn },
    { "delayed-inverted-turn", &KyConverter::readDelayedInvertedTurn },
    { "trill-mark", &KyConverter::readTrillMark },
    { "sharp-trill", &KyConverter::readSharpTrill },
    { "flat-trill", &KyConverter::readFlatTrill },
    { "arpeggiate-up", &KyConverter::readArpeggiateUp },
    { "arpeggiate-down", &KyConverter::readArpeggiateDown },
    { "mordent", &KyConverter::readMordent },
    { "sharp-mordent", &KyConverter::readSharpMordent },
    { "natural-mordent", &KyConverter::readNaturalMordent },
    { "inverted-mordent", &KyConverter::readInvertedMordent },
    { "flat-inverted-mordent", &KyConverter::readFlatInvertedMordent },
    { "natural-inverted-mordent", &KyConverter::readNaturalInvertedMordent },
    { "separate-notes", &KyConverter::readSeparateNotes },
    { "stopped", &KyConverter::readStopped },
    { "snap-pizzicato", &KyConverter::readSnapPizzicato },
    { "staccato", &KyConverter::readStaccato },
    { "mezzo-staccato", &KyConverter::readMezzoStaccato },
    { "staccatissimo", &KyConverter::readStaccatissimo },
    { "accent", &KyConverter::readAccent },
    { "strong-accent", &KyConverter::readStrongAccent },
    { "tenuto", &KyConverter::readTenuto },
    { "detached-legato", &KyConverter::readDetachedLegato },
    { "artificial-harmonic", &KyConverter::readArtificialHarmonic },
    { "accidental", &KyConverter::readAccidental },
    { "octave-shift", &KyConverter::readOctaveShift },
    { zuvo::kLineEnd, &KyConverter::readLineChange },
    { "fifth-point", &KyConverter::readFifthPoint },
    { "blank", &KyConverter::readBlank },
} };

constexpr std::array<ElementHandler, 18> kSuffixHandlers { {
    { "open-string", &KyConverter::readOpenString },
    { "fingering", &KyConverter::readFingering },
    { "harmonic", &KyConverter::readHarmonic },
    { "tremolo-single", &KyConverter::readTremoloSingle },
    { "tremolo-double", &KyConverter::readTremoloDouble },
    { "fermata", &KyConverter::readFermata },
    { "delayed-fermata", &KyConverter::readDelayedFermata },
    { "slur", &KyConverter::readSlur },
    { "glissando", &KyConverter::readGlissando },
    { "falloff", &KyConverter::readFalloff },
    { "doit", &KyConverter::readDoit },
    { "tie", &KyConverter::readTie },
    { "slur-phrase-stop", &KyConverter::readSlurPhraseStop },
    { "crescendo-stop", &KyConverter::readCrescendoStop },
    { "diminuendo-stop", &KyConverter::readDiminuendoStop },
    { "pedal-stop", &KyConverter::readPedalStop },
    { "breath-mark", &KyConverter::readBreathMark },
    { "light-breath-mark", &KyConverter::readLightBreathMark },
} };

constexpr std::array<ElementHandler, 12> kNoteTypeHandlers { {
    { "pitch", &KyConverter::readPitch },
    { "type", &KyConverter::readType },
    { "duration", &KyConverter::readDuration },
    { "rest", &KyConverter::readRest },
    { "dot", &KyConverter::readDot },
    { "staff", &KyConverter::readStaff },
    { "voice", &KyConverter::readVoice },
    { "beam", &KyConverter::readBeam },
    { "unpitched", &KyConverter::skipElement },
    { "stem", &KyConverter::skipElement },
    { "lyric", &KyConverter::readLyric },
    { "notehead-normal", &KyConverter::skipElement },
} };

constexpr std::array<ElementHandler, 4> kNoteHandlers { {
    { "prefix", &KyConverter::readPrefix },
    { "note-stem", &KyConverter::readNoteStem },
    { "note-type", &KyConverter::readNoteType },
    { "suffix", &KyConverter::readSuffix },
} };

constexpr std::array<ElementHandler, 16> kMeasureHandlers { {
    { "clef", &KyConverter::readClef },
    { "ending", &KyConverter::readEnding },
    { "note", &KyConverter::readNote },
    { "tremolo-group", &KyConverter::readTremoloGroup },
    { "repeat-note", &KyConverter::readRepeatNote },
    { "chord", &KyConverter::readChord },
    { "repeat-chord", &KyConverter::readRepeatChord },
    { "in-accord-group", &KyConverter::readInAccordGroup },
    { "barline", &KyConverter::readBarline },
    { "jumpmark", &KyConverter::readJumpMark },
    { "harmony-group", &KyConverter::readHarmonyGroup },
    { "fifth-point", &KyConverter::readFifthPoint },
    { zuvo::kLineEnd, &KyConverter::readLineChange },
    { zuvo::kPageEnd, &KyConverter::readPageChange },
    { "blank", &KyConverter::readBlank },
    { "print-header", &KyConverter::readPrintHeader },
} };
template <std::size_t N>
ElementHandlerTable tableOf(const std::array<ElementHandler, N>& entries)
{
    return ElementHandlerTable(entries.begin(), entries.end());
}

} // namespace

void KyConverter::buildHandlerTables()
{
    m_prefix_handlers = tableOf(kPrefixHandlers);
    m_suffix_handlers = tableOf(kSuffixHandlers);
    m_note_type_handlers = tableOf(kNoteTypeHandlers);
    m_note_handlers = tableOf(kNoteHandlers);
    m_measure_handlers = tableOf(kMeasureHandlers);
}

void KyConverter::clearHandlerTable(ElementHandlerTable& table)
{
    table.clear();
}
