/*
 * Checks the conversion between UTF-8 and CP932 from three sides: known texts, whole ranges of
 * codes, and broken input. The strict conversions throw an EncodingError with a byte offset, while
 * the lenient ones put a question mark in place of what fails. The length function has to agree
 * with the lenient result, and the last test holds these functions against each other for all
 * strings of one or two bytes. Another test converts on two threads at once.
 */
#include "platform/encoding/Cp932.h"
#include "text/Utf8.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include <string>

using namespace platform;

namespace {

// Takes unsigned values so that codes above 0x7F can be written in braces, where a narrowing to
// char would not compile.
std::string bytes(std::initializer_list<unsigned> values)
{
    std::string text;
    for (unsigned value : values)
        text.push_back(static_cast<char>(value));
    return text;
}

// Codes that CP932 holds twice; the conversion back from Unicode chooses the
// other code, as every CP932 converter does: NEC row 13 symbols also in JIS
// X 0208, the NEC-selected IBM extensions (rows 0xED, 0xEE), and the IBM
// extensions' roman numerals and symbols also in NEC row 13 or JIS X 0208.
bool isDuplicateCode(unsigned code)
{
    // The code is the lead byte in the high half and the trail byte in the low half, so 0xED40 to
    // 0xEEFC spans both rows.
    return (code >= 0x8790 && code <= 0x879C) || (code >= 0xED40 && code <= 0xEEFC)
        || (code >= 0xFA4A && code <= 0xFA5B);
}

} // namespace

TEST(Cp932, ConvertsJapaneseTextBothWays)
{
    struct Case {
        const char* what;
        std::string utf8;
        std::string cp932;
    };
    const Case cases[] = {
        { "ASCII", "Dotwen 1.0 (C:\\)", "Dotwen 1.0 (C:\\)" },
        { "hiragana", "あいうえお", bytes({ 0x82, 0xA0, 0x82, 0xA2, 0x82, 0xA4, 0x82, 0xA6, 0x82, 0xA8 }) },
        { "katakana", "アイウヴ", bytes({ 0x83, 0x41, 0x83, 0x43, 0x83, 0x45, 0x83, 0x94 }) },
        { "kanji", "漢字音符", bytes({ 0x8A, 0xBF, 0x8E, 0x9A, 0x89, 0xB9, 0x95, 0x84 }) },
        { "half-width katakana", "ﾌｫﾝﾄ", bytes({ 0xCC, 0xAB, 0xDD, 0xC4 }) },
        { "circled digits (NEC)", "①⑩⑳", bytes({ 0x87, 0x40, 0x87, 0x49, 0x87, 0x53 }) },
        { "mixed widths", "ＭＳ ゴシック", bytes({ 0x82, 0x6C, 0x82, 0x72, 0x20, 0x83, 0x53, 0x83, 0x56, 0x83, 0x62, 0x83, 0x4E }) },
        { "full-width tilde", "～", bytes({ 0x81, 0x60 }) },
        { "empty", "", "" },
    };
    // The length is that of the CP932 form, not of the UTF-8 argument: the five hiragana take 15
    // bytes in UTF-8 and count as 10.
    for (const Case& c : cases) {
        EXPECT_EQ(utf8ToCp932(c.utf8), c.cp932) << c.what;
        EXPECT_EQ(cp932ToUtf8(c.cp932), c.utf8) << c.what;
        EXPECT_EQ(cp932Length(c.utf8), c.cp932.size()) << c.what;
    }
}

TEST(Cp932, EveryTwoByteCodeComesBackAsItselfOrItsTwin)
{
    int converted = 0;
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (!isCp932LeadByte(static_cast<unsigned char>(lead)))
            continue;
        // The range includes 0x7F, which is no trail byte; the conversion throws for it and the
        // code is skipped like an unassigned one.
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            const std::string code = bytes({ lead, trail });
            std::string text;
            try {
                text = cp932ToUtf8(code);
            } catch (const EncodingError&) {
                continue;
            }
            // Counts the codes that converted, since a converter that threw for all of them would
            // otherwise pass without one comparison.
            ++converted;
            // A code with a twin may come back as other bytes, so those bytes are decoded again
            // and the characters compared. Any other code must return byte for byte.
            const std::string back = utf8ToCp932(text);
            if (isDuplicateCode(lead << 8 | trail))
                EXPECT_EQ(cp932ToUtf8(back), text) << std::hex << (lead << 8 | trail);
            else
                EXPECT_EQ(back, code) << std::hex << (lead << 8 | trail);
        }
    }
    // JIS X 0208, NEC and IBM extensions and the user-defined area: no code lost.
    EXPECT_GT(converted, 9000);
}

