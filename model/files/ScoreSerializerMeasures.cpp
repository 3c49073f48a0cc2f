// Measures (class 17) and their part-measures (class 8, also the header and
// page-top lines) with the header type (class 23) a header line may have.

#include "model/files/ScoreSerializer.h"

#include "model/files/CDWArchive.h"
#include "model/ModelServices.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"

#include <algorithm>
#include <limits>

namespace {

// True when neither line bit is set, which is when the part number refers to an entry of the part
// table.
bool isMeasurePartWord(std::uint16_t partWord)
{
    return (partWord & (SymbolID::kHeaderLineBit | SymbolID::kTopLineBit)) == 0;
}

// The measure index a part-measure of this id belongs to.
int measureOf(const SymbolID& id)
{
    // The header bit is tested first, so it wins if both bits are set. The id's own measure number
    // counts only when neither is.
    if (id.m_part & SymbolID::kHeaderLineBit)
        return Score::HeaderMeasure;
    if (id.m_part & SymbolID::kTopLineBit)
        return Score::PageTopMeasure;
    return id.m_measure;
}

} // namespace

// ---- writing ----

void ScoreSerializer::writeMeasure(const ScMeasure& measure)
{
    CDWArchive& a = m_archive;
    openRecord(kMeasure);
    a.writeComma();
    a.writeWord(static_cast<std::uint16_t>(measure.getIndex()));
    a.writeNewline();
    writeCount(measure.getPartCount());
    for (const auto& part : measure.parts()) {
        if (a.writeObjectRef(part.get(), kPart))
            writePart(*part);
    }
    a.writeNewline();
    // These three come after the parts and grew with the versions: offset and key are read from
    // version 1 on, the display number from version 2 on.
    a.writeInt(measure.getStartOffset());
    a.writeComma();
    a.writeInt(measure.getKey());
    a.writeComma();
    a.writeInt(measure.getStoredDisplayNumber());
}

void ScoreSerializer::writePart(const ScPart& part)
{
    CDWArchive& a = m_archive;
    openRecord(kPart);
    writeSymbolId(part.getId());
    a.writeNewline();
    a.writeUInt(part.getFlags());
    a.writeComma();
    a.writeWord(part.getLayoutMask());
    // The two modes are written without reference lines, start before end, and readPart reads them
    // straight back in that order.
    writePartMode(part.getStartMode());
    writePartMode(part.getEndMode());
    a.writeNewline();
    writeCount(part.getSymbolCount());
    for (const auto& symbol : part.getSymbols()) {
        // The reference line carries the symbol's own class id, from which readPartSymbols learns
        // what kind of symbol to read.
        if (a.writeObjectRef(symbol.get(), symbol->getClassId()))
            writeSymbol(*symbol);
    }
    a.writeComma();
    writeHeaderType(part);
    if (FileProgress* progress = a.progress())
        progress->step();
}

void ScoreSerializer::writeHeaderType(const ScPart& part)
{
    // A word of 0 or 1 says whether a header type record follows, so a part without one costs a
    // single word.
    if (!part.getHeaderType()) {
        m_archive.writeWord(0);
        return;
    }
    m_archive.writeWord(1);
    openRecord(kHeaderType);
    m_archive.writeComma();
    m_archive.writeUInt(static_cast<std::uint32_t>(*part.getHeaderType()));
}

// ---- reading ----

