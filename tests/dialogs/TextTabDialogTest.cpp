// The text tablature options dialog: what it shows from the settings, how
// the instrument and the regular tuning change the string lists, and the
// options it gives on Next.

#include "dialogs/settings/DgFileExportTextTab.h"
#include "model/score/PartKind.h"
#include "model/score/TextTabSettings.h"

#include "DialogTestSupport.h"
#include "support/FixtureDictionary.h"
#include "support/ScoreBuilder.h"

#include <QCheckBox>
#include <QComboBox>

namespace {

class TextTabDialog : public DialogTest {
protected:
    // Reads the entries in list order, so one comparison checks both the texts and their order. An
    // empty combo gives an empty list.
    QStringList items(const DgFileExportTextTab& dialog, int id)
    {
        QStringList texts;
        for (int i = 0; i < dialog.combo(id)->count(); ++i)
            texts << dialog.combo(id)->itemText(i);
        return texts;
    }
    QString shown(const DgFileExportTextTab& dialog, int id) { return dialog.combo(id)->currentText(); }

    FixtureDictionary dictionary;
};

// The combos for strings 1 to 6 in order. The ids are not consecutive, so they cannot be computed
// from the first.
constexpr std::array<int, 6> kStrings = {1314, 1321, 1322, 1323, 1324, 1325};

} // namespace

