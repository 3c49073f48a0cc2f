/*
 * Turns typed text into symbol codes with the fixture dictionary and compares them with expected
 * lists. The input type picks the rules: 1 reads music tokens split at blanks, 2 reads letters and
 * 3 reads kana, with the context adding the language and the kind of part. A refused text sets ok
 * to 0 and leaves its message with the recording prompter. The last test splits a symbol into its
 * braille cells.
 */
#include "model/dictionary/DiWord.h"
#include "model/symbols/Symbol.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/dictionary/TextToSymbolCodes.h"

#include "support/FixtureDictionary.h"
#include "support/RecordingPrompter.h"

#include "platform/strings/StringTable.h"

#include <gtest/gtest.h>

namespace {

using Codes = std::vector<SymbolCode>;

constexpr SymbolCode c(int kind, int row, int column)
{
    return makeSymbolCode(kind, row, column);
}

class TextToSymbolCodesTest : public ::testing::Test {
protected:
    TextToSymbolCodesTest() { platform::StringTable::setLanguage(platform::UiLanguage::English); }

    Codes convert(int type, std::string_view text, TextInputContext context = {})
    {
        // The list starts with a stale code, so a conversion that merely appended would fail the
        // comparisons.
        Codes codes{c(1, 1, 1)};
        ok = textToSymbolCodes(context, type, text, codes);
        return codes;
    }

    FixtureDictionary dictionary;
    std::shared_ptr<RecordingPrompter> prompter = RecordingPrompter::install();
    int ok = -1;
};

constexpr SymbolCode kCapital = c(53, 2, 0);
constexpr SymbolCode kNumberSign = c(55, 0, 0);
constexpr SymbolCode kBlank = c(50, 0, 0);

}  // namespace

// A capital note or rest without a number takes the last value given: after c4, the tokens C, D
// and R get column 2, and after r8, B gets column 3.
TEST_F(TextToSymbolCodesTest, MusicTokensRememberTheNoteValue)
{
    EXPECT_EQ(convert(1, "  c4 C  D R "), (Codes{c(22, 0, 2), c(22, 0, 2), c(22, 1, 2), c(38, 0, 2)}));
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(convert(1, "r8 B"), (Codes{c(38, 0, 3), c(22, 6, 3)}));
    EXPECT_TRUE(prompter->boxes.empty());
}

TEST_F(TextToSymbolCodesTest, AMusicTokenWithoutSymbolFails)
{
    // C has no earlier value to borrow here, and the failure drops the whole text, including the
    // valid c4.
    EXPECT_TRUE(convert(1, "C c4").empty());
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(prompter->lastText(), "[C] No symbol applied.");
    platform::StringTable::setLanguage(platform::UiLanguage::Japanese);
    convert(1, "c4 zz");
    EXPECT_EQ(prompter->lastText(), "zzは当てはまる記号がありません。");
}

TEST_F(TextToSymbolCodesTest, ANoteAfterFlaggedSignsNeedsAnOctaveMark)
{
    convert(1, "p c4");
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(prompter->lastText(), "Input Octave before note[c4].\nOctave needs after expression, abbreviation, dynamics.");
    EXPECT_EQ(convert(1, "p o4 c4 d4"), (Codes{c(4, 0, 0), c(21, 0, 4), c(22, 0, 2), c(22, 1, 2)}));
    EXPECT_EQ(ok, 1);
}

// p stands in row 0 before the octave mark above but in row 1 here, so its code depends on the
// sign that follows.
TEST_F(TextToSymbolCodesTest, DynamicsTakeRowOneBeforeUpperDots)
{
    // the dot sign begins with dot 3
    EXPECT_EQ(convert(1, "p dot"), (Codes{c(4, 1, 0), c(23, 0, 0)}));
}

// One capital takes one sign and a run of two takes two; a small letter after such a run first
// gets the closing code (53, 2, 15), while a number does not. Digits in a row share one number
// sign, and a blank separates them from a following letter.
TEST_F(TextToSymbolCodesTest, LettersGetCapitalAndNumberSigns)
{
    EXPECT_EQ(convert(2, "AB1"), (Codes{kCapital, kCapital, c(53, 1, 0), c(53, 1, 1), kNumberSign, c(56, 0, 1)}));
    EXPECT_EQ(convert(2, "a12b"), (Codes{c(53, 0, 0), kNumberSign, c(56, 0, 1), c(56, 0, 2), kBlank, c(53, 0, 1)}));
    EXPECT_EQ(convert(2, "Ab"), (Codes{kCapital, c(53, 1, 0), c(53, 0, 1)}));
    EXPECT_EQ(convert(2, "ABc D"),
              (Codes{kCapital, kCapital, c(53, 1, 0), c(53, 1, 1), c(53, 2, 15), c(53, 0, 2), kBlank, kCapital,
                     c(53, 1, 3)}));
    EXPECT_EQ(ok, 1);
}

