#include "dialogs/tables/SignatureLists.h"

#include <gtest/gtest.h>

TEST(SignatureLists, KeyCodesRoundTripThroughTheirPositions)
{
    for (int code = -1; code <= 13; ++code)
        EXPECT_EQ(keySignatureFromIndex(indexFromKeySignature(code)), code) << code;
    EXPECT_EQ(keySignatureFromIndex(0), 6);   // seven sharps
    EXPECT_EQ(keySignatureFromIndex(7), -1);  // no key signature
    EXPECT_EQ(keySignatureFromIndex(14), 13); // seven flats
}

TEST(SignatureLists, TimeCodesRoundTripThroughTheirPositions)
{
    for (int code = 0; code <= 34; ++code)
        EXPECT_EQ(timeSignatureFromIndex(indexFromTimeSignature(code)), code) << code;
    EXPECT_EQ(timeSignatureFromIndex(0), 8); // 4/4 in figures
    EXPECT_EQ(timeSignatureFromIndex(1), 0); // the C sign
    EXPECT_EQ(timeSignatureFromIndex(3), 1); // the barred C
    EXPECT_EQ(timeSignatureFromIndex(20), 20);
}

TEST(SignatureLists, ValuesOutsideTheListsGiveNoneInsteadOfReadingPastThem)
{
    // A cancelled settings page leaves -1 positions; a key of naturals has no code.
    EXPECT_EQ(keySignatureFromIndex(-1), -1);
    EXPECT_EQ(keySignatureFromIndex(15), -1);
    EXPECT_EQ(indexFromKeySignature(14), kNoKeySignatureIndex);
    EXPECT_EQ(indexFromKeySignature(-2), kNoKeySignatureIndex);
    EXPECT_EQ(timeSignatureFromIndex(-1), 8);
    EXPECT_EQ(timeSignatureFromIndex(35), 8);
    EXPECT_EQ(indexFromTimeSignature(35), kDefaultTimeIndex);
    EXPECT_EQ(indexFromTimeSignature(-1), kDefaultTimeIndex);
}
