// The score record (class 0) with the header parts (class 7) and the text
// lists it carries.

#include "model/files/ScoreSerializer.h"

#include "model/files/CDWArchive.h"
#include "model/dictionary/DiWord.h"
#include "model/ModelServices.h"
#include "model/score/ScMeasure.h"
#include "model/score/Score.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/symbols/Symbol.h"
#include "platform/encoding/Cp932.h"

#include <algorithm>
#include <utility>

namespace {

// Part tables larger than this are damaged.
constexpr int kMaxParts = 0x3fff;
// These two kinds must match the values in the part type code, where repairPartType uses them to
// set the hands' group.
constexpr int kRightHandKind = 2;
constexpr int kLeftHandKind = 3;
// A stored "blank lines between blocks" of 2 means none.
constexpr int kOldNoBlankLines = 2;
constexpr const char* kSpacedDictionaryVersion = "DVersion=1.60";

// An archive may have no progress to report to, in which case this and stepProgress do nothing.
void reportProgressTotal(CDWArchive& archive, int units)
{
    if (FileProgress* progress = archive.progress()) {
        progress->setTotal(units);
        progress->reset();
    }
}

void stepProgress(CDWArchive& archive)
{
    if (FileProgress* progress = archive.progress())
        progress->step();
}

// Files where every part was on track 1 (or channel 1) are numbered again: a
// right-hand part shares its track with the part after it.
void renumberTracksAndChannels(std::vector<std::unique_ptr<ScPartType>>& types)
{
    // A single part on track 1 is already numbered correctly.
    if (types.size() < 2)
        return;
    // Takes a pointer to a member, so the same test serves tracks and channels. It is true only if
    // each part holds 1; a single other value means the numbers were chosen and must stay.
    const auto all = [&types](auto member) {
        return std::all_of(types.begin(), types.end(), [member](const auto& t) { return (*t).*member == 1; });
    };
    // The number moves on after each part that is not a right hand. Parts of kinds 0, 2, 3 and 0
    // get tracks 1, 2, 2 and 3, so both hands share track 2.
    if (all(&ScPartType::m_track)) {
        int track = 1;
        for (auto& type : types) {
            type->m_track = track;
            if (type->m_kind != kRightHandKind)
                ++track;
        }
    }
    // Channels are tested separately from tracks and are not shared between hands: the same four
    // parts get 1, 2, 3 and 4.
    if (all(&ScPartType::m_channel)) {
        int channel = 1;
        for (auto& type : types)
            type->m_channel = channel++;
    }
}

// The contents read go into the score as a whole, as an undo capture would.
// The measures read go in themselves rather than as the copies an undo
// restore makes, which would make every symbol of the file twice.
void restoreReadContents(Score& score, Score::Contents& contents)
{
    // The caller has set the measures, part table and song links; these settings were read
    // directly into the score and are copied back here, so that the restore, which takes the
    // contents as a whole, carries them too.
    contents.optionA = score.getOptionA();
    contents.optionB = score.getOptionB();
    contents.language = score.getLanguage();
    for (int list = 0; list < Score::TextListCount; ++list)
        contents.texts[static_cast<std::size_t>(list)] = score.getTextList(list);
    contents.tempLineNames = score.getTempLineNames().copy();
    const auto count = contents.measures.size();
    bool inPlace = true;
    // The measures can go in themselves only if each one's index equals its position. One mismatch
    // sends the whole score down the copying path.
    for (std::size_t m = 0; m < count; ++m)
        inPlace = inPlace && contents.measures[m]->getIndex() == static_cast<int>(m);
    // The part-measures wait aside while the restore copies the empty measures.
    std::vector<ScMeasure::PartVector> parts(inPlace ? count : 0);
    // When the measures are not in place this vector is empty and the loop does nothing, so the
    // restore below copies them with their parts.
    for (std::size_t m = 0; m < parts.size(); ++m)
        parts[m] = std::exchange(contents.measures[m]->changeParts(), {});
    score.restoreContents(contents);
    for (std::size_t m = 0; m < count; ++m) {
        if (inPlace) {
            // The parts must go back before the next line, which gives the measure away and leaves
            // a null pointer in the contents.
            contents.measures[m]->changeParts() = std::move(parts[m]);
            score.replaceMeasure(std::move(contents.measures[m]));
        } else {
            // Copies do not keep the stored display number.
            score.getMeasure(static_cast<int>(m)).setStoredDisplayNumber(contents.measures[m]->getStoredDisplayNumber());
        }
    }
}

} // namespace

