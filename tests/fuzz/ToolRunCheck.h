#pragma once

// What every conversion tool keeps on any input, checked the same way by the
// tools' harnesses: it ends with one of its exit codes, a stopped run writes
// nothing and says why in its log, and a finished run writes its document.

#include "FuzzSupport.h"

#include "ConversionLog.h"
#include "text/xml/XmlDocument.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace fuzz {

// Runs `tool` (whose log is `log`) from `input` to the scratch folder's file
// `outputName`, removed first; aborts when the run breaks the rules above.
// The document written, or an empty path when the run stopped.
template <typename Tool>
std::filesystem::path runTool(Tool& tool, const zuvoconv::ConversionLog& log, const std::filesystem::path& input,
    std::string_view outputName)
{
    const std::filesystem::path output = scratchFolder() / outputName;
    std::error_code error;
    std::filesystem::remove(output, error);
    const zuvoconv::ToolExit exit = tool.convert(input.string(), output.string());
    const bool written = std::filesystem::exists(output, error);
    if (exit == zuvoconv::ToolExit::Stopped) {
        if (written || log.lines().empty())
            std::abort();
        return {};
    }
    if (!written)
        std::abort();
    return output;
}

// Aborts unless the program's XML layer reads the document back.
inline void readBack(const std::filesystem::path& document)
{
    XmlDocument back;
    if (!back.parseFile(document.string()))
        std::abort();
}

} // namespace fuzz
