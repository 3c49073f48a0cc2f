#pragma once

// The converter through which every MusicXML conversion runs. A command makes
// one on the stack for one operation: writing the intermediate document
// ("ZUVO", root element "dotwen") from the current score, or reading one into
// it. One walk of the document serves both directions; the element writers
// and readers keep their state in the members between elements.

#include "musicxml/ElementHandler.h"
#include "musicxml/KyHarmonySuffix.h"
#include "musicxml/KyOption.h"
#include "musicxml/KyToolRuns.h"
#include "musicxml/KyZuvoWriter.h"
#include "musicxml/zuvo/ZuvoNames.h"
#include "text/xml/XmlDocument.h"
#include "model/dictionary/SymbolCode.h"
#include "model/symbols/SymbolID.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class DiWord;
class Score;
class ScPart;
class ScPartType;
class Symbol;
class ToolProgress;

class KyConverter;
using ElementHandler = BasicElementHandler<KyConverter>;
using ElementHandlerTable = std::vector<ElementHandler>;

// One score part as the automatic layout and the import see it.
class KyPartName {
public:
    virtual ~KyPartName() = default;
    std::string name;
    int kind = 0;
    int part_number = -1;
    int staff_number = -1;
    int output_flag = 1;
    int part_index = 0;
};

class KyConverter {
public:
    // 1 writing the intermediate document, 0 reading it.
    explicit KyConverter(int exportFlag);
    virtual ~KyConverter();
    KyConverter(const KyConverter&) = delete;
    KyConverter& operator=(const KyConverter&) = delete;

    XmlDocument& document() { return m_document; }
    // The writer of the intermediate document from the score.
    KyZuvoWriter& writer() { return m_writer; }
    const KyZuvoWriter& writer() const { return m_writer; }

    // ---- The document walk ----
    // 1 on success, 0 when the pre-scan of the part list refuses the document.
    int walkDocument();
    void processParts();
    int processPartList();

    // ---- Header elements and the braille cell code ----
    static std::string encodeBCode(std::string_view braille, bool skipLeadingBlank, bool noMarker);
    void processMovementTitle();
    void processIdentification();
    void writeDefaults();
    void writeCredits();
    void processHeaderText(XmlNode* parent, std::string_view name, const char* type, int textList, int lineKind);
    void writeCreditLines(int& page, int& y, int textList, int kind);
    void writeEncoding(XmlNode* identification);
    // y moves one credit line down; past the bottom margin a new page begins.
    void advanceCreditLine(int& page, int& y, int step) const;

    // ---- Chord suffixes and word lists ----
    void buildWordLists();
    const std::vector<std::string>& dynamicsWords() const { return m_dynamics_words; }
    const std::vector<std::string>& tempoWords() const { return m_tempo_words; }
    const std::vector<std::string>& expressionWords() const { return m_expression_words; }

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

    // ---- The conversion tools ----
    // Removes the run folders that converters of killed runs of the program
    // left (KyToolRuns::removeStaleRunFolders).
    static int removeStaleRunFolders();

    // ---- The export ----
    // The key of the section "Settings" that the export command file reads.
    static constexpr const char* kOnLineKey = "OnLine";
    // 1 when the score may be written; 0 after a message naming what is in
    // the way. Sets m_measure_count.
    int preExportCheck();
    // Writes the intermediate document, runs the export tool on it and shows
    // its log. The target path when the tool ran, the intermediate document's
    // path in automatic layout, empty when nothing could be written or run.
    std::string exportMusicXml(const std::string& target, ToolProgress* progress = nullptr);
    // How the last exportMusicXml ended; a tool that never ended has no code.
    const ToolRunResult& lastToolRun() const { return m_last_tool_run; }
    // Writes the intermediate document of the score to `path`; false, and
    // no file left there, when it could not be written.
    bool writeZuvo(const std::filesystem::path& path);
    bool isScoreTranslated() const;
    int countOutputParts() const;
    void setDefaultPartNames();
    // 1 when the command file was written, 0 when it could not be.
    static int writeExportCommandFile(const std::filesystem::path& commandPath, const std::filesystem::path& zuvoPath,
        const std::filesystem::path& musicXmlPath, const std::filesystem::path& logPath);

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

