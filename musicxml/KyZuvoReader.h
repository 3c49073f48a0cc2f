#pragma once

// The reader of an intermediate document into the score: the part list and
// its part types, the measures of each part with their hands, notes, chords
// and signs in braille order, chord names and lyrics, and the laid-out
// document of the layout tool. It reads the converter's document into the
// converter's score (the converter's shared state, which it refers to); what
// it remembers between elements is its own.

#include "musicxml/ElementHandler.h"
#include "model/dictionary/SymbolCode.h"
#include "text/xml/XmlDocument.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class DiWord;
class KyConverter;
class KyOption;
class KyPartName;
class Score;
class ScPart;
class ScPartType;

class KyLaidOutReader;
class KyZuvoReader;
using ElementHandler = BasicElementHandler<KyZuvoReader>;
using ElementHandlerTable = std::vector<ElementHandler>;

class KyZuvoReader {
public:
    explicit KyZuvoReader(KyConverter& converter);
    ~KyZuvoReader();
    KyZuvoReader(const KyZuvoReader&) = delete;
    KyZuvoReader& operator=(const KyZuvoReader&) = delete;

    // Bounds on what a document may ask for: lyric lines (its measures:
    // zuvo::kMaxMeasures).
    static constexpr int kMaxLyricLines = 16;

    // ---- Shared reader operations ----
    // The blank that follows a double or final bar line in the next measure.
    void blankAfterEndLine();
    void appendEntriesFromText(const std::string& code, const std::string& text, std::vector<const DiWord*>& list,
        int noteEntry, int lineChange, int alternativePeriod, int startPosition, int japaneseRules,
        int dropAlternativePeriod);
    int measureIndexFromNumber(int number) const;
    void readBlankWidth(XmlElement* blank);
    static void clearHandlerTable(ElementHandlerTable& table);
    bool mayAddSign(int kind);
    void sortPendingSigns();
    void buildMetronomeMark(std::string_view perMinute, std::vector<const DiWord*>& list);
    void placeWords(const std::vector<const DiWord*>& entries);
    void placeRehearsal(const std::vector<const DiWord*>& entries);
    bool needsBlankBefore(bool next) const;
    static const DiWord* digitEntry(char character);
    static int stepIndex(std::string_view name);
    static int noteValueIndex(std::string_view name);
    static const DiWord* baseFormOf(const DiWord* entry);
    void addKeyTimeLine(int blanks, int key, int time);
    const DiWord* findEndingBarLine(int measure) const;
    void tidyLyricParts();
    void flagLyricParts();

    // ---- The handler tables ----
    const ElementHandlerTable& prefixHandlers() const { return m_prefix_handlers; }
    const ElementHandlerTable& suffixHandlers() const { return m_suffix_handlers; }
    const ElementHandlerTable& noteTypeHandlers() const { return m_note_type_handlers; }
    const ElementHandlerTable& noteHandlers() const { return m_note_handlers; }
    const ElementHandlerTable& measureHandlers() const { return m_measure_handlers; }

