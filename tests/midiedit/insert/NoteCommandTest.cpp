// The typed notes of the note insertion dialog.

#include "midiedit/insert/NoteCommand.h"

#include <gtest/gtest.h>

namespace {

// Runs a table of typed commands through NoteCommand and compares the key numbers that each read
// returns. A case feeds its steps in order to one reader, so what a step leaves behind shows in
// the next.
TEST(NoteCommandTest, CommandsGiveTheirNotes)
{
    struct Step {
        const char* command;
        std::vector<int> notes;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // A key is 12 x (octave + 1) plus the letter's step: c4 is 60, and b9+ is 120 + 11 + 1 = 132,
    // which comes down to 120.
    const Case cases[] = {
        {"a chord, then the octave carries over", {{"c4 e g\n", {60, 64, 67}}, {"c", {60}}}},
        {"above 127 comes down an octave", {{"b9+", {120}}}},
        {"below 0 goes up an octave", {{"c0-------------", {11}}}},  // 0 + 12 - 13 = -1
        {"letters and digits in any case", {{"C5 A3", {72, 57}}}},
        {"the letter carries over to the next token", {{"d4 + -", {62, 63, 61}}}},
        {"the accidental belongs to one note", {{"f+ g", {66, 67}}}},
        {"doubled blanks add no note", {{"c  e", {60, 64}}}},
        {"trailing blanks and line ends are cut", {{"g \r\n", {67}}}},
        {"another character ends the token without a note", {{"c,e", {64}}}},
        {"an empty command", {{"", {}}, {"  \n", {}}}},
        {"digits set the octave base", {{"c0", {12}}, {"c9", {120}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new reader for each case, so that no octave leaks from one case into another.
        NoteCommand reader;
        for (const Step& step : c.steps)
            EXPECT_EQ(reader.read(step.command), step.notes) << step.command;
    }
}

} // namespace
