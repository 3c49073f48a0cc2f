// Part types (class 1) with their part information (class 24) and its braille
// name lists (class 18), and the template line names (classes 29 and 28) that
// hold part types of their own.

#include "model/files/ScoreSerializer.h"

#include "model/files/CDWArchive.h"
#include "model/dictionary/DiWord.h"
#include "model/score/Score.h"
#include "model/dictionary/SymbolDictionary.h"

namespace {

// readPartType turns this stored kind into 0, so a part type read from a file never has kind 1.
constexpr int kOldStaffKind = 1;
constexpr int kRightHandKind = 2;
constexpr int kLeftHandKind = 3;
// The option words of part types stored before they were written.
constexpr int kOldPartOption = 14;

// How many sound-setting pairs a part type of the stored version holds.
std::size_t storedSoundPairs(int version)
{
    // The tests run from the newest version down, so the first match decides: version 11 and later
    // give 10 pairs, 5 to 10 give 9, and version 4 gives 8.
    if (version >= 11)
        return 10;
    if (version >= 5)
        return 9;
    if (version >= 4)
        return 8;
    // Versions 2 and 3 do reach readSoundSettings, but with no pairs to read they leave the sound
    // settings as constructed.
    return 0;
}

} // namespace

// ---- writing ----

void ScoreSerializer::writePartType(const ScPartType& type)
{
    CDWArchive& a = m_archive;
    openRecord(kPartType);
    a.writeComma();
    a.writeUInt(static_cast<std::uint32_t>(type.m_kind));
    a.writeComma();
    // 17 (automatic) is kept; only a value outside the clefs is written as 0.
    const bool outsideClefs = type.m_clef > ScPartType::kAutomaticClef || type.m_clef < 0;
    // A clef of -1 or 18 is written as 0, while 17 goes out unchanged, so the file never holds a
    // value that repairPartType would report as a fault.
    a.writeUInt(static_cast<std::uint32_t>(outsideClefs ? 0 : type.m_clef));
    a.writeComma();
    a.writeUInt(static_cast<std::uint32_t>(type.m_chord_direction));
    a.writeComma();
    a.writeString(type.m_label);
    writePartTypeSettings(type);
    writeSoundSettings(type);
    a.writeNewline();
    writePartInfo(type.m_info);
}

void ScoreSerializer::writePartTypeSettings(const ScPartType& type)
{
    CDWArchive& a = m_archive;
    // The order here is fixed by readPartTypeSettings, where later versions add fields towards the
    // end: finger from version 8, strings from 10 and the channel from 12.
    a.writeNewline();
    a.writeUInt(static_cast<std::uint32_t>(type.m_staffPrint));
    for (std::int32_t value : { type.m_track, type.m_optionA, type.m_optionB, type.m_optionC, type.m_attached_part,
             type.m_lyric_line }) {
        a.writeComma();
        a.writeInt(value);
    }
    a.writeComma();
    a.writeUInt(static_cast<std::uint32_t>(type.m_finger));
    a.writeComma();
    a.writeUInt(static_cast<std::uint32_t>(type.m_strings));
    a.writeComma();
    a.writeWord(static_cast<std::uint16_t>(type.m_channel));
}

void ScoreSerializer::writeSoundSettings(const ScPartType& type)
{
    CDWArchive& a = m_archive;
    a.writeNewline();
    // Each number is followed by a comma, and each pair but the last by one more. Two pairs (5, 1)
    // and (7, 2) come out as 5,1,,7,2, with a closing comma.
    for (std::size_t i = 0; i < type.m_sound.size(); ++i) {
        a.writeInt(type.m_sound[i].value);
        a.writeComma();
        a.writeInt(type.m_sound[i].position);
        a.writeComma();
        // An empty token between pairs, where older versions held a third value.
        if (i + 1 < type.m_sound.size())
            a.writeComma();
    }
}