// ---- writing ----

void ScoreSerializer::writeScoreRecord(Score& score)
{
    CDWArchive& a = m_archive;
    // One unit for each part-measure, header part and page top part: 4 parts, 10 measures, 2
    // header parts and 1 page top part make 43.
    reportProgressTotal(a, score.getPartCount() * score.getMeasureCount() + score.getHeaderCount()
        + score.getPageTopCount());
    openRecord(kScore);
    a.writeComma();
    a.writeUInt(static_cast<std::uint32_t>(score.getChordWritingMethod()));
    a.writeComma();
    a.writeUInt(static_cast<std::uint32_t>(score.getPickupFlag()));
    a.writeComma();
    a.writeInt(score.getPartCount());
    for (int p = 0; p < score.getPartCount(); ++p) {
        const ScPartType* type = score.getPartType(p);
        // A missing part type is written as a default one, since the reader expects exactly as
        // many records as the part count says.
        writePartType(type ? *type : ScPartType());
    }
    writeLayouts(score);
    writeHeader(score.getHeader());
    writeScoreSettings(score);
    writeMeasures(score);
    // The song links and text lists come last because they were added later: readScoreRecord reads
    // the links from version 1 on and the texts from version 3.
    writeSongLinks(score.getMidiRecords());
    writeTextLists(score);
    a.writeNewline();
}

void ScoreSerializer::writeScoreSettings(Score& score)
{
    CDWArchive& a = m_archive;
    a.writeNewline();
    a.writeUInt(static_cast<std::uint32_t>(score.getOptionA()));
    a.writeComma();
    a.writeUInt(static_cast<std::uint32_t>(score.getOptionB()));
    writeBPrinterLayout(score.getBPrinterLayout());
    a.writeNewline();
    writeSPrinterLayout(score.getSPrinterLayout());
    a.writeNewline();
    a.writeUInt(static_cast<std::uint32_t>(score.getLanguage()));
    a.writeNewline();
    a.writeUInt(static_cast<std::uint32_t>(score.getAutoBlankLines()));
    a.writeNewline();
    a.writeInt(score.getBlankLinesBetweenBlocks());
    a.writeNewline();
    writeTempLineNames(score.getTempLineNames());
    a.writeNewline();
    a.writeWord(static_cast<std::uint16_t>(score.getChannel10Allowed()));
}

void ScoreSerializer::writeMeasures(const Score& score)
{
    m_archive.writeNewline();
    writeCount(score.getMeasureCount());
    for (const auto& measure : score.getMeasures()) {
        if (m_archive.writeObjectRef(measure.get(), kMeasure))
            writeMeasure(*measure);
    }
}

void ScoreSerializer::writeTextLists(const Score& score)
{
    for (int list = 0; list < Score::TextListCount; ++list) {
        const Score::TextList& lines = score.getTextList(list);
        m_archive.writeNewline();
        writeCount(lines.size());
        for (const std::string& line : lines) {
            std::string bytes;
            // The file stores text as code page 932. A line that cannot be converted ends the
            // write with the archive's own error instead of being stored altered.
            try {
                bytes = platform::utf8ToCp932(line);
            } catch (const platform::EncodingError&) {
                throw ArchiveWriteError();
            }
            // The limit applies to the converted bytes and is the one readTextLists checks, so a
            // longer line is refused on writing rather than making the file unreadable.
            if (bytes.size() > static_cast<std::size_t>(CDWArchive::kMaxTextLineBytes))
                throw ArchiveWriteError();
            m_archive.writeNewline();
            // The length counts bytes, not characters: one hiragana letter is three bytes in UTF-8
            // and is counted here as 2.
            writeCount(bytes.size());
            m_archive.writeComma();
            m_archive.writeBytes(bytes.data(), bytes.size());
        }
    }
}

