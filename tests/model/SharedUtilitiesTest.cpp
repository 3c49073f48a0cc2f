/*
 * Checks exact results of the helpers the score model shares: approximate comparison, note-value
 * scales, message and label building, symbol widths, a folder lookup and the constant tables. The
 * tests call free functions or read tables and compare with fixed values, so a changed formula or
 * a reordered table shows as a failing value. They share no fixture, but the label test switches
 * the string table's language and two others change environment variables, so these set what they
 * depend on before the first call.
 */
#include "model/score/ConstantTables.h"
#include "model/score/PartKind.h"
#include "model/score/SharedUtilities.h"
#include "model/score/Watch.h"

#include "support/FakeLayoutServices.h"
#include "support/ScopedEnvironment.h"

#include "libs/dwmms/CEventBit.h"
#include "platform/strings/StringTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

TEST(SharedUtilities, NearlyEqualWithRelativeTolerance)
{
    EXPECT_TRUE(nearlyEqual(0, 0, -1));
    EXPECT_FALSE(nearlyEqual(0, 49, -1));  // tolerance 0.001 x 49
    EXPECT_TRUE(nearlyEqual(0, -49, -1));  // no positive value: tolerance 50
    // The -1 asks for the relative tolerance, 0.001 of the value: near 1000 it is about 1, so a
    // gap of 0.9 passes and a gap of 2 fails.
    EXPECT_TRUE(nearlyEqual(1000, 1000.9, -1));
    EXPECT_FALSE(nearlyEqual(1000, 1002, -1));
    EXPECT_TRUE(nearlyEqual(10, 10.5, 1));
    // Ordering uses the same tolerance first: a gap of 0.5 near 1000 counts as equal, and only
    // larger gaps give -1 or 1.
    EXPECT_EQ(compareSteps(1000, 1000.5, -1), 0);
    EXPECT_EQ(compareSteps(900, 1000, -1), -1);
    EXPECT_EQ(compareSteps(1100, 1000, -1), 1);
}

TEST(SharedUtilities, TickAndStepScales)
{
    // The argument is an index that halves 1920 at each step: 1920 / 2^7 = 15 for index 7, the
    // last valid one.
    EXPECT_EQ(tickOfNoteValue(0), 1920);
    EXPECT_EQ(tickOfNoteValue(7), 15);
    EXPECT_EQ(tickOfNoteValue(8), -1);
    // Here the argument is the divisor itself, 1920 / 64 = 30. The ends are rejected: 1 and 128
    // give -1.
    EXPECT_EQ(noteTypeToSteps(2), 960);
    EXPECT_EQ(noteTypeToSteps(64), 30);
    EXPECT_EQ(noteTypeToSteps(1), -1);
    EXPECT_EQ(noteTypeToSteps(128), -1);
}

TEST(SharedUtilities, MessageArgumentsAreInsertedOnce)
{
    EXPECT_EQ(formatMessage("%1 cols %2 lines", {"32", "22"}), "32 cols 22 lines");
    EXPECT_EQ(formatMessage("%2 before %1", {"a", "b"}), "b before a");
    // An argument that itself holds a marker is shown as typed.
    EXPECT_EQ(formatMessage("Unknown \"%1\"%2", {"x%2y", ""}), "Unknown \"x%2y\"");
    // Markers without an argument, a lone percent and a trailing percent stay.
    EXPECT_EQ(formatMessage("%1 %3 100% %", {"v"}), "v %3 100% %");
}

TEST(SharedUtilities, SignatureKinds)
{
    for (int kind : {40, 41, 42, 50, 53, 54, 55, 56, 62})
        EXPECT_TRUE(isSignatureKind(kind)) << kind;
    for (int kind : {0, 22, 39, 57, 63, 64})
        EXPECT_FALSE(isSignatureKind(kind)) << kind;
}

TEST(SharedUtilities, PartLabelsByKind)
{
    platform::StringTable::setLanguage(platform::UiLanguage::Japanese);
    std::string label;
    formatPartLabel(label, kLyricPart, 0, 0, 2, 1, 1);
    EXPECT_EQ(label, "歌詞-2");
    formatPartLabel(label, kStaffPart, 0, 0, 1, 1, 1);
    EXPECT_EQ(label, "パート-1ト音和音は下から指記号弦記号");
    // Both trailing flags are 1 as for the staff part above, yet the piano label carries no finger
    // or string piece.
    formatPartLabel(label, kPianoLeftHand, 1, 1, 2, 1, 1);
    EXPECT_EQ(label, "ピアノ左手-2ヘ音和音は上から");
    formatPartLabel(label, kBlankLineLabelKind, 0, 0, 4, 0, 0);
    EXPECT_EQ(label, "空行-4");
    // A kind without a name of its own leaves the bare number, with no hyphen.
    formatPartLabel(label, 4, 0, 0, 7, 0, 0);
    EXPECT_EQ(label, "7");
    platform::StringTable::setLanguage(platform::UiLanguage::English);
    formatPartLabel(label, kLyricPart, 0, 0, 2, 1, 1);
    EXPECT_EQ(label, "Lyric-2");
    formatPartLabel(label, kOldStaffPart, 14, 5, 3, 0, 0);
    EXPECT_EQ(label, "Part-3 Percussion");
    formatPartLabel(label, kStaffPart, 17, 0, 1, 0, 0);
    EXPECT_EQ(label, "Part-1 Chord from Lower");
    // The English pieces of a new score's part stand apart.
    formatPartLabel(label, kStaffPart, 0, 0, 1, 1, 1);
    EXPECT_EQ(label, "Part-1 G-clef Chord from Lower Finger string symbol");
    formatPartLabel(label, kPianoRightHand, 0, 1, 1, 1, 1);
    EXPECT_EQ(label, "Piano R-1 G-clef Chord from Upper");
}

