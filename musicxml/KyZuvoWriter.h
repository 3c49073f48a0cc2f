#pragma once

// The writer of the intermediate document from the score: the part list, the
// measures of each part with their hands, voices, notes and chords, the signs
// of each note, the attributes, bar lines and chord names. It writes into the
// converter's document and reads the converter's score, part-measure and
// operation (the converter's shared state, which it refers to); what it
// remembers between elements is its own.

#include "musicxml/KyHarmonySuffix.h"
#include "text/xml/XmlDocument.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class DiWord;
class KyConverter;
class KyOption;
class Score;
class ScPart;
class ScPartType;
class Symbol;
struct SymbolID;

// An accidental remembered by the note writer within a hand.
class KyAlter {
public:
    KyAlter(int alter_, int step_, int octave_) : alter(alter_), step(step_), octave(octave_) {}
    virtual ~KyAlter() = default;
    int alter;   // -2 to 2
    int step;    // 0 (C) to 6 (B)
    int octave;
};

class KyZuvoWriter {
public:
    explicit KyZuvoWriter(KyConverter& converter);
    ~KyZuvoWriter();
    KyZuvoWriter(const KyZuvoWriter&) = delete;
    KyZuvoWriter& operator=(const KyZuvoWriter&) = delete;

    // ---- The parts and the part list ----
    // Starts a document: a slot per score part for its last bar line and
    // hand, and no stem warnings yet.
    void beginDocument();
    void writeParts();
    void freePartNodeArrays();
    void writeMetronome(XmlNode* parent, const std::vector<Symbol*>& symbols, std::vector<bool>& used);
    const std::vector<std::unique_ptr<KyHarmonySuffix>>& chordSuffixes() const { return m_chord_suffixes; }
    // Puts the stem warnings of the written score before the log's lines.
    void prependStemWarning(const std::filesystem::path& log);

    // ---- Writer lookups and value tables ----
    static int keyAlterOf(int step, int count, int keyType);
    // The key of the notes written after this key sign.
    void applyKeySign(const Symbol& key);
    static void clefSignOf(int clef, std::string& sign, int& line, int& octaveChange);
    static std::string fingeringTextOf(const Symbol& sign);
    std::string wordPrefixBraille(const Symbol& word) const;
    int noteTypeColumn(const Symbol& note) const;
    Symbol* nextNoteOrRest(int index) const;
    Symbol* previousNoteOrRest(int index) const;
    int lastAttachedIndex(const Symbol& note) const;
    static int voiceCountOf(const ScPart& partMeasure);
    double startStepOf(const Symbol& symbol) const;
    int collectProvisionalMeasures(std::vector<int>& list) const;
    bool isLastMeasureEmpty() const;
    bool nextMeasureStartsWithJumpMark(const ScPart& partMeasure) const;
    static bool isBlankText(std::string_view text);
    static std::string numberToBraille(int number);
    static std::string partText(const ScPart& partMeasure);
    ScPart* getOmittedPartMeasure(int measure, int part);
    void clearAlterations();
    static std::string intToText(int value);

    // ---- The writers of the measures and what they hold ----
    static int divisionsPerQuarter(int value);
    // A time in steps as written: the value + 0.5, truncated.
    static std::string stepText(double value);
    static const char* noteTypeName(int column);
    int voiceNumber(int partIndex, int key1, int key2) const;
    void writeMeasure(XmlElement* part, int partNumber, int partIndex, int measure);
    void writeHand(XmlElement* measure, int partIndex, int measureIndex, int partKind);
    void writeMelody(XmlElement* hand, ScPart& partMeasure, int first, int last);
    void writeSymbolRun(XmlElement* element, ScPart& partMeasure, int first, int last);
    // Each writer of a note, chord or group returns the last index it consumed.
    int writeChord(XmlElement* element, int index, const std::vector<int>& members);
    int writeNoteOrTremoloGroup(XmlElement* parent, int index, int last, ScPart& partMeasure);
    int writeStemHarmony(XmlElement* parent, int index, int last);
    std::vector<int> collectChordMembers(const Symbol& note);
    bool hasTremoloDouble(int index, const std::vector<int>& members) const;
    bool isInTremoloPair(const Symbol& note, int index) const;
    int writeNote(XmlElement* parent, int index, int member);
    int alterOf(const Symbol& note);
    void writeLyrics(XmlElement* noteType, const Symbol& note);
    static SymbolID lyricNoteOf(const ScPart& melody, int line, int syllable);
    void writeHarmonyGroup(XmlElement* hand, int firstMusicPart, int chordPart, int measure);
    int writeHarmony(XmlElement* element, int index, int last);
    void applyChordSuffix(const std::vector<const Symbol*>& members, std::size_t& index, int mode);
    void writeAttributeAll(XmlElement* measure, int measureIndex);
    void writeAttributes(XmlElement* measure, int partIndex, int measureIndex);
    void writeKey(XmlElement* parent, const std::vector<Symbol*>& list, std::vector<bool>& used, int number);
    void writeHeaderWords(XmlElement* parent, const std::vector<Symbol*>& list, std::vector<bool>& used);
    bool writeClefAtNote(bool measureStart, XmlElement* element, const Symbol& clef, int index);
    void writeClef(XmlElement* element, int start, const DiWord* entry, bool withCode);
    void writeTimeSignatures(XmlElement* parent, const std::vector<Symbol*>& list, std::vector<bool>& used, int number);
    void writeTime(XmlElement* parent, const DiWord& entry, int number);
    void writeRehearsal(XmlElement* parent, const std::vector<Symbol*>& list, std::vector<bool>& used);
    void writeBarline(XmlElement* hand, const Symbol& symbol, int index, ScPart& partMeasure);
    void writeDoubleBarline(XmlElement* hand, const Symbol& symbol, int index, ScPart& partMeasure);
    void writeRepeatBackward(XmlElement* hand, const Symbol& symbol, int index, ScPart& partMeasure);
    void writeEnding(XmlElement* hand, const Symbol& symbol, int index, ScPart& partMeasure);
    void writeJumpMark(XmlElement* hand, const Symbol& symbol, int index, ScPart& partMeasure);
    void rememberBarline(int part, XmlElement* barline, XmlElement* hand);
    void writePartList();
    void writeMidiInstrument(XmlElement* part, const ScPartType& type, const std::string& id);
    void writeSubPart(XmlElement* staves, int partIndex, bool withAbbreviationCode);

