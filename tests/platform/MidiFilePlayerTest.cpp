// The player of small MIDI files: what it reads of a file of one track, what
// it refuses, and a file played on the real timer's thread through the
// loopback output to its end, with the notice that says so.

#include "platform/midiport/MidiFilePlayer.h"

#include "platform/midiport/MidiLoopback.h"
#include "platform/notify/Notify.h"
#include "platform/strings/StringTable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes fileOf(const Bytes& track)
{
    Bytes file{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 0x60, 'M', 'T', 'r', 'k'};
    const auto length = static_cast<std::uint32_t>(track.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        file.push_back(static_cast<unsigned char>(length >> shift));
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

TEST(MidiFilePlayerTest, ReadsTheTimesOfOneTrackAndRefusesOtherFiles)
{
    platform::StringTable::setLanguage(platform::UiLanguage::English);
    // Running status on the note-off; a tempo of 60 a minute from the second quarter.
    const Bytes good = fileOf({0x00, 0x90, 60, 0x50, 0x60, 60, 0x00, 0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40,
        0x60, 0x90, 62, 0x50, 0x60, 0xFF, 0x2F, 0x00});
    std::string error;
    auto player = platform::MidiFilePlayer::read(good, error);
    ASSERT_NE(player, nullptr) << error;
    ASSERT_EQ(player->events().size(), 3u);
    EXPECT_EQ(player->events()[1].bytes, (Bytes{0x90, 60, 0x00}));
    EXPECT_EQ(player->events()[1].timeMs, 500u);
    EXPECT_EQ(player->events()[2].timeMs, 1500u);
    EXPECT_EQ(player->lengthMs(), 2500u);

    Bytes twoTracks = good;
    twoTracks[11] = 2;
    Bytes cutShort(good.begin(), good.end() - 3);
    Bytes smpte = good;  // frames per second, not ticks per quarter note
    smpte[12] = 0xE7;
    smpte[13] = 0x28;
    const std::vector<std::pair<Bytes, std::string>> cases{{Bytes{'R', 'I', 'F', 'F'}, "one track"},
        {twoTracks, "one track"}, {smpte, "one track"}, {cutShort, "damaged"},
        {fileOf({0x00, 0x40, 0x00}), "damaged"}};
    for (const auto& [bytes, words] : cases) {
        error.clear();
        EXPECT_EQ(platform::MidiFilePlayer::read(bytes, error), nullptr) << words;
        EXPECT_NE(error.find(words), std::string::npos) << error;
    }
    platform::StringTable::setLanguage(std::nullopt);
}

TEST(MidiFilePlayerTest, PlaysToTheEndOnTheTimersThread)
{
    platform::MidiLoopback loopback;
    platform::setManualNoticeDelivery(true);
    int done = 0;
    std::uintptr_t how = 0;
    const platform::WindowHandle window = platform::registerNoticeWindow([&](const platform::Notice& notice) {
        if (notice.message == platform::MidiFilePlayer::kPlayDone) {
            ++done;
            how = notice.wParam;
        }
    });
    // Two ticks of 96 to the quarter: about 5 ms each.
    std::string error;
    auto player = platform::MidiFilePlayer::read(
        fileOf({0x00, 0x90, 64, 0x50, 0x01, 0x90, 64, 0x00, 0x01, 0xFF, 0x2F, 0x00}), error);
    ASSERT_NE(player, nullptr) << error;
    ASSERT_TRUE(player->play(window, error)) << error;
    for (int waited = 0; done == 0 && waited < 5000; waited += 5) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        platform::deliverPendingNotices();
    }
    EXPECT_EQ(done, 1);
    EXPECT_EQ(how, platform::MidiFilePlayer::kPlayedToEnd);
    player->stop();
    player.reset();
    platform::deliverPendingNotices();
    EXPECT_EQ(done, 1) << "stopping after the end says nothing more";
    const auto sent = loopback.sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].bytes, (Bytes{0x90, 64, 0x50}));
    EXPECT_EQ(sent[1].bytes, (Bytes{0x90, 64, 0x00}));
    platform::cancelNoticeWindow(window);
    platform::setManualNoticeDelivery(false);
}

} // namespace
