/*
 * Checks the settings record of one part: its defaults, the placing of sound settings, equality,
 * cloning and setup. A sound setting holds a position and a value, and position -1 means switched
 * off. setSoundSettings() compares the new switches with the positions already there, so the
 * result depends on the calls made before, which is why the tests call it several times on one
 * object.
 */
#include "model/score/ScPartType.h"

#include <gtest/gtest.h>

TEST(ScPartType, ConstructorDefaults)
{
    const ScPartType t;
    EXPECT_EQ(t.m_clef, 17);
    EXPECT_EQ(t.m_track, 2);
    EXPECT_EQ(t.m_channel, 1);
    EXPECT_EQ(t.m_finger, 1);
    EXPECT_EQ(t.m_staffPrint, 1);
    EXPECT_EQ(t.m_optionA, 14);
    EXPECT_EQ(t.m_attached_part, -1);
    for (const SoundSetting& s : t.m_sound)
        EXPECT_EQ(s.position, -1);
    EXPECT_EQ(t.m_sound[ScPartType::Reverb].value, 40);
    EXPECT_EQ(t.m_sound[ScPartType::Volume].value, 100);
    EXPECT_EQ(t.m_sound[ScPartType::Expression].value, 127);
    EXPECT_EQ(t.m_info.m_number, -1);
}

TEST(ScPartType, SwitchingASettingOnPlacesItByTrackAndOffset)
{
    ScPartType t;
    SoundSettingsInput in;
    in.volumeOn = true;
    in.volume = 90;
    // Only the volume is switched on. It gets a position because it had none, taken from the track
    // and the setting's own offset.
    t.setSoundSettings(2, in);
    EXPECT_EQ(t.m_sound[ScPartType::Volume].position, 500);
    EXPECT_EQ(t.m_sound[ScPartType::Volume].value, 90);

    // a placed setting keeps its position when the track changes
    t.setSoundSettings(5, in);
    EXPECT_EQ(t.m_sound[ScPartType::Volume].position, 500);
    // off and on again: placed anew
    in.volumeOn = false;
    t.setSoundSettings(5, in);
    EXPECT_EQ(t.m_sound[ScPartType::Volume].position, -1);
    // Switching off clears the position but leaves the value at 90.
    EXPECT_EQ(t.m_sound[ScPartType::Volume].value, 90);
    in.volumeOn = true;
    t.setSoundSettings(5, in);
    EXPECT_EQ(t.m_sound[ScPartType::Volume].position, 590);
}

TEST(ScPartType, ToneSwitchPlacesBankAndProgramTogether)
{
    ScPartType t;
    SoundSettingsInput in;
    in.toneOn = true;
    in.bankMsb = 1;
    in.bankLsb = 3;
    in.program = 40;
    in.panOn = true;
    in.pan = -10;
    t.setSoundSettings(3, in);
    EXPECT_EQ(t.m_sound[ScPartType::Bank].position, 480 + 30 + 5);
    // Both bank halves are packed into one value: 1 * 128 + 3 = 131.
    EXPECT_EQ(t.m_sound[ScPartType::Bank].value, 131);
    EXPECT_EQ(t.m_sound[ScPartType::Program].position, 480 + 30 + 15);
    EXPECT_EQ(t.m_sound[ScPartType::Pan].position, 480 + 30 + 20);
    EXPECT_EQ(t.m_sound[ScPartType::Pan].value, -10);
    EXPECT_EQ(soundSettingOffset(static_cast<int>(SoundSettingKind::Reverb)), 25);
    EXPECT_EQ(soundSettingOffset(10), 30);
}

TEST(ScPartType, EqualityIgnoresTheChannelOnly)
{
    ScPartType a;
    ScPartType b;
    // Differs from the default channel 1 and stays different below, so the later inequality comes
    // from the abbreviation alone.
    b.m_channel = 9;
    EXPECT_TRUE(a.equals(b));
    b.m_info.m_sub_part_abbreviation = "vl.";
    EXPECT_FALSE(a.equals(b));
    ScPartType c;
    c.m_sound[ScPartType::Chorus].value = 5;
    EXPECT_FALSE(a.equals(c));
}

TEST(ScPartType, CloneIsIndependent)
{
    ScPartType t;
    t.m_label = "Part-1";
    auto copy = t.clone();
    auto* clone = dynamic_cast<ScPartType*>(copy.get());
    ASSERT_NE(clone, nullptr);
    clone->m_label = "changed";
    clone->m_info.m_part_name = "x";
    EXPECT_EQ(t.m_label, "Part-1");
    EXPECT_EQ(t.m_info.m_part_name, "");
}

TEST(ScPartType, SetupResetsSoundSettingsAndOptionC)
{
    ScPartType t;
    // Option C and a placed reverb give setup() something to reset.
    t.m_optionC = 3;
    SoundSettingsInput in;
    in.reverbOn = true;
    t.setSoundSettings(2, in);
    t.setup(kLyricPart, 0, 1, "Lyric-1", 1, 4, 3, 0, 0, 0, 1);
    EXPECT_EQ(t.m_kind, kLyricPart);
    EXPECT_EQ(t.m_track, 4);
    EXPECT_EQ(t.m_channel, 3);
    EXPECT_EQ(t.m_attached_part, 0);
    EXPECT_EQ(t.m_lyric_line, 1);
    EXPECT_EQ(t.m_optionC, 0);
    EXPECT_EQ(t.m_sound[ScPartType::Reverb].position, -1);
    // setup() does not restore the constructor's values throughout: reverb becomes 0, not 40,
    // while volume is 100 again.
    EXPECT_EQ(t.m_sound[ScPartType::Reverb].value, 0);
    EXPECT_EQ(t.m_sound[ScPartType::Volume].value, 100);
    int kind, clef, dir, print, track;
    std::string label;
    t.getSettings(kind, clef, dir, label, print, track);
    EXPECT_EQ(label, "Lyric-1");
    EXPECT_EQ(dir, 1);
}
