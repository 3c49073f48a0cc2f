/*
 * Makes MusicXML converters that write their calls as text into the log of the RecordingMusicXml
 * that made them, and take their answers from its fields at the moment of the call. A converter
 * holds its maker by reference, so the maker must outlive it. An export can leave a tiny file on
 * disk, while an import never opens its path.
 */
#include "support/RecordingConverters.h"

#include <fstream>

namespace {

class RecordingOptions : public ConverterOptions {};

class RecordingConverter : public MusicXmlConverter {
public:
    explicit RecordingConverter(RecordingMusicXml& owner) : m_owner(owner) {}

    bool preExportCheck() override
    {
        m_owner.calls.push_back("preExportCheck");
        return m_owner.exportable;
    }
    std::vector<PartNameEntry> buildPartNameList() override
    {
        m_owner.calls.push_back("buildPartNameList");
        return m_owner.partNames;
    }
    ConverterOptions& options() override { return m_options; }
    void autoLayout(const ConverterOptions& options) override
    {
        // The addresses are compared, not the contents: a copy of the object that options()
        // returns is logged as "(other options)".
        m_owner.calls.push_back(&options == &m_options ? "autoLayout" : "autoLayout(other options)");
    }
    bool exportMusicXml(const std::string& path, std::string& reason) override
    {
        m_owner.calls.push_back("export " + path);
        // The call is logged before this check, so a refused export still appears in the log, but
        // no file is created.
        if (!m_owner.writes) {
            reason = "no export tool";
            return false;
        }
        return m_owner.writeFile(path);
    }
    bool importMusicXml(const std::string& path, std::string& reason) override
    {
        m_owner.calls.push_back("import " + path);
        if (!m_owner.reads)
            reason = "not a MusicXML file";
        return m_owner.reads;
    }
    void setImportGroups(const ImportSignGroups& groups) override
    {
        std::string flags;
        // The flags are joined without a separator: 1, 0, 1 is logged as "groups 101".
        for (int flag : groups)
            flags += std::to_string(flag);
        m_owner.calls.push_back("groups " + flags);
    }

private:
    RecordingMusicXml& m_owner;
    RecordingOptions m_options;
};

} // namespace

std::unique_ptr<MusicXmlConverter> RecordingMusicXml::makeConverter(bool exportMode, bool autoLayout)
{
    // For example, (true, true) logs "make export auto" and (false, false) logs "make import".
    calls.push_back(std::string("make ") + (exportMode ? "export" : "import") + (autoLayout ? " auto" : ""));
    return std::make_unique<RecordingConverter>(*this);
}

bool RecordingMusicXml::writeFile(const std::string& path) const
{
    std::ofstream out(path, std::ios::binary);
    out << "<score-partwise/>";
    // The stream converts to false when the file could not be opened, for instance in a directory
    // that does not exist.
    return static_cast<bool>(out);
}
