/*
 * Decodes, checks and encodes UTF-8 and converts it to and from UTF-16. Decoding goes through
 * next, which turns each byte it cannot use into kReplacement and moves on by one, so malformed
 * input never stops a loop. Encoding goes through append, which relies on its callers for valid
 * code points.
 */
#include "text/Utf8.h"

namespace utf8 {

// Requires at < text.size(), and always advances at by one or more.
char32_t next(std::string_view text, std::size_t& at)
{
    // Where char is signed, a byte such as 0xC3 would be negative and pass for ASCII without the
    // cast.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    std::size_t length = 0;
    char32_t value = 0;
    // The smallest code point that needs this length; a lower value is an overlong form.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        ++at;
        return kReplacement;
    }
    // Checked before the following bytes are read, so a sequence cut off at the end cannot run
    // past the text.
    if (at + length > text.size()) {
        ++at;
        return kReplacement;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char following = byte(at + k);
        if ((following & 0xC0) != 0x80) {
            // Only the lead byte is skipped, since the byte that broke the sequence may start a
            // character: C3 41 gives a replacement, then 'A'.
            ++at;
            return kReplacement;
        }
        // Six bits per byte: C3 A9 starts with 3 and becomes (3 << 6) | 0x29 = 0xE9.
        value = (value << 6) | (following & 0x3F);
    }
    // Rejects overlong forms (C0 AF would be 0x2F), values past the Unicode range and encoded
    // surrogates (ED A0 80 would be 0xD800).
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++at;
        return kReplacement;
    }
    at += length;
    return value;
}

std::size_t charLength(std::string_view text)
{
    std::size_t at = 0;
    if (!text.empty())
        next(text, at);
    return at;
}

// Steps back over continuation bytes to the start of the character: in 61 C3 A9, position 2
// becomes 1. Positions at or past the end come back unchanged.
std::size_t boundaryBefore(std::string_view text, std::size_t at)
{
    if (at >= text.size())
        return at;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        --at;
    return at;
}

// The result is a view into the caller's text, and a malformed byte counts as one character.
std::string_view firstChars(std::string_view text, std::size_t count)
{
    std::size_t at = 0;
    for (std::size_t chars = 0; at < text.size() && chars < count; ++chars)
        next(text, at);
    return text.substr(0, at);
}

bool isValid(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        const std::size_t from = at;
        // A replacement character really present in the text takes three bytes, while a decoding
        // failure takes one.
        if (next(text, at) == kReplacement && at - from != 3)
            return false;
    }
    return true;
}

std::string wellFormed(std::string_view text)
{
    if (isValid(text))
        return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t at = 0; at < text.size();)
        append(out, next(text, at));
    return out;
}

void append(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::u16string toUtf16(std::string_view text)
{
    std::u16string out;
    // Enough for any input: no sequence yields more UTF-16 units than it has bytes.
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const char32_t c = next(text, at);
        if (c >= 0x10000) {
            // U+1F600 leaves 0xF600 after the subtraction; its upper ten bits give 0xD83D, its
            // lower ten 0xDE00.
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string fromUtf16(std::u16string_view utf16)
{
    std::string out;
    appendUtf16(out, utf16);
    return out;
}

void appendUtf16(std::string& out, std::u16string_view utf16)
{
    std::size_t i = 0;
    while (i < utf16.size()) {
        // A run of ASCII at once.
        std::size_t end = i;
        while (end < utf16.size() && utf16[end] < 0x80)
            ++end;
        if (end > i) {
            const std::size_t at = out.size();
            out.resize(at + (end - i));
            for (std::size_t k = i; k < end; ++k)
                out[at + (k - i)] = static_cast<char>(utf16[k]);
            i = end;
            continue;
        }
        char32_t c = utf16[i];
        // The 0 at the end of the input is no low surrogate, so a high surrogate standing last
        // becomes a replacement.
        const char16_t following = i + 1 < utf16.size() ? utf16[i + 1] : 0;
        if (c >= 0xD800 && c <= 0xDBFF && following >= 0xDC00 && following <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (following - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        append(out, c);
        ++i;
    }
}

} // namespace utf8
