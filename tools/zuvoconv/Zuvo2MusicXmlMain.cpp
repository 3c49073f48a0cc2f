// The export tool: the intermediate document to MusicXML.

#include "ToolMain.h"
#include "ZuvoToMusicXml.h"

int main(int argc, char** argv)
{
    return zuvoconv::runTool(argc, argv, [](const zuvo::CommandFile& command, zuvoconv::ConversionLog& log) {
        zuvoconv::ZuvoToMusicXml conversion(log);
        return conversion.convert(command.zuvo, command.musicXml);
    });
}