TEST_F(TextTabDialog, OpensWithTheDefaultsAndListsOnlyPartsThatHoldMusic)
{
    ScoreBuilder builder({kStaffPart, kLyricPart, kStaffPart, kChordNamePart});
    builder.score().getPartType(0)->m_info.m_part_name = "Guitar";
    DgFileExportTextTab dialog(builder.score());
    dialog.show();
    EXPECT_EQ(items(dialog, 10159), (QStringList{"Guitar", "part3"}));
    // The list shows fewer parts than the score has, so a row is not a part index. Row 1 is part 2
    // of the score, and its name "part3" counts from one because that part has no name of its own.
    EXPECT_EQ(dialog.partIndexes, (std::vector<int>{0, 2}));
    EXPECT_EQ(dialog.combo(1327)->currentIndex(), 0);
    EXPECT_TRUE(dialog.check(1271)->isChecked());
    const QStringList standard = {"E", "B", "G", "D", "A", "E"};
    for (std::size_t i = 0; i < kStrings.size(); ++i) {
        EXPECT_FALSE(dialog.combo(kStrings[i])->isEnabled());
        // Position 5 is the regular pitch on all the strings. For string 1 the list starts at A,
        // five semitones above E, and runs down through twelve pitches to A#.
        EXPECT_EQ(dialog.combo(kStrings[i])->currentIndex(), 5);
        EXPECT_EQ(shown(dialog, kStrings[i]), standard[static_cast<qsizetype>(i)]);
    }
    EXPECT_EQ(items(dialog, 1314), (QStringList{"A", "G#", "G", "F#", "F", "E", "D#", "D", "C#", "C", "B", "A#"}));
    // These ids belong to different kinds of control, so they are looked up as plain widgets by
    // object name.
    for (int id : {1284, 1266, 1270, 1310, 10160, 1318, 1319})
        EXPECT_FALSE(dialog.findChild<QWidget*>(QString::number(id))->isEnabled()) << id;
    EXPECT_FALSE(dialog.check(1269)->isChecked());
    EXPECT_FALSE(dialog.combo(1312)->isEnabled());
    EXPECT_EQ(dialog.combo(1318)->currentIndex(), -1);
    EXPECT_EQ(dialog.combo(1315)->currentIndex(), 1);

    press(dialog, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const TextTabOption defaults;
    EXPECT_EQ(dialog.option.targetPart, 0);
    EXPECT_EQ(dialog.option.tuning, defaults.tuning);
    EXPECT_EQ(dialog.option.chordFormat, 1);
    EXPECT_EQ(dialog.option.tie, -1);
    EXPECT_EQ(dialog.option.fingerOn, 0);
}

TEST_F(TextTabDialog, TheStoredOptionsComeBackThroughTheDialog)
{
    TextTabOption stored;
    stored.instrument = 3;
    stored.tuningOn = 0;
    // Pitches count semitones from C as 0, so 5 is F, 2 is D and 10 is A#. The last value, 12,
    // lies outside 0 to 11 and belongs to no string, as this instrument has five.
    stored.tuning = {5, 2, 9, 2, 10, 12};  // strings 1, 4 and 5 retuned
    stored.fingerOn = 1;
    stored.finger = 1;
    stored.lineChange = 1;
    stored.delimiter = 1;
    stored.measure = 2;
    stored.noteValue = 2;
    stored.chordFormat = 0;
    stored.stringFret = 3;
    stored.chordLineOn = 1;
    // Has to be stored before the dialog is built, as the dialog fills its controls from the
    // settings.
    ASSERT_TRUE(saveTextTabOptions(stored));

    ScoreBuilder builder({kStaffPart, kStaffPart});
    DgFileExportTextTab dialog(builder.score());
    dialog.show();
    EXPECT_FALSE(dialog.check(1271)->isChecked());
    EXPECT_EQ(shown(dialog, 1314), "F");
    EXPECT_EQ(shown(dialog, 1323), "D");
    EXPECT_EQ(shown(dialog, 1324), "A#");
    EXPECT_EQ(dialog.combo(1325)->count(), 0);
    for (int id : {1314, 1321, 1322, 1323, 1324})
        EXPECT_TRUE(dialog.combo(id)->isEnabled()) << id;
    EXPECT_TRUE(dialog.combo(1312)->isEnabled());
    dialog.combo(10159)->setCurrentIndex(1);
    press(dialog, 1);

    TextTabOption expected = stored;
    expected.targetPart = 1;
    expected.chordLineOn = 0;  // never read back
    // The key table holds pointers to members, so a setting added to it is compared here without a
    // further line. The tuning and the target part are compared separately below.
    for (const auto& key : TextTabOption::kSettingsKeys)
        EXPECT_EQ(dialog.option.*(key.field), expected.*(key.field)) << key.key;
    EXPECT_EQ(dialog.option.tuning, expected.tuning);
    EXPECT_EQ(dialog.option.targetPart, 1);
}

TEST_F(TextTabDialog, AnotherInstrumentRefillsTheStringsAndTurnsRegularTuningOn)
{
    ScoreBuilder builder({kStaffPart});
    DgFileExportTextTab dialog(builder.score());
    dialog.show();
    // Turning regular tuning off frees the string combos. String 1 is then moved away from its
    // regular pitch, so the refill has something to undo.
    dialog.check(1271)->click();
    ASSERT_TRUE(dialog.combo(1314)->isEnabled());
    dialog.combo(1314)->setCurrentIndex(0);
    dialog.combo(1327)->setCurrentIndex(1);
    // Qt sends activated for a choice made by the user, not for setCurrentIndex, so the signal is
    // sent by hand to start the refill.
    emit dialog.combo(1327)->activated(1);
    EXPECT_TRUE(dialog.check(1271)->isChecked());
    const QStringList ukulele = {"A", "E", "C", "G"};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(shown(dialog, kStrings[i]), ukulele[static_cast<qsizetype>(i)]);
    // Four strings are in use now, so the combos for strings 5 and 6 must be emptied and not keep
    // the earlier instrument's pitches.
    EXPECT_EQ(dialog.combo(1324)->count(), 0);
    EXPECT_EQ(dialog.combo(1325)->count(), 0);
}

TEST_F(TextTabDialog, WithoutAPartThatHoldsMusicPartZeroIsExported)
{
    ScoreBuilder builder({kLyricPart});
    DgFileExportTextTab dialog(builder.score());
    dialog.show();
    EXPECT_EQ(dialog.combo(10159)->count(), 0);
    press(dialog, 1);
    // With an empty part list there is no row to turn into a part index, and the option falls back
    // to 0.
    EXPECT_EQ(dialog.option.targetPart, 0);
}

TEST(TextTabDialogTuning, ItemFiveIsTheStandardPitchAndTheListRunsDown)
{
    // The three numbers are the standard pitch, the tuning and the expected item: (standard + 5 -
    // tuning), wrapped into 0 to 11. Standard 4 with tuning 9 gives 0; with tuning 10 it gives -1,
    // which wraps to 11. Standard 11 with tuning 0 gives 16, which wraps to 4.
    const std::array<std::array<int, 3>, 5> cases = {{{4, 4, 5}, {4, 9, 0}, {4, 10, 11}, {11, 0, 4}, {0, 6, 11}}};
    for (const auto& [standard, tuning, item] : cases)
        EXPECT_EQ(DgFileExportTextTab::tuningSelection(standard, tuning), item) << standard << " " << tuning;
}
