// Any bytes as a MusicXML file for the import tool: the conversion ends with
// one of its exit codes, a stopped import writes no document, and a written
// document is read back by the export tool, never a crash, a hang or an
// unbounded output.

#include "ToolRunCheck.h"

#include "MusicXmlToZuvo.h"
#include "ZuvoToMusicXml.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto input = fuzz::writeInput("input.xml", data, size);
    zuvoconv::ConversionLog log;
    zuvoconv::MusicXmlToZuvo import(log);
    const auto zuvo = fuzz::runTool(import, log, input, "import.zuvo");
    if (zuvo.empty())
        return 0;
    zuvoconv::ConversionLog exportLog;
    zuvoconv::ZuvoToMusicXml exporter(exportLog);
    (void)exporter.convert(zuvo.string(), (fuzz::scratchFolder() / "export.xml").string());
    return 0;
}
