#pragma once

// The command file of the layout tool: the intermediate document to lay out,
// the laid-out document and the log to write, the embosser's page (cells per
// line, lines per page) and the measures per braille line, either one number
// for every line or a list, line by line, whose last number holds for the
// lines after it.

#include <string>
#include <vector>

namespace zuvo {

struct LayoutCommand {
    std::string zuvo;
    std::string laidOut;
    std::string log;
    bool japanese = false;
    int pageWidth = 0;
    int pageLength = 0;
    // The measures per line as typed, which reach the tool as text only, and
    // as the tool reads them.
    std::string measures;
    std::vector<int> measuresPerLine;

    // Bounds on the numbers a command file may give.
    static constexpr int kMaxPageWidth = 200;
    static constexpr int kMaxPageLength = 200;
    static constexpr int kMaxMeasuresPerLine = 100;
    static constexpr std::size_t kMaxLineList = 1000;

    // Reads the file; false, with `error` set, when it is unreadable, names
    // no input, result or log, or gives a page or measures that are no
    // positive numbers within the bounds.
    static bool read(const std::string& path, LayoutCommand& command, std::string& error);
    // Writes the file the layout tool reads; false, with `error` set, when it
    // cannot be written.
    bool write(const std::string& path, std::string& error) const;
    // "4" or "4,4,6": positive numbers separated by commas (blanks allowed
    // around them); false for anything else.
    static bool parseMeasureList(const std::string& text, std::vector<int>& list);
    // The measures asked for line `line` (0-based).
    int measuresOnLine(std::size_t line) const;
};

} // namespace zuvo
