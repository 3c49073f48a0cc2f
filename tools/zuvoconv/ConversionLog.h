#pragma once

// What a conversion tool tells the user: the lines of its log (what it could
// not carry over, or why it stopped) and the exit code the program reads.
// Lines come in the user's language; the log is UTF-8 with CR LF line ends.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zuvoconv {

// The tools' exit codes: 0 converted, 1 converted with errors, 2 stopped.
enum class ToolExit { Converted = 0, ConvertedWithErrors = 1, Stopped = 2 };

class ConversionLog {
public:
    explicit ConversionLog(bool japanese = false) : m_japanese(japanese) {}

    // Something was left out or changed; the conversion goes on.
    void note(std::string_view english, std::string_view japanese);
    // The conversion cannot go on.
    void stop(std::string_view english, std::string_view japanese);

    bool stopped() const { return m_stopped; }
    ToolExit exitCode() const;
    const std::vector<std::string>& lines() const { return m_lines; }
    std::size_t noteCount() const { return m_notes; }

    // The lines, each ended by CR LF.
    std::string text() const;
    // Writes the text to `path`, replacing what is there (a link included);
    // false when the file cannot be written.
    bool writeTo(const std::string& path) const;

    // A log of a long score is cut after this many lines, with a last line
    // that counts the rest.
    static constexpr std::size_t kMaxLines = 500;
    // A longer line is cut, with "…" after it.
    static constexpr std::size_t kMaxLineBytes = 1024;

private:
    void add(std::string_view english, std::string_view japanese);

    bool m_japanese;
    bool m_stopped = false;
    std::size_t m_notes = 0;
    std::size_t m_dropped = 0;
    std::vector<std::string> m_lines;
};

} // namespace zuvoconv
