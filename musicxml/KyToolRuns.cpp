/*
 * Runs an external conversion tool as a child process and turns its log into lines for the result
 * dialog. toolRunFiles names the files inside the run folder, which is made on demand. runTool
 * clears old results, starts the program with the command file as its one argument and maps the
 * way the process ended to a ToolRunResult. showToolLog then joins the ending, the log and the
 * captured output. The files the tool reads have to be in place before runTool, which does not
 * write them.
 */
#include "musicxml/KyToolRuns.h"

#include "musicxml/MusicXmlServices.h"
#include "musicxml/MusicXmlStrings.h"
#include "text/xml/XmlDocument.h"
#include "platform/files/DataFile.h"
#include "platform/files/HeldFolder.h"
#include "platform/files/SaveNote.h"
#include "platform/locale/Locale.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/paths/Paths.h"
#include "platform/process/ProcessRunner.h"
#include "platform/profile/Profile.h"
#include "text/Utf8.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kWorkFolderName = "Quelvar";
constexpr const char* kToolsFolderName = "VKL";
constexpr const char* kRunFolderPrefix = "run-";

struct ToolPlace {
    const char* folder;   // below the tools folder
    const char* program;  // in that folder
    const char* base;     // base name of the run's files
};

// The places are static, so the returned reference stays valid after the call. AutoLayout leaves
// the switch and takes the final return, which also gives the function a result for a value
// outside the enum.
const ToolPlace& placeOf(ConversionTool tool)
{
    static constexpr ToolPlace kExport { "ZUVO2MusicXML", "ZUVO2MusicXML2", "__EXPORT_ZUVO" };
    static constexpr ToolPlace kImport { "MusicXML2ZUVO", "MusicXML2ZUVO", "__IMPORT_ZUVO" };
    static constexpr ToolPlace kLayout { "ZUVO2LSIDM/dist", "ZUVO2LSIDM", "__EXPORT_ZUVO" };
    switch (tool) {
    case ConversionTool::Export: return kExport;
    case ConversionTool::Import: return kImport;
    case ConversionTool::AutoLayout: break;
    }
    return kLayout;
}

// Appends to the whole name instead of replacing an extension: "__EXPORT_ZUVO" with "_COM.xml"
// becomes "__EXPORT_ZUVO_COM.xml".
fs::path withSuffix(const fs::path& base, const char* suffix)
{
    return fs::path(base.string() + suffix);
}

// Closes the progress window however the run ends.
class ProgressShown {
public:
    ProgressShown(ToolProgress* progress, const std::string& title) : m_progress(progress)
    {
        if (m_progress)
            m_progress->begin(title);
    }
    ~ProgressShown()
    {
        if (m_progress)
            m_progress->end();
    }
    // Not copyable, because a copy would call end() a second time on the same window.
    ProgressShown(const ProgressShown&) = delete;
    ProgressShown& operator=(const ProgressShown&) = delete;

private:
    ToolProgress* m_progress;
};

} // namespace

fs::path KyToolRuns::getWorkFolder()
{
    const fs::path folder = platform::userDataFolder() / kWorkFolderName;
    platform::ensurePrivateFolder(folder);
    return folder;
}

const fs::path& KyToolRuns::runFolder()
{
    // An empty path means there is no folder yet, so a call after a failed creation tries again.
    // Later calls return the same folder, which keeps the files of successive runs together.
    if (m_run_folder.path().empty())
        m_run_folder.create(getWorkFolder(), kRunFolderPrefix);
    return m_run_folder.path();
}

int KyToolRuns::removeStaleRunFolders()
{
    return platform::removeStaleFolders(getWorkFolder(), kRunFolderPrefix);
}

ToolRunFiles KyToolRuns::toolRunFiles(ConversionTool tool)
{
    const fs::path& folder = runFolder();
    // Without a run folder all four paths stay empty; callers must check for that before they
    // write files.
    if (folder.empty())
        return {};
    const fs::path base = folder / placeOf(tool).base;
    ToolRunFiles files;
    switch (tool) {
    case ConversionTool::Export:
        files.zuvoIn = withSuffix(base, ".xml");
        files.commandFile = withSuffix(base, "_COM.xml");
        files.log = withSuffix(base, "_LOG.txt");
        break;
    case ConversionTool::Import:
        files.zuvoOut = withSuffix(base, ".xml");
        files.commandFile = withSuffix(base, "_COM.xml");
        files.log = withSuffix(base, "_LOG.txt");
        break;
    // Shares its base name, and so its input "__EXPORT_ZUVO.xml", with the export. The "_L" in the
    // command and log names keeps those two files from replacing the export's.
    case ConversionTool::AutoLayout:
        files.zuvoIn = withSuffix(base, ".xml");
        files.zuvoOut = withSuffix(base, "_LSIDM.xml");
        files.commandFile = withSuffix(base, "_L_COM.xml");
        files.log = withSuffix(base, "_L_LOG.txt");
        break;
    }
    return files;
}

