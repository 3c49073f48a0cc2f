#include "musicxml/BrailleCellCode.h"

#include <gtest/gtest.h>

TEST(BrailleCellCode, Encoding)
{
    struct Case {
        const char* braille;
        bool skipLeadingBlank;
        bool noMarker;
        const char* code;
    };
    const Case cases[] = {
        { "sAB", true, false, "1030" },
        { "sAB", false, false, "001030" },
        { "ssAsB", true, false, "100030" },     // only blanks before the first cell are left out
        { "Ar", false, false, "1080" },
        { "Ar", false, true, "10" },
        { "ArB", false, false, "1080" },        // a marker ends the code
        { "AqB", false, true, "1030" },         // skipped markers do not
        { "p", false, false, "82" },
        { "@'=", false, false, "014077" },      // dot 4, dot 3, all six dots
        { "a~A", false, false, "10" },          // characters that are not cells vanish
        { "", true, false, "" },
        { "sss", true, false, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(encodeBCode(c.braille, c.skipLeadingBlank, c.noMarker), c.code) << c.braille;
}

TEST(BrailleCellCode, DecodingIsTheInverse)
{
    struct Case {
        const char* code;
        const char* braille;
    };
    const Case cases[] = {
        { "40", "'" }, { "80", "r" }, { "81", "q" }, { "82", "p" }, { "4", "'" },  // a missing digit reads as 0
        { "001030", "sAB" }, { "x0", "s" },                                         // a non-digit reads as 0
        { "83", "" }, { "99", "" },                                                 // beyond the markers: nothing
        { "", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeBCode(c.code), c.braille) << c.code;

    // Every cell and marker survives a round trip.
    std::string all;
    for (char c : std::string("s@\"^,.;_ACEDX%:?1I3J5[4WBFHG<$\\]'/9>-+0#KMONUXZY2S6T8!7)LPRQV&(=")) {
        all = std::string(1, c);
        EXPECT_EQ(decodeBCode(encodeBCode(all, false, false)), all) << c;
    }
}
