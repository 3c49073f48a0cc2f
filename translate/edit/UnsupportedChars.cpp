/*
 * Walks through UTF-8 text one character at a time, converts each to its code page 932 code and
 * tests that code against the single-byte or the double-byte set. The first character that fails,
 * or that the code page cannot express, ends the walk with true; empty text gives false.
 */
#include "translate/edit/UnsupportedChars.h"

#include "platform/encoding/Cp932.h"

#include <cctype>

namespace {

bool isSupportedSingleByte(unsigned code)
{
    // Half-width katakana are single bytes from 0xA1 up, so they are refused here.
    if (code >= 0x80)
        return false;
    const unsigned char c = static_cast<unsigned char>(code);
    return std::isalnum(c) || std::isspace(c) || std::string_view(",.:;?!'-").find(static_cast<char>(c)) !=
        std::string_view::npos;
}

// The two-byte Shift-JIS ranges that have braille.
bool isSupportedDoubleByte(unsigned code)
{
    // The hiragana 0x82A0 splits into lead 0x82 and trail 0xA0 and passes the first range.
    const unsigned lead = code >> 8;
    const unsigned trail = code & 0xFF;
    if (lead == 0x82)  // hiragana, full-width letters and digits
        return (trail >= 0x9F && trail <= 0xF1) || (trail >= 0x60 && trail <= 0x9A) || (trail >= 0x4F && trail <= 0x58);
    if (lead == 0x83)  // katakana
        return trail >= 0x40 && trail <= 0x96;
    if (lead == 0x81)  // long mark, full-width space and punctuation
        return trail == 0x5B || trail == 0x40 || (trail >= 0x41 && trail <= 0x49) || (trail >= 0x66 && trail <= 0x68);
    return false;
}

} // namespace

bool containsUnsupportedChars(std::string_view text)
{
    while (!text.empty()) {
        const std::size_t length = platform::utf8CharLength(text);
        const std::string_view character = text.substr(0, length);
        text.remove_prefix(length);
        unsigned code = 0;
        try {
            code = platform::cp932CodeOf(character);
        } catch (const platform::EncodingError&) {
            return true;
        }
        if (code <= 0xFF ? !isSupportedSingleByte(code) : !isSupportedDoubleByte(code))
            return true;
    }
    return false;
}
