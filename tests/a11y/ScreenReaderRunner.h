#pragma once

// One run of the screen-reader runner (tests/a11y/runner) on a plan: it
// starts the program on a private display and bus, follows the plan's steps
// and writes what a screen reader got into the report file.

#include <QJsonObject>

#include <filesystem>
#include <string>

struct RunnerOutcome {
    QJsonObject report;
    // Empty when the runner ended well and wrote its report.
    std::string failure;
};

// The plan is written to `planFile`; the report is kept at `reportFile` for a
// look when a check fails. A runner still going after `timeoutMs` is stopped.
RunnerOutcome runScreenReader(const QJsonObject& plan, const std::filesystem::path& planFile,
    const std::filesystem::path& reportFile, int timeoutMs);
