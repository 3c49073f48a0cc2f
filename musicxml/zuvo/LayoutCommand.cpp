/*
 * Carries the layout tool's settings through a command file and checks them on the way in. Reading
 * takes the paths first, then the page size, then the measures per line, and stops at the first
 * group that is missing or out of bounds. Writing makes none of these checks. Once the measures
 * are parsed, `measuresOnLine` answers for each braille line.
 */
#include "musicxml/zuvo/LayoutCommand.h"

#include "musicxml/zuvo/CommandFile.h"

#include "text/xml/XmlDocument.h"

#include <cctype>

namespace zuvo {

namespace {

// A positive decimal number of at most `max`; 0 for anything else.
int boundedNumber(const std::string& text, int max)
{
    // Six digits give at most 999999, so the sum below cannot overflow an int. Leading zeros count
    // towards the six.
    if (text.empty() || text.size() > 6)
        return 0;
    int value = 0;
    for (const char c : text) {
        // Signs and inner blanks fail here too, so "+5" gives 0. A plain "0" also gives 0, which
        // callers treat as a failure.
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return 0;
        value = value * 10 + (c - '0');
    }
    return value <= max ? value : 0;
}

} // namespace

// "4, 4,6" gives 4, 4, 6. An empty item fails, so "", "4,,6" and "4," are all refused. After a
// failure `list` keeps the items read before the bad one.
bool LayoutCommand::parseMeasureList(const std::string& text, std::vector<int>& list)
{
    list.clear();
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = text.find(',', from);
        const std::string item = XmlDocument::trimText(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        const int value = boundedNumber(item, kMaxMeasuresPerLine);
        if (value == 0 || list.size() >= kMaxLineList)
            return false;
        list.push_back(value);
        if (comma == std::string::npos)
            return true;
        from = comma + 1;
    }
}

int LayoutCommand::measuresOnLine(std::size_t line) const
{
    if (measuresPerLine.empty())
        return 1;
    return measuresPerLine[std::min(line, measuresPerLine.size() - 1)];
}

bool LayoutCommand::read(const std::string& path, LayoutCommand& command, std::string& error)
{
    XmlDocument document;
    const XmlElement* root = readUsingFile(document, path, error);
    if (!root)
        return false;
    const auto childText = [&](const char* name) { return usingFileText(document, root, name); };
    const auto childPath = [&](const char* name) { return usingFilePath(document, root, name); };
    command.zuvo = childPath("ZUVO");
    command.laidOut = childPath("LSIDM");
    command.log = childPath("LOG");
    command.japanese = childText("Lang") == "jp";
    if (command.zuvo.empty() || command.laidOut.empty() || command.log.empty()) {
        error = "The command file does not name the input, result and log files.";
        return false;
    }
    command.pageWidth = boundedNumber(childText("page_width"), kMaxPageWidth);
    command.pageLength = boundedNumber(childText("page_length"), kMaxPageLength);
    if (command.pageWidth == 0 || command.pageLength == 0) {
        error = "The command file gives no page width and length.";
        return false;
    }
    // `write` picks one of two element names by whether the text has a comma. Both are accepted
    // here with either form, the list name first.
    std::string measures = childText("num_measure_lines");
    if (measures.empty())
        measures = childText("num_measure_per_line");
    command.measures = measures;
    if (!parseMeasureList(measures, command.measuresPerLine)) {
        error = "The measures per line are not numbers from 1 to 100 separated by commas: \"" + measures + "\"";
        return false;
    }
    return true;
}

bool LayoutCommand::write(const std::string& path, std::string& error) const
{
    XmlDocument document;
    XmlElement* root = startUsingFile(document, true, japanese);
    // The element names must stay the same as those `read` looks up, capitals included: this file
    // uses "LOG" where `CommandFile` uses "Log".
    document.addElement(root, "ZUVO", toUtf8Text(zuvo));
    document.addElement(root, "LSIDM", toUtf8Text(laidOut));
    document.addElement(root, "LOG", toUtf8Text(log));
    document.addElement(root, "tmp", "tmp.xml");
    document.addElement(root, "page_width", std::to_string(pageWidth));
    // Only the text `measures` is written below; `measuresPerLine` is not, so a caller who changes
    // the list alone changes nothing in the file.
    document.addElement(root, "page_length", std::to_string(pageLength));
    // A list of numbers goes under a name of its own.
    document.addElement(root, measures.find(',') != std::string::npos ? "num_measure_lines" : "num_measure_per_line",
        measures);
    return finishUsingFile(document, path, error);
}

} // namespace zuvo
