#pragma once

// The records of the score classes in a score archive: for every stored class
// one operation that writes its record, and one that reads it, with the
// branches for older stored class versions. CDWArchive::writeScore and
// CDWArchive::readScore run them on the root score.
//
// The operations live in one file per record family:
//   ScoreSerializer.cpp            construction, record openings, symbol ids,
//                                  object references, the archive's score operations
//   ScoreSerializerScore.cpp       the score record, its header parts and text lists
//   ScoreSerializerPartTypes.cpp   part types, part information, template line names
//   ScoreSerializerMeasures.cpp    measures and part-measures
//   ScoreSerializerModes.cpp       the translation state carried by part-measures
//   ScoreSerializerSymbols.cpp     symbols of every class
//   ScoreSerializerLayouts.cpp     line layouts, embosser and staff print layouts
//   ScoreSerializerSongLinks.cpp   the links from score objects to song records

#include "model/symbols/SymbolID.h"
#include "model/dictionary/SymbolCodeMigration.h"

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class CDWArchive;
class DiWord;
class SNoteAttrMode;
class ScAllHeader;
class ScBPrinterLayout;
class ScLayout;
class ScLayoutBlock;
class ScLayoutLine;
class ScMMSRecord;
class ScMeasure;
class ScPart;
class ScPartInfo;
class ScPartMode;
class ScPartType;
class ScSPrinterLayout;
class ScStartSymbolInfo;
class ScTempLine;
class ScTempLineName;
class Score;
class SyBeatGroup;
class SyNote;
class SyRest;
class Symbol;
struct DiMode;

class ScoreSerializer {
public:
    // Parts of a part-measure longer than this serial are damaged (no part-measure
    // sees that many symbols in its life).
    static constexpr std::int32_t kMaxSerial = 1 << 20;

    explicit ScoreSerializer(CDWArchive& archive);
    ~ScoreSerializer();
    ScoreSerializer(const ScoreSerializer&) = delete;
    ScoreSerializer& operator=(const ScoreSerializer&) = delete;

    // ---- writing ----
    void writeScore(Score& score);

    // ---- reading ----
    // The root reference and the score's record; the score becomes current at once.
    std::unique_ptr<Score> readScore();

private:
    // Class ids of the records, as in the class table of every file.
    enum ClassId : int {
        kScore = 0,
        kPartType = 1,
        kAllLayout = 2,
        kLayout = 3,
        kLayoutLine = 4,
        kSymbolId = 5,
        kLayoutBlock = 6,
        kAllHeader = 7,
        kPart = 8,
        kPartMode = 9,
        kDiMode = 10,
        kNoteState = 11,
        kSymbol = 12,
        kNoteAttr = 13,
        kRest = 14,
        kNote = 15,
        kOldPitch = 16,
        kMeasure = 17,
        kDiWord = 18,
        kBPrinterLayout = 19,
        kMmsRecord = 20,
        kSPrinterLayout = 21,
        kBeatGroup = 22,
        kHeaderType = 23,
        kPartInfo = 24,
        kStartSymbol = 25,
        kOption = 26,
        kPitchOctave = 27,
        kTempLine = 28,
        kTempLineName = 29,
    };
    using SongLinks = std::vector<std::unique_ptr<ScMMSRecord>>;

    // ---- shared pieces of every record (ScoreSerializer.cpp) ----
    // LF and the class id: the opening of every record.
    void openRecord(int classId);
    // The class id opening a record: read and not compared, as it is only
    // there for the reference lines and the class factory.
    void skipClassWord();
    // A list's element count; throws ArchiveWriteError beyond what a word holds.
    void writeCount(std::size_t count);
    // A value read back as a word; throws ArchiveWriteError when a word
    // cannot hold it (a save that could not be read back is refused).
    void writeWordValue(std::int64_t value);
    // A dictionary entry's code; the code of no sign for no entry.
    void writeCode(const DiWord* entry);
    void writeSymbolId(const SymbolID& id);
    SymbolID readSymbolId();
    // A stored code, migrated and looked up; no entry for the code of no sign.
    const DiWord* lookupCode(std::uint32_t code);
    // A reference line that must open a new object of the class; its index is
    // registered for `object`.
    void expectNewObject(int classId, void* object);
    // A reference line to a new object of one of the classes; the class read.
    int expectNewObjectOf(std::initializer_list<int> classIds);
    std::uint16_t version(int classId) const;

    // ---- the score record (ScoreSerializerScore.cpp) ----
    void writeScoreRecord(Score& score);
    void writeScoreSettings(Score& score);
    void writeMeasures(const Score& score);
    void writeTextLists(const Score& score);
    void writeHeader(const ScAllHeader& header);
    void readScoreRecord(Score& score);
    std::vector<std::unique_ptr<ScPartType>> readPartTable(int partCount);
    void readScoreSettings(Score& score);
    std::vector<std::unique_ptr<ScMeasure>> readMeasures(const Score& score, int partCount);
    void readTextLists(Score& score);
    void readHeader(ScAllHeader& header);
    // Files of the dictionary that had no space opening a measure after a line end.
    void addSpacesAfterLineEnds(const std::vector<std::unique_ptr<ScMeasure>>& measures);

