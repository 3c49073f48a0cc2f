#pragma once

// UTF-8 (the program's text) to and from UTF-16 (the XML library's text).
// Invalid UTF-8 becomes U+FFFD, so no text can make a call fail.

#include <xercesc/util/XercesDefs.hpp>

#include <string>
#include <string_view>

namespace xml_text {

std::u16string toUtf16(std::string_view utf8);
std::string toUtf8(std::u16string_view utf16);
std::string toUtf8(const XMLCh* utf16);
// Appends the UTF-8 form of `utf16` to `out` (an unpaired surrogate as U+FFFD).
void appendUtf8(std::string& out, std::u16string_view utf16);
// Whether `text` is well-formed UTF-8 (no overlong form, surrogate or value
// above U+10FFFF).
bool isValidUtf8(std::string_view text);

// A zero-terminated UTF-16 copy of a UTF-8 text, for one library call.
class Utf16 {
public:
    explicit Utf16(std::string_view utf8) : m_text(toUtf16(utf8)) {}
    const XMLCh* get() const { return m_text.c_str(); }

private:
    std::u16string m_text;
};

} // namespace xml_text
