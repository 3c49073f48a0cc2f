#include "ToolMain.h"

#include "platform/process/MemoryLimit.h"

#include <cstdint>
#include <exception>
#include <iostream>
#include <new>

namespace zuvoconv {

namespace {

// What a conversion needs beyond this (a document far past any score, a flood
// of elements or a huge text) stops it; with the tool's code and libraries a
// run stays below 256 MB.
constexpr std::uint64_t kToolMemoryBytes = 224ULL * 1024 * 1024;

bool readCommand(const char* path, zuvo::CommandFile& command)
{
    std::string error;
    try {
        if (zuvo::CommandFile::read(path, command, error))
            return true;
    } catch (const std::bad_alloc&) {
        error = "the command file is too large";
    }
    std::cerr << path << ": " << error << '\n';
    return false;
}

} // namespace

void limitToolMemory()
{
    platform::limitProcessMemory(kToolMemoryBytes);
}

int runTool(int argc, char** argv, const Conversion& conversion)
{
    limitToolMemory();
    if (argc != 2) {
        std::cerr << "usage: " << (argc > 0 ? argv[0] : "tool") << " <command file>\n";
        return static_cast<int>(ToolExit::Stopped);
    }
    zuvo::CommandFile command;
    if (!readCommand(argv[1], command))
        return static_cast<int>(ToolExit::Stopped);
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
