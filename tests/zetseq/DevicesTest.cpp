// The engine on the machine's own devices: the built-in synthesizer as the
// mapper, and device numbers the system does not know.
#include "libs/zetseq/ZetSeq32.h"
#include "platform/midiport/SynthMidiOut.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

class Devices : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(sqx_InitAeStrm(), 0);
        ASSERT_EQ(sqx_InitTimer(1), 0);
    }
    void TearDown() override { sqx_InitAeStrm(); }
};

TEST_F(Devices, TheMapperIsTheBuiltInSynthesizer)
{
    ASSERT_TRUE(std::filesystem::exists(platform::generalMidiSoundFont))
        << "timgm6mb-soundfont is missing; scripts/install-deps.sh installs it";
    ASSERT_EQ(sqx_ReadyPlay(), 0);
    EXPECT_EQ(sqx_GetPortOut(0), 1);
    EXPECT_EQ(sqx_GetPortOut(1), 0); // -100: not used, never opened
    EXPECT_EQ(sqx_AllNoteOff(0), 0);
    EXPECT_EQ(sqx_CloseMidiOut(), 0);
}

// The synthesizer opens at once and loads afterwards: a load that failed is
// answered at the next request, as a synthesizer that would not open.
TEST_F(Devices, ASynthesizerThatFailsToLoadFailsTheNextPlay)
{
    const auto font = std::filesystem::temp_directory_path() / ("dotwen-not-a-soundfont-" + std::to_string(::getpid()) + ".sf2");
    std::ofstream(font) << "RIFF, but nothing of a SoundFont";
    platform::setSynthSoundFont(font.string());
    ASSERT_EQ(sqx_ReadyPlay(), 0);
    EXPECT_EQ(sqx_GetPortOut(0), 1);
    EXPECT_EQ(sqx_ReadySeekPlay(0), SQX_ERR_MIDIOUT);
    EXPECT_EQ(sqx_GetPortOut(0), 0);
    EXPECT_EQ(sqx_GetPlayMode(), PM_CLOSED);
    std::filesystem::remove(font);
    platform::setSynthSoundFont({});
}

TEST_F(Devices, UnknownDeviceNumbersFailToOpen)
{
    sqx_SetDeviceIn(0, static_cast<std::uint32_t>(-1));
    EXPECT_EQ(sqx_ReadyRec(), SQX_ERR_MIDIIN);
    sqx_SetDeviceIn(0, 4000);
    EXPECT_EQ(sqx_OpenMidiIn(), SQX_ERR_MIDIIN);
    sqx_SetDeviceOut(0, 4000);
    EXPECT_EQ(sqx_OpenMidiOut(), SQX_ERR_MIDIOUT);
    EXPECT_EQ(sqx_GetPlayMode(), PM_CLOSED);
}

} // namespace
