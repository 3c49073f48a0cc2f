#include "musicxml/KyConverter.h"

#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolCode.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/score/PartKind.h"
#include "model/score/ScAllHeader.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "musicxml/MusicXmlStrings.h"
#include "musicxml/zuvo/CommandFile.h"
#include "platform/locale/Locale.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/profile/Profile.h"
#include "translate/edit/EditScore.h"

#include <array>
#include <cstdio>
#include <fstream>

// The road of an import: the command file with the sign groups to leave out,
// the tool run and its log, the pre-scan of the intermediate document, the
// part types rebuilt from its part list, and the reading of its body.

namespace fs = std::filesystem;

namespace {

// The copy of the MusicXML file the import tool reads, in the run folder.
constexpr const char* kImportSourceName = "__IMPORT_MusicXML.xml";

// The MusicXML elements the tool leaves out when their group is not taken,
// in the order of the groups in the command file. "percusion" is spelt as the
// tool reads it.
struct DeleteGroup {
    KyOption::Flag flag;
    std::array<std::string_view, 8> tags;
};
constexpr DeleteGroup kDeleteGroups[] {
    { KyOption::kClef, { "clef", "octave-shift" } },
    { KyOption::kExpression,
        { "rehearsal", "words", "wedge", "dynamics", "dashes", "metronome", "eyeglass", "other-direction" } },
    { KyOption::kStaccato,
        { "glissando", "slide", "ornaments", "articulations", "fermata", "arpeggiate", "non-arpeggiate",
            "other-notation" } },
    { KyOption::kPedal,
        { "pedal", "harp-pedals", "damp", "damp-all", "accordion-registration", "percusion", "technical" } },
    { KyOption::kSlur, { "slur" } },
    { KyOption::kLyric, { "lyric" } },
};

} // namespace

int KyConverter::writeImportCommandFile(const fs::path& commandPath, const fs::path& resultPath,
    const fs::path& musicXmlPath, const fs::path& logPath, const KyOption& options)
{
    zuvo::CommandFile command;
    command.standalone = platform::Profile::GetProfileInt(KyToolRuns::kSettingsSection, kOnLineKey, 0) == 0;
    command.japanese = platform::isJapaneseLocale();
    command.musicXml = musicXmlPath.string();
    command.zuvo = resultPath.string();
    command.log = logPath.string();
    for (const DeleteGroup& group : kDeleteGroups)
        if (options.flag(group.flag) == 0)
            for (std::string_view tag : group.tags)
                if (!tag.empty())
                    command.deleteTags.emplace(tag);
    std::string error;
    return command.write(commandPath.string(), error) ? 1 : 0;
}

int KyConverter::importMusicXml(const std::string& path, const KyOption& options, ToolProgress* progress)
{
    m_export_flag = 0;
    m_reader.beginDocument();
    platform::Profile::WriteProfileInt(KyToolRuns::kSettingsSection, kOnLineKey, 0);
    if (preImportDotwen(path, options, progress) == 0)
        return 0;
    return readPreScannedDocument();
}

int KyConverter::readZuvo(const std::string& path)
{
    m_export_flag = 0;
    m_reader.beginDocument();
    if (parseAndPreScan(path) == 0)
        return 0;
    return readPreScannedDocument();
}

int KyConverter::readPreScannedDocument()
{
    m_reader.rebuildPartTypes();
    readDocument();
    if (m_score)
        for (const auto& header : m_score->getHeader().getHeaderParts())
            header->setFlags(ScPart::kChangedFlag);
    return 1;
}

int KyConverter::preImportDotwen(const std::string& path, const KyOption& options, ToolProgress* progress)
{
    std::string toRead = path;
    if (!m_auto_layout) {
        const ToolRunFiles files = m_tool_runs.toolRunFiles(ConversionTool::Import);
        if (files.zuvoOut.empty())
            return 0;
        toRead = files.zuvoOut.string();
        // The tool reads a copy in the run folder under a name of ours: the
        // user's file name, whatever characters it holds, never reaches the
        // command file, and what is no regular file (a pipe that would keep
        // the tool waiting) is refused here.
        const fs::path source = files.zuvoOut.parent_path() / kImportSourceName;
        if (!KyToolRuns::copyDocument(path, source))
            return 0;
        if (writeImportCommandFile(files.commandFile, files.zuvoOut, source, files.log, options) == 0)
            return 0;
        // The run removes what an earlier one left, so only this run's result
        // is read, and only when the tool says it converted.
        const ToolRunResult run = m_tool_runs.runTool(ConversionTool::Import, files, progress);
        if (!run.ended())
            return 0;
        m_tool_runs.showToolLog(run, KyToolRuns::toolLogTitle(ConversionTool::Import), files.log);
        if (!run.converted())
            return 0;
    }
    return parseAndPreScan(toRead);
}

int KyConverter::parseAndPreScan(const std::string& path)
{
    m_pre_scan = 1;
    m_document.close();
    if (!m_document.parseFile(path)) {
        platform::MsgBox::show(musicxml_strings::load(musicxml_strings::kIntermediateUnreadable));
        return 0;
    }
    return walkDocument() != 0 ? 1 : 0;
}

int KyConverter::readDocument()
{
    m_pre_scan = 0;
    walkDocument();
    m_document.close();
    return 1;
}

// ---- the part list ----
