/*
 * Saves text tab options to a settings file in a temporary folder, loads them into a second object
 * and checks the text of the file as well. The tuning travels as one packed number, while the
 * target part stays out of the file. Loading also replaces values an object already holds when
 * their keys are absent.
 */
#include "model/score/TextTabOption.h"
#include "model/score/TextTabSettings.h"
#include "platform/profile/Profile.h"

#include "support/TempSettingsFolder.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

TEST(TextTabSettings, EveryOptionButTheTwoDisabledSwitchesComesBack)
{
    TempSettingsFolder folder;
    TextTabOption saved;
    saved.targetPart = 4;
    saved.instrument = 3;
    saved.tuningOn = 0;
    // In the file this becomes one number, four bits per string from the lowest up: 0xc54321,
    // which is 12927777 in decimal.
    saved.tuning = {1, 2, 3, 4, 5, 12};
    saved.chordLineOn = 1;
    saved.chordLine = 0;
    saved.notePitchOn = 1;
    saved.notePitch = 2;
    saved.lyricOn = 1;
    saved.fingerOn = 1;
    saved.finger = 1;
    saved.lineChange = 1;
    saved.delimiter = 1;
    saved.measure = 2;
    saved.noteValue = 1;
    saved.chordFormat = 2;
    saved.tie = 0;
    saved.slur = 2;
    saved.stringFret = 3;
    ASSERT_TRUE(saveTextTabOptions(saved));

    TextTabOption loaded;
    loaded.targetPart = 1;
    loadTextTabOptions(loaded);
    TextTabOption expected = saved;
    // Three values differ from what was saved: the target part keeps the loading object's 1, and
    // the two switches load as 0 although the file holds 1 for both.
    expected.targetPart = 1;
    expected.chordLineOn = 0;
    expected.notePitchOn = 0;
    for (const auto& key : TextTabOption::kSettingsKeys)
        EXPECT_EQ(loaded.*(key.field), expected.*(key.field)) << key.key;
    EXPECT_EQ(loaded.tuning, expected.tuning);
    EXPECT_EQ(loaded.targetPart, 1) << "the part is not a setting";

    // All 18 keys, in the settings' order.
    EXPECT_EQ(readFileBytes(folder.file("Dotwen.ini")),
        "[Settings]\nTextTabOption-tuning-on=0\nTextTabOption-tuning=12927777\nTextTabOption-chord-line-on=1\n"
        "TextTabOption-chord-line=0\nTextTabOption-note-pitch-on=1\nTextTabOption-note-pitch=2\n"
        "TextTabOption-lyric-on=1\nTextTabOption-finger-on=1\nTextTabOption-finger=1\n"
        "TextTabOption-line-change=1\nTextTabOption-delimiter=1\nTextTabOption-measure=2\n"
        "TextTabOption-note-value=1\nTextTabOption-chord-format=2\nTextTabOption-tie=0\nTextTabOption-slur=2\n"
        "TextTabOption-string-fret=3\nTextTabOption-instrument=3\n");
}

TEST(TextTabSettings, AbsentKeysGiveTheirDefaults)
{
    TempSettingsFolder folder;
    ASSERT_TRUE(platform::Profile::WriteProfileInt("Settings", "TextTabOption-tie", 1));
    TextTabOption loaded;
    // Set away from the defaults, so the checks below show that loading overwrites them instead of
    // leaving them alone.
    loaded.chordFormat = 0;
    loaded.slur = 2;
    loaded.fingerOn = 1;
    loaded.chordLineOn = 1;
    loadTextTabOptions(loaded);
    EXPECT_EQ(loaded.tie, 1);
    EXPECT_EQ(loaded.tuningOn, 1);
    // A missing tuning key gives six zeros, not the guitar strings that a new object starts with.
    EXPECT_EQ(loaded.tuning, (std::array<std::int32_t, 6>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(loaded.chordLine, 1);
    EXPECT_EQ(loaded.chordFormat, 1);
    EXPECT_EQ(loaded.slur, -1);
    EXPECT_EQ(loaded.fingerOn, 0);
    EXPECT_EQ(loaded.chordLineOn, 0);
    EXPECT_EQ(loaded.instrument, 0);
}
