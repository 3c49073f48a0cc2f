/*
 * Checks the sequencer's 64-bit fixed-point numbers, a signed 32-bit integer part and an unsigned
 * 32-bit fraction held in four 16-bit words. The helpers build such values and take them apart,
 * and the tests compare exact bits after conversion, addition, negation and multiplication. The
 * fraction counts upwards even below zero, so a negative number is its floor plus a positive
 * fraction.
 */
#include "libs/zetseq/ZetSeq32.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The cast to signed comes last, so the words 0xFFFF 0xFFFF read as -1.
std::int32_t intPart(const tagQWORD& q) { return static_cast<std::int32_t>((std::uint32_t(q.w[0]) << 16) | q.w[1]); }
std::uint32_t fraction(const tagQWORD& q) { return (std::uint32_t(q.w[2]) << 16) | q.w[3]; }

tagQWORD make(std::int32_t integer, std::uint32_t frac)
{
    tagQWORD q;
    qwxEnt(&q, integer, frac);
    return q;
}

TEST(FixedPoint, ConvertsFromDoubleWithFloorAndTruncatedFraction)
{
    struct Case {
        double value;
        std::int32_t integer;
        std::uint32_t fraction;
    };
    // 0.008 x 2^32 is 34359738.368, cut to 34359738. -2.25 becomes -3 + 0.75, and 0.75 x 2^32 is
    // 0xC0000000.
    const Case cases[] = {
        {0.008, 0, 34359738u},  {-0.5, -1, 0x80000000u}, {120.0, 120, 0u},
        {1.25, 1, 0x40000000u}, {-2.25, -3, 0xC0000000u},
    };
    for (const Case& c : cases) {
        tagQWORD q;
        qwxD2Q(c.value, &q);
        EXPECT_EQ(intPart(q), c.integer) << c.value;
        EXPECT_EQ(fraction(q), c.fraction) << c.value;
    }
}

// Tempo bits come from outside: any double converts without undefined
// behaviour, keeping the low 32 bits of the floor.
TEST(FixedPoint, ConvertsAnyDoubleToDefinedWords)
{
    struct Case {
        double value;
        std::int32_t integer;
        std::uint32_t fraction;
    };
    // NaN and the infinities give zero. 1099511627781 is 2^40 + 5, so 5 is left in the low 32
    // bits. For -1e-17 the fraction 1 - 1e-17 rounds to 1.0 as a double and must stay at the
    // largest fraction instead of spilling over.
    const Case cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), 0, 0u},
        {std::numeric_limits<double>::infinity(), 0, 0u},
        {-std::numeric_limits<double>::infinity(), 0, 0u},
        {1e20, 1661992960, 0u},
        {-1e20, static_cast<std::int32_t>(2632974336u), 0u},
        {1099511627781.0, 5, 0u},
        {-1e-17, -1, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        tagQWORD q;
        qwxD2Q(c.value, &q);
        EXPECT_EQ(intPart(q), c.integer) << c.value;
        EXPECT_EQ(fraction(q), c.fraction) << c.value;
    }
}

TEST(FixedPoint, WordsAreMostSignificantFirst)
{
    const tagQWORD q = make(0x12345678, 0x9ABCDEF0u);
    EXPECT_EQ(q.w[0], 0x1234);
    EXPECT_EQ(q.w[1], 0x5678);
    EXPECT_EQ(q.w[2], 0x9ABC);
    EXPECT_EQ(q.w[3], 0xDEF0);
    EXPECT_EQ(qwxExt(make(5, 0)), 5);
}

TEST(FixedPoint, ConvertsBackToDouble)
{
    tagQWORD q;
    qwxD2Q(0.008, &q);
    EXPECT_DOUBLE_EQ(qwxQ2D(q), 0.00799999991431832);
    EXPECT_DOUBLE_EQ(qwxQ2D(make(-1, 0x80000000u)), -0.5);
}

TEST(FixedPoint, TempoTimesFactorTruncatesTheRate)
{
    tagQWORD tempo, factor, rate, thousand;
    qwxD2Q(120.0, &tempo);
    qwxD2Q(0.008, &factor);
    qwxQMul(&rate, tempo, factor);
    EXPECT_EQ(intPart(rate), 0);
    // 120 x 34359738 = 4123168560, slightly less than 0.96. A thousand times that stays just under
    // 960, hence the integer part 959 below.
    EXPECT_EQ(fraction(rate), 4123168560u);
    qwxDMul(&thousand, rate, 1000);
    EXPECT_EQ(intPart(thousand), 959);
    EXPECT_GT(fraction(thousand), 0xFF000000u);
}

TEST(FixedPoint, AddsAndNegatesWithCarry)
{
    tagQWORD sum = make(0, 0x80000000u);
    const tagQWORD threeQuarters = make(0, 0xC0000000u);
    EXPECT_EQ(qwxAdd(&threeQuarters, &sum), 0);
    EXPECT_EQ(intPart(sum), 1);
    EXPECT_EQ(fraction(sum), 0x40000000u);

    const tagQWORD unit = make(0, 1);
    // Overflow past the largest value wraps to the most negative one and still returns 0.
    tagQWORD largest = make(0x7FFFFFFF, 0xFFFFFFFFu);
    EXPECT_EQ(qwxAdd(&unit, &largest), 0);
    EXPECT_EQ(intPart(largest), std::int32_t(0x80000000u));
    EXPECT_EQ(fraction(largest), 0u);

    // This is minus one unit, so adding the unit gives zero, and the call returns 1, as negating
    // zero does below.
    tagQWORD minusUnit = make(-1, 0xFFFFFFFFu);
    EXPECT_EQ(qwxAdd(&unit, &minusUnit), 1);
    EXPECT_EQ(intPart(minusUnit), 0);
    EXPECT_EQ(fraction(minusUnit), 0u);

    tagQWORD five = make(5, 0);
    EXPECT_EQ(qwxNeg(&five), 0);
    EXPECT_EQ(std::uint32_t(intPart(five)), 0xFFFFFFFBu);
    EXPECT_EQ(fraction(five), 0u);
    tagQWORD zero = make(0, 0);
    EXPECT_EQ(qwxNeg(&zero), 1);
}

TEST(FixedPoint, MultipliesNegativeValuesByAnInteger)
{
    tagQWORD out;
    qwxDMul(&out, make(-1, 0x80000000u), 3); // -0.5 x 3
    // -1.5 is held as -2 + 0.5.
    EXPECT_EQ(intPart(out), -2);
    EXPECT_EQ(fraction(out), 0x80000000u);
}

} // namespace
