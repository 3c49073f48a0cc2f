#pragma once

// What both tools' programs do around their conversion: read the command file
// named by the only argument, convert, write the log and exit with the code
// the program reads (0 converted, 1 converted with errors, 2 stopped).

#include "musicxml/zuvo/CommandFile.h"
#include "ConversionLog.h"

#include <functional>

namespace zuvoconv {

using Conversion = std::function<ToolExit(const zuvo::CommandFile&, ConversionLog&)>;

// Bounds the tool's memory, whatever its input: a run that needs more stops
// as out of memory (std::bad_alloc) and stays below 256 MB.
void limitToolMemory();

int runTool(int argc, char** argv, const Conversion& conversion);

} // namespace zuvoconv