void ScoreSerializer::writePartInfo(const ScPartInfo& info)
{
    CDWArchive& a = m_archive;
    // The names come first, then the group, the sub-part names and the number, which is the order
    // readPartInfo expects. Its version tests cover the group (3), the sub-part names (2) and the
    // number (4).
    openRecord(kPartInfo);
    a.writeComma();
    a.writeString(info.m_part_name);
    a.writeComma();
    a.writeString(info.m_part_abbreviation);
    writeWordList(info.m_part_name_braille);
    writeWordList(info.m_part_abbreviation_braille);
    a.writeComma();
    a.writeInt(info.m_group_count);
    a.writeComma();
    a.writeInt(info.m_group_index);
    a.writeComma();
    a.writeString(info.m_sub_part_name);
    a.writeComma();
    a.writeString(info.m_sub_part_abbreviation);
    writeWordList(info.m_sub_part_name_braille);
    writeWordList(info.m_sub_part_abbreviation_braille);
    a.writeComma();
    a.writeInt(info.m_number);
}

void ScoreSerializer::writeWordList(const std::vector<const DiWord*>& words)
{
    m_archive.writeNewline();
    // The count includes null entries, and the loop writes a record for each of them too. This
    // differs from the note state's word list, which leaves nulls out: here the position of a gap
    // is kept.
    writeCount(words.size());
    for (const DiWord* entry : words) {
        openRecord(kDiWord);
        m_archive.writeComma();
        writeCode(entry);
    }
}

void ScoreSerializer::writeTempLineNames(const ScTempLineName& names)
{
    CDWArchive& a = m_archive;
    openRecord(kTempLineName);
    a.writeComma();
    a.writeUInt(static_cast<std::uint32_t>(names.m_assignmentFlag));
    a.writeComma();
    a.writeUInt(static_cast<std::uint32_t>(names.m_blankLineWord));
    a.writeNewline();
    // These part types are written whole and in place, without object references, and are separate
    // from the score's own part table. The lines must follow them, as both lists are read back by
    // count.
    writeCount(names.m_partTypes.size());
    for (const auto& type : names.m_partTypes)
        writePartType(*type);
    a.writeNewline();
    writeCount(names.m_lines.size());
    for (const ScTempLine& line : names.m_lines)
        writeTempLine(line);
}

void ScoreSerializer::writeTempLine(const ScTempLine& line)
{
    openRecord(kTempLine);
    for (int value : { line.m_page, line.m_lineInPage, line.m_lineIndex, line.m_part }) {
        m_archive.writeComma();
        m_archive.writeInt(value);
    }
}

// ---- reading ----

void ScoreSerializer::readPartType(ScPartType& type)
{
    CDWArchive& a = m_archive;
    const int v = version(kPartType);
    (void)a.readInt();  // the class id, read here as a 32-bit value
    const int kind = a.readWord();
    // The old staff kind 1 becomes 0; other kinds are kept, so 2 and 3 still mark the piano hands
    // for the repair below.
    type.m_kind = kind == kOldStaffKind ? 0 : kind;
    type.m_clef = a.readWord();
    type.m_chord_direction = a.readWord();
    type.m_label = a.readString();
    readPartTypeSettings(type);
    // Below version 7 no part information is stored, and m_info keeps its constructed values until
    // the repair, or readPartTable for old scores, fills it.
    if (v >= 2) {
        readSoundSettings(type);
        if (v >= 7)
            readPartInfo(type.m_info);
    }
    // The repair must come last, because it overrides the group and strings values just read.
    repairPartType(type);
}

