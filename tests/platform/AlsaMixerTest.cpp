// The ALSA mixer of a card that is not there: it opens to nothing, every line
// is missing and no volume is taken, quietly.

#include "platform/mixer/AlsaMixer.h"

#include <gtest/gtest.h>

namespace {

TEST(AlsaMixerTest, ACardThatIsNotThereHasNoLines)
{
    testing::internal::CaptureStderr();
    platform::AlsaMixer mixer("hw:99");
    EXPECT_FALSE(mixer.isOpen());
    for (platform::MixerLine line :
        {platform::MixerLine::Synthesizer, platform::MixerLine::WaveOut, platform::MixerLine::Speakers}) {
        platform::MixerControl control{1, 2, 3};
        EXPECT_EQ(mixer.volume(line, control), platform::MixerStatus::NoLine);
        EXPECT_EQ(control.value, 3);
        EXPECT_FALSE(mixer.setVolume(line, 0));
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

} // namespace
