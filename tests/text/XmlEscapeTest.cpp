// The one XML escaper: each character as its place in a document needs it,
// and what XML cannot carry left out and said.

#include "text/XmlEscape.h"

#include <gtest/gtest.h>

#include <string>

using xml_text::EscapeFor;

TEST(XmlEscape, EachCharacterAsItsPlaceNeedsIt)
{
    struct Case {
        std::string text;
        std::string inText;
        std::string inAttribute;
    };
    const Case cases[] = {
        { "a&b<c>d", "a&amp;b&lt;c&gt;d", "a&amp;b&lt;c>d" },
        { "\"'", "\"'", "&quot;'" },
        { "\t\n\r", "\t\n&#xD;", "&#x9;&#xA;&#xD;" },
        { "楽譜 \xEF\xBF\xBD", "楽譜 \xEF\xBF\xBD", "楽譜 \xEF\xBF\xBD" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(xml_text::escaped(c.text, EscapeFor::Text), c.inText) << c.text;
        EXPECT_EQ(xml_text::escaped(c.text, EscapeFor::Attribute), c.inAttribute) << c.text;
        EXPECT_TRUE(xml_text::canCarry(c.text)) << c.text;
    }
}

TEST(XmlEscape, WhatXmlCannotCarryIsLeftOutAndSaid)
{
    // A control character, U+FFFE and U+FFFF.
    const std::string text = "a\x01" "b\xEF\xBF\xBE" "c\xEF\xBF\xBF" "d";
    std::string out = "<";
    EXPECT_FALSE(xml_text::appendEscaped(out, text, EscapeFor::Text));
    EXPECT_EQ(out, "<abcd");
    EXPECT_FALSE(xml_text::canCarry(text));
}
