/*
 * Pins the results of the small number helpers and of the zeroed scratch buffer. Conversions run
 * from tables that give input, output and return code, and where a helper has an inverse the value
 * is sent back through it.
 */
#include "libs/dwmms/CTempMem.h"
#include "libs/dwmms/MmsStatus.h"
#include "libs/dwmms/MmsUtil.h"

#include <gtest/gtest.h>

#include <vector>

TEST(MmsUtil, PutNumberWritesVariableLengthQuantities)
{
    struct Case {
        unsigned long value;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x81, 0x00}},
        {0x3FFF, {0xFF, 0x7F}},
        {0x4000, {0x81, 0x80, 0x00}},
        {0x200000, {0x81, 0x80, 0x80, 0x00}},
        {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
        {0x10000000, {}},
    };
    for (const Case& c : cases) {
        unsigned char buf[8] = {};
        const unsigned short n = PutNumber(buf, c.value);
        EXPECT_EQ(std::vector<unsigned char>(buf, buf + n), c.bytes) << c.value;
        if (n == 0)
            continue;
        unsigned long back = 0;
        EXPECT_EQ(GetNumber(buf, &back), n);
        EXPECT_EQ(back, c.value);
    }
}

TEST(MmsUtil, GetNumberReadsAtMostFourBytes)
{
    // Four bytes give 4 * 7 = 28 bits; the fifth is left unread even though the fourth still
    // announces a successor.
    unsigned char bytes[] = {0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
    unsigned long v = 0;
    EXPECT_EQ(GetNumber(bytes, &v), 4);
    EXPECT_EQ(v, 0x0FFFFFFFul);
}

TEST(MmsUtil, DenominatorCodes)
{
    struct Case {
        int (*convert)(unsigned short, unsigned short*);
        unsigned short in, out;
        int rc;
    } cases[] = {
        {DenomSMF2ZET, 2, 480, 0},       {DenomSMF2ZET, 8, 7, 0},        {DenomSMF2ZET, 9, 480, -106},
        {DenomZET2SMF, 1920, 0, 0},      {DenomZET2SMF, 7, 8, 0},        {DenomZET2SMF, 8, 8, 0},
        {DenomZET2SMF, 3, 3, 0},         {DenomZET2SMF, 100, 2, -106},   {DenomStaff2ZET, 8, 240, 0},
        {DenomStaff2ZET, 3, 480, -106},  {DenomZET2Staff, 7, 256, 0},    {DenomZET2Staff, 100, 4, -106},
    };
    for (const Case& c : cases) {
        unsigned short out = 0;
        EXPECT_EQ(c.convert(c.in, &out), c.rc) << c.in;
        EXPECT_EQ(out, c.out) << c.in;
    }
}

TEST(MmsUtil, SmallHelpers)
{
    EXPECT_EQ(LineMask(0), 1ul);
    EXPECT_EQ(LineMask(33), 2ul);
    EXPECT_EQ(LineMask(31), 0x80000000ul);
    EXPECT_EQ(DFConv(FDConv(120.5f)), 120.5f);
    EXPECT_EQ(FDConv(1.0f), 0x3F800000ul);
    EXPECT_EQ(MakeWord14(0x7F, 0x7F), 0x3FFF);
    unsigned char be[4];
    PutLongBE(be, 0x01020304);
    EXPECT_EQ(be[0], 1);
    EXPECT_EQ(GetLongBE(be), 0x01020304ul);
    PutWordBE(be, 0xABCD);
    EXPECT_EQ(GetWordBE(be), 0xABCD);
    // The offset is shared by the whole process, so the old value is kept and put back for later
    // tests.
    const short old = SetShowOffset(0);
    EXPECT_EQ(old, 1);
    EXPECT_EQ(GetShowOffset(), 0);
    SetShowOffset(old);
}

TEST(MmsUtil, UniqueIdCountsUpModulo65536)
{
    const unsigned short first = UniqueId();
    unsigned short last = first;
    int zeros = first == 0;
    // With the first call this makes 65536 ids, one full circle: starting at 5 it ends at 4 and
    // passes 0 once.
    for (int i = 1; i < 65536; ++i) {
        const unsigned short id = UniqueId();
        EXPECT_EQ(id, static_cast<unsigned short>(last + 1));
        zeros += id == 0;
        last = id;
    }
    EXPECT_EQ(last, static_cast<unsigned short>(first - 1));
    EXPECT_EQ(zeros, 1);
}

TEST(MmsUtil, TempMemIsZeroedAndResizable)
{
    CTempMem mem(16);
    ASSERT_NE(mem.Pointer(), nullptr);
    EXPECT_EQ(mem.Length(), 16);
    EXPECT_EQ(mem.Pointer()[15], 0);
    mem.Alloc(0);
    EXPECT_EQ(mem.Pointer(), nullptr);
    EXPECT_EQ(mem.Length(), 0);
}
