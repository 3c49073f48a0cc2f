#include "support/RecordingConverters.h"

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
        m_owner.calls.push_back(&options == &m_options ? "autoLayout" : "autoLayout(other options)");
    }

private:
    RecordingMusicXml& m_owner;
    RecordingOptions m_options;
};

} // namespace

std::unique_ptr<MusicXmlConverter> RecordingMusicXml::makeConverter(bool exportMode, bool autoLayout)
{
    calls.push_back(std::string("make ") + (exportMode ? "export" : "import") + (autoLayout ? " auto" : ""));
    return std::make_unique<RecordingConverter>(*this);
}
