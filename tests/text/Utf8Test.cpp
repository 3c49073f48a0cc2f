// The one UTF-8 walk: what a character is, how far a walk moves, and the
// UTF-16 the XML library takes.

#include "text/Utf8.h"

#include <gtest/gtest.h>

#include <string>

TEST(Utf8, ACharacterIsWellFormedUtf8OrOneByte)
{
    struct Case {
        std::string text;
        std::size_t length;
    };
    // The character's code point is U+FFFD wherever the length is 1 but for ASCII.
    const Case cases[] = {
        { "", 0 },
        { "a", 1 },
        { "é", 2 },
        { "あい", 3 },
        { "😀", 4 },
        { "\x80", 1 },
        { "\xC1\xBF", 1 },         // overlong
        { "\xE0\x9F\xBF", 1 },     // overlong
        { "\xED\xA0\x80", 1 },     // surrogate
        { "\xF0\x8F\xBF\xBF", 1 }, // overlong
        { "\xF4\x90\x80\x80", 1 }, // above U+10FFFF
        { "\xF5\x80\x80\x80", 1 },
        { "\xF8\x80\x80", 1 },
        { "\xE3\x81", 1 },  // truncated at the end
        { "\xE3\x81z", 1 }, // truncated before another character
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8::charLength(c.text), c.length) << testing::PrintToString(c.text);
        if (c.text.empty())
            continue;
        std::size_t at = 0;
        const char32_t codePoint = utf8::next(c.text, at);
        EXPECT_EQ(at, c.length) << testing::PrintToString(c.text);
        EXPECT_EQ(codePoint == utf8::kReplacement, c.length == 1 && static_cast<unsigned char>(c.text[0]) >= 0x80)
            << testing::PrintToString(c.text);
    }
}

TEST(Utf8, TheFirstCharactersNeverSplitACharacter)
{
    struct Case {
        std::string text;
        std::size_t count;
        std::string first;
    };
    const Case cases[] = {
        { "あいう", 2, "あい" }, { "ab", 5, "ab" }, { "aé", 1, "a" }, { "", 3, "" },
        // A stray byte counts as one character.
        { "\x80\x80x", 2, "\x80\x80" }, { "a\xE3\x81", 2, "a\xE3" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8::firstChars(c.text, c.count), c.first) << c.text << " " << c.count;
    // A cut by bytes moves back to the start of the character it falls in.
    EXPECT_EQ(utf8::boundaryBefore("aあ", 2), 1U);
    EXPECT_EQ(utf8::boundaryBefore("aあ", 1), 1U);
    EXPECT_EQ(utf8::boundaryBefore("aあ", 4), 4U);
}

TEST(Utf8, MalformedBytesBecomeReplacementsAndUtf16RoundTrips)
{
    EXPECT_TRUE(utf8::isValid("aé😀\xEF\xBF\xBD"));
    EXPECT_FALSE(utf8::isValid("a\xFF"));
    EXPECT_EQ(utf8::wellFormed("a\xFF\xE3\x81" "b"), "a\uFFFD\uFFFD\uFFFDb");
    EXPECT_EQ(utf8::toUtf16("aあ😀"), u"aあ\U0001F600");
    EXPECT_EQ(utf8::fromUtf16(utf8::toUtf16("aあ😀")), "aあ😀");
    EXPECT_EQ(utf8::fromUtf16(u"\xD800x\xDC00"), "\uFFFDx\uFFFD");
}
