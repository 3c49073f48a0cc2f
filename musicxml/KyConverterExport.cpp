/*
 * Exports the current score by writing an intermediate document and having an external tool turn
 * it into MusicXML. exportMusicXml drives the steps but does not call preExportCheck, so a caller
 * that wants the refusals and a fresh m_measure_count runs that first. The held option copy
 * selects the parts that are counted and given default names. In automatic layout the work stops
 * at the intermediate document, whose path goes back to the caller.
 */
#include "musicxml/KyConverter.h"

#include "model/dictionary/SymbolCode.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/score/PartKind.h"
#include "model/score/ScAllHeader.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"
#include "model/symbols/SymbolID.h"
#include "musicxml/MusicXmlStrings.h"
#include "musicxml/zuvo/CommandFile.h"
#include "platform/files/SaveNote.h"
#include "platform/locale/Locale.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/profile/Profile.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

// The road of an export: the check that refuses what cannot be written, the
// default part names, the intermediate document, the command file, the tool
// run and the notice put in front of its log.

namespace fs = std::filesystem;

namespace {

// The code of the entry found is compared with the code asked for, so an entry stored under
// another code counts as missing and gives null.
const DiWord* entryOf(SymbolCode code)
{
    const DiWord* entry = SymbolDictionary::instance().entryForCode(code);
    return entry && entry->code == code ? entry : nullptr;
}

// A code without an entry is left out, so the list gains no null but may come out shorter than the
// caller asked for.
void appendEntry(std::vector<const DiWord*>& list, SymbolCode code)
{
    if (const DiWord* entry = entryOf(code))
        list.push_back(entry);
}

// One number-mode sign stands before all the digits: 12 appends the mode sign, then the digit
// entries of columns 1 and 2. The number must not be negative, since each character becomes a
// column by subtracting '0'.
void appendNumber(std::vector<const DiWord*>& list, int number)
{
    appendEntry(list, makeSymbolCode(eDNumberMode, 0, 0));
    for (char digit : std::to_string(number))
        appendEntry(list, makeSymbolCode(eDNumber, 0, digit - '0'));
}

// A part without a type record counts as an ordinary staff part.
int partKindOf(const Score& score, int part)
{
    const ScPartType* type = score.getPartType(part);
    return type ? type->m_kind : kStaffPart;
}

// fullWidthEquals matters only in the Japanese locale; the English line is the same either way.
std::string measurePartLine(int measure, int part, bool fullWidthEquals)
{
    const char* pattern = !platform::isJapaneseLocale() ? "Measure No.=%d Part No.=%d\n"
        : fullWidthEquals                                 ? "小節番号＝%d パート番号＝%d\n"
                                                          : "小節番号=%d パート番号=%d\n";
    char line[96];
    std::snprintf(line, sizeof line, pattern, measure, part);
    return line;
}

// The three kinds of repetition the writer cannot express, in the order they are looked for.
struct RepetitionScan {
    int message;
    bool (*matches)(const Symbol&);
};

// The order decides which message appears, because preExportCheck stops after the first kind that
// has hits. Chord repeats are notes in columns 11 and 12 of whatever row; note repeats are row 7
// below column 8, so no symbol matches both.
constexpr RepetitionScan kRepetitionScans[] {
    { musicxml_strings::kChordRepeats,
        [](const Symbol& s) { return s.isNote() && (s.column() == 11 || s.column() == 12); } },
    { musicxml_strings::kNoteRepeats, [](const Symbol& s) { return s.isNote() && s.row() == 7 && s.column() < 8; } },
    { musicxml_strings::kMeasureRepeats, [](const Symbol& s) { return s.kind() == eDMeasureRepeat; } },
};

void refuse(int message)
{
    platform::MsgBox::show(musicxml_strings::load(message));
}

} // namespace

