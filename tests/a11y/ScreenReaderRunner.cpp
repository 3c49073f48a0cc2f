/*
 * Runs an external Python script on a plan file and turns the way it ended into a RunnerOutcome.
 * The plan is written and the old report deleted before the start, and the new report is read
 * after a normal exit with status 0. The outcome carries either a failure text or a report that is
 * not empty.
 */
#include "ScreenReaderRunner.h"

#include "support/TestFiles.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>

namespace {

// The runner's exit status when a tool it needs is not installed.
constexpr int kRunnerToolMissing = 3;

QJsonObject readJson(const std::filesystem::path& file)
{
    QFile in(QString::fromStdString(file.string()));
    if (!in.open(QIODevice::ReadOnly))
        return {};
    // Malformed JSON, or a top level that is not an object, gives an empty object, just as a file
    // that cannot be opened does.
    return QJsonDocument::fromJson(in.readAll()).object();
}

} // namespace

RunnerOutcome runScreenReader(const QJsonObject& plan, const std::filesystem::path& planFile,
    const std::filesystem::path& reportFile, int timeoutMs)
{
    RunnerOutcome outcome;
    writeFileBytes(planFile, QJsonDocument(plan).toJson().toStdString());
    std::error_code error;
    // A report left by an earlier run could otherwise pass for this one's. The error_code form
    // does not throw if the removal fails.
    std::filesystem::remove(reportFile, error);

    QProcess process;
    process.start(QStringLiteral(DOTWEN_SYSTEM_PYTHON),
        {QStringLiteral(DOTWEN_A11Y_RUNNER), QString::fromStdString(planFile.string()),
            QString::fromStdString(reportFile.string())});
    if (!process.waitForFinished(timeoutMs)) {
        // Asked to stop, the runner stops what it started.
        process.terminate();
        if (!process.waitForFinished(30'000))
            process.kill();
        // After a kill, this lets the process end before its QProcess is destroyed.
        process.waitForFinished();
        outcome.failure = "the runner did not finish in time";
        return outcome;
    }
    const std::string errors = process.readAllStandardError().toStdString();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        outcome.failure = process.exitCode() == kRunnerToolMissing
            ? "the screen-reader packages are missing; scripts/install-deps.sh installs them:\n" + errors
            : "the runner failed with status " + std::to_string(process.exitCode()) + ":\n" + errors;
        return outcome;
    }
    outcome.report = readJson(reportFile);
    if (outcome.report.isEmpty())
        outcome.failure = "the runner wrote no report";
    return outcome;
}