    // ---- The element readers of the handler tables ----
    void readWordFull(XmlElement* element);
    void readDynamics(XmlElement* element);
    void readWordAbbr(XmlElement* element);
    void readString(XmlElement* element);
    void readSlur(XmlElement* element);
    void readPosition(XmlElement* element);
    void readTimeModification(XmlElement* element);
    void readGraceSlash(XmlElement* element);
    void readGrace(XmlElement* element);
    void readSeparateNotes(XmlElement* element);
    void readStopped(XmlElement* element);
    void readAccidental(XmlElement* element);
    void readOctaveShift(XmlElement* element);
    void readLineChange(XmlElement* element);
    void readFifthPoint(XmlElement* element);
    void readBlank(XmlElement* element);
    void readFingering(XmlElement* element);
    void readTremoloSingle(XmlElement* element);
    void readTremoloDouble(XmlElement* element);
    void readTie(XmlElement* element);
    void readCrescendoStop(XmlElement* element);
    void readDiminuendoStop(XmlElement* element);
    void readPedalStop(XmlElement* element);
    void readPitch(XmlElement* element);
    void readType(XmlElement* element);
    void readRest(XmlElement* element);
    void readDot(XmlElement* element);
    // A sign element that adds one dictionary sign (the sign table of the handlers).
    void readSign(XmlElement* element);
    void skipElement(XmlElement* element);
    void readLyric(XmlElement* element);
    void readPrefix(XmlElement* element);
    void readNoteStem(XmlElement* element);
    void readNoteType(XmlElement* element);
    void readSuffix(XmlElement* element);
    void readClef(XmlElement* element);
    void readEnding(XmlElement* element);
    void readNote(XmlElement* element);
    void readTremoloGroup(XmlElement* element);
    void readRepeatNote(XmlElement* element);
    void readChord(XmlElement* element);
    void readInAccordGroup(XmlElement* element);
    void readBarline(XmlElement* element);
    void readJumpMark(XmlElement* element);
    void readHarmonyGroup(XmlElement* element);
    // ---- Chord names of a chord part ----
    void readHarmony(XmlElement* element);
    void readBass(XmlElement* element);
    void readBassStep(XmlElement* element);
    void readBassAlter(XmlElement* element);
    void readDegree(XmlElement* element);
    void appendDegreeNumber(const std::string& text);
    void readHarmonyKind(XmlElement* element);
    void readHarmonyRoot(XmlElement* element);
    void readRootStep(XmlElement* element);
    void readRootAlter(XmlElement* element);
    void readStemHarmony(XmlElement* element);
    void readStemValue(XmlElement* element);
    void appendHarmonyAlteration(const std::string& text);
    void appendSuspendedChord(const std::string& text);
    // Words before a note: an abbreviated tempo word, or the words as they are.
    void flushPrefixWords();
    // A fifth point and a blank, when the part-measure holds a sign already.
    void appendDotSeparator();
    int abbreviatedTempoColumn() const;
    int tremoloNumber(XmlElement* element) const;
    void readPageChange(XmlElement* element);

    int prescanPartList();
    bool readPartList();
    void rebuildPartTypes();
    void addLyricLine(int staffIndex, int lyricNumber);
    int scorePartIndex(int partNumber, int staffNumber) const;
    ScPart* setCurrentPart(int measure, int part);
    // Appends measures up to `count` (at most zuvo::kMaxMeasures).
    void ensureMeasureCount(int count);
    void resetKeyTimeState();
    void buildPartNameHeaders();
    ScPart& appendHeaderLine(int lineKind);
    void appendNameLines(const std::string& code);
    void appendSecondNameLine(const std::string& code);
    void readParts();
    int musicPartCount() const;
    void appendLineChangeOnce(ScPart* part);
    void fillEmptyMeasures();
    void closeLastMeasure();
    void addLyricBarLines();
    void readHand(int measure, int part, XmlElement* hand);
    void useBaseForms(ScPart& part);
    XmlNode* nextMelody(const XmlNodeList& children, const XmlNode* melody) const;
    bool opensItsOwnVoice(const XmlNode* melody) const;
    void readAttributeAll(int measure, XmlElement* element);
    void readLaidOutAttributeAll(int measure, XmlElement* element);
    void readAttributes(int measure, int part, XmlElement* element);
    int lastKeyIndex() const;
    void readKey(XmlElement* element);
    void readTime(XmlElement* element);
    static const DiWord* numberedTimeSignature(int beats, int beatType);
    void readMetronome(XmlElement* element);
    void readRehearsal(XmlElement* element);
    static int clefNumberOf(const std::string& sign, const std::string& line, const std::string& octaveChange);
    static void entriesFromBCode(int kind, const std::string& code, std::vector<const DiWord*>& list);
    void readBarlineFermata(XmlElement* element);
    void readDoubleBarline(XmlElement* element);
    void readFinalBarline(XmlElement* element);
    void setNextMeasureReady(int measure);
    ScPart* nextMeasurePart() const;
    void readInAccordPart(XmlElement* element);
    void readInAccordChildren(XmlElement* element);
    static void textToSymbols(std::string text, std::vector<const DiWord*>& list);
    void showUnsupportedLyricSign(const std::string& text);
    static constexpr int kMaxInAccordDepth = 8;
    ScPart* findLyricPart(int part, int line) const;
    void readStep(XmlElement* element);
    void readOctave(XmlElement* element);
    void showOctaveShiftEnd(int octave, int replacement);
    int findLastPendingNoteOrRest() const;
    bool takeGraceEnd();
    void emitPendingSigns();
    int textInt(const XmlNode* element) const;
    void addPending(int kind, int row, int column);
    void appendSign(int kind, int row, int column);
    bool firstChordNote() const;
    int rangeStart(XmlElement* element) const;
    bool continues(XmlElement* element) const;
    void addRangeSign(XmlElement* element, int kind, int rowBase, int column);
    void addChordSign(int kind, int row, int column);
    void addCountedSign(int kind, int row, int column);
    // ---- What the reader remembers between elements ----
    // Starts a document: no signs counted yet.
    void beginDocument() { m_sign_counts.assign(kSignKindCount, 0); }
    // The signs waiting for the note being read, in the order read.
    std::vector<const DiWord*>& pendingSigns() { return m_pending_signs; }
    // Where the note being read stands: its place in a chord, inside a
    // signature run, in a pickup measure.
    void setChordNoteIndex(int index) { m_chord_note_index = index; }
    void setInAttributeAll(bool inside) { m_in_attribute_all = inside ? 1 : 0; }
    void setPickup(bool pickup) { m_pickup = pickup ? 1 : 0; }

