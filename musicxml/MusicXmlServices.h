#pragma once

// What the MusicXML converter needs of the rooms above it.
//
// Passed in: `ToolProgress`, the progress window with its Cancel button that
// the caller shows while a conversion tool runs; the runner asks it between
// looks at the tool, which lets the window paint and the user cancel.
//
// Installed: `ToolResults`, the conversion result dialog that shows a tool's
// outcome and log. An empty slot means no dialog room: the log is not shown.
// `ToolProgress` in `progress()`: the progress window of the tool runs of the
// program's conversions; an empty slot means the tool runs unseen, still
// stopped at its time limit.

#include "platform/process/ProcessRunner.h"
#include "platform/seams/ServiceSlot.h"

#include <string>
#include <vector>

// The progress window of one tool run. `keepWaiting` (from ProcessWatcher)
// processes the window's events and answers false once Cancel was pressed.
class ToolProgress : public platform::ProcessWatcher {
public:
    // Called once before the tool starts, with the title of the run.
    virtual void begin(const std::string& title) = 0;
    // Called once when the tool has ended, however it ended.
    virtual void end() = 0;
};

// One tool run as the result dialog shows it.
struct ToolLog {
    int outcome = 0;               // the tool's exit code (0, 1, 2; anything else unknown)
    std::string title;             // the dialog's title
    std::string logFile;           // the log's path
    std::vector<std::string> lines;  // the log's lines
};

class ToolResults {
public:
    virtual ~ToolResults() = default;
    // Shows the result dialog modally and returns when the user closed it.
    virtual void showToolLog(const ToolLog& log) = 0;
};

namespace musicxml_services {

seams::ServiceSlot<ToolResults>& results();
seams::ServiceSlot<ToolProgress>& progress();

} // namespace musicxml_services
