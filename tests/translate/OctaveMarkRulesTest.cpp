// The octave mark before a plain note: the rule the edits write marks by, the
// rule the global check finds superfluous marks by, and how the translation
// reads a note without a mark must all say the same. Braille leaves the mark
// out for seconds and thirds, writes it for fourths and fifths that cross an
// octave boundary, and always for sixths and wider.

#include "TranslationFixture.h"

#include "translate/check/TestGlobal.h"
#include "translate/edit/EditScore.h"

namespace {

std::string octaveMark(int octave)
{
    static const char* const marks[] = {"", "4", "45", "456", "5", "46", "56", "6"};
    return marks[octave];
}

std::string halfNote(int step)
{
    static const char* const cells[] = {"1345", "135", "1234", "12345", "1235", "234", "2345"};
    return cells[step];
}

} // namespace

TEST_F(TranslationTest, TheOctaveMarkRulesAgreeWithTheReading)
{
    struct Case {
        const char* name;
        int fromOctave, fromStep, toOctave, toStep;
        bool needed;
    };
    const Case cases[] = {
        {"C4 D4, a second", 4, 0, 4, 1, false},
        {"E4 C4, a third down", 4, 2, 4, 0, false},
        {"C4 A3, a third across the boundary", 4, 0, 3, 5, false},
        {"D4 B3, a third across the boundary", 4, 1, 3, 6, false},
        {"A4 C5, a third across the boundary", 4, 5, 5, 0, false},
        {"B4 D5, a third across the boundary", 4, 6, 5, 1, false},
        {"C4 F4, a fourth", 4, 0, 4, 3, false},
        {"C4 G4, a fifth", 4, 0, 4, 4, false},
        {"C4 G3, a fourth across the boundary", 4, 0, 3, 4, true},
        {"B4 E5, a fourth across the boundary", 4, 6, 5, 2, true},
        {"A4 E5, a fifth across the boundary", 4, 5, 5, 2, true},
        {"C4 A4, a sixth", 4, 0, 4, 5, true},
        {"C4 C5, an octave", 4, 0, 5, 0, true},
        {"G4 F3, a ninth down", 4, 4, 3, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EditScore::isOctaveMarkNeeded(1, 0, c.fromOctave, c.fromStep, c.toOctave, c.toStep), c.needed);
        EXPECT_EQ(TestGlobal::octaveMarkNeeded(0, c.fromOctave, c.fromStep, c.toOctave, c.toStep, true, true),
                  c.needed);
        // Written without the mark, the note is read as the wanted one exactly
        // when no mark is needed.
        begin({kStaffPart}, {kTime44});
        typeMeasure({octaveMark(c.fromOctave) + " " + halfNote(c.fromStep) + " " + halfNote(c.toStep) + " |"});
        start();
        translate();
        const std::vector<NoteResult> got = notes(0);
        ASSERT_EQ(got.size(), 2u) << prompter->lastText();
        EXPECT_EQ(got[1].pitch, c.toStep);
        EXPECT_EQ(got[1].octave == c.toOctave, !c.needed) << "read in octave " << got[1].octave;
        trans.reset();
    }
}
