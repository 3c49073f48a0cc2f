#include "ToolMain.h"

#include <exception>
#include <iostream>
#include <new>

namespace zuvoconv {

int runTool(int argc, char** argv, const Conversion& conversion)
{
    if (argc != 2) {
        std::cerr << "usage: " << (argc > 0 ? argv[0] : "tool") << " <command file>\n";
        return static_cast<int>(ToolExit::Stopped);
    }
    zuvo::CommandFile command;
    std::string error;
    if (!zuvo::CommandFile::read(argv[1], command, error)) {
        std::cerr << argv[1] << ": " << error << '\n';
        return static_cast<int>(ToolExit::Stopped);
    }
    ConversionLog log(command.japanese);
    try {
        conversion(command, log);
    } catch (const std::bad_alloc&) {
        log.stop("The conversion ran out of memory.", "メモリが足りないため、変換を中止しました。");
    }
    if (!log.writeTo(command.log))
        std::cerr << command.log << ": the log cannot be written\n";
    return static_cast<int>(log.exitCode());
}

} // namespace zuvoconv
