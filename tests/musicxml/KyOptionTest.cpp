/*
 * Checks the option object by itself: the values a fresh one holds, what copyFrom carries over,
 * and what resetForScore derives from a score. A sign group flag or part flag is 1 for on and 0
 * for off, and part flags form a list with one entry per part.
 */
#include "musicxml/KyOption.h"

#include "model/score/Score.h"
#include "support/FixtureDictionary.h"
#include "support/ScoreBuilder.h"

#include <gtest/gtest.h>

TEST(KyOption, DefaultsKeepEverySignGroupAndNoPart)
{
    const KyOption option;
    // The cast relies on the flags being numbered from 0 without gaps up to kFlagCount.
    for (int flag = 0; flag < KyOption::kFlagCount; ++flag)
        EXPECT_EQ(option.flag(static_cast<KyOption::Flag>(flag)), 1) << flag;
    EXPECT_EQ(option.getPartFlagCount(), 0);
    // With no part flags at all, index 0 reads as 0 instead of failing.
    EXPECT_EQ(option.getPartFlag(0), 0);
    EXPECT_EQ(option.getLayoutText(), "");
}

TEST(KyOption, CopyTakesFlagsPartsAndLayoutText)
{
    KyOption source;
    source.setFlag(KyOption::kSlur, 0);
    source.setFlag(KyOption::kLyric, 0);
    source.setPartFlags({ 1, 0, 1 });
    source.setLayoutText("4,4,6,4,4");

    KyOption copy;
    // A list of a different length shows that copyFrom replaces the part flags and does not merge
    // them.
    copy.setPartFlags({ 1 });
    copy.copyFrom(source);
    EXPECT_EQ(copy.flag(KyOption::kSlur), 0);
    EXPECT_EQ(copy.flag(KyOption::kStaccato), 1);
    EXPECT_EQ(copy.flag(KyOption::kLyric), 0);
    EXPECT_EQ(copy.getPartFlags(), (std::vector<int> { 1, 0, 1 }));
    EXPECT_EQ(copy.getLayoutText(), "4,4,6,4,4");

    source.setPartFlags({ 0 });  // the copy keeps its own
    EXPECT_EQ(copy.getPartFlag(1), 0);
    EXPECT_EQ(copy.getPartFlag(2), 1);

    copy.copyFrom(KyOption());
    EXPECT_EQ(copy.getPartFlagCount(), 0);
    EXPECT_EQ(copy.flag(KyOption::kSlur), 1);
}

TEST(KyOption, ResetForScoreTakesEveryPart)
{
    FixtureDictionary dictionary;
    ScoreBuilder builder({ kStaffPart, kPianoRightHand, kPianoLeftHand, kLyricPart, kChordNamePart });
    KyOption option;
    option.setFlag(KyOption::kClef, 0);
    // Two flags against five parts: the reset has to resize the list as well as switch it on.
    option.setPartFlags({ 0, 0 });
    option.resetForScore(builder.score());
    EXPECT_EQ(option.flag(KyOption::kClef), 1);
    EXPECT_EQ(option.getPartFlags(), (std::vector<int>(5, 1)));
}
