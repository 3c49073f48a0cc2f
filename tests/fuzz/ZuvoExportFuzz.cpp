// Any bytes as the intermediate document the export tool reads: it ends with
// one of its exit codes, a stopped export writes nothing and says why in its
// log, and what it writes is a well-formed document the program's XML layer
// reads back, never a crash, a hang or an unbounded output.

#include "ToolRunCheck.h"

#include "ZuvoToMusicXml.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto input = fuzz::writeInput("export.zuvo", data, size);
    zuvoconv::ConversionLog log;
    zuvoconv::ZuvoToMusicXml exporter(log);
    if (const auto output = fuzz::runTool(exporter, log, input, "export.xml"); !output.empty())
        fuzz::readBack(output);
    return 0;
}
