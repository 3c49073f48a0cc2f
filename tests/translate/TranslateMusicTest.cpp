#include "TranslationFixture.h"

// Octave marks: 4th octave dots 5, 5th octave dots 4-6.
TEST_F(TranslationTest, FourQuartersInFourFourTakeA480Each)
{
    begin({kStaffPart}, {kTime44});
    typeMeasure({"5 1456 156 1246 12456 |"});
    start();
    translate();
    EXPECT_EQ(notes(0), (std::vector<NoteResult>{N(0, 4, 0, 480), N(1, 4, 480, 480), N(2, 4, 960, 480),
                                                  N(3, 4, 1440, 480)}))
        << prompter->lastText();
    EXPECT_FALSE(partMeasure(0).isChanged());
    EXPECT_EQ(talker.last(), "talk0: translation okey");
}
