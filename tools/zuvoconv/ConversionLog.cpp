#include "ConversionLog.h"

#include "platform/files/DataFile.h"
#include "text/Utf8.h"

namespace zuvoconv {

namespace {

// The line as one log line: a line break inside it becomes a blank, and a
// line longer than kMaxLineBytes is cut before a character that would not fit
// whole, with "…" after it.
std::string oneLine(std::string_view text)
{
    std::size_t end = text.size();
    if (end > ConversionLog::kMaxLineBytes)
        end = utf8::boundaryBefore(text, ConversionLog::kMaxLineBytes);
    std::string line(text.substr(0, end));
    for (char& c : line)
        if (c == '\r' || c == '\n')
            c = ' ';
    if (end < text.size())
        line += "…";
    return line;
}

} // namespace

void ConversionLog::add(std::string_view english, std::string_view japanese)
{
    if (m_lines.size() >= kMaxLines) {
        ++m_dropped;
        return;
    }
    m_lines.push_back(oneLine(m_japanese ? japanese : english));
}

void ConversionLog::note(std::string_view english, std::string_view japanese)
{
    ++m_notes;
    add(english, japanese);
}

void ConversionLog::stop(std::string_view english, std::string_view japanese)
{
    m_stopped = true;
    add(english, japanese);
}

ToolExit ConversionLog::exitCode() const
{
    if (m_stopped)
        return ToolExit::Stopped;
    return m_notes > 0 ? ToolExit::ConvertedWithErrors : ToolExit::Converted;
}

std::string ConversionLog::text() const
{
    std::string text;
    for (const std::string& line : m_lines)
        text += line + "\r\n";
    if (m_dropped > 0) {
        const std::string count = std::to_string(m_dropped);
        text += (m_japanese ? "ほか " + count + " 件" : "and " + count + " more") + "\r\n";
    }
    return text;
}

bool ConversionLog::writeTo(const std::string& path) const
{
    // A new file put in place whole: a link at the path is replaced, never
    // followed, and a reader never sees half a log.
    const std::string bytes = text();
    platform::AtomicOutputFile file;
    return file.create(path) && file.write(bytes.data(), bytes.size()) && file.commit();
}

} // namespace zuvoconv