// The lyric flag wins when both are set: the comma becomes (66, 1, 0) instead of the music part's
// (53, 2, 2), and the full stop matches the one written with neither flag.
TEST_F(TextToSymbolCodesTest, LetterPunctuationDependsOnThePart)
{
    TextInputContext lyric;
    lyric.lyricPart = true;
    lyric.musicPartMeasure = true;
    EXPECT_EQ(convert(2, "a,-.", lyric), (Codes{c(53, 0, 0), c(66, 1, 0), c(66, 1, 3), c(53, 2, 1)}));
    TextInputContext music;
    music.musicPartMeasure = true;
    EXPECT_EQ(convert(2, ",-._", music), (Codes{c(53, 2, 2), c(53, 2, 5), c(52, 0, 0), c(66, 1, 2)}));
    EXPECT_EQ(convert(2, "."), (Codes{c(53, 2, 1)}));
}

TEST_F(TextToSymbolCodesTest, LettersInAJapaneseScoreAreWrapped)
{
    TextInputContext japanese;
    japanese.language = 1;
    EXPECT_EQ(convert(2, "a", japanese), (Codes{c(54, 1, 71), c(53, 0, 0), c(53, 2, 16)}));
    convert(2, "a#", japanese);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(prompter->lastText(), "[#] Cannot input this character.");
}

// The longest key that fits is taken: キャー is one code, キャ another, and キ followed by ア falls back
// to the key of one kana.
TEST_F(TextToSymbolCodesTest, KanaTakesTheLongestKey)
{
    TextInputContext japanese;
    japanese.language = 1;
    EXPECT_EQ(convert(3, "キャーア", japanese), (Codes{c(54, 1, 2), c(54, 0, 5)}));
    EXPECT_EQ(convert(3, "キャア", japanese), (Codes{c(54, 1, 1), c(54, 0, 5)}));
    EXPECT_EQ(convert(3, "キア", japanese), (Codes{c(54, 0, 2), c(54, 0, 5)}));
}

TEST_F(TextToSymbolCodesTest, KanaBlanksParenthesesAndNumbers)
{
    TextInputContext japanese;
    japanese.language = 1;
    // The wide blank and the ordinary one give the same code, and a blank at the end is kept,
    // unlike in music text.
    EXPECT_EQ(convert(3, "(ア)　ア ", japanese),
              (Codes{c(66, 0, 0), c(54, 0, 5), c(66, 0, 1), kBlank, c(54, 0, 5), kBlank}));
    EXPECT_EQ(ok, 1);
    // Digits are taken one character at a time, wherever they stand and in
    // either width: a lookup of the whole remaining text would refuse "12ア".
    const Codes numbers{c(54, 0, 5), kNumberSign, c(56, 0, 1), c(56, 0, 2), c(54, 0, 5)};
    for (const char* text : {"ア12ア", "ア１２ア", "ア1２ア"}) {
        EXPECT_EQ(convert(3, text, japanese), numbers) << text;
        EXPECT_EQ(ok, 1);
    }
    EXPECT_EQ(convert(3, "12", japanese), (Codes{kNumberSign, c(56, 0, 1), c(56, 0, 2)}));
    convert(3, "アx", japanese);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(prompter->lastText(), "[x] Cannot input this character.");
}

TEST_F(TextToSymbolCodesTest, KanaInAnEnglishScoreIsWrapped)
{
    // The wrapping is the reverse of letters in a Japanese score: now the kana are enclosed, with
    // a different pair of codes.
    EXPECT_EQ(convert(3, "ア"), (Codes{c(53, 2, 13), c(54, 0, 5), c(54, 1, 70)}));
}

TEST_F(TextToSymbolCodesTest, LongTextsAreNotCutOff)
{
    std::string text;
    for (int i = 0; i < 150; ++i)
        text += "c4 ";
    const Codes codes = convert(1, text);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(codes.size(), 150u);
    // A run of 120 capitals needs two signs in front and no closing code at the end of the text,
    // which makes 122.
    EXPECT_EQ(convert(2, std::string(120, 'A')).size(), 122u);
}

TEST_F(TextToSymbolCodesTest, OtherInputTypesConvertNothing)
{
    // A type without rules still empties the list and counts as success.
    EXPECT_TRUE(convert(7, "abc").empty());
    EXPECT_EQ(ok, 1);
}

TEST_F(TextToSymbolCodesTest, DivideIntoCellsGivesEachCellsDefaultReading)
{
    const DiWord* word = SymbolDictionary::instance().getEntry(eDExpress, 0, 0);
    // The size must be settled before the cells are compared by index below.
    ASSERT_EQ(word->braille.size(), 2u);
    const Symbol symbol(word);
    std::vector<const DiWord*> cells;
    divideIntoCells(symbol, cells);
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0]->braille.front(), word->braille[0]);
    EXPECT_EQ(cells[1]->braille.front(), word->braille[1]);
}
