/*
 * Checks the options object behind the text tab export: its defaults, the string presets chosen by
 * instrument, the packed form of the tuning, copying, and reading from a dialog. The dialog is
 * replaced by a fake with mostly fixed answers, so a test changes the instrument or the tuning
 * switch and then looks at what the object took over. The tests share no state and build their own
 * objects.
 */
#include "model/ModelServices.h"
#include "model/score/TextTabControls.h"
#include "model/score/TextTabOption.h"

#include <gtest/gtest.h>

#include <array>

namespace {

class FakeExportDialog : public TextTabExportDialog {
public:
    int getTargetPart() const override { return 3; }
    int getInstrument() const override { return instrument; }
    bool isTuningOn() const override { return tuningOn; }
    // The string number counts from 0 and must stay within 0 to 5, since operator[] does not check
    // it.
    int getTuning(int string) const override { return strings[static_cast<std::size_t>(string)]; }
    bool isChordLineOn() const override { return true; }
    int getChordLine() const override { return 2; }
    bool isNotePitchOn() const override { return true; }
    int getNotePitch() const override { return 1; }
    bool isLyricOn() const override { return true; }
    bool isFingerOn() const override { return false; }
    int getFinger() const override { return 1; }
    int getLineChange() const override { return 1; }
    int getDelimiter() const override { return 1; }
    int getMeasure() const override { return 2; }
    int getNoteValue() const override { return 2; }
    int getChordFormat() const override { return 0; }
    int getTie() const override { return 3; }
    int getSlur() const override { return 4; }
    int getStringFret() const override { return 1; }

    int instrument = 0;
    bool tuningOn = true;
    // These six values match no preset row, so the tuning shows whether it came from the preset or
    // from here.
    std::array<int, 6> strings = {1, 2, 3, 4, 5, 6};
};

}  // namespace

TEST(TextTabOption, DefaultsComeFromTheTableAndTheGuitarPreset)
{
    const TextTabOption o;
    EXPECT_EQ(o.instrument, 0);
    EXPECT_EQ(o.tuningOn, 1);
    EXPECT_EQ(o.tuning, (std::array<std::int32_t, 6>{4, 11, 7, 2, 9, 4}));
    EXPECT_EQ(o.chordLine, 1);
    EXPECT_EQ(o.chordFormat, 1);
    EXPECT_EQ(o.tie, -1);
    EXPECT_EQ(o.slur, -1);
    EXPECT_EQ(o.chordLineOn, 0);
    EXPECT_EQ(o.fingerOn, 0);
    EXPECT_EQ(TextTabOption::getDefault(text_tab_controls::kString1Combo), 4);
    EXPECT_EQ(TextTabOption::getDefault(9999), -1);
}

TEST(TextTabOption, PresetsGiveEachInstrumentItsStrings)
{
    const std::array<std::array<std::int32_t, 6>, 4> expected = {{
        {4, 11, 7, 2, 9, 4}, {9, 4, 0, 7, 12, 12}, {7, 2, 9, 4, 12, 12}, {7, 2, 9, 4, 11, 12}}};
    TextTabOption o;
    for (int i = 0; i < 4; ++i) {
        o.instrument = i;
        o.applyPreset();
        EXPECT_EQ(o.tuning, expected[static_cast<std::size_t>(i)]) << "instrument " << i;
    }
    // no preset row: the tuning stays
    o.instrument = 7;
    // The last pass of the loop left row 3 in place, which is why that row is expected again.
    o.applyPreset();
    EXPECT_EQ(o.tuning, expected[3]);
}

TEST(TextTabOption, PackAndUnpackRoundTrip)
{
    TextTabOption o;
    o.tuning = {1, 2, 3, 10, 11, 12};
    const std::int32_t packed = o.packTuning();
    // Each string takes four bits, the first one lowest: 1, 2, 3 fill the digits 321, and 10, 11,
    // 12 become a, b, c above them.
    EXPECT_EQ(packed, 0xcba321);
    TextTabOption other;
    other.unpackTuning(packed);
    EXPECT_EQ(other.tuning, o.tuning);
}

TEST(TextTabOption, AssignKeepsTheTargetPartAndCloneIsIndependent)
{
    TextTabOption source;
    source.targetPart = 5;
    source.instrument = 2;
    source.tie = 7;
    TextTabOption copy;
    copy.targetPart = 1;
    copy.assign(source);
    EXPECT_EQ(copy.targetPart, 1);
    EXPECT_EQ(copy.instrument, 2);
    EXPECT_EQ(copy.tie, 7);

    // Unlike assign, clone carries the target part along. The cast confirms the real type, while
    // cloned keeps owning the object.
    auto cloned = source.clone();
    auto* clone = dynamic_cast<TextTabOption*>(cloned.get());
    ASSERT_NE(clone, nullptr);
    clone->tie = 0;
    EXPECT_EQ(clone->targetPart, 5);
    EXPECT_EQ(source.tie, 7);
}

TEST(TextTabOption, ReadsTheDialogTakingThePresetOrTheStrings)
{
    FakeExportDialog dialog;
    dialog.instrument = 2;
    TextTabOption o;
    o.readFromDialog(dialog);
    EXPECT_EQ(o.targetPart, 3);
    // With the tuning switch on, instrument 2 gives its preset row, which ends in 12, 12; the
    // dialog's own strings would give 5 and 6 here.
    EXPECT_EQ(o.tuning[4], 12);
    EXPECT_EQ(o.tuning[5], 12);
    EXPECT_EQ(o.chordLineOn, 1);
    EXPECT_EQ(o.chordLine, 2);
    EXPECT_EQ(o.lyricOn, 1);
    EXPECT_EQ(o.fingerOn, 0);
    EXPECT_EQ(o.measure, 2);
    EXPECT_EQ(o.slur, 4);
    EXPECT_EQ(o.stringFret, 1);

    dialog.tuningOn = false;
    o.readFromDialog(dialog);
    EXPECT_EQ(o.tuningOn, 0);
    EXPECT_EQ(o.tuning, (std::array<std::int32_t, 6>{1, 2, 3, 4, 5, 6}));
}

TEST(TextTabOption, EverySettingsKeyNamesItsOwnField)
{
    TextTabOption o;
    int n = 0;
    // Fields are numbered from 100 in table order. instrument comes first and keeps 100 provided
    // no later key writes to it, and stringFret at index 16 gets 116.
    for (const auto& key : TextTabOption::kSettingsKeys)
        o.*(key.field) = 100 + n++;
    EXPECT_EQ(o.instrument, 100);
    EXPECT_EQ(o.stringFret, 116);
    EXPECT_EQ(TextTabOption::kSettingsKeys[1].key, "TextTabOption-tuning-on");
}
