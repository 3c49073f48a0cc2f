/*
 * Adapts KyConverter to the MusicXmlConverter interface, so that callers get converters from a
 * factory without seeing the concrete class. Each converter holds its own KyConverter, import
 * option and ConverterOptions. Layout choices are turned into a fresh KyOption per call, while
 * import choices stay in the object until an import uses them. The progress window is fetched from
 * musicxml_services at the start of each run.
 */
#include "musicxml/KyMusicXmlServices.h"

#include "model/score/PartKind.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "musicxml/KyConverter.h"
#include "musicxml/MusicXmlServices.h"
#include "musicxml/MusicXmlStrings.h"
#include "platform/msgbox/MsgBox.h"

#include <filesystem>
#include <system_error>

namespace {

// One KyConverter behind the engine's converter interface.
class KyMusicXmlConverter : public MusicXmlConverter {
public:
    KyMusicXmlConverter(bool exportMode, bool autoLayout) : m_converter(exportMode ? 1 : 0)
    {
        m_converter.setAutoLayout(autoLayout);
    }

    bool preExportCheck() override { return m_converter.preExportCheck() == 1; }

    std::vector<PartNameEntry> buildPartNameList() override
    {
        std::vector<PartNameEntry> list;
        const Score* score = m_converter.score();
        for (int p = 0; score && p < score->getPartCount(); ++p) {
            const ScPartType* type = score->getPartType(p);
            if (!type)
                continue;
            // The stored p is the part's index in the score, not its place in this list: if part 1
            // of 3 has no type, the entries carry 0 and 2.
            list.push_back({ type->m_info.m_part_name, type->m_kind, p, true });
        }
        return list;
    }

    ConverterOptions& options() override { return m_options; }

    void autoLayout(const ConverterOptions& options) override
    {
        KyOption option;
        if (m_converter.score())
            option.resetForScore(*m_converter.score());
        // Flags are matched to KyOption::Flag by position. Three given flags set groups 0 to 2 and
        // leave the other five at 1; entries past the eighth are ignored.
        for (std::size_t i = 0; i < options.flags.size() && i < KyOption::kFlagCount; ++i)
            option.setFlag(static_cast<KyOption::Flag>(i), options.flags[i]);
        if (!options.partFlags.empty())
            option.setPartFlags(options.partFlags);
        option.setLayoutText(options.layoutText);
        m_converter.autoLayout(&option, musicxml_services::progress().get());
    }

    bool exportMusicXml(const std::string& path, std::string& reason) override
    {
        const std::string written = m_converter.exportMusicXml(path, musicxml_services::progress().get());
        // Read after the export, because a returned path is not enough: the last tool run must
        // also have ended with exit code 0 or 1.
        const ToolRunResult& run = m_converter.lastToolRun();
        if (written.empty() || !run.converted()) {
            reason.clear();
            return false;
        }
        std::error_code error;
        return std::filesystem::exists(path, error);
    }

    bool importMusicXml(const std::string& path, std::string& reason) override
    {
        reason.clear();
        return m_converter.importMusicXml(path, m_importOption, musicxml_services::progress().get()) == 1;
    }

    // Takes effect on later imports, so it has to come before importMusicXml; without it the
    // groups stay at 1.
    void setImportGroups(const ImportSignGroups& groups) override
    {
        for (std::size_t group = 0; group < groups.size(); ++group)
            m_importOption.setFlag(static_cast<KyOption::Flag>(group), groups[group]);
    }

private:
    KyConverter m_converter;
    ConverterOptions m_options;
    KyOption m_importOption;
};

} // namespace

std::unique_ptr<MusicXmlConverter> KyMusicXmlServices::makeConverter(bool exportMode, bool autoLayout)
{
    return std::make_unique<KyMusicXmlConverter>(exportMode, autoLayout);
}

namespace musicxml_services {

KyMusicXmlServices& converters()
{
    static KyMusicXmlServices services;
    return services;
}

} // namespace musicxml_services
