#pragma once

// A fresh engine on a manual clock, with the loopback standing for every MIDI
// device and notices held until the test delivers them.

#include "libs/zetseq/ZetSeq32.h"
#include "platform/midiport/MidiLoopback.h"
#include "platform/mmtimer/ManualClock.h"
#include "platform/notify/Notify.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace zetseq_test {

inline tagAEXPLAYLIST entry(std::int32_t tick, std::uint8_t kind, std::uint16_t line, std::uint16_t d1,
                            std::uint16_t d2)
{
    tagAEXPLAYLIST e{};
    e.tick = tick;
    e.kind = kind;
    e.line = line;
    e.data1 = d1;
    e.data2 = d2;
    return e;
}

inline std::uint32_t floatBits(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline float bitsFloat(std::uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Waits for a condition that another thread makes true; false after two seconds.
inline bool eventually(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class SequencerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setManualNoticeDelivery(true);
        ASSERT_EQ(sqx_InitAeStrm(), 0);
        ASSERT_EQ(sqx_InitTimer(1), 0);
    }
    void TearDown() override
    {
        sqx_ReqThruCallback(0);
        sqx_StopThru();
        sqx_InitAeStrm();
        platform::deliverPendingNotices();
        platform::setManualNoticeDelivery(false);
    }

    void insert(tagAEXPLAYLIST e) { ASSERT_EQ(sqx_InsPlayList(&e), 0); }

    // Packed messages sent to one device, resets left out.
    std::vector<std::uint32_t> sentTo(int device) const
    {
        std::vector<std::uint32_t> out;
        for (const auto& m : loopback.sent())
            if (m.device == device && !m.reset)
                out.push_back(m.packed());
        return out;
    }
    // Sent messages with their send time (ms since the clock's start), without clock bytes.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> timedNotes(int device) const
    {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
        for (const auto& m : loopback.sent())
            if (m.device == device && !m.reset && m.bytes.size() > 1 && m.bytes[0] != 0xF0)
                out.emplace_back(m.timeMs - kStartMs, m.packed());
        return out;
    }

    static constexpr std::uint32_t kStartMs = 1000;
    platform::ManualClock clock{kStartMs};
    platform::MidiLoopback loopback;
};

} // namespace zetseq_test
