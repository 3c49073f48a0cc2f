#include "model/files/ScoreSerializer.h"

#include "model/files/CDWArchive.h"
#include "model/score/ConstantTables.h"
#include "model/score/CurrentScore.h"
#include "model/dictionary/DiWord.h"
#include "model/files/FileProgress.h"
#include "model/symbols/SNoteAttr.h"
#include "model/score/Score.h"
#include "model/symbols/SyBeatGroup.h"
#include "model/symbols/SyNote.h"
#include "model/dictionary/SymbolCodeMigration.h"
#include "model/dictionary/SymbolDictionary.h"
#include "platform/encoding/Cp932.h"
#include "platform/msgbox/MsgBox.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Class ids of the records.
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

constexpr int kMaxClef = 16;
constexpr int kAutomaticClef = 17;
constexpr int kMaxParts = 0x3fff;
constexpr int kHeaderTypeDefault = 8;
constexpr int kOldOctaveMissing = -99;
constexpr int kUndefinedOctave = -15;
constexpr const char* kSpacedDictionaryVersion = "DVersion=1.60";

constexpr const char* kLayoutQuestion =
    "ファイルに書かれている点字プリンタの設定と、ドットウェンに設定されている点字プリンタの設定が異なります。\n"
    "ファイル：%s, %dマス, %d行\nドットウェン：%s, %dマス, %d行\n"
    "ファイル中の点字プリンタ設定を読み込む場合は「はい」を、現在のドットウェンの点字プリンタ設定のままにする場合は「いいえ」を押してください。";

std::string modelName(int model)
{
    if (model < 0 || model >= static_cast<int>(kEmbosserModelNames.size()))
        return {};
    return std::string(kEmbosserModelNames[static_cast<std::size_t>(model)]);
}

// The question text with its %s and %d filled in order.
std::string fillQuestion(const std::vector<std::string>& values)
{
    std::string text;
    std::size_t next = 0;
    const std::string_view pattern = kLayoutQuestion;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == 's' || pattern[i + 1] == 'd')) {
            text += next < values.size() ? values[next++] : std::string();
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

std::uint32_t doubleToUnsigned(double value)
{
    if (!(value > 0))
        return 0;
    if (value >= 4294967295.0)
        return 0xffffffffu;
    return static_cast<std::uint32_t>(value);
}

std::int32_t metricToInt(float value)
{
    const double scaled = std::round(static_cast<double>(value) * 1000.0);
    return static_cast<std::int32_t>(std::clamp(scaled, -2147483648.0, 2147483647.0));
}

bool isMeasurePartWord(std::uint16_t partWord)
{
    return (partWord & (SymbolID::kHeaderLineBit | SymbolID::kTopLineBit)) == 0;
}

} // namespace