std::unique_ptr<ScMeasure> ScoreSerializer::readMeasure(const Score& score)
{
    CDWArchive& a = m_archive;
    const int v = version(kMeasure);
    // The measure's reference line is consumed here, whereas for a part readMeasure consumes it
    // before calling readPart.
    expectNewObject(kMeasure, nullptr);
    skipClassWord();
    const int index = a.readWord();
    std::vector<std::unique_ptr<ScPart>> parts;
    const int count = a.readWord();
    for (int i = 0; i < count; ++i) {
        expectNewObject(kPart, nullptr);
        parts.push_back(readPart());
    }
    int offset = 0;
    int key = 0;
    if (v >= 1) {
        offset = a.readInt();
        key = a.readInt();
    }
    const int displayNumber = v >= 2 ? a.readInt() : -1;
    // Keeps the negation below from overflowing: the lowest int, -2147483648, has no positive
    // counterpart and becomes -2147483647.
    key = std::clamp(key, -std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
    // The signed key is split into a size and a flag: -3 is passed as 3 and 1, and 3 as 3 and 0.
    auto measure = std::make_unique<ScMeasure>(index, 0, key < 0 ? -key : key, key < 0 ? 1 : 0, score);
    measure->setStartOffset(offset);
    if (v >= 2)
        measure->setStoredDisplayNumber(displayNumber);
    measure->changeParts() = std::move(parts);
    // Has to follow the move of the parts into the measure, since the loop walks the measure's own
    // list. Parts from version 3 on are left unmarked.
    if (v <= 2) {
        for (auto& part : measure->parts())
            part->markChanged();
    }
    return measure;
}

std::unique_ptr<ScPart> ScoreSerializer::readPart()
{
    CDWArchive& a = m_archive;
    skipClassWord();
    const SymbolID id = readSymbolId();
    const std::uint32_t flags = a.readUInt();
    const std::uint16_t mask = a.readWord();
    ScPartMode start;
    ScPartMode end;
    readPartMode(start);
    readPartMode(end);
    const ScPartType* type = measurePartType(id);
    // Only the start clef is tested, but both modes get the part type's clef. Header and page-top
    // lines have no type and keep what was read.
    if (type && (version(kPartMode) < 2 || start.m_clef == ScPartType::kAutomaticClef)) {
        start.m_clef = static_cast<std::uint16_t>(type->m_clef);
        end.m_clef = static_cast<std::uint16_t>(type->m_clef);
    }
    // The part's serial counter: the next symbol made in it gets the next serial.
    if (id.m_serial < 0 || id.m_serial > kMaxSerial)
        throw TDMReadException();
    // The part number is stripped of its line bits here, with measureOf turning those bits into
    // the measure index; setId then stores the id with its bits intact.
    auto part = std::make_unique<ScPart>(measureOf(id), id.m_part & SymbolID::kPartMask);
    part->setId(id);
    part->setFlags(flags);
    part->setLayoutMask(mask);
    part->getStartMode() = start;
    part->getEndMode() = end;
    readPartSymbols(*part, type);
    readHeaderType(*part);
    if (FileProgress* progress = a.progress())
        progress->step();
    return part;
}

const ScPartType* ScoreSerializer::measurePartType(const SymbolID& id) const
{
    const int partIndex = id.m_part & SymbolID::kPartMask;
    // The table is empty until the score record has read it, so the bounds test also covers a
    // lookup made before that.
    if (!isMeasurePartWord(id.m_part) || partIndex >= static_cast<int>(m_partTypes.size()))
        return nullptr;
    return m_partTypes[static_cast<std::size_t>(partIndex)].get();
}

void ScoreSerializer::readPartSymbols(ScPart& part, const ScPartType* type)
{
    const int count = m_archive.readWord();
    for (int i = 0; i < count; ++i) {
        // Any of these five classes may come next, and the one found decides which record
        // readSymbol reads.
        const int classId = expectNewObjectOf({ kSymbol, kNoteAttr, kRest, kNote, kBeatGroup });
        part.appendStoredSymbol(readSymbol(classId));
    }
    // Notes of files without a clef of their own take their part's.
    if (type && version(kOldPitch) < 2) {
        for (const auto& symbol : part.getSymbols()) {
            if (symbol->isNote())
                symbol->setClef(type->m_clef);
        }
    }
}

void ScoreSerializer::readHeaderType(ScPart& part)
{
    // The version is tested first, so for version 0 the presence word, which that version lacks,
    // is never read.
    if (version(kPart) < 1 || m_archive.readWord() == 0) {
        part.setHeaderType(std::nullopt);
        return;
    }
    skipClassWord();
    const int headerType = m_archive.readWord();
    // Only version 1 has two further words. They are dropped, but must be read to reach the next
    // record.
    if (version(kHeaderType) == 1) {
        (void)m_archive.readWord();
        (void)m_archive.readWord();
    }
    part.setHeaderType(headerType);
}
