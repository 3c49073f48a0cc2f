#include "platform/encoding/Cp932.h"

#include <cerrno>
#include <iconv.h>

namespace platform {

EncodingError::EncodingError(const std::string& what, std::size_t offset)
    : std::runtime_error(what)
    , offset_(offset)
{
}

namespace {

// One conversion descriptor per call: iconv state is not shared between
// threads, and opening one costs little next to the conversion itself.
class Converter {
public:
    Converter(const char* to, const char* from)
        : cd_(iconv_open(to, from))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw EncodingError(std::string("iconv cannot convert ") + from + " to " + to, 0);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts all of `in`. On a bad sequence: throws, or with `lenient`
    // writes '?' and skips one byte (or one whole UTF-8 character).
    std::string convert(std::string_view in, bool lenient, bool inputIsUtf8)
    {
        std::string out;
        out.reserve(in.size() * 3 / 2 + 4);
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        char buffer[512];
        while (inLeft > 0) {
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            std::size_t rc = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
            if (rc != static_cast<std::size_t>(-1))
                break;
            if (errno == E2BIG)
                continue;
            std::size_t offset = static_cast<std::size_t>(inPtr - in.data());
            if (!lenient) {
                throw EncodingError(errno == EINVAL ? "truncated character at byte " + std::to_string(offset)
                                                    : "invalid character at byte " + std::to_string(offset),
                    offset);
            }
            std::size_t skip = inputIsUtf8 ? utf8CharLength(std::string_view(inPtr, inLeft)) : 1;
            if (skip > inLeft)
                skip = inLeft;
            out.push_back('?');
            inPtr += skip;
            inLeft -= skip;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

private:
    iconv_t cd_;
};

} // namespace

std::string cp932ToUtf8(std::string_view cp932)
{
    return Converter("UTF-8", "CP932").convert(cp932, false, false);
}

std::string utf8ToCp932(std::string_view utf8)
{
    return Converter("CP932", "UTF-8").convert(utf8, false, true);
}

std::string cp932ToUtf8Lenient(std::string_view cp932)
{
    return Converter("UTF-8", "CP932").convert(cp932, true, false);
}

std::string utf8ToCp932Lenient(std::string_view utf8)
{
    return Converter("CP932", "UTF-8").convert(utf8, true, true);
}

std::size_t cp932Length(std::string_view utf8)
{
    return utf8ToCp932Lenient(utf8).size();
}

bool isCp932LeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool isCp932TrailByte(unsigned char byte)
{
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

bool isCp932HalfWidthKana(unsigned char byte)
{
    return byte >= 0xA1 && byte <= 0xDF;
}

std::size_t utf8CharLength(std::string_view utf8)
{
    if (utf8.empty())
        return 0;
    const auto byteAt = [utf8](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    const unsigned char lead = byteAt(0);
    // Well-formed sequences only (no overlong forms, surrogates or codes above
    // U+10FFFF): the second byte's range depends on the lead byte.
    std::size_t length = 1;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    if (length == 1 || length > utf8.size() || byteAt(1) < low || byteAt(1) > high)
        return 1;
    for (std::size_t i = 2; i < length; ++i) {
        if ((byteAt(i) & 0xC0) != 0x80)
            return 1;
    }
    return length;
}

unsigned cp932CodeOf(std::string_view utf8Character)
{
    if (utf8Character.empty())
        return 0;
    const std::string bytes = utf8ToCp932(utf8Character.substr(0, utf8CharLength(utf8Character)));
    if (bytes.size() == 1)
        return static_cast<unsigned char>(bytes[0]);
    if (bytes.size() == 2)
        return (static_cast<unsigned>(static_cast<unsigned char>(bytes[0])) << 8)
            | static_cast<unsigned char>(bytes[1]);
    throw EncodingError("character has no CP932 form", 0);
}

bool isCp932CodeInRange(std::string_view utf8Character, unsigned low, unsigned high)
{
    try {
        const unsigned code = cp932CodeOf(utf8Character);
        return code > 0xFF && code >= low && code <= high;
    } catch (const EncodingError&) {
        return false;
    }
}

} // namespace platform
