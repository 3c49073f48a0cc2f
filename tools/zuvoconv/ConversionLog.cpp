#include "ConversionLog.h"

#include <fstream>

namespace zuvoconv {

void ConversionLog::add(std::string_view english, std::string_view japanese)
{
    if (m_lines.size() >= kMaxLines) {
        ++m_dropped;
        return;
    }
    m_lines.emplace_back(m_japanese ? japanese : english);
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
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    file << text();
    file.close();
    return static_cast<bool>(file);
}

} // namespace zuvoconv
