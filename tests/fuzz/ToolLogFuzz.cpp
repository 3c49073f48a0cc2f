// Any bytes as a tool's log and as what it wrote on its outputs, after any
// ending of the tool: the result dialog gets a bounded number of lines, each
// of bounded length and valid UTF-8, never a crash.

#include "FuzzSupport.h"

#include "model/score/Score.h"
#include "musicxml/KyToolRuns.h"
#include "musicxml/MusicXmlServices.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Lines of at most the cut length and its mark, each valid UTF-8.
class CheckedResults : public ToolResults {
public:
    void showToolLog(const ToolLog& log) override
    {
        // The log's lines and the outputs' lines, each with a heading or a count.
        if (log.lines.size() > 2 * KyToolRuns::kMaxLogLines + 4)
            std::abort();
        for (const std::string& line : log.lines)
            if (line.size() > KyToolRuns::kMaxLogLineBytes * 3 + 8 || !validUtf8(line))
                std::abort();
        ++shown;
    }
    int shown = 0;

private:
    static bool validUtf8(const std::string& text)
    {
        for (std::size_t i = 0; i < text.size();) {
            const auto c = static_cast<unsigned char>(text[i]);
            const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
            if (length == 0 || i + length > text.size())
                return false;
            for (std::size_t k = 1; k < length; ++k)
                if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                    return false;
            i += length;
        }
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::quietBoxes();
    const auto log = fuzz::writeInput("tool-log.txt", data, size);
    CheckedResults results;
    auto installed = musicxml_services::results().scopedInstall(results);
    ToolRunResult run;
    const unsigned char ending = size > 0 ? data[0] : 0;
    run.end = ending % 3 == 2 ? ToolRunResult::End::Crashed : ToolRunResult::End::Finished;
    run.exitCode = ending % 7 - 2;
    run.signal = ending % 70;
    run.output.assign(reinterpret_cast<const char*>(data), size);
    run.outputDropped = ending;
    KyToolRuns runs;
    runs.showToolLog(run, "log", log);
    if (results.shown != 1)
        std::abort();
    return 0;
}
