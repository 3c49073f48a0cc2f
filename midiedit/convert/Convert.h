#pragma once

// Turns the braille music score into the song of its document: the fixed
// records (titles, part set-up, default key, GM System On, the end note and
// the ends of track), and the records that every translated symbol carries.
// The records of signs, notes and rests are filled while the converter is
// bound to the score, by the layout's hooks as it places each symbol; the
// conversion then writes them in score order, and the song receives each
// after the last record of its tick or earlier. The same class transposes
// every note of a song.

#include "libs/dwmms/tagAEFORM.h"
#include "model/ModelServices.h"
#include "model/symbols/SymbolID.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CStream;
class GlSymbol;
class ScMMSRecord;
class ScPart;
class ScPartType;
class Score;
class SongDocument;
class Symbol;
struct SymbolID;

class Convert : public ScoreConverter {
public:
    static constexpr int kEndNoteLength = 480;
    static constexpr std::uint8_t kEndNoteNumber = 60;
    static constexpr std::uint8_t kEndNoteVelocity = 1;

    // write = true: the converter writes into the song; false: it only binds (transposition).
    explicit Convert(bool write);
    virtual ~Convert();
    Convert(const Convert&) = delete;
    Convert& operator=(const Convert&) = delete;

    // Binds to the document's score and sets the score's converter link; a
    // writing converter empties the song streams and the score's song records.
    // What the converter finds in the score once per conversion is found
    // again after binding.
    void setDocument(SongDocument& document);
    // Binds to a score for the note rules alone (pitch, placement): no song,
    // no converter link, nothing of the score changed.
    void useScore(Score* score);
    // Sets the start tick of every measure after the first from the longest
    // translated part of the measure before it; a part-measure left
    // untranslated lasts its measure's length in silence.
    void layoutMeasureTicks();
    // Writes the song from the filled records: 1; 0 when there is nothing to
    // convert (no score, no measures, a lyric or chord-name part chosen).
    // The records written before it (by the hooks) go into the song with it.
    int convertScore(int part);
    // The notice that names the part-measures of the part (-1: of every part)
    // that the song leaves out as they are not translated, sounding as rests;
    // empty when there are none.
    std::string untranslatedNotice(int part) const;
    // The first insertion error of this conversion, 0 when none.
    int firstError() const { return m_firstError; }

    virtual int writeSymbol(Symbol& symbol);
    virtual int writeNoteRecords(Symbol& symbol, bool& handled);
    // The part-measure whose sound a part-measure written as the lone
    // measure-repeat sign repeats; none for any other part-measure.
    const ScPart* repeatedMeasureOf(const ScPart& part) const;
    // The note and rest records of the source part-measure once more, moved
    // to the measure that starts at `start`.
    void writeRepeatedMeasure(const ScPart& source, std::int32_t start);

    // ---- hooks the layout calls while the converter is bound ----
    int convertAttribute(Symbol& symbol, ScPart& part);
    int setNoteNotation(Symbol& note, const GlSymbol* placed, int transposition);
    int setRestNotation(Symbol& rest, const GlSymbol* placed);
    int setBeamNotation(const GlSymbol& placed);
    int endBeamGroup() { return 1; }
    int setTupletNotation() { return 1; }

    // Adds the amount to every note of the song, keeping each within 0-127.
    void transpose(int semitones);

    // ---- record placement ----
    std::uint8_t trackOf(const Symbol& symbol) const;
    std::int32_t tickOf(const Symbol& symbol) const;
    bool isLeftHandPart(const Symbol& symbol) const;

    // ---- insertion into the song ----
    // Writes the record for the song; the conversion inserts every record
    // written at its end, each after the last record of its tick or earlier,
    // in the order written.
    int tdo2mms(ScMMSRecord* record);
    int writeRecord(ScMMSRecord& record);
    // Inserts the records written so far into the song stream.
    void insertWritten();

    // ---- the fixed records ----
    void writeTitle(std::uint8_t kind, const std::string& text);
    void writePartHeaders(int part);
    void writePartSetup(int part, const ScPartType& type, bool newChannel);
    void writeDefaultKey();
    void writeGMSystemOn();
    int writeEndNote(std::int32_t tick);
    void writeEndOfTrack(std::int32_t tick, int trackNumber);