    // ---- The signs of a note ----
    void writeNoteSigns(const Symbol& note);
    XmlElement* getPrefixElement();
    XmlElement* getSuffixElement();
    XmlElement* containerFor(int kind);
    void closeOpenHairpin();
    bool isSignWrittenAtNote(const Symbol& note, const DiWord& sign) const;
    bool isLastLinkedNote(const Symbol& note) const;
    // closingColumn: the column of the sign that closes a span; -1 the sign's own.
    void setSpanAttributes(XmlElement* element, const Symbol& note, const DiWord& sign, bool ends, bool span,
        int closingColumn = -1);
    bool isGraceAfterNote(const Symbol& grace) const;
    void writeColumnSign(const DiWord* sign, std::initializer_list<const char*> names,
        const std::vector<std::string>* texts = nullptr, std::initializer_list<const char*> types = {});
    void writeRangeSign(const Symbol& note, const DiWord* sign, std::uint32_t endsMask, std::uint32_t spanMask,
        std::initializer_list<const char*> names, std::initializer_list<const char*> types = {});
    void writeAccidental(const DiWord* sign);
    void writeOrnaments(const std::vector<const DiWord*>& signs);
    void writeFingering(const std::vector<const DiWord*>& signs);
    void writeNoteWords(const std::vector<const DiWord*>& entries, const Symbol& note);
    void writeBowing(const Symbol& note, const DiWord* sign);
    void writeArtificialHarmonic(const Symbol& note, const DiWord* sign);
    void writeHarmonic(const Symbol& note, const DiWord* sign);
    // Writes a harmonic's element with its span, in the container made only
    // then; false when the note has none.
    bool writeHarmonicSpan(const Symbol& note, const DiWord* sign, std::uint32_t endsMask, std::uint32_t spanMask,
        XmlElement* (KyZuvoWriter::*container)(), const char* name);
    void writeBeam(XmlElement* noteType, const Symbol& note, int index);
    void writeString(const Symbol& note, const DiWord* sign);
    void writePosition(const Symbol& note, const DiWord* sign);
    void writeSeparateNotes(const DiWord* sign);
    void writeTextSigns(const std::vector<const DiWord*>& signs);
    void writeHairpinStop(const Symbol& note, const DiWord* sign);
    void writeOctaveShift(const DiWord* sign);
    void writeSlur(const Symbol& note, const DiWord* sign, std::uint32_t endsMask, std::uint32_t spanMask, const char* type);
    void writeTimeModification(const Symbol& note, const std::vector<const DiWord*>& signs);

    // ---- What the writer remembers between elements ----
    // Starts the signs of a note element: they go before and after it.
    void beginNoteSigns(XmlElement* note);
    XmlElement* noteElement() const { return m_note_element; }
    // The part-measure's symbols the writers walk.
    void useSymbols(std::vector<Symbol*> symbols) { m_symbol_list = std::move(symbols); }
    const std::vector<Symbol*>& symbols() const { return m_symbol_list; }
    // 1 when the current part-measure's content is not written.
    int omitted() const { return m_omitted; }
    // The stems written only on a chord's first note, for the log.
    void addStemWarning(const SymbolID* stem) { m_stem_warnings.push_back(stem); }
    // The lyric lines written (part x 1000 + line).
    const std::vector<long>& lyricLines() const { return m_lyric_lines; }

private:
    void buildChordSuffixTable();
    // The "measure" element of `part` written for measure index `measure`, or null.
    XmlElement* measureElementOf(XmlElement* part, int measure) const;

    // The converter's shared state.
    XmlDocument& m_document;
    Score*& m_score;
    ScPart*& m_current_part;
    int& m_measure_count;
    const int& m_tenths;
    const int& m_auto_layout;
    const std::unique_ptr<KyOption>& m_option_copy;
    const int& m_first_selected_part;
    const std::vector<std::string>& m_dynamics_words;
    int& m_chord_part;

    // Its own state.
    int m_omitted = -1;  // 1 when the current part-measure's content is not written
    std::vector<Symbol*> m_symbol_list;
    int m_voice_counter = 0;
    int m_key_count = -1;
    int m_key_kind = -1;
    XmlElement* m_note_element = nullptr;
    XmlElement* m_prefix_element = nullptr;
    XmlElement* m_suffix_element = nullptr;
    std::vector<XmlElement*> m_last_barline;
    std::vector<XmlElement*> m_last_hand;
    std::array<XmlElement*, 2> m_last_note {};
    std::array<XmlElement*, 2> m_open_pedal {};
    std::array<const DiWord*, 2> m_open_hairpin {};  // the hairpin sign still open in each hand
    int m_hand_index = 0;
    std::array<std::string, 7> m_harmony_texts;
    std::vector<std::unique_ptr<KyHarmonySuffix>> m_chord_suffixes;
    std::vector<long> m_lyric_lines;
    std::vector<std::unique_ptr<KyAlter>> m_accidental_memory;
    std::vector<const SymbolID*> m_stem_warnings;

};
