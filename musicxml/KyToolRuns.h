#pragma once

// The runs of the external conversion tools for one converter: where the
// tools and their files lie, the converter's own run folder (unique to it in
// the private work folder, removed with it), a tool run under a time limit
// with the progress window, and the tool's log shown to the user.

#include "platform/files/HeldFolder.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class ToolProgress;

// The three external conversion tools.
enum class ConversionTool { Export, Import, AutoLayout };

// The files of one tool run in the converter's run folder.
struct ToolRunFiles {
    std::filesystem::path zuvoIn;       // the intermediate document the tool reads (none for the import)
    std::filesystem::path zuvoOut;      // the intermediate document the tool writes (none for the export)
    std::filesystem::path commandFile;
    std::filesystem::path log;
};

// How a tool run ended.
struct ToolRunResult {
    // Finished: the tool ended by itself with an exit code; Crashed: a
    // signal ended it.
    enum class End { Finished, Crashed, NotStarted, TimedOut, Cancelled };
    End end = End::NotStarted;
    int exitCode = -1;  // the result kind when Finished: 0 converted, 1 with errors, 2 stopped
    int signal = 0;     // the signal when Crashed
    // What the tool wrote on its standard output and error, bounded.
    std::string output;
    std::size_t outputDropped = 0;
    bool finished() const { return end == End::Finished; }
    // The tool ended by itself or crashed: it has a log to show.
    bool ended() const { return end == End::Finished || end == End::Crashed; }
    // The tool converted (exit 0, or 1 with what it left out in its log):
    // only then is what it wrote taken.
    bool converted() const { return end == End::Finished && (exitCode == 0 || exitCode == 1); }
};

class KyToolRuns {
public:
    // Keys of the section "Settings": the tools folder (an absolute path;
    // without one the tools lie in "VKL" beside the program) and the time
    // limit of a tool run in seconds.
    static constexpr const char* kSettingsSection = "Settings";
    static constexpr const char* kToolFolderKey = "ToolFolder";
    static constexpr const char* kToolTimeLimitKey = "ToolTimeLimit";
    static constexpr int kDefaultToolTimeLimit = 60;

    static constexpr std::size_t kMaxLogBytes = 8 * 1024 * 1024;
    static constexpr std::size_t kMaxLogLineBytes = 4096;
    static constexpr std::size_t kMaxLogLines = 10000;
    // What a tool's standard output and error may add to its log.
    static constexpr std::size_t kMaxToolOutputBytes = 64 * 1024;

    // The private per-user work folder (mode 0700), made when missing.
    static std::filesystem::path getWorkFolder();
    // Copies the regular file `source`, of at most the size an XML document
    // may have, to `target`, which is replaced only by the whole copy; false
    // when the source is no regular file or larger, or a read or write fails.
    static bool copyDocument(const std::filesystem::path& source, const std::filesystem::path& target);
    // Removes the run folders that converters of killed runs of the program
    // left in the work folder; the folders of running converters, here or in
    // another running program, are held and kept. Answers the number removed.
    static int removeStaleRunFolders();
    // The tools folder and a tool's program in it (absolute paths).
    static std::filesystem::path toolFolder();
    static std::filesystem::path toolProgram(ConversionTool tool);
    static int toolTimeLimitSeconds();
    static std::string toolLogTitle(ConversionTool tool);
    // The log's lines, split at CR LF; a last line without CR LF is kept. A
    // line is cut after kMaxLogLineBytes, and the lines after kMaxLogLines
    // are counted in a last line.
    static std::vector<std::string> splitLogLines(std::string_view bytes);

    // The folder of these runs: unique to them inside the work folder, made
    // on first use and removed with this object. Empty when it cannot be made.
    const std::filesystem::path& runFolder();
    ToolRunFiles toolRunFiles(ConversionTool tool);
    // Starts the tool with its command file and waits, showing `progress`
    // (which may cancel) until it ends or runs past the time limit. What an
    // earlier run left as this run's output or log is removed first. A tool
    // that cannot start or runs too long is reported to the user here.
    ToolRunResult runTool(ConversionTool tool, const ToolRunFiles& files, ToolProgress* progress);
    // Reads the log (at most kMaxLogBytes) and shows it in the result dialog
    // with the run's result kind: after a line that says how the tool ended
    // when it ended otherwise than with 0, 1 or 2, and before what it wrote
    // on its outputs.
    void showToolLog(const ToolRunResult& run, const std::string& title, const std::filesystem::path& log);

private:
    platform::HeldFolder m_run_folder;
};