TEST(Cp932, ByteClassesFollowTheCodePage)
{
    for (unsigned value = 0; value <= 0xFF; ++value) {
        const auto byte = static_cast<unsigned char>(value);
        // Lead bytes leave a gap from 0xA0 to 0xDF, which holds the one-byte kana; trail bytes
        // leave out 0x7F. A trail byte can also be a lead byte, a kana or an ASCII letter, so a
        // byte's role depends on the one before it.
        const bool lead = (value >= 0x81 && value <= 0x9F) || (value >= 0xE0 && value <= 0xFC);
        const bool trail = (value >= 0x40 && value <= 0x7E) || (value >= 0x80 && value <= 0xFC);
        const bool kana = value >= 0xA1 && value <= 0xDF;
        EXPECT_EQ(isCp932LeadByte(byte), lead) << value;
        EXPECT_EQ(isCp932TrailByte(byte), trail) << value;
        EXPECT_EQ(isCp932HalfWidthKana(byte), kana) << value;
        if (kana) {
            EXPECT_EQ(utf8ToCp932(cp932ToUtf8(std::string(1, static_cast<char>(byte)))).size(), 1u) << value;
        }
    }
}

TEST(Cp932, CodesAndRangesOfTheFirstCharacter)
{
    // The first character alone decides: the bytes 0x82 0xA0 give 0x82A0, and a one-byte character
    // gives its byte. Empty text gives 0, but a first character that is malformed or outside CP932
    // throws.
    EXPECT_EQ(cp932CodeOf("あいう"), 0x82A0u);
    EXPECT_EQ(cp932CodeOf("①"), 0x8740u);
    EXPECT_EQ(cp932CodeOf("ｱ"), 0xB1u);
    EXPECT_EQ(cp932CodeOf("A"), 0x41u);
    EXPECT_EQ(cp932CodeOf(""), 0u);
    EXPECT_THROW(cp932CodeOf("😀"), EncodingError);
    EXPECT_THROW(cp932CodeOf("\xFF"), EncodingError);

    struct Case {
        const char* text;
        unsigned low;
        unsigned high;
        bool inRange;
    };
    // Both ends belong to the range, as "ん" is 0x82F1 itself. Text for which the code lookup
    // throws, or that is empty, is simply not in range.
    const Case cases[] = {
        { "あ", 0x829F, 0x82F1, true },
        { "ん", 0x829F, 0x82F1, true },
        { "ア", 0x829F, 0x82F1, false },
        { "ア", 0x8340, 0x8396, true },
        { "①", 0x8740, 0x8753, true },
        { "ｱ", 0x00, 0xFFFF, false }, // one byte: never a two-byte code
        { "a", 0x00, 0xFFFF, false },
        { "😀", 0x00, 0xFFFF, false },
        { "\xE3\x81", 0x00, 0xFFFF, false },
        { "", 0x00, 0xFFFF, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(isCp932CodeInRange(c.text, c.low, c.high), c.inRange) << c.text << " " << std::hex << c.low;
}

TEST(Cp932, LengthCountsCp932Bytes)
{
    EXPECT_EQ(cp932Length("abc"), 3u);
    EXPECT_EQ(cp932Length("あア漢"), 6u);
    // Two half-width kana of one byte each and a circled digit of two make 4.
    EXPECT_EQ(cp932Length("ｱﾝ①"), 4u);
    // What CP932 cannot hold counts as its replacement '?'.
    EXPECT_EQ(cp932Length("a😀b"), 3u);
    EXPECT_EQ(cp932Length("a\xFF"), 2u);
}

TEST(Cp932, InvalidInputReportsWhereItFailed)
{
    // The offset counts input bytes up to the start of the character that failed, not to the byte
    // that gave it away: in 0x82 0xA0 0x82 0x7F the bad trail is at 3, but the offset is 2.
    struct Case {
        const char* what;
        std::string cp932;
        std::size_t offset;
    };
    const Case fromCp932[] = {
        { "lone lead byte at the end", "ab\x81", 2 },
        { "invalid trail", "ab\x81\x20xy", 2 },
        { "invalid trail after a valid character", bytes({ 0x82, 0xA0, 0x82, 0x7F }), 2 },
        { "unassigned single byte 0x80", "\x80", 0 },
        { "unassigned single byte 0xA0", "x\xA0", 1 },
        { "byte above the lead range", "abc\xFD", 3 },
    };
    for (const Case& c : fromCp932) {
        try {
            cp932ToUtf8(c.cp932);
            // Reached when the conversion returns; without it a missing exception would pass
            // unnoticed.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const EncodingError& error) {
            EXPECT_EQ(error.offset(), c.offset) << c.what;
        }
    }

    // The table reuses the struct above, so its cp932 field holds UTF-8 input here.
    const Case fromUtf8[] = {
        { "truncated character", "ab\xE3\x81", 2 },
        { "character outside CP932", "ab😀", 2 },
        { "stray continuation byte", "\x80", 0 },
        { "surrogate", "a\xED\xA0\x80", 1 },
        { "overlong form", "ab\xC0\xAF", 2 },
    };
    for (const Case& c : fromUtf8) {
        try {
            utf8ToCp932(c.cp932);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const EncodingError& error) {
            EXPECT_EQ(error.offset(), c.offset) << c.what;
        }
        // A failed conversion leaves nothing behind for the next one.
        EXPECT_EQ(utf8ToCp932("あ"), bytes({ 0x82, 0xA0 })) << c.what;
        EXPECT_EQ(cp932ToUtf8(bytes({ 0x82, 0xA0 })), "あ") << c.what;
    }
}

TEST(Cp932, ThreadsConvertAtOnce)
{
    // Each thread adds to a counter of its own, and the counters are read after both joins, so the
    // test itself has no data race. A round with a wrong result in either direction adds 1.
    const auto convertMany = [](int& wrong) {
        for (int i = 0; i < 500; ++i)
            wrong += cp932ToUtf8(bytes({ 0x82, 0xA0, 'a' })) != "あa" || utf8ToCp932Lenient("a😀あ") != "a?" + bytes({ 0x82, 0xA0 });
    };
    int wrongFirst = 0;
    int wrongSecond = 0;
    std::thread first(convertMany, std::ref(wrongFirst));
    std::thread second(convertMany, std::ref(wrongSecond));
    first.join();
    second.join();
    EXPECT_EQ(wrongFirst + wrongSecond, 0);
}

TEST(Cp932, LenientFormsReplaceWhatFailsWithAQuestionMark)
{
    EXPECT_EQ(cp932ToUtf8Lenient("a\x81"), "a?");
    // The lead byte alone is replaced; the space that cannot be its trail stays in the text.
    EXPECT_EQ(cp932ToUtf8Lenient("a\x81\x20z"), "a? z");
    EXPECT_EQ(cp932ToUtf8Lenient("\x80\xA0" + bytes({ 0x82, 0xA0 })), "??あ");
    EXPECT_EQ(utf8ToCp932Lenient("a😀b"), "a?b");
    // Malformed UTF-8 gives one question mark for each byte, here three, while the well-formed
    // emoji above gives one for its four bytes.
    EXPECT_EQ(utf8ToCp932Lenient("a\xF8\x80\x80z"), "a???z");
    EXPECT_EQ(utf8ToCp932Lenient("\xE0\x80\x80"), "???");
    EXPECT_EQ(utf8ToCp932Lenient("あ\xFF"), bytes({ 0x82, 0xA0, '?' }));
}

TEST(Cp932, NoByteStringOfOneOrTwoBytesUpsetsAnyFunction)
{
    for (unsigned first = 0; first <= 0xFF; ++first) {
        // With the extra round for the single byte this makes 256 * 257 = 65792 strings.
        for (unsigned second = 0; second <= 0x100; ++second) {
            // second == 0x100 stands for the one-byte string.
            const std::string text = second == 0x100 ? bytes({ first }) : bytes({ first, second });
            const std::string lenient = cp932ToUtf8Lenient(text);
            // Where the strict form succeeds it must equal the lenient one; where it throws, the
            // offset must point at a byte of the text, not past its end.
            try {
                EXPECT_EQ(cp932ToUtf8(text), lenient);
            } catch (const EncodingError& error) {
                EXPECT_LT(error.offset(), text.size());
            }
            const std::string encoded = utf8ToCp932Lenient(text);
            ASSERT_EQ(cp932Length(text), encoded.size());
            try {
                EXPECT_EQ(utf8ToCp932(text), encoded);
            } catch (const EncodingError& error) {
                EXPECT_LT(error.offset(), text.size());
            }
            // A length of at least 1 that stays within the text lets a loop step through it
            // character by character and come to an end.
            const std::size_t length = utf8::charLength(text);
            ASSERT_TRUE(length >= 1 && length <= text.size());
            // The result does not matter here; an exception from the call would fail the test.
            isCp932CodeInRange(text, 0, 0xFFFF);
        }
    }
}