    // ---- The import ----
    // Bounds on what a document may ask for: lyric lines (its measures:
    // zuvo::kMaxMeasures).
    static constexpr int kMaxLyricLines = 16;
    // Writes the command file, runs the import tool on `path` (a MusicXML
    // file), shows its log and reads its result into the current score. 1
    // when the score was read; 0, the score untouched, when it was not.
    int importMusicXml(const std::string& path, const KyOption& options, ToolProgress* progress = nullptr);
    // Reads an intermediate document into the current score without any tool.
    int readZuvo(const std::string& path);
    int preImportDotwen(const std::string& path, const KyOption& options, ToolProgress* progress);
    int parseAndPreScan(const std::string& path);
    int readPreScannedDocument();
    int readDocument();
    static int writeImportCommandFile(const std::filesystem::path& commandPath, const std::filesystem::path& resultPath,
        const std::filesystem::path& musicXmlPath, const std::filesystem::path& logPath, const KyOption& options);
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
    // ---- The level change before an automatic layout ----
    // Lays the score out for the embosser with the options (none: nothing):
    // the level change, then, when the options hold measures per line, the
    // layout tool run on the written score and its result read back.
    void autoLayout(const KyOption* options, ToolProgress* progress = nullptr);
    // One entry per part of the score, for the automatic layout dialog.
    const std::vector<std::unique_ptr<KyPartName>>& buildPartNameList();
    // The layout tool's result path, or empty when the tool did not run.
    std::string runLayoutTool(ToolProgress* progress = nullptr);
    static bool writeLayoutCommandFile(const std::filesystem::path& commandPath, const std::filesystem::path& inputPath,
        const std::filesystem::path& resultPath, const std::filesystem::path& logPath, const std::string& layoutText);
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
    int m_in_accord_depth = 0;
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
    // ---- The laid-out document of the layout tool ----
    void prescanLaidOutScore();
    void readLaidOutScore();
    void readBlock(XmlElement* element);
    void readBlockPart(XmlElement* element, int partNumber, int& measure, int blockNumber, int& highest);
    void readLaidOutHand(XmlElement* hand, int scorePart, int& measure, int& highest);
    void closeLaidOutMeasure();
    void readSectionHarmony(XmlElement* element);
    void readSectionLyric(XmlElement* element);
    void readMeasureLyric(XmlElement* element);
    // Reads a line change, page change, blank or print header; false for any other element.
    bool readLayoutMark(XmlElement* element);
    // The braille cells of an element's "_b-code", as signs of the current part-measure.
    void appendLabel(XmlElement* element, int noteEntry, int lineChange, int alternativePeriod, int startPosition,
        int japaneseRules, int dropAlternativePeriod);
    void appendCodeLabel(const std::string& code, int noteEntry, int lineChange, int alternativePeriod,
        int startPosition, int japaneseRules, int dropAlternativePeriod);

    // ---- Members ----
    int m_export_flag;
    Score* m_score;
    std::vector<std::string> m_dynamics_words;
    std::vector<std::string> m_tempo_words;
    std::vector<std::string> m_expression_words;
    ScPart* m_current_part = nullptr;
    int m_measure_count = 0;
    int m_tenths = 40;

    // Reader state.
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
    int m_pre_scan = 0;
    int m_has_harmony_groups = 0;
    int m_hand_part = -1;
    std::vector<long> m_used_lyric_lines;
    std::vector<long> m_open_lyric_words;
    int m_max_measures = -1;
    std::vector<std::unique_ptr<KyPartName>> m_part_names;
    std::vector<int> m_staves_per_part;
    std::vector<std::unique_ptr<ScPartType>> m_part_type_list;
    int m_chord_part = -1;
    int m_pickup = 0;
    // The signs of each sign kind a note has taken (mayAddSign).
    static constexpr int kSignKindCount = kLastSignKind + 1;
    std::vector<long> m_sign_counts;
    std::vector<ScPart*> m_measure_lyric_parts;
    std::array<int, 4> m_value_classes { 2, 2, 2, 2 };
    int m_grace_run = 0;
    int m_add_degree_count = 0;  // "add" degrees of the chord name being read

    // The operation.
    int m_auto_layout = 0;
    std::unique_ptr<KyOption> m_option_copy;
    int m_first_selected_part = 0;

    // Laid-out reader state.
    int m_last_layout_measure = -1;
    int m_block_measure_index = -1;
    int m_harmony_measure_number = -1;
    int m_after_note = 0;
    int m_in_section_lyric = 0;
    int m_section_lyric_part = 0;
    int m_section_lyric_measure = 0;
    std::string m_pending_lyric_code;

private:
    void buildHandlerTables();

    friend class KyZuvoWriter;

    XmlDocument m_document;
    KyToolRuns m_tool_runs;
    ToolRunResult m_last_tool_run;
    KyZuvoWriter m_writer { *this };  // last: it refers to the members above
};
