/*
 * Drives the MIDI output and input ports from the caller's side, mostly with no hardware behind
 * them. The loopback tests put a manual clock and a loopback in place before they open a port,
 * then compare what the loopback recorded, or what the input callback got, with exact bytes and
 * times. The ALSA test takes the machine as it is and checks the shape of the answers. The
 * synthesizer tests run with no audio output and change a SoundFont path shared by later openings,
 * so they set it back at the end.
 */
#include "platform/midiport/AlsaMidi.h"
#include "platform/midiport/MidiIn.h"
#include "platform/midiport/MidiLoopback.h"
#include "platform/midiport/MidiOut.h"
#include "platform/midiport/SynthMidiOut.h"
#include "platform/mmtimer/ManualClock.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

TEST(MidiLoopback, RecordsEachMessageWithItsSendTime)
{
    // The start value shows up in the records: the first message is stamped 40, and the one sent
    // after advance(2) is stamped 42.
    platform::ManualClock clock(40);
    // With these counts output 0 opens and output 1 is out of range; -1 is accepted for output as
    // well, though not for input.
    platform::MidiLoopback loopback(1, 1);
    auto out = platform::MidiOut::open(-1);
    ASSERT_TRUE(out);
    EXPECT_FALSE(platform::MidiOut::open(1));
    // A short message is packed with its status in the lowest byte: 0x643C90 goes out as 0x90,
    // 0x3C, 0x64.
    EXPECT_TRUE(out->shortMsg(0x643C90));
    clock.advance(2);
    EXPECT_TRUE(out->shortMsg(0x05C1)); // program change: two bytes
    // 0x40 has its high bit clear, so it is refused and leaves no record; the count of three
    // further down depends on that.
    EXPECT_FALSE(out->shortMsg(0x40)); // no status byte

    // The callback writes here by reference, so the vector is declared before the port and
    // outlives it.
    std::vector<platform::MidiHeader*> done;
    auto port0 = platform::MidiOut::open(0, [&](platform::MidiHeader* h) { done.push_back(h); });
    // The casts are needed because 0xF0 and 0xF7 do not fit a signed char, and braces reject a
    // narrowing constant.
    char bytes[] = {char(0xF0), 0x01, char(0xF7)};
    platform::MidiHeader header;
    header.lpData = bytes;
    header.dwBufferLength = 3;
    EXPECT_FALSE(port0->longMsg(&header)); // not prepared
    ASSERT_TRUE(port0->prepareHeader(&header));
    EXPECT_TRUE(port0->longMsg(&header));
    // The loopback finishes the send before longMsg returns, so the callback has already run and
    // nothing has to wait.
    EXPECT_EQ(done, (std::vector<platform::MidiHeader*>{&header}));
    EXPECT_TRUE(header.dwFlags & platform::MHDR_DONE);
    EXPECT_TRUE(port0->unprepareHeader(&header));

    const auto sent = loopback.sent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].bytes, (std::vector<unsigned char>{0x90, 0x3C, 0x64}));
    EXPECT_EQ(sent[0].timeMs, 40u);
    EXPECT_EQ(sent[1].bytes, (std::vector<unsigned char>{0xC1, 0x05}));
    EXPECT_EQ(sent[1].timeMs, 42u);
    // Device 0 tells the long message, sent through port0, from the two sent through the port
    // opened as -1.
    EXPECT_EQ(sent[2].device, 0);
    EXPECT_EQ(sent[2].bytes.size(), 3u);
}

TEST(MidiLoopback, InputDeliversOnlyWhileStarted)
{
    platform::ManualClock clock(0);
    platform::MidiLoopback loopback(1, 1);
    std::vector<std::pair<std::uint32_t, std::uintptr_t>> got;
    auto in = platform::MidiIn::open(0, [&](std::uint32_t m, std::uintptr_t p, std::uint32_t) { got.emplace_back(m, p); });
    ASSERT_TRUE(in);
    // An input belongs to one holder at a time, so device 0 cannot be opened again while the first
    // object lives.
    EXPECT_FALSE(platform::MidiIn::open(0, {})); // already open
    EXPECT_FALSE(platform::MidiIn::open(-1, {}));
    // A message that arrives while the port is open but not started is dropped, not saved up:
    // start() does not deliver it later, or the count below would be three.
    loopback.receive(0, {0x90, 1, 2});
    EXPECT_TRUE(got.empty());
    in->start();
    loopback.receive(0, {0x90, 1, 2});
    char buffer[4];
    platform::MidiHeader header;
    header.lpData = buffer;
    header.dwBufferLength = sizeof buffer;
    ASSERT_TRUE(in->prepareHeader(&header));
    ASSERT_TRUE(in->addBuffer(&header));
    // A queued header belongs to the port until a message fills it, so it cannot be unprepared
    // yet.
    EXPECT_FALSE(in->unprepareHeader(&header)); // still queued
    loopback.receive(0, {0xF0, 1, 2, 3, 4, 0xF7}); // longer than the buffer: cut to it
    ASSERT_EQ(got.size(), 2u);
    // Input packs short messages as output does, status lowest: 0x90, 1, 2 becomes 0x020190.
    EXPECT_EQ(got[0], (std::pair<std::uint32_t, std::uintptr_t>{platform::MIM_DATA, 0x020190}));
    EXPECT_EQ(got[1].first, platform::MIM_LONGDATA);
    // For a long message the second callback parameter is the address of the filled header instead
    // of packed bytes.
    EXPECT_EQ(got[1].second, reinterpret_cast<std::uintptr_t>(&header));
    EXPECT_EQ(header.dwBytesRecorded, 4u);
    // One addBuffer serves one long message. The header was used up by the message before, so this
    // one is dropped without a callback.
    loopback.receive(0, {0xF0, 0xF7}); // no buffer waiting
    EXPECT_EQ(got.size(), 2u);
    in.reset();
    EXPECT_FALSE(loopback.isInputOpen(0));
}

