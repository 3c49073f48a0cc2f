#include "musicxml/Utf8Text.h"

#include "musicxml/XmlText.h"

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
    return xml_text::toUtf8(std::u16string_view(xml_text::toUtf16(text)));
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
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&apos;"; break;
        // Kept as they are by a reader, which would make LF of a CR, or a
        // blank of a line break in an attribute.
        case '\t': escaped += "&#9;"; break;
        case '\n': escaped += "&#10;"; break;
        case '\r': escaped += "&#13;"; break;
        default:
            // XML cannot carry the other control characters at all.
            if (static_cast<unsigned char>(c) < 0x20)
                escaped += "\uFFFD";
            else
                escaped += c;
        }
    }
    return escaped;
}
