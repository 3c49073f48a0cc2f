#pragma once

// The records of the score classes in a score archive: for every stored class
// one operation that writes its record, and one that reads it, with the
// branches for older stored class versions. CDWArchive::writeScore and
// CDWArchive::readScore run them on the root score.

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
class ScMeasure;
class ScPart;
class ScPartInfo;
class ScPartMode;
class ScPartType;
class ScSPrinterLayout;
class ScTempLine;
class ScTempLineName;
class Score;
class Symbol;
struct DiMode;
class ScStartSymbolInfo;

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
    // writers
    void writeScoreRecord(Score& score);
    void writePartType(const ScPartType& type);
    void writePartInfo(const ScPartInfo& info);
    void writeWordList(const std::vector<const DiWord*>& words);
    void writeLayouts(Score& score);
    void writeLayout(const ScLayout& layout);
    void writeLayoutLine(const ScLayoutLine& line);
    void writeSymbolId(const SymbolID& id);
    void writeHeader(const ScAllHeader& header);
    void writePart(const ScPart& part);
    void writePartMode(const ScPartMode& mode);
    void writeDiMode(const DiMode& mode);
    void writeNoteState(const SNoteAttrMode& state);
    void writeSymbol(const Symbol& symbol);
    void writeMeasure(const ScMeasure& measure);
    void writeBPrinterLayout(const ScBPrinterLayout& layout);
    void writeSPrinterLayout(const ScSPrinterLayout& layout);
    void writeTempLineNames(const ScTempLineName& names);
    void writeCode(const DiWord* entry);
    // A list's element count; throws ArchiveWriteError beyond what a word holds.
    void writeCount(std::size_t count);
    void writeTextLists(const Score& score);

    // readers
    void readScoreRecord(Score& score);
    void readPartType(ScPartType& type);
    void readPartInfo(ScPartInfo& info);
    std::vector<const DiWord*> readWordList();
    const DiWord* readOldWordReference();
    void readLayouts(Score& score);
    void readLayout(ScLayout& layout);
    std::vector<ScLayoutLine> readLayoutLines();
    ScLayoutLine readLayoutLine();
    SymbolID readSymbolId();
    void readHeader(ScAllHeader& header);
    std::unique_ptr<ScPart> readPart();
    void readPartMode(ScPartMode& mode);
    void readDiMode(DiMode& mode);
    void readNoteState(SNoteAttrMode& state);
    std::unique_ptr<Symbol> readSymbol(int classId);
    void readSymbolFields(Symbol& symbol);
    void readRestFields(Symbol& rest);
    std::unique_ptr<ScMeasure> readMeasure(const Score& score);
    void readBPrinterLayout(ScBPrinterLayout& layout);
    void readSPrinterLayout(ScSPrinterLayout& layout);
    void readTempLineNames(ScTempLineName& names);
    void readTextLists(Score& score);
    void readOldPitchRecord(std::uint32_t& pitchOctave, SymbolID& linked, int& clef);
    // A reference line that must open a new object of the class; its index is
    // registered for `object`.
    void expectNewObject(int classId, void* object);
    // A reference line to a new object of one of the classes; the class read.
    int expectNewObjectOf(std::initializer_list<int> classIds);
    const DiWord* lookupCode(std::uint32_t code);
    std::uint16_t version(int classId) const;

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
