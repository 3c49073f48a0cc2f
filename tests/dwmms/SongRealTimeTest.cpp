// Play and record control on the real timer and the engine's real service
// threads: what ThreadSanitizer watches.
#include "SmfFixture.h"
#include "SongEngineFixture.h"

#include "libs/dwmms/CPlayMidi.h"
#include "libs/dwmms/CRecMidi.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

namespace {

// The condition is tried before the clock is read, so it runs at least once, and success returns
// without a wait. The steady clock keeps the limit independent of changes to the system time.
bool eventually(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace

// Derives from SongServicesTest and not SongEngineTest, so no manual clock stands in for the real
// timer.
class SongRealTime : public SongServicesTest {};

TEST_F(SongRealTime, ASongPlaysToItsEndAndStopsWithItsNotice)
{
    CStream stream;
    for (int i = 0; i < 300; ++i)
        insertAt(stream, noteAt(i * 2, static_cast<std::uint8_t>(40 + i % 40)));
    CPlayMidi player(&stream);
    ASSERT_EQ(player.MidReWindPlay(), 0);
    ASSERT_EQ(player.MidStartPlay(), 0);
    // The user interface reads the stream while the services stack from it.
    for (int i = 0; i < 20; ++i) {
        // The lock lasts to the end of the loop body, sleep included, so a service that needs the
        // stream has to wait for the gap between two rounds.
        std::scoped_lock lock(stream);
        EXPECT_EQ(stream.MmsSaveRecCount(), 300);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // notices() delivers the held notices from this thread, so heard is filled here and not by a
    // service thread.
    ASSERT_TRUE(eventually([&] {
        return !notices(0x81D).empty();
    }));
    std::size_t notesOn = 0;
    for (const auto& m : loopback.sent())
        notesOn += !m.reset && m.bytes.size() == 3 && m.bytes[0] == 0x90 ? 1 : 0;
    EXPECT_EQ(notesOn, 300u);
}

TEST_F(SongRealTime, InputIsRecordedByTheEngineServiceThread)
{
    CStream stream;
    CRecMidi recorder;
    recorder.AttachStream(&stream);
    ASSERT_EQ(recorder.MidStartRec(), 0);
    for (std::uint8_t key = 60; key < 70; ++key) {
        ASSERT_TRUE(loopback.receive(0, { 0x90, key, 0x40 }));
        ASSERT_TRUE(loopback.receive(0, { 0x80, key, 0x00 }));
    }
    // The lock is released between tries so that recording can go on. Ten keys, each with an on
    // and an off, make ten records out of twenty messages.
    ASSERT_TRUE(eventually([&] {
        std::scoped_lock lock(stream);
        return eventRecords(stream).size() == 10;
    }));
    EXPECT_EQ(recorder.MidStopRec(), 0);
}