    // The laid-out document of the layout tool, read through this reader.
    KyLaidOutReader& laidOut() { return *m_laid_out; }

private:
    friend class KyLaidOutReader;
    void buildHandlerTables();

    // What it remembers between elements.
    int m_after_note = 0;
    int m_in_accord_depth = 0;
    std::vector<long> m_key_alter_counts;
    std::vector<int> m_key_alter_kinds;  // 0 sharp, 1 flat, 2 natural
    const DiWord* m_pending_time = nullptr;
    std::vector<const DiWord*> m_pending_signs;
    std::vector<const DiWord*> m_prefix_words;
    int m_indent_count = 0;  // blank cells of the last "blank" element
    int m_in_attribute_all = 0;
    ElementHandlerTable m_prefix_handlers;
    ElementHandlerTable m_suffix_handlers;
    ElementHandlerTable m_note_type_handlers;
    ElementHandlerTable m_note_handlers;
    ElementHandlerTable m_measure_handlers;
    int m_chord_note_index = -1;
    std::array<int, 4> m_chord_pitches { -1, -1, -1, -1 };
    int m_in_note_stem = 0;
    int m_octave_shift_size = 0;
    int m_octave_shift_state = 2;
    int m_has_harmony_groups = 0;
    int m_hand_part = -1;
    std::vector<long> m_used_lyric_lines;
    std::vector<long> m_open_lyric_words;
    int m_max_measures = -1;
    std::vector<int> m_staves_per_part;
    std::vector<std::unique_ptr<ScPartType>> m_part_type_list;
    int m_pickup = 0;
    // The signs of each sign kind a note has taken (mayAddSign).
    static constexpr int kSignKindCount = kLastSignKind + 1;
    std::vector<long> m_sign_counts;
    std::vector<ScPart*> m_measure_lyric_parts;
    std::array<int, 4> m_value_classes { 2, 2, 2, 2 };
    int m_grace_run = 0;
    int m_add_degree_count = 0;  // "add" degrees of the chord name being read

    // The converter (its header walk) and its shared state.
    KyConverter& m_converter;
    XmlDocument& m_document;
    Score*& m_score;
    ScPart*& m_current_part;
    const int& m_auto_layout;
    const std::unique_ptr<KyOption>& m_option_copy;
    const std::vector<std::string>& m_dynamics_words;
    const std::vector<std::string>& m_tempo_words;
    const std::vector<std::string>& m_expression_words;
    int& m_pre_scan;
    int& m_chord_part;
    std::vector<std::unique_ptr<KyPartName>>& m_part_names;
    std::unique_ptr<KyLaidOutReader> m_laid_out;
};
