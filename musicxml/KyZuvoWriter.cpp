/*
 * Walks the score by part and measure to fill the converter's XML document, and holds the state
 * that the measure writers share. The constructor binds references to the converter's members, so
 * both sides see each other's changes and the converter must outlive the writer. beginDocument
 * readies the per-part slots, then writeParts writes the parts with notes and, in a second pass,
 * puts chord names into the measures of the first. The remembered stems end up in front of the
 * export log.
 */
#include "musicxml/KyZuvoWriter.h"

#include "musicxml/KyConverter.h"

#include "layout/draw/LayoutMetrics.h"
#include "model/dictionary/SymbolCode.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/score/CurrentScore.h"
#include "model/score/PartKind.h"
#include "model/score/ScAllHeader.h"
#include "model/score/ScMeasure.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"
#include "model/symbols/SymbolID.h"
#include "musicxml/BrailleCellCode.h"
#include "musicxml/MusicXmlStrings.h"
#include "musicxml/zuvo/CommandFile.h"
#include "platform/files/SaveNote.h"
#include "platform/locale/Locale.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/profile/Profile.h"
#include "translate/edit/EditScore.h"
#include "translate/text/TextToBraille.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// A part without a type entry counts as a staff part, so the callers need no null check.
int partKindOf(const Score& score, int part)
{
    const ScPartType* type = score.getPartType(part);
    return type ? type->m_kind : kStaffPart;
}

// Indexed by the note value from parseMetronomeSymbols: 0 is a half note, 6 a 128th. A value
// outside 0 to 6 makes writeMetronome give up.
constexpr std::array<const char*, 7> kBeatUnits { "half", "quarter", "eighth", "16th", "32nd", "64th", "128th" };

// The stem notice in front of the export log; Japanese only.
constexpr const char* kStemNotice = "以下の小節・パートの、和音の一部に付いているステム記号は出力されません。";
constexpr const char* kStemEntry = "%d小節目、第%dパート";

bool readWhole(const fs::path& path, std::string& bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

} // namespace

KyZuvoWriter::KyZuvoWriter(KyConverter& converter)
    : m_document(converter.m_document)
    , m_score(converter.m_score)
    , m_current_part(converter.m_current_part)
    , m_measure_count(converter.m_measure_count)
    , m_tenths(converter.m_tenths)
    , m_auto_layout(converter.m_auto_layout)
    , m_option_copy(converter.m_option_copy)
    , m_first_selected_part(converter.m_first_selected_part)
    , m_dynamics_words(converter.m_dynamics_words)
    , m_chord_part(converter.m_chord_part)
{
    // The slots get their size here only for export flag 1; otherwise beginDocument must set them.
    // The clamp to 0 keeps a negative count from turning into a huge size.
    if (converter.m_export_flag == 1 && m_score) {
        const auto parts = static_cast<std::size_t>(std::max(m_score->getPartCount(), 0));
        m_last_barline.assign(parts, nullptr);
        m_last_hand.assign(parts, nullptr);
    }
    buildChordSuffixTable();
}

KyZuvoWriter::~KyZuvoWriter() = default;

void KyZuvoWriter::beginDocument()
{
    // m_score is used unchecked, so a score must be loaded. Assigning also drops pointers into an
    // earlier document.
    m_last_barline.assign(static_cast<std::size_t>(std::max(m_score->getPartCount(), 0)), nullptr);
    m_last_hand.assign(m_last_barline.size(), nullptr);
    m_stem_warnings.clear();
}

void KyZuvoWriter::beginNoteSigns(XmlElement* note)
{
    m_note_element = note;
    m_prefix_element = nullptr;
    m_suffix_element = nullptr;
}

void KyZuvoWriter::freePartNodeArrays()
{
    // Without slots rememberBarline stores nothing and writeJumpMark stays in the current hand,
    // until beginDocument sizes them again.
    m_last_barline.clear();
    m_last_hand.clear();
}

