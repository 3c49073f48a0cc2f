#pragma once

// The one walk over UTF-8 text (the program's text form): its characters one
// by one, their lengths, and UTF-16 (the XML library's text form) to and from
// it. A malformed sequence (a stray or truncated byte, an overlong form, a
// surrogate or a value above U+10FFFF) counts as one byte that stands for
// U+FFFD, so a walk over damaged text always moves on and never fails.

#include <cstddef>
#include <string>
#include <string_view>

namespace utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// The character that starts at `at`, moving `at` past it (one byte for a
// malformed sequence, which gives U+FFFD). `at` must lie within the text.
char32_t next(std::string_view text, std::size_t& at);
// The byte length of the character that starts `text` (0 when empty, 1 for a
// malformed sequence).
std::size_t charLength(std::string_view text);
// Where a text cut at byte `at` must end so as not to split a character:
// `at` moved back over the continuation bytes it falls on (`at` itself when
// it lies at or past the end).
std::size_t boundaryBefore(std::string_view text, std::size_t at);
// The first `count` characters of `text` (all of it when shorter).
std::string_view firstChars(std::string_view text, std::size_t count);
// Whether `text` is well-formed UTF-8.
bool isValid(std::string_view text);
// The text with every malformed byte replaced by U+FFFD.
std::string wellFormed(std::string_view text);
// Appends the UTF-8 form of a code point.
void append(std::string& out, char32_t codePoint);

std::u16string toUtf16(std::string_view text);
std::string fromUtf16(std::u16string_view utf16);
// Appends the UTF-8 form of `utf16` to `out` (an unpaired surrogate as U+FFFD).
void appendUtf16(std::string& out, std::u16string_view utf16);

} // namespace utf8