// The checks run from cheap to costly and stop at the first refusal, so at most one message is
// shown. A missing score returns 0 without a message.
int KyConverter::preExportCheck()
{
    using namespace musicxml_strings;
    if (!m_score)
        return 0;
    // Must come before isScoreTranslated, which limits its search by this count.
    m_measure_count = m_score->getLastLineChangeMeasure();
    if (!isScoreTranslated()) {
        refuse(m_auto_layout ? kLayoutUntranslated : kExportUntranslated);
        return 0;
    }
    if (m_measure_count < 1) {
        refuse(m_auto_layout ? kLayoutNoMeasure : kExportNoMeasure);
        return 0;
    }

    std::vector<int> provisional;
    // Each entry packs measure and part into one integer, the part in the low six bits: 197 is 3 *
    // 64 + 5 and prints as measure 3, part 5.
    if (m_writer.collectProvisionalMeasures(provisional) > 0) {
        std::string message = load(kProvisionalMeasures);
        for (int entry : provisional)
            message += measurePartLine(entry >> 6, entry % 64, true);
        platform::MsgBox::show(message);
        return 0;
    }

    const int measures = std::min(m_measure_count, m_score->getMeasureCount());
    // With a pickup measure the index is printed as it stands, so the pickup is measure 0;
    // otherwise numbering starts at 1. Index 4 prints as 4 or as 5.
    const int shift = m_score->getPickupFlag() ? 0 : 1;
    for (const RepetitionScan& scan : kRepetitionScans) {
        std::string lines;
        for (int m = 0; m < measures; ++m) {
            for (int p = 0; p < m_score->getPartCount(); ++p) {
                const ScPart* part = m_score->getPart(m, p);
                if (!part)
                    continue;
                for (int i = 0; i < part->getSymbolCount(); ++i) {
                    const Symbol* symbol = part->getSymbol(i);
                    if (symbol && scan.matches(*symbol)) {
                        lines += measurePartLine(m + shift, p + 1, false);
                        // One hit is enough for a measure and part, so several repeats in it give
                        // a single line.
                        break;
                    }
                }
            }
        }
        if (!lines.empty()) {
            platform::MsgBox::show(load(scan.message) + lines);
            return 0;
        }
    }
    return 1;
}

// False as soon as one header or one measure part is still marked as changed.
bool KyConverter::isScoreTranslated() const
{
    if (!m_score)
        return false;
    for (const auto& header : m_score->getHeader().getHeaderParts())
        if (header->isChanged())
            return false;
    // Either of these bits exempts a part from the test, even when it is marked as changed.
    constexpr std::uint32_t kOmitted = 2 | ScPart::kRepeatLengthFlag;
    // The last counted measure is left out: with a count of 8 and 10 measures in the score,
    // indices 0 to 6 are tested. A count of 0 gives a bound of -1, so the headers alone decide and
    // preExportCheck tests for an empty score afterwards.
    const int measures = std::min(m_measure_count - 1, m_score->getMeasureCount());
    for (int m = 0; m < measures; ++m) {
        for (int p = 0; p < m_score->getPartCount(); ++p) {
            const ScPart* part = m_score->getPart(m, p);
            if (part && (part->getFlags() & kOmitted) == 0 && part->isChanged() && part->getSymbolCount() > 1)
                return false;
        }
    }
    return true;
}

int KyConverter::countOutputParts() const
{
    if (!m_score || !m_option_copy)
        return 0;
    int count = 0;
    for (int p = 0; p < m_score->getPartCount(); ++p) {
        if (m_option_copy->getPartFlag(p) == 0)
            continue;
        ++count;
        // A left hand whose preceding part is also selected shares that part's count. Right hand,
        // left hand and a violin, all with flag 1, give 2.
        if (partKindOf(*m_score, p) == kPianoLeftHand && m_option_copy->getPartFlag(p - 1) == 1)
            --count;
    }
    return count;
}

// Names are stored in the score's own part types, so they outlast the export. A single output part
// keeps whatever it has.
void KyConverter::setDefaultPartNames()
{
    if (!m_score || m_score->getPartCount() == 0 || !m_option_copy)
        return;
    const int outputParts = countOutputParts();
    if (outputParts == 1)
        return;
    const DiWord* closing = entryOf(makeSymbolCode(eDPartName, 0, 6));
    for (int p = 0; p < m_score->getPartCount(); ++p) {
        ScPartType* type = m_score->getPartType(p);
        if (!type || m_option_copy->getPartFlag(p) == 0)
            continue;
        ScPartInfo& info = type->m_info;
        // An existing abbreviation is kept and only gets the closing sign. The comparison is by
        // braille cells, so a second export does not add another one.
        if (!info.m_part_abbreviation_braille.empty()) {
            const DiWord* last = info.m_part_abbreviation_braille.back();
            if (closing && last && last->braille != closing->braille)
                info.m_part_abbreviation_braille.push_back(closing);
            continue;
        }
        if (type->m_kind == kPianoRightHand || type->m_kind == kPianoLeftHand) {
            info.m_part_abbreviation_braille.clear();
            appendEntry(info.m_part_abbreviation_braille,
                makeSymbolCode(eDPartName, 0, type->m_kind == kPianoRightHand ? 0 : 1));
            info.m_part_name_braille.clear();
            // The hands were counted as one, so 2 here can mean a piano and one other part, and
            // the print names stay empty. With two other parts the count is 3 and the name is
            // "Piano".
            info.m_part_name = outputParts == 2 ? "" : "Piano";
            info.m_part_abbreviation = outputParts == 2 ? "" : "piano";
            continue;
        }
        // Number 12 gives "Part12" and "p12.". In braille both begin with the part-name sign of
        // column 5, and the abbreviation ends with the closing sign of column 6.
        const int number = info.m_number;
        info.m_part_name = "Part" + std::to_string(number);
        info.m_part_abbreviation = "p" + std::to_string(number) + ".";
        ScPartInfo::WordList name;
        appendEntry(name, makeSymbolCode(eDPartName, 0, 5));
        for (int letter : { 15, 0, 17, 19 })  // p a r t
            appendEntry(name, makeSymbolCode(eDLetter, 0, letter));
        appendNumber(name, number);
        ScPartInfo::WordList abbreviation;
        appendEntry(abbreviation, makeSymbolCode(eDPartName, 0, 5));
        appendEntry(abbreviation, makeSymbolCode(eDLetter, 0, 15));
        appendNumber(abbreviation, number);
        appendEntry(abbreviation, makeSymbolCode(eDPartName, 0, 6));
        info.m_part_name_braille = std::move(name);
        info.m_part_abbreviation_braille = std::move(abbreviation);
    }
}