void ScoreSerializer::readPartTypeSettings(ScPartType& type)
{
    CDWArchive& a = m_archive;
    const int v = version(kPartType);
    // The fields that came with later versions get their defaults first, so each version test
    // below only has to overwrite what its file really holds. The channel has no default here and
    // keeps its constructed value before version 12.
    type.m_optionC = 0;
    type.m_attached_part = 0;
    type.m_lyric_line = 0;
    type.m_finger = 1;
    type.m_strings = 0;
    // Version 0 stored none of these settings, so nothing may be read from the archive before
    // returning.
    if (v < 1) {
        type.m_staffPrint = 1;
        type.m_track = 1;
        type.m_optionA = kOldPartOption;
        type.m_optionB = kOldPartOption;
        return;
    }
    type.m_staffPrint = a.readWord();
    type.m_track = a.readWord();
    type.m_optionA = a.readWord();
    type.m_optionB = a.readWord();
    // Versions 1 to 3 hold one more word here. It is not used but must be consumed, or the fields
    // after it would be read from the wrong place.
    if (v <= 3)
        (void)a.readWord();
    if (v >= 6) {
        type.m_optionC = a.readInt();
        type.m_attached_part = a.readInt();
        type.m_lyric_line = a.readInt();
    }
    if (v >= 8)
        type.m_finger = a.readWord();
    if (v >= 10)
        type.m_strings = a.readWord();
    if (v >= 12)
        type.m_channel = a.readWord();
}

void ScoreSerializer::readSoundSettings(ScPartType& type)
{
    const int v = version(kPartType);
    const std::size_t pairs = storedSoundPairs(v);
    // The loop is bounded by the array as well as by the stored count. A version 5 file fills nine
    // pairs and leaves a tenth untouched.
    for (std::size_t i = 0; i < pairs && i < type.m_sound.size(); ++i) {
        type.m_sound[i].value = m_archive.readInt();
        type.m_sound[i].position = m_archive.readInt();
        // Before version 12 each pair was followed by a third number, read here just to step over
        // it: a version 11 file holds 30 numbers for its 10 pairs.
        if (v < 12)
            (void)m_archive.readInt();
    }
}

void ScoreSerializer::repairPartType(ScPartType& type)
{
    // Piano hands are the two parts of one group and have no strings.
    if (type.m_kind == kRightHandKind || type.m_kind == kLeftHandKind) {
        // Kind 2 becomes part 1 of 2 and kind 3 part 2 of 2, whatever the file said.
        type.m_info.m_group_count = 2;
        type.m_info.m_group_index = type.m_kind == kRightHandKind ? 1 : 2;
        type.m_strings = 0;
    }
    // 17 is the automatic clef; only values beyond it are faults.
    if (type.m_clef > ScPartType::kAutomaticClef) {
        // The bad clef is replaced and the fault noted in the archive, so reading goes on instead
        // of throwing.
        type.m_clef = 0;
        m_archive.setPartTypeFault();
    }
}

void ScoreSerializer::readPartInfo(ScPartInfo& info)
{
    CDWArchive& a = m_archive;
    const int v = version(kPartInfo);
    // The strings of this record are read with the length prefix on, whatever the caller uses, so
    // the previous setting is saved here and put back at the end.
    const bool prefix = a.lengthPrefix();
    a.setLengthPrefix(true);
    skipClassWord();
    info.m_part_name = a.readString();
    info.m_part_abbreviation = a.readString();
    info.m_part_name_braille = readWordList();
    info.m_part_abbreviation_braille = readWordList();
    if (v >= 3) {
        info.m_group_count = a.readInt();
        info.m_group_index = a.readInt();
    } else {
        // Before version 3 each part counts as a group of its own, 1 of 1; repairPartType later
        // corrects this for piano hands.
        info.m_group_count = 1;
        info.m_group_index = 1;
    }
    if (v >= 2) {
        info.m_sub_part_name = a.readString();
        info.m_sub_part_abbreviation = a.readString();
        info.m_sub_part_name_braille = readWordList();
        info.m_sub_part_abbreviation_braille = readWordList();
    } else {
        // Version 0 and 1 files had no sub-part names, so the part's own names and braille lists
        // are copied. This needs the four reads above to have been done.
        info.m_sub_part_name = info.m_part_name;
        info.m_sub_part_abbreviation = info.m_part_abbreviation;
        info.m_sub_part_name_braille = info.m_part_name_braille;
        info.m_sub_part_abbreviation_braille = info.m_part_abbreviation_braille;
    }
    info.m_number = v >= 4 ? a.readInt() : -1;
    // Without this the label of the next part type would be read with the prefix setting of this
    // record.
    a.setLengthPrefix(prefix);
}