    // ---- part types and part information (ScoreSerializerPartTypes.cpp) ----
    void writePartType(const ScPartType& type);
    void writePartTypeSettings(const ScPartType& type);
    void writeSoundSettings(const ScPartType& type);
    void writePartInfo(const ScPartInfo& info);
    void writeWordList(const std::vector<const DiWord*>& words);
    void writeTempLineNames(const ScTempLineName& names);
    void writeTempLine(const ScTempLine& line);
    void readPartType(ScPartType& type);
    void readPartTypeSettings(ScPartType& type);
    void readSoundSettings(ScPartType& type);
    // Piano hands and clefs beyond the automatic one, as older files may hold them.
    void repairPartType(ScPartType& type);
    void readPartInfo(ScPartInfo& info);
    std::vector<const DiWord*> readWordList();
    const DiWord* readWordListEntry();
    // The entry of a dictionary-word object of version 0 part information,
    // which later references may name again.
    const DiWord* readOldWordReference();
    void readTempLineNames(ScTempLineName& names);
    ScTempLine readTempLine();

    // ---- measures and part-measures (ScoreSerializerMeasures.cpp) ----
    void writeMeasure(const ScMeasure& measure);
    void writePart(const ScPart& part);
    void writeHeaderType(const ScPart& part);
    std::unique_ptr<ScMeasure> readMeasure(const Score& score);
    std::unique_ptr<ScPart> readPart();
    // The part type of a measure's part-measure; null for header and page-top
    // lines and for a part the table lacks.
    const ScPartType* measurePartType(const SymbolID& id) const;
    void readPartSymbols(ScPart& part, const ScPartType* type);
    void readHeaderType(ScPart& part);

    // ---- carried translation state (ScoreSerializerModes.cpp) ----
    void writePartMode(const ScPartMode& mode);
    void writeStartSymbols(const ScPartMode& mode);
    void writeDiMode(const DiMode& mode);
    void writeNoteState(const SNoteAttrMode& state);
    void writeNoteStateWords(const SNoteAttrMode& state);
    void readPartMode(ScPartMode& mode);
    void readNoteStates(ScPartMode& mode);
    void readTimeSignature(ScPartMode& mode);
    void readStartSymbols(ScPartMode& mode);
    void readOldStartSymbols(ScPartMode& mode);
    // One list of an older part mode: the open signs of one code, each named
    // by a symbol id reference; the start symbols made.
    std::vector<ScStartSymbolInfo*> readOldStartIds(ScPartMode& mode, std::uint32_t code);
    void readOldStartStates(const std::vector<ScStartSymbolInfo*>& starts);
    // A symbol id object of an older record, which later references may name again.
    SymbolID readOldSymbolIdReference();
    void readDiMode(DiMode& mode);
    void readNoteState(SNoteAttrMode& state);
    void readNoteStateWords(SNoteAttrMode& state);
    // A note-state word: code 0 is no entry.
    const DiWord* readOptionalCode();

    // ---- symbols (ScoreSerializerSymbols.cpp) ----
    void writeSymbol(const Symbol& symbol);
    void writeSymbolFields(const Symbol& symbol);
    void writeBeatGroupFields(const SyBeatGroup& group);
    void writeRestFields(const SyRest& rest);
    void writeNoteFields(const SyNote& note);
    void writePitchOctave(std::uint32_t word);
    std::unique_ptr<Symbol> readSymbol(int classId);
    void readSymbolFields(Symbol& symbol);
    void readBeatGroupFields(SyBeatGroup& group);
    void readRestFields(SyRest& rest);
    void readNoteFields(SyNote& note);
    void readNotePitches(SyNote& note);
    void readOldNotePitches(SyNote& note);
    // Throws TDMReadException beyond what a word holds.
    int readChordCount();
    void readOldPitchRecord(std::uint32_t& pitchOctave, SymbolID& linked, int& clef);

    // ---- line layouts and printer layouts (ScoreSerializerLayouts.cpp) ----
    void writeLayouts(Score& score);
    void writeLayout(const ScLayout& layout);
    void writeLayoutBlock(const ScLayoutBlock& block);
    void writeLayoutLine(const ScLayoutLine& line);
    void writeBPrinterLayout(const ScBPrinterLayout& layout);
    void writeSPrinterLayout(const ScSPrinterLayout& layout);
    void readLayouts(Score& score);
    void readLayout(ScLayout& layout);
    ScLayoutBlock readLayoutBlock();
    std::vector<ScLayoutLine> readLayoutLines();
    ScLayoutLine readLayoutLine();
    void readBPrinterLayout(ScBPrinterLayout& layout);
    void readEmbosserMetrics(ScBPrinterLayout& layout);
    // The embosser of the file differs from the one set up: the user keeps one.
    void chooseEmbosser(ScBPrinterLayout& layout);
    void readSPrinterLayout(ScSPrinterLayout& layout);

    // ---- song links (ScoreSerializerSongLinks.cpp) ----
    void writeSongLinks(const SongLinks& links);
    void writeSongLinkSlot();
    SongLinks readSongLinks();
    void skipSongLinkSlot();

    CDWArchive& m_archive;
    std::string m_dictionaryVersion;
    // Renumbers the file's codes and reports a code outside the dictionary
    // once per file, not once per symbol.
    SymbolCodeMigrator m_migrator;
    // The part table being read: empty until the score record has read it.
    std::vector<std::unique_ptr<ScPartType>> m_partTypes;
    // Objects of old records that later references may name again.
    std::deque<const DiWord*> m_oldWords;
    std::deque<SymbolID> m_oldIds;
};
