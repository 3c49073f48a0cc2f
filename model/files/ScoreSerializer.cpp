#include "model/files/ScoreSerializer.h"

#include "model/files/CDWArchive.h"
#include "model/score/CurrentScore.h"
#include "model/dictionary/DiWord.h"
#include "model/ModelServices.h"
#include "model/symbols/SNoteAttr.h"
#include "model/score/Score.h"
#include "model/symbols/SyBeatGroup.h"
#include "model/symbols/SyNote.h"
#include "model/symbols/SyNoteMode.h"
#include "model/symbols/SyNotePitchOctave.h"

#include <algorithm>
#include <string>

ScoreSerializer::ScoreSerializer(CDWArchive& archive)
    : m_archive(archive)
    , m_migrator(kCurrentDictionaryTag)
{
    // The class ids of the records are the model classes' own.
    static_assert(ScPartType::kClassId == kPartType && SymbolID::kClassId == kSymbolId);
    static_assert(ScPartMode::kClassId == kPartMode && DiMode::kClassId == kDiMode
        && SNoteAttrMode::kClassId == kNoteState);
    static_assert(Symbol::kClassId == kSymbol && SNoteAttr::kClassId == kNoteAttr && SyRest::kClassId == kRest
        && SyNote::kClassId == kNote && SyNoteMode::kClassId == kOldPitch && SyBeatGroup::kClassId == kBeatGroup);
    static_assert(ScBPrinterLayout::kClassId == kBPrinterLayout && ScMMSRecord::kClassId == kMmsRecord
        && ScSPrinterLayout::kClassId == kSPrinterLayout);
    static_assert(ScPartInfo::kClassId == kPartInfo && ScStartSymbolInfo::kClassId == kStartSymbol
        && SyNotePitchOctave::kClassId == kPitchOctave);

    m_dictionaryVersion = archive.dictionaryVersion();
    m_dictionaryVersion = m_dictionaryVersion.substr(0, m_dictionaryVersion.find('\0'));
    const bool migrate = !archive.isStoring() && m_dictionaryVersion != CDWArchive::kDictionaryVersion;
    m_migrator = SymbolCodeMigrator(migrate ? std::string_view(m_dictionaryVersion) : kCurrentDictionaryTag);
}

ScoreSerializer::~ScoreSerializer() = default;

std::uint16_t ScoreSerializer::version(int classId) const
{
    return m_archive.getClassVersion(classId);
}

// ---- the root ----

void ScoreSerializer::writeScore(Score& score)
{
    m_archive.writeObjectRef(&score, kScore);
    writeScoreRecord(score);
}

std::unique_ptr<Score> ScoreSerializer::readScore()
{
    const CDWArchive::ObjectRef ref = m_archive.readObjectRef();
    if (ref.seen || ref.classId != kScore)
        throw TDMReadException();
    auto score = std::make_unique<Score>(nullptr);
    score->makeCurrent();
    m_archive.registerObject(ref.index, score.get(), kScore);
    readScoreRecord(*score);
    return score;
}

// ---- pieces of every record ----

void ScoreSerializer::openRecord(int classId)
{
    m_archive.writeNewline();
    m_archive.writeToken(std::to_string(classId));
}

void ScoreSerializer::skipClassWord()
{
    (void)m_archive.readWord();
}

void ScoreSerializer::writeCount(std::size_t count)
{
    // A longer list would be stored cut short and its file could not be read back.
    if (count > 0xffff)
        throw ArchiveWriteError();
    m_archive.writeWord(static_cast<std::uint16_t>(count));
}

void ScoreSerializer::writeWordValue(std::int64_t value)
{
    if (value < 0 || value > 0xffff)
        throw ArchiveWriteError();
    m_archive.writeWord(static_cast<std::uint16_t>(value));
}

void ScoreSerializer::writeCode(const DiWord* entry)
{
    // Code 0 is a sign of its own (the expression bracket): no entry is
    // written as the code of no sign, which every reader takes for none.
    m_archive.writeUInt(entry ? entry->code : kNoSymbolCode);
}

const DiWord* ScoreSerializer::lookupCode(std::uint32_t code)
{
    // The code of no sign is no entry, not damage.
    if (code == kNoSymbolCode)
        return nullptr;
    return m_migrator.lookUp(code);
}

void ScoreSerializer::writeSymbolId(const SymbolID& id)
{
    CDWArchive& a = m_archive;
    openRecord(kSymbolId);
    a.writeComma();
    a.writeWord(id.m_measure);
    a.writeComma();
    a.writeWord(id.m_part);
    a.writeComma();
    a.writeUInt(static_cast<std::uint32_t>(id.m_serial));
}

SymbolID ScoreSerializer::readSymbolId()
{
    SymbolID id;
    skipClassWord();
    id.m_measure = m_archive.readWord();
    id.m_part = m_archive.readWord();
    id.m_serial = static_cast<std::int32_t>(m_archive.readUInt());
    return id;
}

// ---- object references ----

void ScoreSerializer::expectNewObject(int classId, void* object)
{
    const CDWArchive::ObjectRef ref = m_archive.readObjectRef();
    // Every stored object has one owner, so a reference that repeats an
    // object or names another class means a damaged file.
    if (ref.seen || ref.classId != classId)
        throw TDMReadException();
    m_archive.registerObject(ref.index, object, classId);
}

int ScoreSerializer::expectNewObjectOf(std::initializer_list<int> classIds)
{
    const CDWArchive::ObjectRef ref = m_archive.readObjectRef();
    if (ref.seen || std::find(classIds.begin(), classIds.end(), ref.classId) == classIds.end())
        throw TDMReadException();
    m_archive.registerObject(ref.index, nullptr, ref.classId);
    return ref.classId;
}

// ---- the archive's score operations ----

bool CDWArchive::writeScore(Score& score)
{
    try {
        ScoreSerializer(*this).writeScore(score);
    } catch (const ArchiveWriteError&) {
        // What was written so far must never replace the old file.
        m_writeFailed = true;
        throw;
    }
    return finishDataPart();
}

std::unique_ptr<Score> CDWArchive::readScore()
{
    // When reading fails the score being read is gone; the one before stays current.
    CurrentScore::Restorer restorer;
    std::unique_ptr<Score> score = ScoreSerializer(*this).readScore();
    readSongPart();
    score->repairNonOutputPageBreaks();
    restorer.keep();
    return score;
}
