// The layout tool: an intermediate document laid out for the embosser's page.

#include "ConversionLog.h"
#include "ToolMain.h"
#include "ZuvoLayout.h"
#include "musicxml/zuvo/LayoutCommand.h"

#include <iostream>
#include <new>

int main(int argc, char** argv)
{
    using namespace zuvoconv;
    // The limit comes before the command file is read, so that an oversized file already meets it
    // and ends in the handler below as std::bad_alloc.
    limitToolMemory();
    if (argc != 2) {
        std::cerr << "usage: " << (argc > 0 ? argv[0] : "ZUVO2LSIDM") << " <command file>\n";
        return static_cast<int>(ToolExit::Stopped);
    }
    zuvo::LayoutCommand command;
    std::string error;
    bool read = false;
    try {
        read = zuvo::LayoutCommand::read(argv[1], command, error);
    } catch (const std::bad_alloc&) {
        error = "the command file is too large";
    }
    // The log is made only after the read, since its language comes from the command, and it is
    // made even when the read failed, because a log path may have been read by then.
    ConversionLog log(command.japanese);
    if (!read) {
        std::cerr << argv[1] << ": " << error << '\n';
        // A command file that names its log hears why in it.
        if (command.log.empty())
            return static_cast<int>(ToolExit::Stopped);
        // The reader gives a single error text, so it serves as the message in both languages.
        log.stop(error, error);
    } else {
        try {
            ZuvoLayout layout(command, log);
            layout.convert(command.zuvo, command.laidOut);
        } catch (const std::bad_alloc&) {
            log.stop("The layout ran out of memory.", "メモリが足りないため、レイアウトを中止しました。");
        }
    }
    if (!log.writeTo(command.log))
        std::cerr << command.log << ": the log cannot be written\n";
    return static_cast<int>(log.exitCode());
}
