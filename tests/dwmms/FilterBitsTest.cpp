/*
 * Checks the three bit-mask classes that sort records by event kind, by track and by channel. Each
 * test turns table rows into masks with a Get...Bit call, then compares the masks with named
 * constants or tests them for overlap with an Is...Hit call. Records are built in memory by one
 * helper, so no stream is needed, and the tests share no changing state.
 */
#include "libs/dwmms/CChannelBit.h"
#include "libs/dwmms/CEventBit.h"
#include "libs/dwmms/CTrackBit.h"

#include <gtest/gtest.h>

namespace {
// Fields not passed in stay 0 from the zero initialisation. The controller number goes into byte
// 4, where it matters for kind 11.
tagAEFORM record(std::uint8_t kind, std::uint8_t line = 0, std::uint8_t controller = 0)
{
    tagAEFORM r{};
    r.setKind(kind);
    r.setLine(line);
    r.setU8(4, controller);
    return r;
}
} // namespace

TEST(FilterBits, EventBitOfEachKind)
{
    struct Case {
        std::uint8_t kind, controller;
        // A reference, since the loop compares its address with the pointer that GetEventBit
        // returns; a copied mask would never match.
        const CEventBit& bit;
    } cases[] = {
        {1, 0, EventBit_Note},       {10, 0, EventBit_Pressure},   {13, 0, EventBit_Pressure},
        {11, 0, EventBit_BankSelect}, {11, 1, EventBit_Moduration}, {11, 65, EventBit_Portamento},
        {11, 84, EventBit_Portamento}, {11, 92, EventBit_Tremolo},  {11, 97, EventBit_IncDec},
        {11, 101, EventBit_RPN},     {11, 3, EventBit_OtherCC},    {12, 0, EventBit_Program},
        {14, 0, EventBit_Pitch},     {15, 0, EventBit_SysEx},      {16, 0, EventBit_Tempo},
        {17, 0, EventBit_SMPTE},     {18, 0, EventBit_TimeSig},    {19, 0, EventBit_KeySig},
        {20, 0, EventBit_OtherMeta}, {80, 0, EventBit_OtherMeta},  {88, 0, EventBit_OtherMeta},
        {21, 0, EventBit_PortSel},   {27, 0, EventBit_ModeMessage}, {64, 0, EventBit_Score},
        {67, 0, EventBit_Score},     {71, 0, EventBit_Score},      {79, 0, EventBit_Score},
        {68, 0, EventBit_Rest},      {81, 0, EventBit_TextMeta},   {87, 0, EventBit_TextMeta},
        {69, 0, EventBit_OtherEv},   {127, 0, EventBit_OtherEv},
    };
    for (const Case& c : cases) {
        tagAEFORM r = record(c.kind, 0, c.controller);
        CEventBit bit;
        EXPECT_EQ(bit.GetEventBit(&r), &c.bit) << int(c.kind) << "/" << int(c.controller);
        EXPECT_TRUE(bit == c.bit);
        const bool controller = c.kind == 11;
        EXPECT_EQ(bit.IsEventHit(&EventBit_Control) != 0, controller) << int(c.kind);
    }
}

TEST(FilterBits, MetaResetAndSetOperators)
{
    CEventBit all(EventBit_All);
    all.ResetEvent(&EventBit_Meta);
    // Clearing the meta group takes bits 8 to 15 out of the second word and leaves the others set.
    EXPECT_TRUE(all == CEventBit(0xFFFF, 0xFFFF00FF));
    all.SetEvent(&EventBit_Tempo);
    EXPECT_TRUE(all.IsEventHit(&EventBit_Tempo));
    EXPECT_FALSE(all.IsEventHit(&EventBit_KeySig));
    EXPECT_TRUE(CEventBit() == EventBit_No);
    EXPECT_TRUE((~EventBit_No) == EventBit_All);
    EXPECT_TRUE((EventBit_Note ^ EventBit_Note) == EventBit_No);
}

TEST(FilterBits, TrackBits)
{
    struct Case {
        unsigned short track, high;
        // Tracks 0 to 31 use the low word. Track 39 gives bit 39 - 32 = 7 of the high word, 0x80,
        // and from 40 on the tracks share 0xFF00.
        unsigned long low;
    } cases[] = {{0, 0, 1}, {31, 0, 0x80000000}, {32, 1, 0}, {39, 0x80, 0}, {40, 0xFF00, 0}, {200, 0xFF00, 0}};
    for (const Case& c : cases) {
        CTrackBit bit = CTrackBit().GetTrackBit(c.track);
        EXPECT_EQ(bit.High(), c.high) << c.track;
        EXPECT_EQ(bit.Low(), c.low) << c.track;
    }
    CTrackBit t45 = CTrackBit().GetTrackBit(45);
    CTrackBit t60 = CTrackBit().GetTrackBit(60);
    // 45 and 60 both lie above 39, so their masks are equal and a filter can't tell them apart.
    EXPECT_TRUE(t45.IsTrackHit(&t60));
    EXPECT_TRUE(CTrackBit().GetTrackBit(5).IsTrackHit(&TrackBit_AllA));
    EXPECT_FALSE(CTrackBit().GetTrackBit(0).IsTrackHit(&TrackBit_AllA));
    EXPECT_TRUE(CTrackBit().GetTrackBit(32).IsTrackHit(&TrackBit_AllB));
    EXPECT_TRUE(CTrackBit().GetTrackBit(33).IsTrackHit(&TrackBit_AllC));
}

TEST(FilterBits, ChannelBits)
{
    struct Case {
        std::uint8_t kind, line;
        bool portA, portB, cont;
    } cases[] = {
        {1, 17, false, true, false},  // note, port B channel 2
        {16, 0, true, false, true},   // tempo on port A: control word
        {27, 3, true, false, true},   // mode message: control bit of port A, not line 3
        {11, 3, true, false, false},
        {19, 20, false, true, true},
    };
    for (const Case& c : cases) {
        tagAEFORM r = record(c.kind, c.line);
        CChannelBit bit = CChannelBit().GetChannelBit(&r);
        EXPECT_EQ(bit.IsChannelHit(&ChannelBit_AllA) != 0, c.portA) << int(c.kind);
        EXPECT_EQ(bit.IsChannelHit(&ChannelBit_AllB) != 0, c.portB) << int(c.kind);
        EXPECT_EQ(bit.IsChannelHit(&ChannelBit_Cont) != 0, c.cont) << int(c.kind);
    }
    tagAEFORM mode = record(27, 3);
    CChannelBit modeBit = CChannelBit().GetChannelBit(&mode);
    EXPECT_EQ(modeBit.CheckChannel(3), 0);
    EXPECT_EQ(modeBit.CheckControl(0), 1);
    EXPECT_TRUE((~ChannelBit_No) == ChannelBit_All);
    CChannelBit set;
    // Channel numbers wrap at 32, so 35 sets bit 3. Control 5 is out of range and leaves the
    // control bits at 0, which is why clearing channel 3 empties the mask.
    set.SetChannel(35);
    EXPECT_EQ(set.CheckChannel(3), 1);
    set.SetControl(5);
    EXPECT_EQ(set.Control(), 0);
    set.ResetChannel(3);
    EXPECT_TRUE(set == ChannelBit_No);
}
