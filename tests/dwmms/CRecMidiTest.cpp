#include "SongEngineFixture.h"
#include "SmfFixture.h"

#include "libs/dwmms/CRecMidi.h"
#include "libs/dwmms/SongStatus.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

class RecordControl : public SongEngineTest {
protected:
    // The engine's service thread runs without a controller, so the record
    // service runs only where the test calls it.
    void SetUp() override
    {
        SongEngineTest::SetUp();
        ASSERT_EQ(sqx_BeginRecThread(nullptr), 0);
        recorder.AttachStream(&stream);
    }
    void input(std::vector<unsigned char> bytes) { ASSERT_TRUE(loopback.receive(0, bytes)); }
    void service() { CRecMidi::RecService(&recorder); }

    CStream stream;
    CRecMidi recorder;
};

TEST_F(RecordControl, NothingHappensWithoutAStream)
{
    CRecMidi idle;
    EXPECT_EQ(idle.MidStartRec(), SongStatus::NoStream);
    EXPECT_EQ(idle.MidStopRec(), SongStatus::NoStream);
    platform::deliverPendingNotices();
    EXPECT_TRUE(heard.empty());
}

TEST_F(RecordControl, ScriptedInputBecomesRecordsAtTheirTimes)
{
    ASSERT_EQ(recorder.MidStartRec(), 0);
    ASSERT_EQ(notices(SongNotice::StartRec).size(), 1u);
    EXPECT_EQ(notices(SongNotice::StartRec)[0].wParam, RM_RECORDING);

    input({ 0x90, 0x3C, 0x40 });
    clock.advance(250);
    input({ 0xB1, 0x07, 0x50 });
    input({ 0xB1, 0x20, 0x05 });       // an LSB half keeps its own record
    input({ 0xB1, 0x0A, 0x00 });       // pan hard left
    input({ 0xB1, 0x79, 0x00 });       // reset all controllers: a mode message
    input({ 0xE0, 0x7F, 0x7F });
    input({ 0xE0, 0x00, 0x40 });
    input({ 0xF0, 0x41, 0x10, 0x42, 0x12, 0x00, 0x00, 0xF7 });
    clock.advance(250);
    input({ 0x80, 0x3C, 0x00 });
    input({ 0x80, 0x3E, 0x00 });       // off without an on
    service();
    EXPECT_EQ(notices(SongNotice::Recorded).size(), 1u);
    EXPECT_EQ(notices(SongNotice::Position).size(), 1u);
    EXPECT_EQ(notices(SongNotice::Position)[0].wParam, RM_RECORDING);
    EXPECT_EQ(notices(SongNotice::Position)[0].lParam, 480);

    const auto recs = eventRecords(stream);
    ASSERT_EQ(recs.size(), 9u);
    EXPECT_EQ(recs[0].kind(), AeKind::Note);
    EXPECT_EQ(recs[0].tick(), 0);
    EXPECT_EQ(recs[0].gate(), 480);
    EXPECT_EQ(recs[0].velocity(), 0x40);
    EXPECT_EQ(recs[1].kind(), AeKind::ControlChange);
    EXPECT_EQ(recs[1].tick(), 240);
    EXPECT_EQ(recs[1].line(), 1);
    EXPECT_EQ(recs[1].u8(8), 0x50);
    EXPECT_EQ(recs[2].u8(4), 32);
    EXPECT_EQ(recs[2].u8(8), 0);
    EXPECT_EQ(recs[2].u8(9), 5);
    EXPECT_EQ(recs[3].i8(8), -64);
    EXPECT_EQ(recs[4].kind(), AeKind::ChannelMode);
    EXPECT_EQ(recs[4].u8(4), 0x79);
    EXPECT_EQ(recs[5].kind(), AeKind::PitchBend);
    EXPECT_NEAR(recs[5].f64(4), 200.0, 1e-9);
    EXPECT_EQ(recs[5].u8(12), 2);
    EXPECT_EQ(recs[6].f64(4), 0.0);
    EXPECT_EQ(recs[7].kind(), AeKind::SysEx);
    EXPECT_EQ(recs[7].payloadLength(), 8);
    EXPECT_EQ(recs[7].u8(4), 0xF0);
    EXPECT_EQ(recs[7].line(), 0);  // the line of the last short message
    EXPECT_EQ(recs[8].kind(), AeKind::NoteOffOnly);
    EXPECT_EQ(recs[8].noteNumber(), 0x3E);
    EXPECT_EQ(recs[8].tick(), 480);
    const auto all = allRecords(stream);
    const std::uint8_t sysEx[] = { 0xF0, 0x41, 0x10, 0x42, 0x12, 0x00, 0x00, 0xF7 };
    EXPECT_EQ(std::memcmp(&all[8].bytes[4], sysEx, 8), 0);

    ASSERT_EQ(recorder.MidStopRec(), 0);
    EXPECT_EQ(notices(SongNotice::StopRec).size(), 1u);
    input({ 0x90, 0x40, 0x40 });  // after the stop nothing more is recorded
    service();
    EXPECT_EQ(eventRecords(stream).size(), 9u);
}

