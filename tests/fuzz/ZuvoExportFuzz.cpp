// Any bytes as the intermediate document the export tool reads: it ends with
// one of its exit codes, a stopped export writes nothing and says why in its
// log, and what it writes is a well-formed document the program's XML layer
// reads back, never a crash, a hang or an unbounded output.

#include "FuzzSupport.h"

#include "ZuvoToMusicXml.h"
#include "text/xml/XmlDocument.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto input = fuzz::writeInput("export.zuvo", data, size);
    const auto output = fuzz::scratchFolder() / "export.xml";
    std::error_code error;
    std::filesystem::remove(output, error);

    zuvoconv::ConversionLog log;
    zuvoconv::ZuvoToMusicXml exporter(log);
    const zuvoconv::ToolExit exit = exporter.convert(input.string(), output.string());
    const bool written = std::filesystem::exists(output, error);
    if (exit == zuvoconv::ToolExit::Stopped) {
        if (written || log.lines().empty())
            std::abort();
        return 0;
    }
    XmlDocument back;
    if (!written || !back.parseFile(output.string()))
        std::abort();
    return 0;
}
