#pragma once

// A page store, a fresh sequencer with the loopback for every MIDI device,
// and one window registered for the song store's notices, which are held
// until the test delivers them; SongEngineTest also runs the sequencer on a
// manual clock.

#include "StoreFixture.h"

#include "libs/dwmms/CMessage.h"
#include "libs/zetseq/ZetSeq32.h"
#include "platform/midiport/MidiLoopback.h"
#include "platform/mmtimer/ManualClock.h"
#include "platform/notify/Notify.h"

#include <vector>

class SongServicesTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        platform::setManualNoticeDelivery(true);
        ASSERT_EQ(sqx_InitAeStrm(), 0);
        ASSERT_EQ(sqx_InitTimer(1), 0);
        CMessage().InitMessage();
        window = platform::registerNoticeWindow([this](const platform::Notice& n) { heard.push_back(n); });
        ASSERT_EQ(CMessage().RequestCallBack(window), 0);
    }
    void TearDown() override
    {
        sqx_TermPlayThread();
        sqx_TermRecThread();
        sqx_StopPlayIntvSrvc();
        sqx_StopRecIntvSrvc();
        sqx_StopPlay();
        sqx_StopRec();
        sqx_InitAeStrm();
        CMessage().InitMessage();
        platform::cancelNoticeWindow(window);
        platform::deliverPendingNotices();
        platform::setManualNoticeDelivery(false);
        StoreTest::TearDown();
    }

    // The notices delivered so far with this message.
    std::vector<platform::Notice> notices(std::uint32_t message)
    {
        platform::deliverPendingNotices();
        std::vector<platform::Notice> out;
        for (const platform::Notice& n : heard) {
            if (n.message == message)
                out.push_back(n);
        }
        return out;
    }

    // Packed short messages sent to the output device, resets and clock bytes left out.
    std::vector<std::uint32_t> sent(int device = -1) const
    {
        std::vector<std::uint32_t> out;
        for (const auto& m : loopback.sent()) {
            if (m.device == device && !m.reset && m.bytes.size() > 1 && m.bytes[0] != 0xF0)
                out.push_back(m.packed());
        }
        return out;
    }

    platform::MidiLoopback loopback;
    platform::WindowHandle window = 0;
    std::vector<platform::Notice> heard;
};

class SongEngineTest : public SongServicesTest {
protected:
    platform::ManualClock clock{ 1000 };
};

inline std::uint32_t shortMsg(std::uint8_t status, std::uint8_t d1, std::uint8_t d2 = 0)
{
    return status | (d1 << 8) | (static_cast<std::uint32_t>(d2) << 16);
}