TEST_F(RecordControl, RunningStatusAndRecordsAmongExistingOnes)
{
    tagAEFORM later{};
    later.setKind(AeKind::ProgramChange);
    later.setTick(960);
    insertAt(stream, later);
    CSongRec& rec = recorder.Recorder();
    rec.AttachStream(&stream);
    rec.StartRec();
    EXPECT_EQ(rec.RecShortMsg(0, 0, 0x403C), 0);  // data without running status: ignored
    EXPECT_EQ(rec.RecShortMsg(0, 0, shortMsg(0x91, 0x3C, 0x40)), 0);
    EXPECT_EQ(rec.RecShortMsg(0, 500, 0x403E), 0);  // running status: note on D4 at 480
    EXPECT_EQ(rec.RecShortMsg(0, 500, shortMsg(0xF8, 0, 0)), 0);
    EXPECT_EQ(rec.RecShortMsg(0, 500, 0x003C), 0);  // running status: C4 off by velocity 0
    const auto recs = eventRecords(stream);
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(recs[0].noteNumber(), 0x3C);
    EXPECT_EQ(recs[0].gate(), 480);
    EXPECT_EQ(recs[1].noteNumber(), 0x3E);
    EXPECT_EQ(recs[1].tick(), 480);
    EXPECT_EQ(recs[2].kind(), AeKind::ProgramChange);
}

TEST_F(RecordControl, MoreThanSixtyFourHeldNotesAreNotRecorded)
{
    CSongRec& rec = recorder.Recorder();
    rec.StartRec();
    for (int key = 0; key < CSongRec::kPendingSlots; ++key)
        ASSERT_EQ(rec.RecShortMsg(0, key, shortMsg(0x90, static_cast<std::uint8_t>(key), 64)), 0);
    EXPECT_EQ(rec.RecShortMsg(0, 100, shortMsg(0x90, 100, 64)), SongStatus::TooManyNotes);
    EXPECT_EQ(eventRecords(stream).size(), 64u);
}

namespace {

// Message n of a stress run: F0 7D, then 20 + 4v bytes of value v (v = n mod 100), F7; a
// message is whole when its length and every byte of its body agree.
std::vector<unsigned char> stressSysEx(int n)
{
    const auto v = static_cast<unsigned char>(n % 100);
    std::vector<unsigned char> bytes{ 0xF0, 0x7D };
    bytes.insert(bytes.end(), 20 + 4 * v, v);
    bytes.push_back(0xF7);
    return bytes;
}

bool isWholeStressSysEx(const std::vector<unsigned char>& bytes)
{
    if (bytes.size() < 23 || bytes[0] != 0xF0 || bytes[1] != 0x7D || bytes.back() != 0xF7)
        return false;
    const unsigned char v = bytes[2];
    return bytes.size() == 23u + 4u * v &&
           std::all_of(bytes.begin() + 2, bytes.end() - 1, [v](unsigned char b) { return b == v; });
}

// The SysEx payloads of the stream, read from their heads and continuation records.
std::vector<std::vector<unsigned char>> recordedSysEx(CStream& stream)
{
    std::vector<std::vector<unsigned char>> out;
    const auto all = allRecords(stream);
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].kind() != AeKind::SysEx || !all[i].hasFlag(0x08))
            continue;
        std::vector<unsigned char> bytes;
        const auto n = static_cast<std::size_t>(all[i].payloadLength());
        for (std::size_t k = i + 1; k < all.size() && bytes.size() < n; ++k)
            for (int b = 4; b < 14 && bytes.size() < n; ++b)
                bytes.push_back(all[k].u8(b));
        out.push_back(bytes);
    }
    return out;
}

} // namespace

// SysEx input pours in while recording starts and stops with MIDI thru on and off,
// and the record service drains the ring as fast as it can: every input buffer is
// relayed and recorded whole, and freed or reused only after both have done with it.
TEST_F(RecordControl, SysExInputSurvivesThruAndRecordingStartingAndStopping)
{
    std::atomic<bool> done{ false };
    std::thread serviceThread([&] {
        while (!done.load())
            service();
    });
    std::thread inputThread([&] {
        for (int n = 0; n < 3000; ++n) {
            loopback.receive(0, stressSysEx(n));
            loopback.receive(0, { 0x90, static_cast<unsigned char>(n % 128), 0x40 });
            loopback.receive(0, { 0x80, static_cast<unsigned char>(n % 128), 0x00 });
            if (n % 16 == 0)
                std::this_thread::yield();
        }
        done.store(true);
    });
    for (int round = 0; !done.load(); ++round) {
        if (round % 3 == 0)
            sqx_StartThru();
        recorder.MidStartRec();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (round % 3 == 2)
            sqx_StopThru();
        recorder.MidStopRec();
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    inputThread.join();
    serviceThread.join();
    recorder.MidStopRec();
    sqx_StopThru();

    // A last round with nothing racing, so that on a loaded machine, where the
    // input may have finished before the first round began, the relay and the
    // recording still ran at least once.
    sqx_StartThru();
    recorder.MidStartRec();
    loopback.receive(0, stressSysEx(3000));
    const auto hasRelayedSysEx = [this] {
        for (const auto& m : loopback.sent())
            if (!m.bytes.empty() && m.bytes[0] == 0xF0)
                return true;
        return false;
    };
    for (int wait = 0; wait < 2000 && !hasRelayedSysEx(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    service();
    recorder.MidStopRec();
    sqx_StopThru();

    int relayed = 0;
    for (const auto& m : loopback.sent()) {
        if (m.bytes.empty() || m.bytes[0] != 0xF0)
            continue;
        ++relayed;
        EXPECT_TRUE(isWholeStressSysEx(m.bytes)) << "relayed SysEx of " << m.bytes.size() << " bytes";
    }
    const auto recorded = recordedSysEx(stream);
    for (const auto& bytes : recorded)
        EXPECT_TRUE(isWholeStressSysEx(bytes)) << "recorded SysEx of " << bytes.size() << " bytes";
    EXPECT_GT(relayed, 0);
    EXPECT_FALSE(recorded.empty());
}
