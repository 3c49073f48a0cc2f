#pragma once

// The XML library's UTF-16 text to and from the program's UTF-8, through the
// one UTF-8 walk (text/Utf8.h).

#include "text/Utf8.h"

#include <xercesc/util/XercesDefs.hpp>

#include <string>
#include <string_view>

namespace xml_text {

inline std::string toUtf8(const XMLCh* utf16)
{
    return utf16 ? utf8::fromUtf16(std::u16string_view(utf16)) : std::string();
}

// A zero-terminated UTF-16 copy of a UTF-8 text, for one library call.
class Utf16 {
public:
    explicit Utf16(std::string_view text) : m_text(utf8::toUtf16(text)) {}
    const XMLCh* get() const { return m_text.c_str(); }

private:
    std::u16string m_text;
};

} // namespace xml_text
