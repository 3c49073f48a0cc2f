// The mixer volumes: each line read with its range and written back within
// it; a missing line, control or value and a refused volume each tell the
// user with their own message; and the system's mixer without a sound card
// says that the line is missing.

#include "midiedit/preview/MixerVolume.h"

#include "platform/mixer/AlsaMixer.h"
#include "platform/strings/StringTable.h"

#include "support/RecordingPrompter.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

using platform::MixerLine;
using platform::MixerStatus;

// A mixer of the test's own: what each line answers, and what was written.
class FakeMixer : public platform::Mixer {
public:
    // The defaults describe a line that answers and takes writes, so a test sets just the field it
    // wants to differ.
    struct Line {
        MixerStatus status = MixerStatus::Ok;
        platform::MixerControl control{0, 100, 50};
        bool takesVolume = true;
    };

    MixerStatus volume(MixerLine line, platform::MixerControl& control) override
    {
        // The map's operator[] adds a default line for one the test did not describe: status Ok,
        // range 0 to 100, value 50.
        const Line& l = lines[line];
        // On a failing status the caller's control stays untouched.
        if (l.status == MixerStatus::Ok)
            control = l.control;
        return l.status;
    }
    bool setVolume(MixerLine line, long value) override
    {
        if (!lines[line].takesVolume)
            return false;
        // Recorded exactly as handed over, without limiting it here, so the tests see the range
        // applied by MixerVolume. A refused value leaves no entry.
        written[line] = value;
        return true;
    }

    std::map<MixerLine, Line> lines;
    std::map<MixerLine, long> written;
};

class MixerVolumeTest : public testing::Test {
protected:
    MixerVolumeTest()
    {
        // The messages are compared with English literals, so the language is fixed first.
        platform::StringTable::setLanguage(platform::UiLanguage::English);
        previous = platform::Mixer::useFactory([this] {
            auto made = std::make_unique<FakeMixer>();
            mixer = made.get();
            // The lines are copied when the factory runs. A test has to fill them before that, as
            // later changes do not reach a mixer already made.
            made->lines = lines;
            return made;
        });
    }
    ~MixerVolumeTest() override
    {
        // The fixture's factory captures this, so it must be gone before the fixture is.
        platform::Mixer::useFactory(previous);
        platform::StringTable::setLanguage(std::nullopt);
    }

    std::shared_ptr<RecordingPrompter> prompter = RecordingPrompter::install();
    std::map<MixerLine, FakeMixer::Line> lines;
    // Not owned: the mixer belongs to whoever called the factory, and the pointer holds for as
    // long as that mixer lives.
    FakeMixer* mixer = nullptr;
    platform::Mixer::Factory previous;
};

TEST_F(MixerVolumeTest, ReadsEachLineAndWritesWithinItsRange)
{
    lines[MixerLine::Synthesizer].control = {0, 127, 100};
    lines[MixerLine::WaveOut].control = {0, 255, 200};
    lines[MixerLine::Speakers].control = {-10, 10, 3};
    MixerVolume volumes;
    for (MixerLine line : {MixerLine::Synthesizer, MixerLine::WaveOut, MixerLine::Speakers}) {
        ASSERT_TRUE(volumes.readVolume(line));
        const platform::MixerControl& read = volumes.volume(line);
        EXPECT_EQ(read.value, lines[line].control.value);
        EXPECT_EQ(read.maximum, lines[line].control.maximum);
    }
    EXPECT_TRUE(volumes.setVolume(MixerLine::Synthesizer, 64));
    // 300 lies above 255 and is written as 255; -20 below lies under -10 and is written as -10.
    // Both calls still succeed, since limiting a value is no failure.
    EXPECT_TRUE(volumes.setVolume(MixerLine::WaveOut, 300));
    EXPECT_TRUE(volumes.setVolume(MixerLine::Speakers, -20));
    EXPECT_EQ(mixer->written[MixerLine::Synthesizer], 64);
    EXPECT_EQ(mixer->written[MixerLine::WaveOut], 255);
    EXPECT_EQ(mixer->written[MixerLine::Speakers], -10);
    // The volume kept by MixerVolume follows the limited value, not the 300 asked for.
    EXPECT_EQ(volumes.volume(MixerLine::WaveOut).value, 255);
    EXPECT_TRUE(prompter->boxes.empty()) << prompter->lastText();
}

TEST_F(MixerVolumeTest, EachMissingPieceHasItsMessage)
{
    lines[MixerLine::Synthesizer].status = MixerStatus::NoLine;
    lines[MixerLine::WaveOut].status = MixerStatus::NoControl;
    lines[MixerLine::Speakers].status = MixerStatus::NoDetails;
    MixerVolume volumes;
    const std::vector<std::pair<MixerLine, std::string>> cases{
        {MixerLine::Synthesizer, "Cannot get mixer line."},
        {MixerLine::WaveOut, "Cannot get mixer control."},
        {MixerLine::Speakers, "Cannot get mixer control details."}};
    for (const auto& [line, message] : cases) {
        // Emptied for each line, so that the message of the line before cannot pass for this
        // one's.
        prompter->boxes.clear();
        EXPECT_FALSE(volumes.readVolume(line));
        EXPECT_EQ(prompter->lastText(), message);
    }
}

TEST_F(MixerVolumeTest, AVolumeTheMixerRefusesNamesItsLine)
{
    // Status and control keep their defaults, so 10 is within the range and the refused write is
    // the one thing that fails.
    for (MixerLine line : {MixerLine::Synthesizer, MixerLine::WaveOut, MixerLine::Speakers})
        lines[line].takesVolume = false;
    MixerVolume volumes;
    const std::vector<std::pair<MixerLine, std::string>> cases{
        {MixerLine::Synthesizer, "Cannot change MIDI volume."},
        {MixerLine::Speakers, "Cannot change mixer volume."},
        {MixerLine::WaveOut, "Cannot change screen reader volume."}};
    for (const auto& [line, message] : cases) {
        prompter->boxes.clear();
        EXPECT_FALSE(volumes.setVolume(line, 10));
        EXPECT_EQ(prompter->lastText(), message);
    }
}

TEST_F(MixerVolumeTest, WithoutTheSoundCardTheLineIsMissing)
{
    // Replaces the fixture's factory, so mixer stays null in this test. "hw:99" names ALSA card
    // 99, and the test counts on there being no such card.
    platform::Mixer::useFactory([] { return std::make_unique<platform::AlsaMixer>("hw:99"); });
    MixerVolume volumes;
    EXPECT_FALSE(volumes.readVolume(MixerLine::Speakers));
    EXPECT_EQ(prompter->lastText(), "Cannot get mixer line.");
    prompter->boxes.clear();
    // A failed write reports the volume message of its line, even where the cause is the missing
    // line that the read above reported.
    EXPECT_FALSE(volumes.setVolume(MixerLine::Synthesizer, 10));
    EXPECT_EQ(prompter->lastText(), "Cannot change MIDI volume.");
}

} // namespace
