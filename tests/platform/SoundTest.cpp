/*
 * Checks how a sound's name becomes a path, that the bell is a short plain wave file, and how
 * SdlSound answers with and without a usable driver. The path test installs a RecordingSound and
 * reads the paths it was given, so it needs no audio device. The SdlSound tests choose the driver
 * through SDL_AUDIODRIVER, which must be set before the object is made.
 */
#include "platform/paths/Paths.h"
#include "platform/sound/SdlSound.h"
#include "platform/sound/Sound.h"
#include "support/RecordingSound.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

using namespace platform;

namespace {

// Lowest byte first: 44 AC 00 00 (hex) gives 0x44 + 0xAC00 = 44100. The top byte is widened to
// unsigned before the shift, as 0x80 or more would overflow an int.
std::uint32_t littleEndian32(const unsigned char* bytes)
{
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | std::uint32_t(bytes[3]) << 24;
}

} // namespace

TEST(Sound, ARelativeNameIsPlayedFromTheProgramFolder)
{
    auto sound = RecordingSound::install();
    EXPECT_TRUE(Sound::playWave("correct.wav"));
    EXPECT_TRUE(Sound::playWave("/elsewhere/ding.wav"));
    // A failed play is still recorded, hence three entries below.
    sound->answer = false;
    EXPECT_FALSE(Sound::playWave("correct.wav"));
    ASSERT_EQ(sound->played.size(), 3u);
    EXPECT_EQ(sound->played[0], programFolder() / "correct.wav");
    EXPECT_EQ(sound->played[1], "/elsewhere/ding.wav");
}

TEST(Sound, TheBellIsAWaveFileBesideTheProgram)
{
    std::ifstream file(programFolder() / "correct.wav", std::ios::binary);
    ASSERT_TRUE(file) << "correct.wav is not in " << programFolder();
    // 44 bytes cover the RIFF header, a 16-byte format chunk and the head of the data chunk,
    // provided that nothing lies between them.
    unsigned char header[44] {};
    ASSERT_TRUE(file.read(reinterpret_cast<char*>(header), sizeof(header)));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(header), 4), "RIFF");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(header + 8), 8), "WAVEfmt ");
    EXPECT_EQ(header[20] | header[21] << 8, 1);  // PCM
    EXPECT_EQ(header[22] | header[23] << 8, 1);  // mono
    EXPECT_EQ(header[34] | header[35] << 8, 16); // 16-bit
    EXPECT_EQ(std::string(reinterpret_cast<char*>(header + 36), 4), "data");
    const std::uint32_t dataSize = littleEndian32(header + 40);
    const std::uint32_t rate = littleEndian32(header + 24);
    EXPECT_GT(dataSize, 0u);
    // Mono 16-bit means two bytes a sample: at 44100 Hz the data must stay below 44100 bytes.
    EXPECT_LT(dataSize / 2.0 / rate, 0.5) << "a bell, not a tune";
    file.seekg(0, std::ios::end);
    // Nothing may follow the samples, and none may be cut off.
    EXPECT_EQ(std::uint32_t(file.tellg()), 44 + dataSize);
}

TEST(SdlSound, TheDummyDriverPlaysTheBellAndReturns)
{
    ScopedEnvironment driver;
    driver.set("SDL_AUDIODRIVER", "dummy");
    SdlSound sdl;
    ASSERT_TRUE(sdl.isAvailable());
    EXPECT_TRUE(sdl.playWave(programFolder() / "correct.wav"));
    EXPECT_FALSE(sdl.playWave(programFolder() / "no-such-sound.wav"));
}

TEST(SdlSound, WithoutAnAudioDriverPlayingFailsQuietly)
{
    ScopedEnvironment driver;
    driver.set("SDL_AUDIODRIVER", "no-such-driver");
    SdlSound sdl;
    EXPECT_FALSE(sdl.isAvailable());
    EXPECT_FALSE(sdl.playWave(programFolder() / "correct.wav"));
}
