// Any bytes as the command file of a conversion tool: the import and export
// tools' reader and the layout tool's give a complete command or refuse it
// with a reason, never a crash or a number out of its bounds.

#include "FuzzSupport.h"

#include "musicxml/zuvo/CommandFile.h"
#include "musicxml/zuvo/LayoutCommand.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto file = fuzz::writeInput("command.xml", data, size);
    std::string error;
    zuvo::CommandFile command;
    if (zuvo::CommandFile::read(file.string(), command, error)) {
        if (command.musicXml.empty() || command.zuvo.empty() || command.log.empty())
            std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    error.clear();
    zuvo::LayoutCommand layout;
    if (zuvo::LayoutCommand::read(file.string(), layout, error)) {
        using zuvo::LayoutCommand;
        if (layout.pageWidth < 1 || layout.pageWidth > LayoutCommand::kMaxPageWidth || layout.pageLength < 1
            || layout.pageLength > LayoutCommand::kMaxPageLength || layout.measuresPerLine.empty()
            || layout.measuresPerLine.size() > LayoutCommand::kMaxLineList)
            std::abort();
        for (int measures : layout.measuresPerLine)
            if (measures < 1 || measures > LayoutCommand::kMaxMeasuresPerLine)
                std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