void ScoreSerializer::writeHeader(const ScAllHeader& header)
{
    CDWArchive& a = m_archive;
    openRecord(kAllHeader);
    if (FileProgress* progress = a.progress())
        progress->rescale(10 * static_cast<int>(header.getHeaderParts().size()));
    // Header parts go before page top parts, each list with its own count; readHeader loops over
    // the two in the same order.
    for (const auto* parts : { &header.getHeaderParts(), &header.getPageTopParts() }) {
        a.writeNewline();
        writeCount(parts->size());
        for (const auto& part : *parts) {
            stepProgress(a);
            if (a.writeObjectRef(part.get(), kPart))
                writePart(*part);
        }
    }
}

// ---- reading ----

void ScoreSerializer::readScoreRecord(Score& score)
{
    CDWArchive& a = m_archive;
    const int v = version(kScore);
    // The size of the score is not known yet, so this total is provisional; readMeasures rescales
    // it once it has the measure count.
    reportProgressTotal(a, 100);
    skipClassWord();
    const int chordMethod = a.readWord();
    const int pickup = a.readInt();
    const int partCount = a.readInt();
    // The count is checked before it drives any loop or allocation. Zero is accepted, and 16383 is
    // the largest count allowed.
    if (partCount < 0 || partCount > kMaxParts)
        throw TDMReadException();
    // The part table goes into the score with the measures at the end, so
    // that a measure made while reading starts without parts of its own.
    m_partTypes = readPartTable(partCount);
    score.setChordWritingMethod(chordMethod);
    score.setPickupFlag(pickup);

    readLayouts(score);
    readHeader(score.getHeader());
    readScoreSettings(score);
    Score::Contents contents;
    contents.measures = readMeasures(score, partCount);
    // The links are collected in the contents, while the text lists go straight into the score,
    // from where restoreReadContents picks them up.
    if (v >= 1) {
        contents.midiRecords = readSongLinks();
        if (v >= 3)
            readTextLists(score);
    }
    // This works on the measures just read and must run before the restore, which moves or copies
    // them into the score.
    if (m_dictionaryVersion == kSpacedDictionaryVersion)
        addSpacesAfterLineEnds(contents.measures);

    contents.chordMethod = chordMethod;
    contents.pickupFlag = pickup;
    contents.partCount = partCount;
    // Ownership of the part table passes to the contents here, after the last measure has been
    // read.
    contents.partTypes = std::move(m_partTypes);
    restoreReadContents(score, contents);
}

std::vector<std::unique_ptr<ScPartType>> ScoreSerializer::readPartTable(int partCount)
{
    std::vector<std::unique_ptr<ScPartType>> types;
    for (int p = 0; p < partCount; ++p) {
        auto type = std::make_unique<ScPartType>();
        readPartType(*type);
        types.push_back(std::move(type));
    }
    // Kinds 2, 3 and 0 get the numbers 1, 1 and 2: a left hand does not count and so shares the
    // number of the part before it.
    if (version(kScore) < 6) {
        // Older files stored no part names: each part gets its kind's, numbered
        // over the parts that are not left hands.
        int number = 0;
        for (auto& type : types) {
            if (type->m_kind != kLeftHandKind)
                ++number;
            type->m_info.setDefaultNames(type->m_kind, number);
        }
    }
    renumberTracksAndChannels(types);
    return types;
}