fs::path KyToolRuns::toolFolder()
{
    const fs::path configured = platform::Profile::GetProfileString(kSettingsSection, kToolFolderKey);
    // A relative setting is ignored, since its meaning would change with the current folder of the
    // process.
    if (!configured.empty() && configured.is_absolute())
        return configured;
    return platform::programFolder() / kToolsFolderName;
}

fs::path KyToolRuns::toolProgram(ConversionTool tool)
{
    const ToolPlace& place = placeOf(tool);
    return toolFolder() / place.folder / place.program;
}

int KyToolRuns::toolTimeLimitSeconds()
{
    const int seconds = platform::Profile::GetProfileInt(kSettingsSection, kToolTimeLimitKey, kDefaultToolTimeLimit);
    // Zero and negative settings fall back to the default of 60 seconds, so a run cannot be given
    // an empty time limit.
    return seconds > 0 ? seconds : kDefaultToolTimeLimit;
}

std::string KyToolRuns::toolLogTitle(ConversionTool tool)
{
    switch (tool) {
    case ConversionTool::Export:
        return platform::isJapaneseLocale() ? "MusicXMLエクスポート結果" : "result of MusicXML export";
    case ConversionTool::Import:
        return musicxml_strings::load(musicxml_strings::kImportResultTitle);
    case ConversionTool::AutoLayout:
        break;
    }
    return "自動レイアウト変換結果";
}

bool KyToolRuns::copyDocument(const fs::path& source, const fs::path& target)
{
    platform::InputFile in;
    // An oversized source is refused before the target is created.
    if (!in.open(source) || in.size() > XmlDocument::kMaxDocumentBytes)
        return false;
    platform::AtomicOutputFile out;
    if (!out.create(target))
        return false;
    std::vector<char> block(64 * 1024);
    std::uint64_t copied = 0;
    for (;;) {
        const long got = in.read(block.data(), block.size());
        if (got < 0)
            return false;
        if (got == 0)
            break;
        copied += static_cast<std::uint64_t>(got);
        // The size is counted again while copying, because the file may grow after the check
        // above. Leaving here skips commit(), so an incomplete copy does not replace the target.
        if (copied > XmlDocument::kMaxDocumentBytes || !out.write(block.data(), static_cast<std::size_t>(got)))
            return false;
    }
    return out.commit();
}

ToolRunResult KyToolRuns::runTool(ConversionTool tool, const ToolRunFiles& files, ToolProgress* progress)
{
    // Results of an earlier run in the same folder would otherwise pass for this run's if the tool
    // fails before writing. The error code is ignored, as a missing file is the normal case on a
    // first run.
    std::error_code error;
    if (!files.zuvoOut.empty())
        fs::remove(files.zuvoOut, error);
    if (!files.log.empty())
        fs::remove(files.log, error);

    const fs::path program = toolProgram(tool);
    platform::ProcessRunner runner(program, { files.commandFile.string() });
    // The import tool is started in its own program folder; for the other two the runner's default
    // is kept.
    if (tool == ConversionTool::Import)
        runner.setWorkingFolder(program.parent_path());
    runner.setTimeLimit(std::chrono::seconds(toolTimeLimitSeconds()));
    runner.captureOutput(kMaxToolOutputBytes);

    platform::ProcessResult process;
    {
        ProgressShown shown(progress, toolLogTitle(tool));
        process = runner.run(progress);
    }

    ToolRunResult result;
    result.output = std::move(process.output);
    result.outputDropped = process.outputDropped;
    switch (process.end) {
    case platform::ProcessEnd::NotStarted:
        result.end = ToolRunResult::End::NotStarted;
        platform::MsgBox::show(musicxml_strings::load(musicxml_strings::kToolNotStarted) + program.string());
        break;
    case platform::ProcessEnd::TimedOut:
        result.end = ToolRunResult::End::TimedOut;
        platform::MsgBox::show(musicxml_strings::load(musicxml_strings::kToolTimedOut));
        break;
    case platform::ProcessEnd::Cancelled:
        result.end = ToolRunResult::End::Cancelled;
        break;
    case platform::ProcessEnd::Exited:
        result.end = ToolRunResult::End::Finished;
        // Set for a normal exit alone; after the other endings exitCode keeps its initial -1.
        result.exitCode = process.exitCode;
        break;
    case platform::ProcessEnd::Signalled:
        result.end = ToolRunResult::End::Crashed;
        result.signal = process.signal;
        break;
    }
    return result;
}

