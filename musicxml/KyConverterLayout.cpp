/*
 * Applies the chosen options to the score and, if they hold a layout text, sends the score through
 * the layout tool and back. autoLayout drives it all: it exports the score, lets runLayoutTool
 * write the command file and run the tool, then imports the result into the same score.
 * m_option_copy links the steps and exists only while autoLayout runs. A failed step yields an
 * empty path or 0, which skips the later steps but not the closing cleanup.
 */
#include "musicxml/KyConverter.h"

#include "musicxml/KyLevelChange.h"

#include "model/dictionary/SymbolCode.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/lines/ScBPrinterLayout.h"
#include "model/score/PartKind.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "musicxml/zuvo/LayoutCommand.h"
#include "platform/locale/Locale.h"

#include <fstream>

// The automatic layout: the score's level changed as the options ask, then,
// when a braille print layout is wanted, the score written for the layout
// tool, the tool run with its command file, and its laid-out result read back
// into the score.

namespace fs = std::filesystem;

namespace {

// Every part-measure and header line to be translated again.
void markEverythingChanged(Score& score)
{
    for (const auto& header : score.getHeader().getHeaderParts())
        header->setFlags(ScPart::kChangedFlag);
    for (int m = 0; m < score.getMeasureCount(); ++m)
        for (int p = 0; p < score.getPartCount(); ++p)
            if (ScPart* part = score.getPart(m, p))
                part->setFlags(ScPart::kChangedFlag);
}

} // namespace

// Appends one entry for each part that has a type. Position and part number can differ, so
// part_index keeps the latter: if part 1 of three has no type, the entry for part 2 directly
// follows that for part 0.
const std::vector<std::unique_ptr<KyPartName>>& KyConverter::buildPartNameList()
{
    for (int p = 0; m_score && p < m_score->getPartCount(); ++p) {
        const ScPartType* type = m_score->getPartType(p);
        if (!type)
            continue;
        auto entry = std::make_unique<KyPartName>();
        entry->name = type->m_info.m_part_name;
        entry->kind = type->m_kind;
        entry->part_index = p;
        m_part_names.push_back(std::move(entry));
    }
    return m_part_names;
}

bool KyConverter::writeLayoutCommandFile(const fs::path& commandPath, const fs::path& inputPath,
    const fs::path& resultPath, const fs::path& logPath, const std::string& layoutText)
{
    const BPrinterSettings& embosser = currentBPrinterSettings();
    zuvo::LayoutCommand command;
    command.japanese = platform::isJapaneseLocale();
    command.zuvo = inputPath.string();
    command.laidOut = resultPath.string();
    command.log = logPath.string();
    command.pageWidth = embosser.cells;
    command.pageLength = embosser.lines;
    command.measures = layoutText;
    std::string error;
    return command.write(commandPath.string(), error);
}

// Returns the path of the laid-out document, or an empty string on any failure. It needs
// m_option_copy, so it works only from within autoLayout.
std::string KyConverter::runLayoutTool(ToolProgress* progress)
{
    const ToolRunFiles files = m_tool_runs.toolRunFiles(ConversionTool::AutoLayout);
    if (files.commandFile.empty() || !m_option_copy)
        return {};
    if (!writeLayoutCommandFile(files.commandFile, files.zuvoIn, files.zuvoOut, files.log, m_option_copy->getLayoutText()))
        return {};
    m_last_tool_run = m_tool_runs.runTool(ConversionTool::AutoLayout, files, progress);
    if (!m_last_tool_run.ended())
        return {};
    // The log is shown for every run that ended, including one that did not convert, so the user
    // can see why no layout came back.
    m_tool_runs.showToolLog(m_last_tool_run, KyToolRuns::toolLogTitle(ConversionTool::AutoLayout), files.log);
    // A laid-out document is read only from a tool that says it converted.
    return m_last_tool_run.converted() ? files.zuvoOut.string() : std::string();
}

void KyConverter::autoLayout(const KyOption* options, ToolProgress* progress)
{
    if (!options || !m_score)
        return;
    Score& score = *m_score;
    // The flag stays 0 through the level change and the round trip. Any new early return below
    // must restore it and drop m_option_copy, as the last lines do.
    const int pickup = score.getPickupFlag();
    score.setPickupFlag(0);
    m_option_copy = std::make_unique<KyOption>(*options);
    KyLevelChange(score, *m_option_copy).run();
    // The first part with a non-zero flag wins; if none is set, m_first_selected_part keeps its
    // value.
    for (int p = 0; p < score.getPartCount(); ++p)
        if (m_option_copy->getPartFlag(p) != 0) {
            m_first_selected_part = p;
            break;
        }

    if (m_option_copy->getLayoutText().empty()) {
        // Nothing is read back on this path, so the parts are marked here for the level change to
        // reach their braille.
        markEverythingChanged(score);
    } else {
        const std::string written = exportMusicXml(std::string(), progress);
        const std::string result = written.empty() ? std::string() : runLayoutTool(progress);
        // importMusicXml reads this path directly only while m_auto_layout is set; otherwise it
        // would run the import tool first.
        if (!result.empty() && importMusicXml(result, *m_option_copy, progress) == 1) {
            for (int p = 0; p < score.getPartCount(); ++p)
                if (const ScPartType* type = score.getPartType(p))
                    score.setPartClef(p, type->m_clef);
            const SymbolDictionary& dictionary = SymbolDictionary::instance();
            for (int p = 0; p < score.getPartCount(); ++p) {
                const ScPartType* type = score.getPartType(p);
                const bool lyric = type && type->m_kind == kLyricPart;
                // Lyric parts take the bar line from column 1, other parts from column 0. Without
                // a dictionary entry, empty part-measures stay empty.
                const DiWord* barLine = dictionary.getEntry(eDBarLine, 0, lyric ? 1 : 0);
                for (int m = 0; m < score.getMeasureCount(); ++m) {
                    ScPart* part = score.getPart(m, p);
                    if (part && part->getSymbolCount() == 0 && barLine)
                        part->createSymbol(barLine);
                }
            }
        }
    }
    m_option_copy.reset();
    m_first_selected_part = 0;
    score.setPickupFlag(pickup);
}
