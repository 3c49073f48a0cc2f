/*
 * Converts text between CP932 and UTF-8 with iconv and answers questions about the CP932 form of
 * characters. The conversion functions return pure ASCII unchanged and hand other text to the
 * Converter of the calling thread, which is either strict and throws, or lenient and writes '?'.
 * cp932Length() builds on the lenient form, cp932CodeOf() on the strict one.
 */
#include "platform/encoding/Cp932.h"

#include "text/Utf8.h"

#include <cerrno>
#include <iconv.h>

namespace platform {

EncodingError::EncodingError(const std::string& what, std::size_t offset)
    : std::runtime_error(what)
    , offset_(offset)
{
}

namespace {

// One conversion descriptor per direction and thread, opened on first use
// (opening one costs more than converting a short text, and the dictionary
// converts thousands at start-up): iconv state is not shared between threads,
// and each conversion starts from the initial state.
class Converter {
public:
    Converter(const char* to, const char* from)
        : cd_(iconv_open(to, from))
    {
        // Throwing from the constructor means the destructor never closes an invalid descriptor,
        // and the next use on this thread tries to open it again.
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
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string out;
        // Only a first guess, since append grows the string: 10 half-width katakana bytes reserve
        // 19 bytes but become 30 in UTF-8.
        out.reserve(in.size() * 3 / 2 + 4);
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        char buffer[512];
        while (inLeft > 0) {
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            std::size_t rc = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            // Runs before the result is examined, because iconv may have converted part of the
            // input before it stopped.
            out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
            if (rc != static_cast<std::size_t>(-1))
                break;
            // The buffer was full. iconv has already moved inPtr and inLeft, so the next round
            // goes on from there.
            if (errno == E2BIG)
                continue;
            std::size_t offset = static_cast<std::size_t>(inPtr - in.data());
            if (!lenient) {
                throw EncodingError(errno == EINVAL ? "truncated character at byte " + std::to_string(offset)
                                                    : "invalid character at byte " + std::to_string(offset),
                    offset);
            }
            // A three-byte UTF-8 character that CP932 lacks thus gives one '?', not three. In
            // CP932 input only the lead byte is skipped: for 0x81 0x20 the space is kept.
            std::size_t skip = inputIsUtf8 ? utf8::charLength(std::string_view(inPtr, inLeft)) : 1;
            // inLeft is unsigned, so skipping past a character cut off at the end would wrap it
            // round and keep the loop running.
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

Converter& toUtf8()
{
    thread_local Converter converter("UTF-8", "CP932");
    return converter;
}

Converter& toCp932()
{
    thread_local Converter converter("CP932", "UTF-8");
    return converter;
}

// Both encodings write the bytes below 0x80 alike.
bool isAscii(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

std::string cp932ToUtf8(std::string_view cp932)
{
    return isAscii(cp932) ? std::string(cp932) : toUtf8().convert(cp932, false, false);
}

std::string utf8ToCp932(std::string_view utf8)
{
    return isAscii(utf8) ? std::string(utf8) : toCp932().convert(utf8, false, true);
}

std::string cp932ToUtf8Lenient(std::string_view cp932)
{
    return isAscii(cp932) ? std::string(cp932) : toUtf8().convert(cp932, true, false);
}

std::string utf8ToCp932Lenient(std::string_view utf8)
{
    return isAscii(utf8) ? std::string(utf8) : toCp932().convert(utf8, true, true);
}

std::size_t cp932Length(std::string_view utf8)
{
    return utf8ToCp932Lenient(utf8).size();
}

bool isCp932LeadByte(unsigned char byte)
{
    // The gap between the two ranges holds the single-byte half-width katakana.
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool isCp932TrailByte(unsigned char byte)
{
    // This range overlaps ASCII letters and the lead bytes, so a byte can be judged only by
    // knowing whether a lead byte comes before it.
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

bool isCp932HalfWidthKana(unsigned char byte)
{
    return byte >= 0xA1 && byte <= 0xDF;
}

unsigned cp932CodeOf(std::string_view utf8Character)
{
    if (utf8Character.empty())
        return 0;
    const std::string bytes = utf8ToCp932(utf8Character.substr(0, utf8::charLength(utf8Character)));
    if (bytes.size() == 1)
        return static_cast<unsigned char>(bytes[0]);
    // Bytes 0x82 and 0xA0 give 0x82A0. The casts to unsigned char keep a signed char from
    // spreading its sign bit over the upper bits.
    if (bytes.size() == 2)
        return (static_cast<unsigned>(static_cast<unsigned char>(bytes[0])) << 8)
            | static_cast<unsigned char>(bytes[1]);
    throw EncodingError("character has no CP932 form", 0);
}

bool isCp932CodeInRange(std::string_view utf8Character, unsigned low, unsigned high)
{
    try {
        const unsigned code = cp932CodeOf(utf8Character);
        // Requiring more than 0xFF rules out single-byte characters, and the 0 of an empty view,
        // even when low is 0.
        return code > 0xFF && code >= low && code <= high;
    } catch (const EncodingError&) {
        return false;
    }
}

} // namespace platform
