/*
 * Copies runs of plain bytes whole and puts a reference, or nothing, in place of each special
 * character. Escaping and the plain check share one test for U+FFFE and U+FFFF, so they agree on
 * what XML can carry. Bytes of other multi-byte characters pass through unexamined.
 */
#include "text/XmlEscape.h"

namespace xml_text {

namespace {

// U+FFFE or U+FFFF at `i` (the UTF-8 bytes EF BF BE and EF BF BF).
bool isNonCharacter(std::string_view text, std::size_t i)
{
    // The caller has already seen the byte EF at `i`. The mask lets both BE and BF match, and a
    // sequence cut short by the end of the text does not.
    return i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF
        && (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE;
}

} // namespace

bool appendEscaped(std::string& out, std::string_view text, EscapeFor where)
{
    const bool attribute = where == EscapeFor::Attribute;
    bool carried = true;
    std::size_t plainFrom = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x3f && c != 0xEF) // nothing to escape from '?' up, but U+FFFE and U+FFFF
            continue;
        std::string_view reference;
        switch (c) {
        case '&': reference = "&amp;"; break;
        case '<': reference = "&lt;"; break;
        case '>': reference = attribute ? "" : "&gt;"; break;
        case '"': reference = attribute ? "&quot;" : ""; break;
        case '\r': reference = "&#xD;"; break;
        case '\n': reference = attribute ? "&#xA;" : ""; break;
        case '\t': reference = attribute ? "&#x9;" : ""; break;
        default:
            if (c >= 0x20 && !(c == 0xEF && isNonCharacter(text, i)))
                continue;
            // Left out: XML has no form for it.
            carried = false;
            out.append(text.data() + plainFrom, i - plainFrom);
            plainFrom = i + (c == 0xEF ? 3 : 1);
            // The loop adds one: for EF at 4, `plainFrom` is 7 and `i` is 6, so the walk goes on
            // at 7.
            i = plainFrom - 1;
            continue;
        }
        if (reference.empty())
            continue;
        out.append(text.data() + plainFrom, i - plainFrom);
        out += reference;
        plainFrom = i + 1;
    }
    // The run after the last reference, or the whole text when nothing was replaced.
    out.append(text.data() + plainFrom, text.size() - plainFrom);
    return carried;
}

std::string escaped(std::string_view text, EscapeFor where)
{
    std::string out;
    out.reserve(text.size());
    appendEscaped(out, text, where);
    return out;
}

bool canCarry(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || (c == 0xEF && isNonCharacter(text, i)))
            return false;
    }
    return true;
}

} // namespace xml_text
