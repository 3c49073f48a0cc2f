/*
 * Checks the conversions between the written forms of a braille cell: dot digits, cell characters,
 * cell indices, single dots and the text that names the dots. Input without a cell is refused with
 * a fixed value, or with false and an untouched result.
 */
#include "model/dictionary/BrailleCell.h"

#include <gtest/gtest.h>

TEST(BrailleCell, DotDigitsConvertPairByPair)
{
    const struct {
        // The first digit of a pair holds dots 1 to 3 as 1, 2 and 4, the second dots 4 to 6. "43"
        // is dot 3 with dots 4 and 5, '>'. A missing last digit counts as 0, so "131" reads as
        // "13" and "10".
        const char* digits;
        const char* braille;
    } cases[] = {
        {"10", "A"}, {"30", "B"}, {"11", "C"}, {"00", "s"}, {"80", "r"}, {"81", "q"}, {"82", "p"},
        {"77", "="}, {"4340", ">'"}, {"1", "A"}, {"131", "DA"}, {"", ""},
    };
    for (const auto& c : cases) {
        std::string braille;
        EXPECT_TRUE(dotDigitsToBraille(c.digits, braille)) << c.digits;
        EXPECT_EQ(braille, c.braille) << c.digits;
    }
}

TEST(BrailleCell, DotDigitsOutsideTheTableAreRefused)
{
    for (const char* digits : {"83", "90", "18", "1a", "x0"}) {
        std::string braille = "keep";
        EXPECT_FALSE(dotDigitsToBraille(digits, braille)) << digits;
        EXPECT_EQ(braille, "keep") << digits;
    }
}

TEST(BrailleCell, CharactersAndIndicesRoundTrip)
{
    for (int index = 0; index < kBrailleCellCount; ++index)
        EXPECT_EQ(brailleCharToCell(cellIndexToChar(index)), index);
    EXPECT_EQ(brailleCharToCell(' '), -1);
    EXPECT_EQ(brailleCharToCell('s'), 0);
    EXPECT_EQ(brailleCharToCell('a'), -1);
    EXPECT_EQ(cellIndexToChar(67), '\0');
    EXPECT_EQ(cellIndexToChar(-1), '\0');
}

TEST(BrailleCell, SixDotRecordsGiveTheCellIndex)
{
    // Dot 1 adds 8 and dot 4 adds 1, so the index does not follow the order of the dots; all six
    // add up to 63.
    EXPECT_EQ(dotsToCellIndex({1, 0, 0, 0, 0, 0}), 8);        // dot 1: 'A'
    EXPECT_EQ(dotsToCellIndex({0, 0, 0, 1, 0, 0}), 1);        // dot 4: '@'
    EXPECT_EQ(dotsToCellIndex({0, 0, 1, 1, 1, 0}), 35);       // dots 3-4-5: '>'
    EXPECT_EQ(dotsToCellIndex({1, 1, 1, 1, 1, 1}), 63);
    EXPECT_EQ(dotsToCellIndex({0, 0, 0, 0, 0, 0}), kBlankCell);
    EXPECT_EQ(cellIndexToChar(dotsToCellIndex({1, 0, 0, 1, 1, 0})), 'D');
}

TEST(BrailleCell, DotsTextNamesEachCell)
{
    EXPECT_EQ(brailleDotsText("AB"), "1 12");
    EXPECT_EQ(brailleDotsText("sA"), "マスあけ 1");
    EXPECT_EQ(brailleDotsText("="), "123456");
    EXPECT_EQ(brailleDotsText(""), "");
}
