// Any bytes as the intermediate document the layout tool lays out, on a page
// and with measures per line that the first bytes choose: it ends with one of
// its exit codes, a stopped layout writes nothing and says why in its log,
// and a written document is well formed, never a crash or a hang.

#include "ToolRunCheck.h"

#include "ZuvoLayout.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zuvo::LayoutCommand command;
    command.pageWidth = 10 + (size > 0 ? data[0] % 40 : 22);
    command.pageLength = 3 + (size > 1 ? data[1] % 30 : 22);
    command.measuresPerLine = { 1 + (size > 2 ? data[2] % 8 : 1), 1 + (size > 3 ? data[3] % 8 : 3) };
    const std::size_t skipped = size < 4 ? size : 4;
    const auto input = fuzz::writeInput("layout.zuvo", data + skipped, size - skipped);
    zuvoconv::ConversionLog log;
    zuvoconv::ZuvoLayout layout(command, log);
    if (const auto output = fuzz::runTool(layout, log, input, "laid-out.zuvo"); !output.empty())
        fuzz::readBack(output);
    return 0;
}
