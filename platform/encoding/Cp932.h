#pragma once

// Shift-JIS (Windows code page 932) at the file boundary. Inside the program
// every string is UTF-8; files written in CP932 are converted when read and
// when written, and rules that count bytes or test byte ranges of the
// Shift-JIS form are applied to the CP932 form through these helpers.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// Thrown when bytes cannot be converted; `offset` is the byte position of the
// first byte that failed in the input.
class EncodingError : public std::runtime_error {
public:
    EncodingError(const std::string& what, std::size_t offset);
    std::size_t offset() const { return offset_; }

private:
    std::size_t offset_;
};

// CP932 bytes to UTF-8. Throws EncodingError on an invalid or truncated sequence.
std::string cp932ToUtf8(std::string_view cp932);

// UTF-8 to CP932 bytes. Throws EncodingError on invalid UTF-8 or a character
// that CP932 cannot represent.
std::string utf8ToCp932(std::string_view utf8);

// Lenient forms for text shown to the user: an unconvertible character
// becomes '?' (one per invalid byte or character), never an exception.
std::string cp932ToUtf8Lenient(std::string_view cp932);
std::string utf8ToCp932Lenient(std::string_view utf8);

// Number of bytes the UTF-8 text takes in CP932 (unrepresentable characters
// count as one byte, as their replacement '?').
std::size_t cp932Length(std::string_view utf8);

// Lead byte of a two-byte CP932 character: 0x81-0x9F or 0xE0-0xFC.
bool isCp932LeadByte(unsigned char byte);

// Trail byte of a two-byte CP932 character: 0x40-0x7E or 0x80-0xFC.
bool isCp932TrailByte(unsigned char byte);

// Half-width katakana (single byte 0xA1-0xDF).
bool isCp932HalfWidthKana(unsigned char byte);

// True when the UTF-8 character at the start of `utf8` is a two-byte character
// in CP932 whose code lies in [low, high] (codes written as 0x82A0 and so on).
bool isCp932CodeInRange(std::string_view utf8Character, unsigned low, unsigned high);

// The CP932 code of the first character of `utf8`: one byte (0x00-0xFF) or two
// bytes (lead << 8 | trail); 0 when empty; throws EncodingError when the
// character has no CP932 form.
unsigned cp932CodeOf(std::string_view utf8Character);

} // namespace platform