    // ---- note rules ----
    void notePitch(const Symbol& note, int step, int octave, int& accidental, int& number);
    void noteMarks(const Symbol& note, int& staccato, int& accent, int& tuplet) const;
    static int accidentalColumnOf(const Symbol& note);
    int durationIdOf(const Symbol& symbol) const;
    // The sounding length of the note and the notes tied on from it; 0 for a
    // note tied from another. The ties of a part-measure are found the first
    // time a tie is followed there and kept while the converter stays bound,
    // so the score must not change in between (it does not during a conversion).
    int tiedDuration(const Symbol& note) const;
    void writeChordMembers(Symbol& note, int transposition);

    // An accidental that a chord's octave doubling took from its note's sign,
    // carried to later notes of the same part-measure.
    struct RememberedAccidental {
        const Symbol* note = nullptr;
        int step = 0;
        int octave = 0;
        int column = 0;
    };
    const std::vector<RememberedAccidental>& rememberedAccidentals() const { return m_accidentals; }

private:
    ScPartType* partTypeOf(const Symbol& symbol) const;
    ScPart* partOf(const Symbol& symbol) const;
    std::uint8_t lineOf(const Symbol& symbol) const;
    std::uint8_t velocityOf(const Symbol& symbol) const;
    std::int32_t measureStart(int measure) const;
    void noteError(int result);
    int writeScore(int part);
    void reserveForRecords();
    static int writeEvent(const ScMMSRecord& record, CStream& stream);
    void writeTempo(Symbol& symbol, ScPart& part);
    void writePlaceholder(Symbol& symbol, ScPart& part);
    void collectText(Symbol& symbol, ScPart& part, std::uint8_t kind);
    void collectWordRun(Symbol& symbol, ScPart& part);
    void writeBar(Symbol& symbol, ScPart& part, int type);
    void writeEndBar(Symbol& symbol, ScPart& part);
    void writeKey(Symbol& symbol);
    void writeTime(Symbol& symbol);
    void writeOtherSign(Symbol& symbol, std::int32_t tick, int value);
    bool keyFromWalk(const Symbol& note, int step, int octave, int& accidental, int& offset, int& count,
                     int& type) const;

    // What the symbols of a part-measure before a note tell its pitch: the
    // last key sign and, for each pitch, the accidental written last since
    // then. A writing conversion carries it from note to note while the hooks
    // go through a part-measure in order, so that no note walks back over
    // the symbols before it; binding again starts it afresh.
    struct KeyWalk {
        static constexpr int kOctaves = 10;
        const ScPart* part = nullptr;
        std::size_t next = 0;  // the symbols before this index are read
        const Symbol* key = nullptr;
        std::array<std::int8_t, 7 * kOctaves> column{};  // accidental column + 1; 0 when none
    };
    // Brings the carried walk up to the note: its index in `part`, every
    // symbol before it read; -1 when the note is not in `part`.
    int carryKeyWalk(const ScPart& part, const Symbol& note) const;
    void readIntoKeyWalk(const Symbol& symbol) const;

    // A note of a part-measure that a tie joins to the note `head`, at
    // `index` in the part-measure's list.
    struct TieLink {
        SymbolID head;
        int index = 0;
        const Symbol* note = nullptr;
    };
    // Where the tie links of one part-measure are in m_ties; first < 0 until found.
    struct TieSlot {
        std::int32_t first = -1;
        std::int32_t count = 0;
    };
    // The tie links of part-measure (measure, partIndex), in list order.
    std::span<const TieLink> tieLinksOf(int measure, int partIndex, const ScPart& part) const;
    void forgetScoreIndex();

    bool m_write;
    Score* m_score = nullptr;
    SongDocument* m_document = nullptr;
    std::vector<RememberedAccidental> m_accidentals;
    // The records written and not yet in the song, in the order written.
    std::vector<tagAEFORM> m_written;
    int m_firstError = 0;
    // Per conversion: the tie links of each part-measure ([measure][part]),
    // found on first use; a header or page top part's are found each time.
    mutable std::vector<TieSlot> m_tieSlots;
    mutable std::vector<TieLink> m_ties;
    mutable std::vector<TieLink> m_unkeptTies;
    mutable KeyWalk m_keyWalk;
};

// True when the two ids name the same symbol.
bool sameSymbolID(const SymbolID& a, const SymbolID& b);
