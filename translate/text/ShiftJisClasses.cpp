/*
 * Sorts the character at a byte position into classes by comparing its CP932 bytes with fixed
 * ranges, for two-byte characters through isPair, which looks at nothing before the position, so a
 * caller must stand at the start of a character.
 */
#include "translate/text/ShiftJisClasses.h"

#include <cstdint>

namespace {

// The two bytes at the position: a lead byte and a second byte in [low, high].
bool isPair(std::string_view text, std::size_t position, std::uint8_t lead, std::uint8_t low, std::uint8_t high)
{
    if (position >= text.size() || text.size() - position < 2)
        return false;
    // Plain char may be signed, so without the cast a lead byte such as 0x82 would compare as
    // negative.
    const auto first = static_cast<std::uint8_t>(text[position]);
    const auto second = static_cast<std::uint8_t>(text[position + 1]);
    return first == lead && second >= low && second <= high;
}

} // namespace

bool isHiragana(std::string_view text, std::size_t position)
{
    return isPair(text, position, 0x82, 0x9F, 0xF1);
}

bool isKatakanaOrLongMark(std::string_view text, std::size_t position)
{
    return isPair(text, position, 0x83, 0x40, 0x96) || isPair(text, position, 0x81, 0x5B, 0x5B);
}

bool isFullWidthLatin(std::string_view text, std::size_t position)
{
    // The range spans the gap 0x7A to 0x80 between capitals and small letters, for which
    // charToCode gives no code.
    return isPair(text, position, 0x82, 0x60, 0x9A);
}

bool isFullWidthPunctuation(std::string_view text, std::size_t position)
{
    return isPair(text, position, 0x81, 0x41, 0x49) || isPair(text, position, 0x81, 0x66, 0x68);
}

bool isFullWidthDigit(std::string_view text, std::size_t position)
{
    return isPair(text, position, 0x82, 0x4F, 0x58);
}

bool isFullWidthSpace(std::string_view text, std::size_t position)
{
    return isPair(text, position, 0x81, 0x40, 0x40);
}

bool isAsciiPunctuation(char byte)
{
    return byte != '\0' && std::string_view(",.:;?!'-").find(byte) != std::string_view::npos;
}

bool isRow2Column71(int row, int column)
{
    return row == 2 && column == 71;
}