void ScoreSerializer::readScoreSettings(Score& score)
{
    CDWArchive& a = m_archive;
    const int v = version(kScore);
    score.setOptionA(a.readInt());
    score.setOptionB(a.readInt());
    readBPrinterLayout(score.getBPrinterLayout());
    readSPrinterLayout(score.getSPrinterLayout());
    // Before version 5 no language was stored, and 0 is used.
    score.setLanguage(v >= 5 ? a.readWord() : 0);
    if (v >= 8) {
        score.setAutoBlankLines(a.readWord());
        const int blank = a.readWord();
        score.setBlankLinesBetweenBlocks(blank == kOldNoBlankLines ? 0 : blank);
        readTempLineNames(score.getTempLineNames());
    } else {
        // Before version 8 there were no template line names either, so nothing is read for them
        // and the score's own are left as they are.
        score.setAutoBlankLines(0);
        score.setBlankLinesBetweenBlocks(0);
    }
    score.setChannel10Allowed(v >= 9 ? a.readWord() : 1);
}

std::vector<std::unique_ptr<ScMeasure>> ScoreSerializer::readMeasures(const Score& score, int partCount)
{
    std::vector<std::unique_ptr<ScMeasure>> measures;
    const int measureCount = m_archive.readWord();
    // The total becomes one unit per part-measure: 10 measures of 4 parts make 40.
    if (FileProgress* progress = m_archive.progress())
        progress->rescale(measureCount * partCount);
    for (int m = 0; m < measureCount; ++m) {
        measures.push_back(readMeasure(score));
        // Every measure holds one part-measure per part; the editor relies on it.
        if (measures.back()->getPartCount() != partCount)
            throw TDMReadException();
    }
    return measures;
}

void ScoreSerializer::readTextLists(Score& score)
{
    // Version 3, the first with texts, stored just the first list; the others are then neither
    // read nor cleared.
    const int lists = version(kScore) >= 4 ? Score::TextListCount : 1;
    for (int list = 0; list < lists; ++list) {
        Score::TextList& lines = score.getTextList(list);
        lines.clear();
        const int count = m_archive.readWord();
        for (int i = 0; i < count; ++i) {
            const int length = m_archive.readWord();
            // The length is checked before the bytes are read, so a damaged count cannot ask for
            // an oversized line.
            if (length > CDWArchive::kMaxTextLineBytes)
                throw TDMReadException();
            lines.push_back(platform::cp932ToUtf8Lenient(m_archive.readBytes(static_cast<std::size_t>(length))));
        }
    }
}

void ScoreSerializer::readHeader(ScAllHeader& header)
{
    skipClassWord();
    for (auto* parts : { &header.getHeaderParts(), &header.getPageTopParts() }) {
        parts->clear();
        const int count = m_archive.readWord();
        for (int i = 0; i < count; ++i) {
            stepProgress(m_archive);
            // No object can be given with the reference, because readPart makes the part only
            // afterwards.
            expectNewObject(kPart, nullptr);
            parts->push_back(readPart());
        }
    }
}

void ScoreSerializer::addSpacesAfterLineEnds(const std::vector<std::unique_ptr<ScMeasure>>& measures)
{
    // Files of that dictionary ended a line inside a measure without the
    // space that now opens the next measure's part.
    const DiWord* space = SymbolDictionary::instance().getEntry(eDSpace, 0, 0);
    // The last measure has no next one to receive a space. Adding 1 to m, rather than taking 1
    // from the size, also keeps an empty list from wrapping round to a huge bound.
    for (std::size_t m = 0; m + 1 < measures.size(); ++m) {
        const auto& parts = measures[m]->parts();
        for (std::size_t p = 0; p < parts.size(); ++p) {
            const ScPart& part = *parts[p];
            // An empty part has no last symbol, and back() on an empty list is undefined.
            if (part.getSymbolCount() == 0)
                continue;
            const DiWord* last = part.getSymbols().back()->m_word;
            ScPart* next = measures[m + 1]->getPart(static_cast<int>(p));
            // Only a line end in column 0 as the very last symbol counts. If the next part was
            // empty, the space becomes its last symbol; as that is no line end, nothing is passed
            // on to the measure after it.
            if (last && last->kind() == eDEndLine && last->column() == 0 && next && space)
                next->createSymbol(space, 0);
        }
    }
}
