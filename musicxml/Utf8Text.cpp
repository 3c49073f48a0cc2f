#include "musicxml/Utf8Text.h"

#include "text/Utf8.h"
#include "text/XmlEscape.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kFullWidthMarks { {
    { "．", "." },
    { "，", "," },
    { "；", ";" },
    { "：", ":" },
    { "’", "'" },
    { "“", "" },
    { "”", "" },
} };

} // namespace

std::string ansiToUtf8(std::string_view text)
{
    return utf8::wellFormed(text);
}

std::string toUtf8Text(std::string_view text)
{
    for (const auto& [mark, plain] : kFullWidthMarks)
        if (text == mark)
            return std::string(plain);
    return ansiToUtf8(text);
}

std::string xmlEscape(std::string_view text)
{
    // XML cannot carry the control characters other than tab, LF and CR at
    // all; they become U+FFFD. Tab, LF and CR go as references, which a
    // reader keeps as they are.
    std::string carried;
    carried.reserve(text.size());
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
            carried += "\uFFFD";
        else
            carried += c;
    }
    return xml_text::escaped(carried, xml_text::EscapeFor::Attribute);
}