int KyConverter::writeExportCommandFile(const fs::path& commandPath, const fs::path& zuvoPath,
    const fs::path& musicXmlPath, const fs::path& logPath)
{
    zuvo::CommandFile command;
    // A missing key reads as 0 and so means standalone. exportMusicXml stores 0 before a normal
    // export.
    command.standalone = platform::Profile::GetProfileInt(KyToolRuns::kSettingsSection, kOnLineKey, 0) == 0;
    command.japanese = platform::isJapaneseLocale();
    command.zuvo = zuvoPath.string();
    command.musicXml = musicXmlPath.string();
    command.log = logPath.string();
    std::string error;
    return command.write(commandPath.string(), error) ? 1 : 0;
}

bool KyConverter::writeZuvo(const fs::path& path)
{
    if (!m_score)
        return false;
    // Set before the walk, which would otherwise read instead of write. It stays 1 afterwards,
    // also on a converter constructed for reading.
    m_export_flag = 1;
    m_writer.beginDocument();
    m_document.close();
    bool written = m_document.createDocument("dotwen");
    if (written) {
        // The result can be ignored: with the export flag at 1 the walk returns 1, so success
        // rests on creating the document and writing the file.
        walkDocument();
        written = m_document.writeFile(path.string());
    }
    m_writer.freePartNodeArrays();
    m_document.close();
    // A document that could not be written leaves no older one for the tool.
    if (!written) {
        std::error_code error;
        fs::remove(path, error);
    }
    return written;
}

// Returns the target path once the tool has ended, even if it converted nothing and the target was
// left alone; lastToolRun tells the two apart. An empty string means a step before that failed or
// the tool did not end.
std::string KyConverter::exportMusicXml(const std::string& target, ToolProgress* progress)
{
    m_last_tool_run = {};
    const ToolRunFiles files = m_tool_runs.toolRunFiles(ConversionTool::Export);
    if (files.zuvoIn.empty() || !m_score)
        return {};
    // A normal export replaces the held options with fresh ones for this score. Automatic layout
    // relies on holdOptions having been called; without options setDefaultPartNames does nothing.
    if (!m_auto_layout) {
        platform::Profile::WriteProfileInt(KyToolRuns::kSettingsSection, kOnLineKey, 0);
        m_option_copy = std::make_unique<KyOption>();
        m_option_copy->resetForScore(*m_score);
    }
    setDefaultPartNames();
    if (!writeZuvo(files.zuvoIn))
        return {};
    if (m_auto_layout)
        return files.zuvoIn.string();

    // The tool writes into the run folder; the target is replaced only by a complete file.
    const fs::path toolOutput = files.zuvoIn.parent_path() / "__EXPORT_MusicXML.xml";
    std::error_code error;
    // Clears the output of an earlier run, so that it cannot be copied as the result of this one.
    fs::remove(toolOutput, error);
    if (writeExportCommandFile(files.commandFile, files.zuvoIn, toolOutput, files.log) == 0)
        return {};
    m_last_tool_run = m_tool_runs.runTool(ConversionTool::Export, files, progress);
    if (!m_last_tool_run.ended())
        return {};
    // Has to precede showToolLog, or the notice would be missing from the log shown.
    m_writer.prependStemWarning(files.log);
    m_tool_runs.showToolLog(m_last_tool_run, KyToolRuns::toolLogTitle(ConversionTool::Export), files.log);
    // The target is replaced only by a complete file: a failed run never
    // leaves half a file or takes an older one's place, and a killed one's
    // temporary goes at the next start.
    if (m_last_tool_run.converted()) {
        const platform::SaveNote note(target);
        KyToolRuns::copyDocument(toolOutput, target);
    }
    return target;
}
