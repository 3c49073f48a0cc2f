/*
 * Converts text between UTF-8 and UTF-16 without refusing any input: what cannot be decoded comes
 * out as U+FFFD. One decoder, `nextCodePoint`, serves both the conversion to UTF-16 and the
 * validity check, so the two agree on what is malformed. The way back joins surrogate pairs in
 * `appendUtf8` and encodes through `appendCodePoint`. No state is kept between calls.
 */
#include "musicxml/XmlText.h"

namespace xml_text {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code point at `i`, moving `i` past it; a malformed sequence gives
// U+FFFD and moves one byte.
char32_t nextCodePoint(std::string_view utf8, std::size_t& i)
{
    // `i` must lie inside the text, as the first byte is read without a check. The cast keeps
    // bytes above 0x7F positive where char is signed.
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(utf8[at]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    std::size_t length = 0;
    char32_t value = 0;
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
        ++i;
        return kReplacement;
    }
    if (i + length > utf8.size()) {
        ++i;
        return kReplacement;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) {
            // Moving one byte keeps a good character after a broken start: C3 41 gives U+FFFD,
            // then "A".
            ++i;
            return kReplacement;
        }
        value = (value << 6) | (next & 0x3F);
    }
    // C0 80 decodes to 0, below its minimum 0x80, so this overlong form is refused; E2 82 AC gives
    // 0x20AC, above its minimum 0x800, and passes.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += length;
    return value;
}

void appendCodePoint(std::string& out, char32_t c)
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

} // namespace

std::u16string toUtf16(std::string_view utf8)
{
    std::u16string out;
    // Enough for any input: a byte never yields more than one UTF-16 unit, and four bytes yield
    // two.
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = nextCodePoint(utf8, i);
        if (c >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600, which splits into D83D and DE00.
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string toUtf8(const XMLCh* utf16)
{
    return utf16 ? toUtf8(std::u16string_view(utf16)) : std::string();
}

std::string toUtf8(std::u16string_view utf16)
{
    std::string out;
    appendUtf8(out, utf16);
    return out;
}

void appendUtf8(std::string& out, std::u16string_view utf16)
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
        // The 0 past the end fails the low surrogate test, so a high surrogate in last place
        // becomes U+FFFD.
        const char16_t next = i + 1 < utf16.size() ? utf16[i + 1] : 0;
        if (c >= 0xD800 && c <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        appendCodePoint(out, c);
        ++i;
    }
}

bool isValidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t at = i;
        // A genuine U+FFFD in the text decodes to the same value as an error. It is told apart by
        // its length: it takes three bytes, EF BF BD, while an error moves only one.
        if (nextCodePoint(text, i) == kReplacement && !(i - at == 3 && text.substr(at, 3) == "\xEF\xBF\xBD"))
            return false;
    }
    return true;
}

} // namespace xml_text