std::vector<const DiWord*> ScoreSerializer::readWordList()
{
    std::vector<const DiWord*> words;
    const int count = m_archive.readWord();
    // The version of the enclosing part information decides the form of the entries: version 0
    // stored object references, later ones a record with a code for each word.
    const bool references = version(kPartInfo) == 0;
    for (int i = 0; i < count; ++i) {
        const DiWord* entry = references ? readOldWordReference() : readWordListEntry();
        words.push_back(entry);  // an entry the dictionary lacks stays as a gap, as it was stored
    }
    return words;
}

const DiWord* ScoreSerializer::readWordListEntry()
{
    skipClassWord();
    const std::uint32_t stored = m_archive.readUInt();
    const std::uint32_t code = m_migrator.migrate(stored);
    // The test is on the code as stored, not on the migrated one, and yields the null that
    // readWordList keeps as a gap.
    if (stored == kNoSymbolCode)
        return nullptr;
    // For kinds past the last sign kind the migrator does the lookup itself and is given the
    // stored code, not the one already migrated. The other kinds go straight to the dictionary by
    // the migrated kind, row and column.
    if (symbolCodeKind(code) > kLastSignKind)
        return m_migrator.lookUp(stored);
    return SymbolDictionary::instance().getEntry(symbolCodeKind(code), symbolCodeRow(code), symbolCodeColumn(code));
}

const DiWord* ScoreSerializer::readOldWordReference()
{
    const CDWArchive::ObjectRef ref = m_archive.readObjectRef();
    if (ref.seen) {
        if (ref.registeredClass != kDiWord || !ref.object)
            throw TDMReadException();
        // The registered object is a slot holding a word pointer, not the word itself, hence the
        // double pointer. The slot exists even if its lookup found nothing, so the result can be
        // null.
        return *static_cast<const DiWord**>(ref.object);
    }
    if (ref.classId != kDiWord)
        throw TDMReadException();
    skipClassWord();
    const DiWord* entry = lookupCode(m_archive.readUInt());
    m_oldWords.push_back(entry);
    // The archive gets the address of the slot in m_oldWords, so that slot must not move while
    // later references may still ask for it.
    m_archive.registerObject(ref.index, &m_oldWords.back(), kDiWord);
    return entry;
}

void ScoreSerializer::readTempLineNames(ScTempLineName& names)
{
    CDWArchive& a = m_archive;
    skipClassWord();
    names.m_assignmentFlag = a.readInt();
    names.m_blankLineWord = version(kTempLineName) >= 1 ? a.readInt() : 0;
    names.m_partTypes.clear();
    names.m_lines.clear();
    const int types = a.readWord();
    for (int i = 0; i < types; ++i) {
        auto type = std::make_unique<ScPartType>();
        // readPartType also applies its version steps and the repair here, so a bad clef in a line
        // name's part type sets the archive's fault as well.
        readPartType(*type);
        names.m_partTypes.push_back(std::move(type));
    }
    const int lines = a.readWord();
    for (int i = 0; i < lines; ++i)
        names.m_lines.push_back(readTempLine());
}

ScTempLine ScoreSerializer::readTempLine()
{
    ScTempLine line;
    skipClassWord();
    line.m_page = m_archive.readInt();
    line.m_lineInPage = m_archive.readInt();
    line.m_lineIndex = m_archive.readInt();
    line.m_part = m_archive.readInt();
    return line;
}
