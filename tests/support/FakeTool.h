#pragma once

// A stand-in for a program that the system starts: a small shell script that
// records the folder it was started in and its argument vector (one per line,
// argv[0] first) in a file beside it, then runs the given shell lines (by
// default it exits 0). Tests check what was started and how, and script the
// ending: an exit code, or a hang (`kHang`) that only a stop ends.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class FakeTool {
public:
    static constexpr std::string_view kHang = "sleep 60 & wait";

    // Writes the script at `program` (its folder must exist), mode 0700.
    explicit FakeTool(std::filesystem::path program, std::string_view body = "exit 0");

    const std::filesystem::path& program() const { return m_program; }
    // True once the script has started.
    bool ran() const;
    // The argument vector it got, argv[0] first; empty when it never ran.
    std::vector<std::string> arguments() const;
    // The folder it was started in.
    std::filesystem::path workingFolder() const;

private:
    std::filesystem::path m_program;
    std::filesystem::path m_record;
};