TEST(AlsaMidi, NoPortsIsAnAnswerNotAFailure)
{
    // Without a sequencer the libraries' own complaints stay off stderr; ours comes once at most.
    testing::internal::CaptureStderr();
    const int outputs = platform::alsaMidiOutputCount();
    const int inputs = platform::alsaMidiInputCount();
    EXPECT_GE(outputs, 0);
    EXPECT_GE(inputs, 0);
    // Having no ports is allowed, but then there must be a text that tells why.
    if (outputs == 0 && inputs == 0) {
        EXPECT_FALSE(platform::alsaMidiProblem().empty());
    }
    // Both numbers lie past the end of the counts just read. Three rounds show that repeated
    // failures do not repeat the message, since at most one line break may appear in the captured
    // text.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(platform::MidiOut::open(outputs + 5));
        EXPECT_FALSE(platform::MidiIn::open(inputs + 5, {}));
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("ALSA lib"), std::string::npos) << said;
    EXPECT_EQ(said.find("Alsa::"), std::string::npos) << said;
    EXPECT_LE(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

TEST(SynthMidiOut, PlaysGeneralMidiWithoutASoundDevice)
{
    ASSERT_TRUE(std::filesystem::exists(platform::generalMidiSoundFont))
        << "timgm6mb-soundfont is missing; scripts/install-deps.sh installs it";
    auto synth = platform::SynthMidiOut::create(platform::SynthAudio::None);
    ASSERT_TRUE(synth);
    // Program 0 is chosen on channel 0 before note 60 is struck there with velocity 100.
    const unsigned char program[] = {0xC0, 0};
    const unsigned char note[] = {0x90, 60, 100};
    EXPECT_TRUE(synth->send(program, 2));
    EXPECT_TRUE(synth->send(note, 3));
    // The voices are counted right after send returns, so the note must have started by then even
    // though the SoundFont is loaded on another thread.
    EXPECT_GT(synth->activeVoices(), 0);
    synth->reset();
}

// A SoundFont that is there but no SoundFont: the synthesizer opens, its load
// fails on its own thread, and the next one loads before it opens and fails.
TEST(SynthMidiOut, ALoadThatFailsAfterOpeningFailsTheNextOpening)
{
    // The process number in the name keeps test runs at the same time from sharing the file.
    const auto font = std::filesystem::temp_directory_path() / ("dotwen-not-a-soundfont-" + std::to_string(::getpid()) + ".sf2");
    std::ofstream(font) << "RIFF, but nothing of a SoundFont";
    platform::setSynthSoundFont(font.string());
    auto first = platform::SynthMidiOut::create(platform::SynthAudio::None);
    // Opening succeeds although the file is useless, because the load has not reported yet; the
    // first send is what meets the failure.
    ASSERT_TRUE(first);
    const unsigned char note[] = {0x90, 60, 100};
    EXPECT_FALSE(first->send(note, 3));
    // Passing true has the load run and waits for its result; passing false, as the held-load test
    // does, just looks at what is known so far.
    EXPECT_TRUE(first->failed(true));
    EXPECT_FALSE(platform::SynthMidiOut::create(platform::SynthAudio::None));
    std::filesystem::remove(font);
    EXPECT_FALSE(platform::SynthMidiOut::create(platform::SynthAudio::None)) << "no SoundFont to read";

    // Going back to the default path also shows that the earlier failures do not stick to later
    // synthesizers.
    platform::setSynthSoundFont({});
    auto good = platform::SynthMidiOut::create(platform::SynthAudio::None);
    ASSERT_TRUE(good);
    EXPECT_FALSE(good->failed(true));
}

// Loads held back wait until they are released, or until the synthesizer is
// asked to sound; one closed before its load began closes at once. A SoundFont
// that fails to load shows when a load has run.
TEST(SynthMidiOut, AHeldLoadBeginsWhenReleasedOrWhenTheSynthesizerMustSound)
{
    const auto font = std::filesystem::temp_directory_path() / ("dotwen-held-soundfont-" + std::to_string(::getpid()) + ".sf2");
    std::ofstream(font) << "RIFF, but nothing of a SoundFont";
    platform::setSynthSoundFont(font.string());
    platform::holdSynthLoads();
    // Destroyed at once with its load still held: a destructor that waited for the load would hang
    // here.
    platform::SynthMidiOut::create(platform::SynthAudio::None).reset();
    auto asked = platform::SynthMidiOut::create(platform::SynthAudio::None);
    ASSERT_TRUE(asked);
    EXPECT_TRUE(asked->failed(true)) << "asked to sound, it loaded while loads were held";
    // The failed load above would make the next opening load first and return nothing. Setting the
    // path again, even to the same file, clears that, so the next one opens with its load pending.
    platform::setSynthSoundFont(font.string());
    auto waiting = platform::SynthMidiOut::create(platform::SynthAudio::None);
    ASSERT_TRUE(waiting);
    // Gives a load that wrongly ignored the hold time to fail and be noticed.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(waiting->failed(false)) << "a held load ran";
    platform::releaseSynthLoads();
    // Polls for at most 1000 times 10 ms, about ten seconds. It asks with false because true would
    // itself start the load and prove nothing about the release.
    for (int i = 0; i < 1000 && !waiting->failed(false); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(waiting->failed(false)) << "the released load never ran";
    std::filesystem::remove(font);
    platform::setSynthSoundFont({});
}

} // namespace
