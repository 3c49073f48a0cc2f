/*
 * Writes a shell script at the given path and later reads back the record that the script leaves
 * beside it. The record is read afresh on each call, and each start of the script overwrites it,
 * so the answers describe the latest run.
 */
#include "support/FakeTool.h"

#include "support/TestFiles.h"

#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string quoted(const fs::path& path)
{
    std::string text = "'";
    // A single-quoted shell string cannot hold a quote, so each one closes the string, adds an
    // escaped quote and reopens it: a'b becomes 'a'\''b'.
    for (char c : path.string())
        text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

} // namespace

FakeTool::FakeTool(fs::path program, std::string_view body)
    : m_program(std::move(program))
    , m_record(m_program.string() + ".record")
{
    std::ostringstream script;
    script << "#!/bin/sh\n"
           << "record=" << quoted(m_record) << "\n"
           << "pwd > \"$record\"\n"
           << "for argument in \"$0\" \"$@\"; do printf '%s\\n' \"$argument\" >> \"$record\"; done\n"
           << body << "\n";
    writeFileBytes(m_program, script.str());
    fs::permissions(m_program, fs::perms::owner_all, fs::perm_options::replace);
}

bool FakeTool::ran() const
{
    return fs::exists(m_record);
}

std::vector<std::string> FakeTool::arguments() const
{
    std::istringstream lines(readFileBytes(m_record));
    std::string line;
    std::getline(lines, line);  // the working folder
    std::vector<std::string> arguments;
    while (std::getline(lines, line))
        arguments.push_back(line);
    return arguments;
}

fs::path FakeTool::workingFolder() const
{
    std::istringstream lines(readFileBytes(m_record));
    std::string line;
    std::getline(lines, line);
    return line;
}
