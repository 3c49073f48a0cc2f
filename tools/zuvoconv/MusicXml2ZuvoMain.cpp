// The import tool: MusicXML to the intermediate document.

#include "MusicXmlToZuvo.h"
#include "ToolMain.h"

int main(int argc, char** argv)
{
    return zuvoconv::runTool(argc, argv, [](const zuvo::CommandFile& command, zuvoconv::ConversionLog& log) {
        zuvoconv::MusicXmlToZuvo conversion(log, command.deleteTags);
        return conversion.convert(command.musicXml, command.zuvo);
    });
}