std::vector<std::string> KyToolRuns::splitLogLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    std::size_t left = 0;
    // Takes one line without its line end. Past kMaxLogLines it just counts, so 10003 lines give
    // 10000 entries and a last one that reports 3 more. Each kept line passes through wellFormed,
    // since the tool's bytes need not be valid UTF-8.
    const auto add = [&](std::string_view line) {
        if (lines.size() >= kMaxLogLines) {
            ++left;
            return;
        }
        if (line.size() > kMaxLogLineBytes) {
            // Cut before a character that would not fit whole.
            lines.push_back(utf8::wellFormed(line.substr(0, utf8::boundaryBefore(line, kMaxLogLineBytes))) + "…");
            return;
        }
        lines.push_back(utf8::wellFormed(line));
    };
    std::size_t start = 0;
    // A lone CR or LF does not split. "a\r\n\r\nb" gives "a", an empty line and "b"; a CR LF at
    // the very end adds no empty line, because start then equals the size.
    for (std::size_t end = bytes.find("\r\n"); end != std::string_view::npos; end = bytes.find("\r\n", start)) {
        add(bytes.substr(start, end - start));
        start = end + 2;
    }
    if (start < bytes.size())
        add(bytes.substr(start));
    if (left > 0)
        lines.push_back(platform::isJapaneseLocale() ? "ほか " + std::to_string(left) + " 行"
                                                     : "and " + std::to_string(left) + " more lines");
    return lines;
}

namespace {

// How a run that did not end with 0, 1 or 2 ended, as the user reads it.
std::string endingLine(const ToolRunResult& run)
{
    // Tested before the exit code, which is still -1 after a crash and would be reported as such.
    if (run.end == ToolRunResult::End::Crashed) {
        // sigabbrev_np is a glibc call that gives the name without its prefix, such as "SEGV" for
        // SIGSEGV, and null for an unknown number; the number itself is shown then.
        const char* name = ::sigabbrev_np(run.signal);
        return musicxml_strings::format(musicxml_strings::kToolSignalled,
            { name != nullptr ? "SIG" + std::string(name) : std::to_string(run.signal) });
    }
    if (run.exitCode < 0 || run.exitCode > 2)
        return musicxml_strings::format(musicxml_strings::kToolExitCode, { std::to_string(run.exitCode) });
    return {};
}

// The lines of what the tool wrote on its outputs, under their heading.
std::vector<std::string> outputLines(const ToolRunResult& run)
{
    std::vector<std::string> lines;
    if (run.output.empty() && run.outputDropped == 0)
        return lines;
    lines.push_back(musicxml_strings::load(musicxml_strings::kToolOutput));
    std::string text = run.output;
    // NUL bytes become spaces, so that code treating a line as a C string does not stop early.
    for (char& c : text)
        if (c == '\0')
            c = ' ';
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Used here for its length limit and UTF-8 repair. The text is already split at LF, so a
        // piece holds no CR LF; an empty line yields no piece and is dropped.
        for (std::string& piece : KyToolRuns::splitLogLines(line))
            lines.push_back(std::move(piece));
        start = end + 1;
    }
    // Comes last because it counts the bytes lost after the captured part. It appears under the
    // heading even when no text was kept.
    if (run.outputDropped > 0)
        lines.push_back(
            musicxml_strings::format(musicxml_strings::kToolOutputCut, { std::to_string(run.outputDropped) }));
    return lines;
}

} // namespace

void KyToolRuns::showToolLog(const ToolRunResult& run, const std::string& title, const fs::path& log)
{
    std::string bytes;
    {
        platform::InputFile file;
        // A log that cannot be opened leaves bytes empty, and the dialog is still filled with the
        // ending and the output.
        if (file.open(log)) {
            char block[1024];
            while (bytes.size() < kMaxLogBytes) {
                const long got = file.read(block, sizeof block);
                if (got <= 0)
                    break;
                bytes.append(block, static_cast<std::size_t>(got));
            }
        }
    }
    // After short reads the last block can overshoot the limit by up to 1023 bytes.
    if (bytes.size() > kMaxLogBytes)
        bytes.resize(kMaxLogBytes);

    ToolLog shown;
    // Any ending other than a normal exit is passed on as -1, apart from the tool's own result
    // kinds 0, 1 and 2.
    shown.outcome = run.finished() ? run.exitCode : -1;
    shown.title = title;
    shown.logFile = log.string();
    if (const std::string ending = endingLine(run); !ending.empty())
        shown.lines.push_back(ending);
    for (std::string& line : splitLogLines(bytes))
        shown.lines.push_back(std::move(line));
    for (std::string& line : outputLines(run))
        shown.lines.push_back(std::move(line));
    if (ToolResults* results = musicxml_services::results().get())
        results->showToolLog(shown);
}