ScoreSerializer::ScoreSerializer(CDWArchive& archive)
    : m_archive(archive)
    , m_migrator(kCurrentDictionaryTag)
{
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

// ======================= writing =======================

void ScoreSerializer::writeCount(std::size_t count)
{
    // A longer list would be stored cut short and its file could not be read back.
    if (count > 0xffff)
        throw ArchiveWriteError();
    m_archive.writeWord(static_cast<std::uint16_t>(count));
}

void ScoreSerializer::writeCode(const DiWord* entry)
{
    m_archive.writeUInt(entry ? entry->code : 0);
}

void ScoreSerializer::writeScore(Score& score)
{
    m_archive.writeObjectRef(&score, kScore);
    writeScoreRecord(score);
}

void ScoreSerializer::writeScoreRecord(Score& score)
{
    CDWArchive& a = m_archive;
    if (FileProgress* progress = a.progress()) {
        progress->setTotal(score.getPartCount() * score.getMeasureCount() + score.getHeaderCount()
            + score.getPageTopCount());
        progress->reset();
    }
    a.writeNewline();
    a.writeToken("0");
    a.writeComma();
    a.writeUInt(static_cast<std::uint32_t>(score.getChordWritingMethod()));
    a.writeComma();
    a.writeUInt(static_cast<std::uint32_t>(score.getPickupFlag()));
    a.writeComma();
    a.writeInt(score.getPartCount());
    for (int p = 0; p < score.getPartCount(); ++p) {
        const ScPartType* type = score.getPartType(p);
        writePartType(type ? *type : ScPartType());
    }
    writeLayouts(score);
    writeHeader(score.getHeader());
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
    a.writeNewline();
    writeCount(score.getMeasureCount());
    for (const auto& measure : score.getMeasures()) {
        if (a.writeObjectRef(measure.get(), kMeasure))
            writeMeasure(*measure);
    }
    a.writeNewline();
    writeCount(score.getMidiRecords().size());
    for (const auto& record : score.getMidiRecords()) {
        if (a.writeObjectRef(record.get(), kMmsRecord)) {
            a.writeNewline();
            a.writeToken("20");
        }
    }
    writeTextLists(score);
    a.writeNewline();
}

void ScoreSerializer::writeTextLists(const Score& score)
{
    for (int list = 0; list < Score::TextListCount; ++list) {
        const Score::TextList& lines = score.getTextList(list);
        m_archive.writeNewline();
        writeCount(lines.size());
        for (const std::string& line : lines) {
            std::string bytes;
            try {
                bytes = platform::utf8ToCp932(line);
            } catch (const platform::EncodingError&) {
                throw ArchiveWriteError();
            }
            if (bytes.size() > static_cast<std::size_t>(CDWArchive::kMaxTextLineBytes))
                throw ArchiveWriteError();
            m_archive.writeNewline();
            writeCount(bytes.size());
            m_archive.writeComma();
            m_archive.writeBytes(bytes.data(), bytes.size());
        }
    }
}

void ScoreSerializer::writePartType(const ScPartType& type)
{
    CDWArchive& a = m_archive;
    a.writeNewline();
    a.writeToken("1");
    a.writeComma();
    a.writeUInt(static_cast<std::uint32_t>(type.m_kind));
    a.writeComma();
    // 17 (automatic) is kept; only a value outside the clefs is written as 0.
    a.writeUInt(static_cast<std::uint32_t>(type.m_clef > kAutomaticClef || type.m_clef < 0 ? 0 : type.m_clef));
    a.writeComma();
    a.writeUInt(static_cast<std::uint32_t>(type.m_chord_direction));
    a.writeComma();
    a.writeString(type.m_label);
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
    a.writeNewline();
    for (std::size_t i = 0; i < type.m_sound.size(); ++i) {
        a.writeInt(type.m_sound[i].value);
        a.writeComma();
        a.writeInt(type.m_sound[i].position);
        a.writeComma();
        if (i + 1 < type.m_sound.size())
            a.writeComma();
    }
    a.writeNewline();
    writePartInfo(type.m_info);
}

void ScoreSerializer::writeWordList(const std::vector<const DiWord*>& words)
{
    m_archive.writeNewline();
    writeCount(words.size());
    for (const DiWord* entry : words) {
        m_archive.writeNewline();
        m_archive.writeToken("18");
        m_archive.writeComma();
        writeCode(entry);
    }
}

void ScoreSerializer::writePartInfo(const ScPartInfo& info)
{
    CDWArchive& a = m_archive;
    a.writeNewline();
    a.writeToken("24");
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

void ScoreSerializer::writeLayouts(Score& score)
{
    m_archive.writeNewline();
    m_archive.writeToken("2");
    m_archive.writeComma();
    m_archive.writeInt(CurrentScore::score() == &score ? CurrentScore::layoutIndex() : 1);
    for (int i = 0; i < ScAllLayout::LayoutCount; ++i)
        writeLayout(score.getLayout(i));
}

void ScoreSerializer::writeLayout(const ScLayout& layout)
{
    CDWArchive& a = m_archive;
    a.writeNewline();
    a.writeToken("3");
    a.writeComma();
    a.writeUInt(static_cast<std::uint32_t>(layout.getSetUp()));
    a.writeComma();
    a.writeUInt(static_cast<std::uint32_t>(layout.getSpare()));
    a.writeComma();
    a.writeUInt(static_cast<std::uint32_t>(layout.getLayoutMode()));
    a.writeComma();
    a.writeInt(layout.getPartCount());
    a.writeNewline();
    for (const auto* lines : { &layout.getPageTopLines(), &layout.getHeaderLines() }) {
        a.writeNewline();
        a.writeUInt(static_cast<std::uint32_t>(lines->size()));
        for (const ScLayoutLine& line : *lines) {
            if (a.writeObjectRef(&line, kLayoutLine))
                writeLayoutLine(line);
        }
    }
    a.writeNewline();
    a.writeUInt(static_cast<std::uint32_t>(layout.getBlocks().size()));
    for (const ScLayoutBlock& block : layout.getBlocks()) {
        if (!a.writeObjectRef(&block, kLayoutBlock))
            continue;
        a.writeNewline();
        a.writeToken("6");
        a.writeNewline();
        writeCount(block.lines().size());
        for (const ScLayoutLine& line : block.lines()) {
            if (a.writeObjectRef(&line, kLayoutLine))
                writeLayoutLine(line);
        }
    }
}

void ScoreSerializer::writeLayoutLine(const ScLayoutLine& line)
{
    CDWArchive& a = m_archive;
    a.writeNewline();
    a.writeToken("4");
    a.writeComma();
    a.writeInt(line.getLineNumber());
    a.writeComma();
    a.writeWord(static_cast<std::uint16_t>(line.getPage()));
    a.writeComma();
    a.writeWord(static_cast<std::uint16_t>(line.getLineInPage()));
    a.writeComma();
    writeSymbolId(line.getFirstId());
    writeSymbolId(line.getLastId());
}

void ScoreSerializer::writeSymbolId(const SymbolID& id)
{
    CDWArchive& a = m_archive;
    a.writeNewline();
    a.writeToken("5");
    a.writeComma();
    a.writeWord(id.m_measure);
    a.writeComma();
    a.writeWord(id.m_part);
    a.writeComma();
    a.writeUInt(static_cast<std::uint32_t>(id.m_serial));
}

void ScoreSerializer::writeHeader(const ScAllHeader& header)
{
    CDWArchive& a = m_archive;
    a.writeNewline();
    a.writeToken("7");
    if (FileProgress* progress = a.progress())
        progress->rescale(10 * static_cast<int>(header.getHeaderParts().size()));
    for (const auto* parts : { &header.getHeaderParts(), &header.getPageTopParts() }) {
        a.writeNewline();
        writeCount(parts->size());
        for (const auto& part : *parts) {
            if (FileProgress* progress = a.progress())
                progress->step();
            if (a.writeObjectRef(part.get(), kPart))
                writePart(*part);
        }
    }
}

void ScoreSerializer::writePart(const ScPart& part)
{
    CDWArchive& a = m_archive;
    a.writeNewline();
    a.writeToken("8");
    writeSymbolId(part.getId());
    a.writeNewline();
    a.writeUInt(part.getFlags());
    a.writeComma();
    a.writeWord(part.getLayoutMask());
    writePartMode(part.getStartMode());
    writePartMode(part.getEndMode());
    a.writeNewline();
    writeCount(part.getSymbolCount());
    for (const auto& symbol : part.getSymbols()) {
        if (a.writeObjectRef(symbol.get(), symbol->getClassId()))
            writeSymbol(*symbol);
    }
    a.writeComma();
    if (part.getHeaderType()) {
        a.writeWord(1);
        a.writeNewline();
        a.writeToken("23");
        a.writeComma();
        a.writeUInt(static_cast<std::uint32_t>(*part.getHeaderType()));
    } else {
        a.writeWord(0);
    }
    if (FileProgress* progress = a.progress())
        progress->step();
}

void ScoreSerializer::writePartMode(const ScPartMode& mode)
{
    CDWArchive& a = m_archive;
    a.writeNewline();
    a.writeToken("9");
    writeDiMode(mode.m_di_mode);
    a.writeNewline();
    writeCount(mode.m_attr_modes.size());
    for (const auto& state : mode.m_attr_modes) {
        if (a.writeObjectRef(state.get(), kNoteState))
            writeNoteState(*state);
    }
    a.writeNewline();
    a.writeWord(mode.m_pitch);
    a.writeComma();
    a.writeInt(mode.m_octave);
    a.writeComma();
    a.writeWord(mode.m_measure_steps);
    a.writeComma();
    a.writeWord(mode.m_key_count);
    a.writeComma();
    a.writeWord(mode.m_key_kind);
    a.writeNewline();
    a.writeInt(mode.m_beats);
    a.writeComma();
    a.writeInt(mode.m_beat_type);
    a.writeComma();
    a.writeWord(mode.m_clef);
    a.writeNewline();
    writeCount(mode.m_start_symbols.size());
    for (const auto& start : mode.m_start_symbols) {
        if (!a.writeObjectRef(start.get(), kStartSymbol))
            continue;
        a.writeNewline();
        a.writeToken("25");
        a.writeComma();
        a.writeUInt(start->m_code);
        a.writeComma();
        a.writeUInt(start->m_state);
        writeSymbolId(start->m_id);
    }
}

void ScoreSerializer::writeDiMode(const DiMode& mode)
{
    CDWArchive& a = m_archive;
    a.writeNewline();
    a.writeToken("10");
    for (std::uint32_t word : { mode.m_on_bits, mode.pendingSigns, mode.pendingSigns2 }) {
        a.writeComma();
        a.writeUInt(word);
    }
}

void ScoreSerializer::writeNoteState(const SNoteAttrMode& state)
{
    CDWArchive& a = m_archive;
    a.writeNewline();
    a.writeToken("11");
    a.writeComma();
    a.writeUInt(state.m_state_bits);
    a.writeComma();
    a.writeUInt(state.m_state_bits2);
    a.writeComma();
    a.writeWord(state.m_tuplet_number);
    a.writeComma();
    a.writeWord(state.m_tuplet_index);
    a.writeComma();
    a.writeWord(state.m_tuplet_total);
    a.writeComma();
    a.writeUInt(static_cast<std::uint16_t>(state.m_tuplet_word));
    a.writeComma();
    a.writeUInt(state.m_note_type);
    for (std::uint16_t word : { state.m_abbrev_count, state.m_dot_count, state.m_voice_key1, state.m_voice_key2 }) {
        a.writeComma();
        a.writeWord(word);
    }
    a.writeComma();
    a.writeInt(state.m_octave_sign);
    writeSymbolId(state.m_slur_head);
    writeSymbolId(state.m_appo_slur_head);
    writeSymbolId(state.m_tie_head);
    writeSymbolId(state.m_gliss_head);
    a.writeNewline();
    writeCode(state.m_tie_word);
    writeSymbolId(state.m_phrase_slur_head);
    writeSymbolId(state.m_cres_head);
    a.writeNewline();
    writeCode(state.m_cres_word);
    const auto set = std::count_if(state.m_on_words.begin(), state.m_on_words.end(), [](const DiWord* w) { return w; });
    a.writeNewline();
    a.writeWord(static_cast<std::uint16_t>(set));
    a.writeNewline();
    for (const DiWord* entry : state.m_on_words) {
        if (!entry)
            continue;
        writeCode(entry);
        a.writeComma();
    }
}

void ScoreSerializer::writeSymbol(const Symbol& symbol)
{
    CDWArchive& a = m_archive;
    a.writeNewline();
    a.writeToken(std::to_string(symbol.getClassId()));
    writeSymbolId(symbol.m_id);
    a.writeNewline();
    writeCode(symbol.m_word);
    a.writeComma();
    a.writeWord(static_cast<std::uint16_t>(symbol.m_tag));
    a.writeComma();
    a.writeChar(static_cast<std::int8_t>(symbol.m_translate));
    a.writeComma();
    a.writeWord(symbol.m_output_mask);
    a.writeNewline();
    a.writeNewline();
    a.writeToken("20");
    a.writeComma();
    a.writeInt(symbol.m_extra1);
    a.writeComma();
    a.writeInt(symbol.m_extra2);
    a.writeComma();
    a.writeWord(symbol.m_mark);

    if (symbol.getClassId() == kNoteAttr) {
        writeSymbolId(static_cast<const SNoteAttr&>(symbol).m_carrier);
        return;
    }
    if (symbol.getClassId() == kBeatGroup) {
        const auto& group = static_cast<const SyBeatGroup&>(symbol);
        a.writeComma();
        a.writeUInt(doubleToUnsigned(group.m_duration));
        a.writeComma();
        a.writeUInt(doubleToUnsigned(group.m_start_step));
        a.writeComma();
        a.writeUInt(static_cast<std::uint32_t>(group.m_group_kind));
        a.writeNewline();
        writeCount(group.m_symbols.size());
        for (const SymbolID& member : group.m_symbols) {
            if (a.writeObjectRef(&member, kSymbolId))
                writeSymbolId(member);
        }
        return;
    }
    if (symbol.getClassId() != kRest && symbol.getClassId() != kNote)
        return;
    const auto& rest = static_cast<const SyRest&>(symbol);
    a.writeComma();
    a.writeDouble(rest.m_duration);
    a.writeComma();
    a.writeDouble(rest.m_start_step);
    a.writeComma();
    writeNoteState(rest.m_note_state);
    a.writeNewline();
    a.writeInt(rest.m_play_length);
    a.writeNewline();
    writeCount(rest.m_mms_links.size());
    for (const auto& link : rest.m_mms_links) {
        if (a.writeObjectRef(link.get(), kMmsRecord)) {
            a.writeNewline();
            a.writeToken("20");
        }
    }
    if (symbol.getClassId() != kNote)
        return;
    const auto& note = static_cast<const SyNote&>(symbol);
    const auto writePitch = [&a](const SyNotePitchOctave& pitch) {
        a.writeNewline();
        a.writeToken("27");
        a.writeComma();
        a.writeUInt(pitch.word());
    };
    writePitch(note.m_note_pitch_octave);
    a.writeNewline();
    a.writeInt(static_cast<std::int32_t>(note.m_chord_pitch_octave.size()));
    for (const SyNotePitchOctave& member : note.m_chord_pitch_octave)
        writePitch(member);
    a.writeNewline();
    writeSymbolId(note.m_linked_note);
    a.writeNewline();
    a.writeUInt(static_cast<std::uint32_t>(note.m_clef));
}

void ScoreSerializer::writeMeasure(const ScMeasure& measure)
{
    CDWArchive& a = m_archive;
    a.writeNewline();
    a.writeToken("17");
    a.writeComma();
    a.writeWord(static_cast<std::uint16_t>(measure.getIndex()));
    a.writeNewline();
    writeCount(measure.getPartCount());
    for (const auto& part : measure.parts()) {
        if (a.writeObjectRef(part.get(), kPart))
            writePart(*part);
    }
    a.writeNewline();
    a.writeInt(measure.getStartOffset());
    a.writeComma();
    a.writeInt(measure.getKey());
    a.writeComma();
    a.writeInt(measure.getStoredDisplayNumber());
}

void ScoreSerializer::writeBPrinterLayout(const ScBPrinterLayout& layout)
{
    CDWArchive& a = m_archive;
    a.writeNewline();
    a.writeToken("19");
    a.writeComma();
    a.writeUInt(static_cast<std::uint32_t>(layout.m_model));
    a.writeComma();
    a.writeUInt(static_cast<std::uint32_t>(layout.m_paper));
    a.writeComma();
    a.writeInt(layout.m_cells);
    a.writeComma();
    a.writeInt(layout.m_lines);
    a.writeComma();
    a.writeInt(metricToInt(layout.m_dot_radius));
    a.writeComma();
    a.writeInt(layout.m_chord_angle);
    for (float metric : { layout.m_dot_pitch_across, layout.m_cell_gap, layout.m_dot_pitch_down, layout.m_line_gap }) {
        a.writeComma();
        a.writeInt(metricToInt(metric));
    }
    a.writeComma();
    a.writeComma();
    a.writeWord(layout.m_page_width);
    a.writeComma();
    a.writeWord(layout.m_page_height);
}

void ScoreSerializer::writeSPrinterLayout(const ScSPrinterLayout& layout)
{
    CDWArchive& a = m_archive;
    a.writeNewline();
    a.writeToken("21");
    a.writeComma();
    a.writeUInt(static_cast<std::uint32_t>(layout.m_print_mode));
    a.writeComma();
    a.writeInt(layout.m_word2);
    a.writeComma();
    a.writeUInt(static_cast<std::uint32_t>(layout.m_auto_systems));
    a.writeComma();
    a.writeUInt(static_cast<std::uint32_t>(layout.m_auto_measures));
    a.writeComma();
    a.writeInt(layout.m_systems_per_page);
    a.writeComma();
    a.writeInt(layout.m_measures_per_line);
}

void ScoreSerializer::writeTempLineNames(const ScTempLineName& names)
{
    CDWArchive& a = m_archive;
    a.writeNewline();
    a.writeToken("29");
    a.writeComma();
    a.writeUInt(static_cast<std::uint32_t>(names.m_assignmentFlag));
    a.writeComma();
    a.writeUInt(static_cast<std::uint32_t>(names.m_blankLineWord));
    a.writeNewline();
    writeCount(names.m_partTypes.size());
    for (const auto& type : names.m_partTypes)
        writePartType(*type);
    a.writeNewline();
    writeCount(names.m_lines.size());
    for (const auto& line : names.m_lines) {
        a.writeNewline();
        a.writeToken("28");
        for (int value : { line->m_page, line->m_lineInPage, line->m_lineIndex, line->m_part }) {
            a.writeComma();
            a.writeInt(value);
        }
    }
}

// ======================= reading =======================

const DiWord* ScoreSerializer::lookupCode(std::uint32_t code)
{
    // The code of no sign is no entry, not damage.
    if (code == kNoSymbolCode)
        return nullptr;
    return m_migrator.lookUp(code);
}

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

void ScoreSerializer::readScoreRecord(Score& score)
{
    CDWArchive& a = m_archive;
    const int v = version(kScore);
    if (FileProgress* progress = a.progress()) {
        progress->setTotal(100);
        progress->reset();
    }
    (void)a.readWord();
    const int chordMethod = a.readWord();
    const int pickup = a.readInt();
    const int partCount = a.readInt();
    if (partCount < 0 || partCount > kMaxParts)
        throw TDMReadException();
    Score::PartTypeVector types;
    for (int p = 0; p < partCount; ++p) {
        auto type = std::make_unique<ScPartType>();
        readPartType(*type);
        types.push_back(std::move(type));
    }
    if (v < 6) {
        int number = 0;
        for (auto& type : types) {
            if (type->m_kind != 3)
                ++number;
            type->m_info.setDefaultNames(type->m_kind, number);
        }
    }
    if (types.size() >= 2) {
        const auto all = [&types](auto member) {
            return std::all_of(types.begin(), types.end(), [member](const auto& t) { return (*t).*member == 1; });
        };
        if (all(&ScPartType::m_track)) {
            int track = 1;
            for (auto& type : types) {
                type->m_track = track;
                if (type->m_kind != 2)
                    ++track;
            }
        }
        if (all(&ScPartType::m_channel)) {
            int channel = 1;
            for (auto& type : types)
                type->m_channel = channel++;
        }
    }
    score.setChordWritingMethod(chordMethod);
    score.setPickupFlag(pickup);
    // The part table goes into the score with the measures at the end, so
    // that a measure made while reading starts without parts of its own.
    m_partTypes = std::move(types);

    readLayouts(score);
    readHeader(score.getHeader());
    score.setOptionA(a.readInt());
    score.setOptionB(a.readInt());
    readBPrinterLayout(score.getBPrinterLayout());
    readSPrinterLayout(score.getSPrinterLayout());
    score.setLanguage(v >= 5 ? a.readWord() : 0);
    if (v >= 8) {
        score.setAutoBlankLines(a.readWord());
        const int blank = a.readWord();
        score.setBlankLinesBetweenBlocks(blank == 2 ? 0 : blank);
        readTempLineNames(score.getTempLineNames());
    } else {
        score.setAutoBlankLines(0);
        score.setBlankLinesBetweenBlocks(0);
    }
    score.setChannel10Allowed(v >= 9 ? a.readWord() : 1);

    Score::Contents contents;
    const int measureCount = a.readWord();
    if (FileProgress* progress = a.progress())
        progress->rescale(measureCount * partCount);
    for (int m = 0; m < measureCount; ++m) {
        contents.measures.push_back(readMeasure(score));
        // Every measure holds one part-measure per part; the editor relies on it.
        if (contents.measures.back()->getPartCount() != partCount)
            throw TDMReadException();
    }
    if (v >= 1) {
        const int links = a.readWord();
        for (int i = 0; i < links; ++i) {
            expectNewObject(kMmsRecord, nullptr);
            (void)a.readWord();
            contents.midiRecords.push_back(std::make_unique<ScMMSRecord>());
        }
        if (v >= 3)
            readTextLists(score);
    }

    if (m_dictionaryVersion == kSpacedDictionaryVersion) {
        // Files of that dictionary ended a line inside a measure without the
        // space that now opens the next measure's part.
        const DiWord* space = SymbolDictionary::instance().getEntry(50, 0, 0);
        for (std::size_t m = 0; m + 1 < contents.measures.size(); ++m) {
            const auto& parts = contents.measures[m]->parts();
            for (std::size_t p = 0; p < parts.size(); ++p) {
                const ScPart& part = *parts[p];
                if (part.getSymbolCount() == 0)
                    continue;
                const DiWord* last = part.getSymbols().back()->m_word;
                ScPart* next = contents.measures[m + 1]->getPart(static_cast<int>(p));
                if (last && last->kind() == 44 && last->column() == 0 && next && space)
                    next->createSymbol(space, 0);
            }
        }
    }

    contents.chordMethod = chordMethod;
    contents.pickupFlag = pickup;
    contents.partCount = partCount;
    contents.partTypes = std::move(m_partTypes);
    contents.optionA = score.getOptionA();
    contents.optionB = score.getOptionB();
    contents.language = score.getLanguage();
    for (int list = 0; list < Score::TextListCount; ++list)
        contents.texts[static_cast<std::size_t>(list)] = score.getTextList(list);
    contents.tempLineNames = score.getTempLineNames().copy();
    score.restoreContents(contents);
    // The measures went in as copies, which do not keep the stored display number.
    for (std::size_t m = 0; m < contents.measures.size(); ++m)
        score.getMeasure(static_cast<int>(m)).setStoredDisplayNumber(
            contents.measures[m]->getStoredDisplayNumber());
}

void ScoreSerializer::readTextLists(Score& score)
{
    const int lists = version(kScore) >= 4 ? Score::TextListCount : 1;
    for (int list = 0; list < lists; ++list) {
        Score::TextList& lines = score.getTextList(list);
        lines.clear();
        const int count = m_archive.readWord();
        for (int i = 0; i < count; ++i) {
            const int length = m_archive.readWord();
            if (length > CDWArchive::kMaxTextLineBytes)
                throw TDMReadException();
            lines.push_back(platform::cp932ToUtf8Lenient(m_archive.readBytes(static_cast<std::size_t>(length))));
        }
    }
}

void ScoreSerializer::readPartType(ScPartType& type)
{
    CDWArchive& a = m_archive;
    const int v = version(kPartType);
    (void)a.readInt();
    const int kind = a.readWord();
    type.m_kind = kind == 1 ? 0 : kind;
    type.m_clef = a.readWord();
    type.m_chord_direction = a.readWord();
    type.m_label = a.readString();
    type.m_optionC = 0;
    type.m_attached_part = 0;
    type.m_lyric_line = 0;
    type.m_finger = 1;
    type.m_strings = 0;
    if (v >= 1) {
        type.m_staffPrint = a.readWord();
        type.m_track = a.readWord();
        type.m_optionA = a.readWord();
        type.m_optionB = a.readWord();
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
    } else {
        type.m_staffPrint = 1;
        type.m_track = 1;
        type.m_optionA = 14;
        type.m_optionB = 14;
    }
    if (v >= 2) {
        const std::size_t pairs = v >= 11 ? 10 : v >= 5 ? 9 : v >= 4 ? 8 : 0;
        for (std::size_t i = 0; i < pairs && i < type.m_sound.size(); ++i) {
            type.m_sound[i].value = a.readInt();
            type.m_sound[i].position = a.readInt();
            if (v < 12)
                (void)a.readInt();
        }
        if (v >= 7)
            readPartInfo(type.m_info);
    }
    if (type.m_kind == 2 || type.m_kind == 3) {
        type.m_info.m_group_count = 2;
        type.m_info.m_group_index = type.m_kind == 2 ? 1 : 2;
        type.m_strings = 0;
    }
    // 17 is the automatic clef; only values beyond it are faults.
    if (type.m_clef > kAutomaticClef) {
        type.m_clef = 0;
        m_archive.setPartTypeFault();
    }
}

std::vector<const DiWord*> ScoreSerializer::readWordList()
{
    std::vector<const DiWord*> words;
    const int count = m_archive.readWord();
    const bool references = version(kPartInfo) == 0;
    for (int i = 0; i < count; ++i) {
        const DiWord* entry = nullptr;
        if (references) {
            entry = readOldWordReference();
        } else {
            (void)m_archive.readWord();
            const std::uint32_t stored = m_archive.readUInt();
            const std::uint32_t code = m_migrator.migrate(stored);
            if (stored == kNoSymbolCode)
                entry = nullptr;
            else if (symbolCodeKind(code) > 70)
                entry = m_migrator.lookUp(stored);
            else
                entry = SymbolDictionary::instance().getEntry(symbolCodeKind(code), symbolCodeRow(code), symbolCodeColumn(code));
        }
        words.push_back(entry);  // an entry the dictionary lacks stays as a gap, as it was stored
    }
    return words;
}

const DiWord* ScoreSerializer::readOldWordReference()
{
    const CDWArchive::ObjectRef ref = m_archive.readObjectRef();
    if (ref.seen) {
        if (ref.registeredClass != kDiWord || !ref.object)
            throw TDMReadException();
        return *static_cast<const DiWord**>(ref.object);
    }
    if (ref.classId != kDiWord)
        throw TDMReadException();
    (void)m_archive.readWord();
    const DiWord* entry = lookupCode(m_archive.readUInt());
    m_oldWords.push_back(entry);
    m_archive.registerObject(ref.index, &m_oldWords.back(), kDiWord);
    return entry;
}

void ScoreSerializer::readPartInfo(ScPartInfo& info)
{
    CDWArchive& a = m_archive;
    const int v = version(kPartInfo);
    const bool prefix = a.lengthPrefix();
    a.setLengthPrefix(true);
    (void)a.readWord();
    info.m_part_name = a.readString();
    info.m_part_abbreviation = a.readString();
    info.m_part_name_braille = readWordList();
    info.m_part_abbreviation_braille = readWordList();
    if (v >= 3) {
        info.m_group_count = a.readInt();
        info.m_group_index = a.readInt();
    } else {
        info.m_group_count = 1;
        info.m_group_index = 1;
    }
    if (v >= 2) {
        info.m_sub_part_name = a.readString();
        info.m_sub_part_abbreviation = a.readString();
        info.m_sub_part_name_braille = readWordList();
        info.m_sub_part_abbreviation_braille = readWordList();
    } else {
        info.m_sub_part_name = info.m_part_name;
        info.m_sub_part_abbreviation = info.m_part_abbreviation;
        info.m_sub_part_name_braille = info.m_part_name_braille;
        info.m_sub_part_abbreviation_braille = info.m_part_abbreviation_braille;
    }
    info.m_number = v >= 4 ? a.readInt() : -1;
    a.setLengthPrefix(prefix);
}

void ScoreSerializer::readLayouts(Score& score)
{
    (void)m_archive.readWord();
    const int current = m_archive.readInt();
    if (current < 0 || current >= ScAllLayout::LayoutCount)
        throw TDMReadException();
    for (int i = 0; i < ScAllLayout::LayoutCount; ++i)
        readLayout(score.getLayout(i));
    CurrentScore::setLayout(current, &score.getLayout(current));
}

void ScoreSerializer::readLayout(ScLayout& layout)
{
    CDWArchive& a = m_archive;
    const int v = version(kLayout);
    (void)a.readWord();
    const int setUp = a.readInt();
    const int spare = a.readWord();
    const int mode = a.readWord();
    const int partCount = a.readInt();
    if (v == 0) {
        for (int i = 0; i < partCount; ++i)
            (void)a.readUInt();
    }
    layout.clear();
    layout.setRange(setUp, partCount, mode);
    layout.setSpare(spare);
    layout.setPageTopLines(readLayoutLines());
    layout.setHeaderLines(readLayoutLines());
    const int blocks = a.readWord();
    for (int b = 0; b < blocks; ++b) {
        expectNewObject(kLayoutBlock, nullptr);
        (void)a.readWord();
        if (version(kLayoutBlock) == 0) {
            (void)a.readInt();
            (void)a.readInt();
        }
        ScLayoutBlock block;
        const int lines = a.readWord();
        for (int i = 0; i < lines; ++i) {
            expectNewObject(kLayoutLine, nullptr);
            block.lines().push_back(readLayoutLine());
        }
        layout.blocks().push_back(std::move(block));
    }
}

std::vector<ScLayoutLine> ScoreSerializer::readLayoutLines()
{
    std::vector<ScLayoutLine> lines;
    const int count = m_archive.readWord();
    for (int i = 0; i < count; ++i) {
        expectNewObject(kLayoutLine, nullptr);
        lines.push_back(readLayoutLine());
    }
    return lines;
}

ScLayoutLine ScoreSerializer::readLayoutLine()
{
    (void)m_archive.readWord();
    const int number = m_archive.readInt();
    const int page = m_archive.readWord();
    const int lineInPage = m_archive.readWord();
    const SymbolID first = readSymbolId();
    const SymbolID last = readSymbolId();
    return ScLayoutLine(page, lineInPage, first, last, number);
}

SymbolID ScoreSerializer::readSymbolId()
{
    SymbolID id;
    (void)m_archive.readWord();
    id.m_measure = m_archive.readWord();
    id.m_part = m_archive.readWord();
    id.m_serial = static_cast<std::int32_t>(m_archive.readUInt());
    return id;
}

void ScoreSerializer::readHeader(ScAllHeader& header)
{
    (void)m_archive.readWord();
    for (auto* parts : { &header.getHeaderParts(), &header.getPageTopParts() }) {
        parts->clear();
        const int count = m_archive.readWord();
        for (int i = 0; i < count; ++i) {
            if (FileProgress* progress = m_archive.progress())
                progress->step();
            expectNewObject(kPart, nullptr);
            parts->push_back(readPart());
        }
    }
}

std::unique_ptr<ScPart> ScoreSerializer::readPart()
{
    CDWArchive& a = m_archive;
    (void)a.readWord();
    const SymbolID id = readSymbolId();
    const std::uint32_t flags = a.readUInt();
    const std::uint16_t mask = a.readWord();
    ScPartMode start;
    ScPartMode end;
    readPartMode(start);
    readPartMode(end);
    const bool measurePart = isMeasurePartWord(id.m_part);
    const int partIndex = id.m_part & SymbolID::kPartMask;
    const ScPartType* type = nullptr;
    if (measurePart && partIndex < static_cast<int>(m_partTypes.size()))
        type = m_partTypes[static_cast<std::size_t>(partIndex)].get();
    if (measurePart && type && (version(kPartMode) < 2 || start.m_clef == kAutomaticClef)) {
        start.m_clef = static_cast<std::uint16_t>(type->m_clef);
        end.m_clef = static_cast<std::uint16_t>(type->m_clef);
    }

    const int measure = (id.m_part & SymbolID::kHeaderLineBit) ? Score::HeaderMeasure
        : (id.m_part & SymbolID::kTopLineBit)                  ? Score::PageTopMeasure
                                                               : id.m_measure;
    // The part's serial counter: the next symbol made in it gets the next serial.
    if (id.m_serial < 0 || id.m_serial > kMaxSerial)
        throw TDMReadException();
    auto part = std::make_unique<ScPart>(measure, partIndex);
    part->setId(id);
    part->setFlags(flags);
    part->setLayoutMask(mask);
    part->getStartMode() = start;
    part->getEndMode() = end;

    const int count = a.readWord();
    for (int i = 0; i < count; ++i) {
        const int classId = expectNewObjectOf({ kSymbol, kNoteAttr, kRest, kNote, kBeatGroup });
        part->appendStoredSymbol(readSymbol(classId));
    }
    if (measurePart && type && version(kOldPitch) < 2) {
        for (const auto& symbol : part->getSymbols()) {
            if (symbol->isNote())
                symbol->setClef(type->m_clef);
        }
    }

    if (version(kPart) >= 1 && a.readWord() != 0) {
        (void)a.readWord();
        const int headerType = a.readWord();
        if (version(kHeaderType) == 1) {
            (void)a.readWord();
            (void)a.readWord();
        }
        part->setHeaderType(headerType);
    } else {
        part->setHeaderType(std::nullopt);
    }
    if (FileProgress* progress = a.progress())
        progress->step();
    return part;
}

void ScoreSerializer::readPartMode(ScPartMode& mode)
{
    CDWArchive& a = m_archive;
    const int v = version(kPartMode);
    (void)a.readWord();
    readDiMode(mode.m_di_mode);
    mode.m_attr_modes.clear();
    if (v < 3) {
        auto state = std::make_unique<SNoteAttrMode>();
        readNoteState(*state);
        mode.m_attr_modes.push_back(std::move(state));
    } else {
        const int count = a.readWord();
        for (int i = 0; i < count; ++i) {
            auto state = std::make_unique<SNoteAttrMode>();
            expectNewObject(kNoteState, state.get());
            readNoteState(*state);
            mode.m_attr_modes.push_back(std::move(state));
        }
    }
    mode.m_pitch = a.readWord();
    mode.m_octave = a.readInt();
    mode.m_measure_steps = a.readWord();
    mode.m_key_count = a.readWord();
    mode.m_key_kind = a.readWord();
    if (v >= 1) {
        mode.m_beats = a.readInt();
        mode.m_beat_type = a.readInt();
    } else {
        const int steps = mode.m_measure_steps;
        if (steps % 480 == 0) {
            mode.m_beats = steps / 480;
            mode.m_beat_type = 4;
        } else if (steps % 240 != 0) {
            mode.m_beats = steps / 120;
            mode.m_beat_type = 16;
        } else {
            mode.m_beats = steps / 240;
            mode.m_beat_type = 8;
        }
    }
    mode.m_start_symbols.clear();
    if (v >= 2) {
        mode.m_clef = a.readWord();
        const int count = a.readWord();
        for (int i = 0; i < count; ++i) {
            auto start = std::make_unique<ScStartSymbolInfo>();
            expectNewObject(kStartSymbol, start.get());
            (void)a.readWord();
            start->m_code = a.readUInt();
            start->m_state = a.readWord();
            start->m_id = readSymbolId();
            mode.m_start_symbols.push_back(std::move(start));
        }
        return;
    }
    mode.m_clef = kAutomaticClef;
    // Older files kept one list per kind of open sign: ids, and for slurs their states.
    const auto readIds = [&](SymbolCode code) {
        std::vector<ScStartSymbolInfo*> made;
        const int count = a.readWord();
        for (int i = 0; i < count; ++i) {
            SymbolID id;
            const CDWArchive::ObjectRef ref = a.readObjectRef();
            if (ref.seen) {
                if (ref.registeredClass != kSymbolId || !ref.object)
                    throw TDMReadException();
                id = *static_cast<const SymbolID*>(ref.object);
            } else {
                if (ref.classId != kSymbolId)
                    throw TDMReadException();
                id = readSymbolId();
                m_oldIds.push_back(id);
                a.registerObject(ref.index, &m_oldIds.back(), kSymbolId);
            }
            mode.m_start_symbols.push_back(std::make_unique<ScStartSymbolInfo>(code, 0, id));
            made.push_back(mode.m_start_symbols.back().get());
        }
        return made;
    };
    const auto readStates = [&](const std::vector<ScStartSymbolInfo*>& starts) {
        const int count = a.readWord();
        for (int i = 0; i < count; ++i) {
            const std::uint32_t state = a.readUInt();
            if (i < static_cast<int>(starts.size()))
                starts[static_cast<std::size_t>(i)]->m_state = state;
        }
    };
    readStates(readIds(0x1F0100));
    readStates(readIds(0x1F0101));
    readIds(0x200000);
    readIds(0x80000);
    readIds(0x60000);
}

void ScoreSerializer::readDiMode(DiMode& mode)
{
    (void)m_archive.readWord();
    mode.m_on_bits = m_archive.readUInt();
    mode.pendingSigns = m_archive.readUInt();
    mode.pendingSigns2 = version(kDiMode) >= 1 ? m_archive.readUInt() : 0;
}

void ScoreSerializer::readNoteState(SNoteAttrMode& state)
{
    CDWArchive& a = m_archive;
    const int v = version(kNoteState);
    (void)a.readWord();
    state.m_state_bits = a.readUInt();
    state.m_state_bits2 = v >= 4 ? a.readUInt() : SNoteAttrMode::kSecondWordBit;
    state.m_tuplet_number = a.readWord();
    state.m_tuplet_index = a.readWord();
    if (v >= 5) {
        state.m_tuplet_total = a.readWord();
        state.m_tuplet_word = static_cast<std::int16_t>(a.readWord());
    } else {
        state.m_tuplet_total = state.m_tuplet_number;
        state.m_tuplet_word = 0;
    }
    if (v >= 1) {
        const int type = a.readWord();
        state.m_note_type = static_cast<std::uint16_t>((v == 1 && type == 4) || (v == 2 && type == 5) ? 6 : type);
    } else {
        state.m_note_type = 0;
    }
    state.m_abbrev_count = a.readWord();
    state.m_dot_count = a.readWord();
    state.m_voice_key1 = a.readWord();
    state.m_voice_key2 = a.readWord();
    state.m_octave_sign = v >= 3 ? a.readInt() : 0;
    state.m_slur_head = readSymbolId();
    state.m_appo_slur_head = readSymbolId();
    state.m_tie_head = readSymbolId();
    state.m_gliss_head = v >= 6 ? readSymbolId() : SymbolID{};
    const auto readWordCode = [&]() -> const DiWord* {
        const std::uint32_t code = a.readUInt();
        return code != 0 ? lookupCode(code) : nullptr;
    };
    state.m_tie_word = readWordCode();
    state.m_phrase_slur_head = readSymbolId();
    state.m_cres_head = readSymbolId();
    state.m_cres_word = readWordCode();
    state.m_on_words.clear();
    const int count = a.readWord();
    for (int i = 0; i < count; ++i) {
        if (const DiWord* entry = lookupCode(a.readUInt()))
            state.m_on_words.push_back(entry);
    }
}

std::unique_ptr<Symbol> ScoreSerializer::readSymbol(int classId)
{
    std::unique_ptr<Symbol> symbol;
    switch (classId) {
    case kNoteAttr:
        symbol = std::make_unique<SNoteAttr>();
        break;
    case kRest:
        symbol = std::make_unique<SyRest>();
        break;
    case kNote:
        symbol = std::make_unique<SyNote>();
        break;
    case kBeatGroup:
        symbol = std::make_unique<SyBeatGroup>();
        break;
    default:
        symbol = std::make_unique<Symbol>();
        break;
    }
    readSymbolFields(*symbol);
    if (classId == kNoteAttr) {
        static_cast<SNoteAttr&>(*symbol).m_carrier = readSymbolId();
    } else if (classId == kRest || classId == kNote) {
        readRestFields(*symbol);
    } else if (classId == kBeatGroup) {
        auto& group = static_cast<SyBeatGroup&>(*symbol);
        const int v = version(kBeatGroup);
        if (v >= 2) {
            group.m_duration = m_archive.readUInt();
            group.m_start_step = m_archive.readUInt();
        } else {
            group.m_duration = m_archive.readInt();
            group.m_start_step = m_archive.readWord();
            if (v == 0)
                (void)m_archive.readWord();
        }
        group.m_group_kind = m_archive.readWord();
        const int count = m_archive.readWord();
        for (int i = 0; i < count; ++i) {
            expectNewObject(kSymbolId, nullptr);
            group.m_symbols.push_back(readSymbolId());
        }
    }
    return symbol;
}

void ScoreSerializer::readSymbolFields(Symbol& symbol)
{
    CDWArchive& a = m_archive;
    const int v = version(kSymbol);
    (void)a.readWord();
    symbol.m_id = readSymbolId();
    symbol.m_word = lookupCode(a.readUInt());
    symbol.m_tag = static_cast<std::int16_t>(a.readWord());
    symbol.m_translate = static_cast<std::uint8_t>(a.readChar());
    if (v >= 1)
        symbol.m_output_mask = a.readWord();
    else
        symbol.m_output_mask = a.readChar() != 0 ? 0xFFFF : 0;
    symbol.m_mms.clear();
    if (v >= 2) {
        (void)a.readWord();  // the song link is made again from the song
        if (v < 5)
            (void)a.readInt();
        symbol.m_extra1 = a.readInt();
    } else {
        symbol.m_extra1 = 0;
    }
    symbol.m_extra2 = v >= 3 ? a.readInt() : 0;
    symbol.m_mark = v >= 4 ? a.readWord() : 0;
    symbol.m_layout = nullptr;
}

void ScoreSerializer::readRestFields(Symbol& symbol)
{
    CDWArchive& a = m_archive;
    auto& rest = static_cast<SyRest&>(symbol);
    const int v = version(kRest);
    if (v >= 4) {
        rest.m_duration = a.readDouble();
        rest.m_start_step = a.readDouble();
    } else if (v == 3) {
        rest.m_duration = a.readUInt();
        rest.m_start_step = a.readUInt();
    } else {
        rest.m_duration = a.readInt();
        rest.m_start_step = a.readInt();
    }
    readNoteState(rest.m_note_state);
    rest.m_mms_links.clear();
    if (v >= 2) {
        rest.m_play_length = a.readInt();
        const int links = a.readWord();
        for (int i = 0; i < links; ++i) {
            expectNewObject(kMmsRecord, nullptr);
            (void)a.readWord();
            rest.m_mms_links.push_back(std::make_unique<ScMMSRecord>());
        }
    } else {
        rest.m_play_length = static_cast<std::int32_t>(std::clamp(std::trunc(rest.m_duration), -2147483648.0, 2147483647.0));
    }
    rest.m_group.clear();
    rest.m_leading.clear();
    if (symbol.getClassId() != kNote)
        return;

    auto& note = static_cast<SyNote&>(symbol);
    const int noteVersion = version(kNote);
    const auto checkedCount = [&a]() {
        const int count = a.readInt();
        if (count < 0 || count > 0xffff)
            throw TDMReadException();
        return count;
    };
    note.m_chord_pitch_octave.clear();
    if (noteVersion >= 3) {
        const auto readPitch = [&a]() {
            (void)a.readWord();
            return SyNotePitchOctave(a.readUInt());
        };
        note.m_note_pitch_octave = readPitch();
        const int chords = checkedCount();
        for (int i = 0; i < chords; ++i)
            note.m_chord_pitch_octave.push_back(readPitch());
        note.m_linked_note = readSymbolId();
        note.m_clef = a.readWord();
    } else {
        std::uint32_t word = 0;
        int clef = kAutomaticClef;
        readOldPitchRecord(word, note.m_linked_note, clef);
        note.m_note_pitch_octave = SyNotePitchOctave(word);
        note.m_clef = clef;
        const int chords = checkedCount();
        for (int i = 0; i < chords; ++i) {
            SymbolID unused;
            int unusedClef = 0;
            readOldPitchRecord(word, unused, unusedClef);
            note.m_chord_pitch_octave.push_back(SyNotePitchOctave(word));
        }
    }
    if (noteVersion > 1 && noteVersion < 4)
        (void)a.readInt();
}

void ScoreSerializer::readOldPitchRecord(std::uint32_t& pitchOctave, SymbolID& linked, int& clef)
{
    CDWArchive& a = m_archive;
    const int v = version(kOldPitch);
    (void)a.readWord();
    if (v >= 1) {
        pitchOctave = a.readUInt();
    } else {
        SyNotePitchOctave value;
        value.setPitch(a.readWord());
        const int octave = a.readInt();
        value.setOctave(octave == kOldOctaveMissing ? kUndefinedOctave : octave);
        pitchOctave = value.word();
    }
    clef = v >= 2 ? a.readWord() : kAutomaticClef;
    linked = readSymbolId();
}

std::unique_ptr<ScMeasure> ScoreSerializer::readMeasure(const Score& score)
{
    CDWArchive& a = m_archive;
    const int v = version(kMeasure);
    expectNewObject(kMeasure, nullptr);
    (void)a.readWord();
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
    key = std::clamp(key, -std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
    auto measure = std::make_unique<ScMeasure>(index, 0, key < 0 ? -key : key, key < 0 ? 1 : 0, score);
    measure->setStartOffset(offset);
    if (v >= 2)
        measure->setStoredDisplayNumber(displayNumber);
    measure->parts() = std::move(parts);
    if (v <= 2) {
        for (auto& part : measure->parts())
            part->markChanged();
    }
    return measure;
}

void ScoreSerializer::readBPrinterLayout(ScBPrinterLayout& layout)
{
    CDWArchive& a = m_archive;
    const BPrinterSettings current = currentBPrinterSettings();
    (void)a.readWord();
    int model = a.readWord();
    int paper = a.readWord();
    int cells = 0;
    int lines = 0;
    if (version(kBPrinterLayout) >= 1) {
        cells = a.readWord();
        lines = a.readWord();
        layout.m_dot_radius = static_cast<float>(a.readWord() / 1000.0);
        layout.m_chord_angle = a.readWord();
        for (float* metric : { &layout.m_dot_pitch_across, &layout.m_cell_gap, &layout.m_dot_pitch_down, &layout.m_line_gap })
            *metric = static_cast<float>(a.readWord() / 1000.0);
        layout.m_page_width = a.readWord();
        layout.m_page_height = a.readWord();
    } else {
        ScBPrinterLayout::normalize(model, paper, cells, lines);
        layout.m_dot_radius = layout.m_dot_pitch_across = layout.m_cell_gap = 0;
        layout.m_dot_pitch_down = layout.m_line_gap = 0;
        layout.m_chord_angle = 0;
        layout.m_page_width = layout.m_page_height = 0;
    }
    layout.m_model = model;
    layout.m_paper = paper;
    layout.m_cells = cells;
    layout.m_lines = lines;
    if (model == current.model && cells == current.cells && lines == current.lines)
        return;
    const std::string question = fillQuestion({ modelName(model), std::to_string(cells), std::to_string(lines),
        modelName(current.model), std::to_string(current.cells), std::to_string(current.lines) });
    if (platform::MsgBox::show(question, platform::MbButtons::YesNo, platform::MbIcon::Information) == platform::IDYES) {
        layout.setLayout(model, paper, cells, lines);
    } else {
        layout.m_model = current.model;
        layout.m_paper = current.paper;
        layout.m_cells = current.cells;
        layout.m_lines = current.lines;
    }
}

void ScoreSerializer::readSPrinterLayout(ScSPrinterLayout& layout)
{
    if (version(kScore) < 2)
        return;
    (void)m_archive.readWord();
    layout.m_print_mode = m_archive.readWord();
    layout.m_word2 = m_archive.readWord();
    layout.m_auto_systems = m_archive.readWord();
    layout.m_auto_measures = m_archive.readWord();
    layout.m_systems_per_page = m_archive.readWord();
    layout.m_measures_per_line = m_archive.readWord();
}

void ScoreSerializer::readTempLineNames(ScTempLineName& names)
{
    CDWArchive& a = m_archive;
    (void)a.readWord();
    names.m_assignmentFlag = a.readInt();
    names.m_blankLineWord = version(kTempLineName) >= 1 ? a.readInt() : 0;
    names.m_partTypes.clear();
    names.m_lines.clear();
    const int types = a.readWord();
    for (int i = 0; i < types; ++i) {
        auto type = std::make_unique<ScPartType>();
        readPartType(*type);
        names.m_partTypes.push_back(std::move(type));
    }
    const int lines = a.readWord();
    for (int i = 0; i < lines; ++i) {
        auto line = std::make_unique<ScTempLine>();
        (void)a.readWord();
        line->m_page = a.readInt();
        line->m_lineInPage = a.readInt();
        line->m_lineIndex = a.readInt();
        line->m_part = a.readInt();
        names.m_lines.push_back(std::move(line));
    }
}

// ======================= the archive's score operations =======================

bool CDWArchive::writeScore(Score& score)
{
    ScoreSerializer(*this).writeScore(score);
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