void KyZuvoWriter::writeParts()
{
    if (!m_score)
        return;
    XmlElement* root = m_document.getRootElement();
    const int partCount = m_score->getPartCount();
    // Indexed by score part, while ids count written parts: with staff, lyric, staff the ids P1
    // and P2 sit at 0 and 2.
    std::vector<XmlElement*> partNodes(static_cast<std::size_t>(std::max(partCount, 0)), nullptr);
    int written = 0;
    const auto newPart = [&] {
        XmlElement* part = m_document.addElement(root, "part");
        m_document.setAttribute(part, "id", "P" + intToText(++written));
        return part;
    };

    for (int i = 0; i < partCount; ++i) {
        const int kind = partKindOf(*m_score, i);
        // writeAttributes takes a left hand together with its right hand, lyrics reach the melody
        // through m_lyric_lines, and chord names wait for the second pass.
        if (kind == kPianoLeftHand || kind == kLyricPart || kind == kChordNamePart)
            continue;
        if (m_auto_layout && m_option_copy && m_option_copy->getPartFlag(i) == 0)
            continue;
        XmlElement* part = newPart();
        partNodes[static_cast<std::size_t>(i)] = part;

        m_lyric_lines.clear();
        for (int j = 0; j < partCount; ++j) {
            const ScPartType* type = m_score->getPartType(j);
            if (j != i && type && type->m_kind == kLyricPart && type->m_attached_part == i)
                m_lyric_lines.push_back(static_cast<long>(j) * 1000 + type->m_lyric_line);
        }
        // Reset for each part, so that no pedal or hairpin carries over into the next.
        m_last_note = {};
        m_open_pedal = {};
        m_open_hairpin = {};
        for (int m = 0; m < m_measure_count; ++m) {
            m_current_part = m_score->getPart(m, i);
            writeMeasure(part, written, i, m);
        }
    }

    for (int c = 0; c < partCount; ++c) {
        if (partKindOf(*m_score, c) != kChordNamePart)
            continue;
        // Chord names go to the first part that is neither lyric nor chord names; c itself stands
        // in when there is none.
        int first = c;
        for (int p = 0; p < partCount; ++p) {
            const int kind = partKindOf(*m_score, p);
            if (kind != kLyricPart && kind != kChordNamePart) {
                first = p;
                break;
            }
        }
        m_chord_part = c;
        // A reference, so that a part made here is stored and the next chord-name part finds it.
        XmlElement*& part = partNodes[static_cast<std::size_t>(first)];
        if (!part)
            part = newPart();
        const int measures = isLastMeasureEmpty() ? m_measure_count - 1 : m_measure_count;
        for (int k = 0; k < measures; ++k) {
            // The measure of this index, found by its number: the measure
            // writer leaves out empty part-measures, so counting the written
            // measures would put chord names into the wrong measure.
            if (XmlElement* measure = measureElementOf(part, k))
                writeHarmonyGroup(m_document.findDescendant(measure, "hand"), first, c, k);
        }
    }
}

XmlElement* KyZuvoWriter::measureElementOf(XmlElement* part, int measure) const
{
    if (!m_score || measure < 0 || measure >= m_score->getMeasureCount())
        return nullptr;
    // Matched by display number as text, since that may differ from the index. The first match
    // wins.
    const std::string number = intToText(m_score->getMeasure(measure).getDisplayNumber());
    XmlNodeList measures;
    m_document.getChildElementsByName(part, "measure", measures);
    for (XmlNode* node : measures)
        if (m_document.getAttribute(node, "number") == number)
            return static_cast<XmlElement*>(node);
    return nullptr;
}

void KyZuvoWriter::writeMetronome(XmlNode* parent, const std::vector<Symbol*>& symbols, std::vector<bool>& used)
{
    std::size_t first = 0;
    while (first < symbols.size() && symbols[first]->kind() != eDTempoNote)
        ++first;
    if (first == symbols.size())
        return;
    const Symbol* start = symbols[first];
    int noteValue = -1;
    int dots = 0;
    int bpm = 0;
    int secondBpm = 0;
    const Symbol* last = nullptr;
    // Giving up before anything is marked in used leaves the symbols free for writeHeaderWords.
    if (!parseMetronomeSymbols(symbols, start, noteValue, dots, bpm, secondBpm, &last) || noteValue < 0
        || noteValue >= static_cast<int>(kBeatUnits.size()))
        return;
    XmlElement* metronome = m_document.addElement(parent, "metronome");
    std::string braille;
    for (std::size_t i = first; i < symbols.size(); ++i) {
        braille += symbols[i]->braille();
        if (i < used.size())
            used[i] = true;
        // Stops after the last symbol of the mark; if the parser gave none, only the first is
        // taken.
        if (symbols[i] == last || !last)
            break;
    }
    m_document.setAttribute(metronome, zuvo::kBCode, KyConverter::encodeBCode(braille, false, true));
    m_document.addElement(metronome, "beat-unit", kBeatUnits[static_cast<std::size_t>(noteValue)]);
    for (int d = 0; d < dots; ++d)
        m_document.addElement(metronome, "beat-unit-dot");
    // Two speeds make a range: 60 and 72 give 60-72.
    std::string perMinute = intToText(bpm);
    if (secondBpm > 0)
        perMinute += "-" + intToText(secondBpm);
    m_document.addElement(metronome, "per-minute", perMinute);
}

void KyZuvoWriter::prependStemWarning(const fs::path& log)
{
    std::string old;
    std::error_code error;
    if (!fs::is_regular_file(log, error) || !readWhole(log, old))
        return;
    std::string text;
    if (!m_stem_warnings.empty()) {
        text = std::string(kStemNotice) + "\r\n";
        for (const SymbolID* id : m_stem_warnings) {
            if (!id)
                continue;
            char line[128];
            std::snprintf(line, sizeof line, kStemEntry, id->getMeasureNo() + 1, id->getPartIndex() + 1);
            text += std::string(line) + "\r\n";
        }
    }
    // Opened with in and out, the file is not cut to zero length. The old bytes follow the notice,
    // so the new content is never shorter and nothing stale is left at the end.
    std::fstream file(log, std::ios::in | std::ios::out | std::ios::binary);
    if (!file)
        return;
    file << text << old;
}

void KyZuvoWriter::buildChordSuffixTable()
{
    // Row order counts: applyChordSuffix takes the first row that fits, so a short suffix placed
    // before a longer one that starts with it would hide the longer one.
    for (const ChordSuffixRow& row : chordSuffixRows())
        m_chord_suffixes.push_back(
            std::make_unique<KyHarmonySuffix>(row.suffix, row.element, row.text, row.value, row.degreeType));
}
