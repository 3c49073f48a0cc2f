// Any bytes as a MusicXML file for the import tool: the conversion ends with
// one of its exit codes, a stopped import writes no document, and a written
// document is read back by the export tool, never a crash, a hang or an
// unbounded output.

#include "FuzzSupport.h"

#include "MusicXmlToZuvo.h"
#include "ZuvoToMusicXml.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto input = fuzz::writeInput("input.xml", data, size);
    const auto zuvo = fuzz::scratchFolder() / "import.zuvo";
    const auto back = fuzz::scratchFolder() / "export.xml";
    std::error_code error;
    std::filesystem::remove(zuvo, error);

    zuvoconv::ConversionLog log;
    zuvoconv::MusicXmlToZuvo import(log);
    const zuvoconv::ToolExit exit = import.convert(input.string(), zuvo.string());
    if (exit == zuvoconv::ToolExit::Stopped) {
        if (std::filesystem::exists(zuvo) || log.lines().empty())
            std::abort();
        return 0;
    }
    if (!std::filesystem::exists(zuvo))
        std::abort();
    zuvoconv::ConversionLog exportLog;
    zuvoconv::ZuvoToMusicXml exporter(exportLog);
    (void)exporter.convert(zuvo.string(), back.string());
    return 0;
}
