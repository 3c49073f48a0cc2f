/*
 * Gives each string object its own heap copy of the text; a null text stays null and does not
 * become an empty string.
 */
#include "libs/dwmms/CAeString.h"

#include <cstring>

namespace {
std::unique_ptr<char[]> copyText(const char* text)
{
    if (!text)
        return nullptr;
    const std::size_t n = std::strlen(text) + 1;
    auto copy = std::make_unique<char[]>(n);
    std::memcpy(copy.get(), text, n);
    return copy;
}
} // namespace

CAeString::CAeString(const char* text) : m_text(copyText(text)) {}

CAeString::CAeString(const CAeString& other) : m_text(copyText(other)) {}

CAeString::~CAeString() = default;

CAeString& CAeString::operator=(const char* text)
{
    // The copy is made before the old buffer is freed, so text may point into this very string.
    m_text = copyText(text);
    return *this;
}

CAeString& CAeString::operator=(const CAeString& other)
{
    if (this != &other)
        m_text = copyText(other);
    return *this;
}
