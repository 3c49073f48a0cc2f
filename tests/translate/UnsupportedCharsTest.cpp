#include "translate/text/TextToBraille.h"

#include <gtest/gtest.h>

TEST(UnsupportedChars, OnlyCharactersWithBrailleArePassed)
{
    struct Case {
        const char* text;
        bool unsupported;
    };
    const Case cases[] = {
        {"", false},
        {"Allegro, ma non troppo.", false},
        {"Op. 3 - No. 1!", false},
        {"line\r\nline", false},
        {"そなた カノン ー", false},         // hiragana, katakana, long mark
        {"ＡＢＣ　１２３、。！？", false}, // full-width letters, digits, space, punctuation
        {"楽譜", true},                    // kanji
        {"ｶﾅ", true},                      // half-width katakana
        {"a(b)", true},
        {"50%", true},
        {"♪", true},                       // a sign
        {"\U0001F3B5", true},             // no Shift-JIS form at all
    };
    for (const Case& c : cases)
        EXPECT_EQ(containsUnsupportedChars(c.text), c.unsupported) << c.text;
}