TEST(SharedUtilities, StaffSymbolWidths)
{
    FakeLayoutServices layout;
    layout.baseMetric = 10;
    // A count of 2 marks items that set w1 themselves, which may be negative; with a count of 1,
    // w1 stays at 20.
    struct Case {
        int item, partKind, w0, w1, count;
    };
    // b = 10; in a lyric part s = 0.6, f = 4, g = 14
    const Case cases[] = {
        {0, 0, 20, 20, 1},  {0, 5, 24, 20, 1},  {16, 5, 16, 20, 1}, {3, 0, 40, 20, 1},
        {4, 0, 30, 20, 1},  {5, 0, 10, 20, 1},  {6, 0, 0, 20, 1},   {7, 0, 30, 20, 1},
        {7, 5, 34, 20, 1},  {8, 0, 20, -15, 2}, {8, 5, 24, 3, 2},   {9, 0, 20, 70, 2},
        {9, 5, 24, 54, 2},  {10, 5, 26, 20, 1}, {11, 0, 10, 20, 1}, {11, 5, 6, 20, 1},
        {12, 0, 20, 0, 2},  {13, 0, 20, 45, 2}, {13, 5, 16, 31, 2}, {99, 0, 20, 20, 1},
    };
    for (const Case& c : cases) {
        int count = 0;
        const auto [w0, w1] = staffSymbolWidth(c.item, c.partKind, count);
        EXPECT_EQ(w0, c.w0) << "item " << c.item << " kind " << c.partKind;
        EXPECT_EQ(w1, c.w1) << "item " << c.item << " kind " << c.partKind;
        EXPECT_EQ(count, c.count) << "item " << c.item << " kind " << c.partKind;
    }
}

TEST(SharedUtilities, ApplicationDataFolder)
{
    ScopedEnvironment env;
    const auto home = std::filesystem::temp_directory_path() / "dotwen-h5-data-home";
    env.set("XDG_DATA_HOME", home.string());
    EXPECT_EQ(getSpecialFolderPath(SpecialFolder::AppData), home.string());
    std::filesystem::remove_all(home);
}

TEST(SharedUtilities, IndentText)
{
    EXPECT_EQ(indentText(0), "");
    EXPECT_EQ(indentText(3), "      ");
    // Bit 30 set beside the level suppresses the indent instead of adding to it.
    EXPECT_EQ(indentText(3 | (1 << 30)), "");
}

TEST(ConstantTables, PairsFollowTheLocale)
{
    ScopedEnvironment env;
    // LC_ALL and LC_MESSAGES take precedence over LANG, so either would hide the values set below.
    env.unset("LC_ALL");
    env.unset("LC_MESSAGES");
    env.set("LANG", "en_US.UTF-8");
    EXPECT_EQ(pick(kMessageLevelNames[0]), "No Message");
    EXPECT_EQ(pick(kClefNames[16]), "F Clef in Right Hand");
    env.set("LANG", "ja_JP.UTF-8");
    EXPECT_EQ(pick(kMessageLevelNames[0]), "表示しない");
    EXPECT_EQ(pick(kClefNames[0]), "ト音記号");
}

TEST(ConstantTables, TablesKeepTheirOrder)
{
    // The index is the power of two of the note value: 5 gives 32, 7 gives 128 and 0 the whole
    // rest.
    EXPECT_EQ(kNoteNames[5].byForm(1), "32th note");
    EXPECT_EQ(kRestNames[7].byForm(2), "128r");
    EXPECT_EQ(kRestNames[0].byForm(0), "全休符");
    EXPECT_EQ(kEmbosserModelNames[3], "ESA721 Ver'95");
    EXPECT_EQ(kEventFilterPairs.front().controlId, 1966);
    EXPECT_EQ(kEventFilterPairs.back().eventBit, &EventBit_OtherCC);
    EXPECT_TRUE(*kEventFilterPairs[1].eventBit == EventBit_Rest);
    EXPECT_EQ(kSolfegeNames[3], "ファ");
    EXPECT_DOUBLE_EQ(scaleOffset(), std::log2(0.9375));
}
