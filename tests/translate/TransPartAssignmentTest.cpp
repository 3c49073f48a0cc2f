/*
 * Tests how laid-out lines are given to parts and how the score is rebuilt from that. A template
 * holds the lines in page order with a part number for each; it is set in the score, can be filled
 * in by the automatic assignment, is checked and is then applied, which turns the lines into
 * measures closed by bar lines. Setting, clearing and applying can be undone, and the tests
 * compare the score after that. The repair of measure ends and the numbering of lyric parts are
 * also tested on their own.
 */
#include "TransFixture.h"

#include "model/lines/ScTempLineName.h"

using namespace trans_test;

namespace {

inline constexpr SymbolCode a8 = codes::note(5, 3);
inline constexpr SymbolCode b8 = codes::note(6, 3);
inline constexpr SymbolCode bc = codes::BlockChange;
inline constexpr SymbolCode sp = codes::Space;
inline constexpr SymbolCode continuation = makeSymbolCode(eDContinue, 0, 0);
// In a lyric part, repairMeasureEnds() replaces this code with kLyricBarLine.
inline constexpr SymbolCode lyricSpelling = makeSymbolCode(eDOctave, 0, 6);

ScPartType partType(int kind)
{
    ScPartType type;
    type.m_kind = kind;
    return type;
}

// The codes of each measure, without the empty measures at the end.
std::vector<Codes> trimmed(std::vector<Codes> measures)
{
    // Only empty measures at the end go; one in the middle stays and makes the comparison fail.
    while (!measures.empty() && measures.back().empty())
        measures.pop_back();
    return measures;
}

} // namespace

class TransPartAssignmentTest : public TransFixture {
protected:
    // One staff part holding plain lines, each ended by a line change.
    void startPlainLines(const Codes& lines, const Codes& header = {})
    {
        begin();
        if (!header.empty())
            builder().header(header);
        // All the lines share one measure and are divided by line changes alone, so bar lines
        // found later were put in by the code under test.
        builder().measure({lines}).measure({});
        start();
    }

    // A template over the laid-out lines: the given part for each line in page order.
    LinePartAssignment templateOf(const std::vector<int>& kinds, const std::vector<int>& parts, int blankLines = 0)
    {
        // The lines are rebuilt first so that they match the current layout. Negative part numbers
        // mark lines outside the parts: -2 the top line, -1 a header line or one still to be
        // assigned, -3 a blank line.
        score().rebuildTempLineNames();
        LinePartAssignment assignment;
        assignment.blankLineFlag = blankLines;
        for (int kind : kinds)
            assignment.partTypes.push_back(partType(kind));
        const auto& lines = score().getTempLineNames().m_lines;
        // Not ASSERT_EQ, which needs a function returning void. After a mismatch the loop stops at
        // the shorter of the two lists.
        EXPECT_EQ(lines.size(), parts.size());
        for (std::size_t i = 0; i < lines.size() && i < parts.size(); ++i) {
            ScTempLine line = lines[i];
            line.m_part = parts[i];
            assignment.lines.push_back(line);
        }
        return assignment;
    }

    std::vector<int> templateParts()
    {
        std::vector<int> parts;
        for (const auto& line : score().getTempLineNames().m_lines)
            parts.push_back(line.m_part);
        return parts;
    }
};

TEST_F(TransPartAssignmentTest, AppliedLinesBecomePartsAndMeasuresClosedByBarLines)
{
    startPlainLines({c8, d8, lc, e8, f8, lc, g8, a8, lc, b8, c8, lc});
    // Below the top line, the first and third lines go to part 0, the second and fourth to part 1.
    // Each becomes one measure: g a opens the second block and gets the block change in front, and
    // the last line change ends up in a measure of its own.
    trans->setLinePartAssignment(templateOf({0, 0}, {-2, 0, 1, 0, 1}));
    EXPECT_EQ(score().getTempLineNames().m_assignmentFlag, 1);
    score().setLanguage(0);
    trans->applyLinePartChange(LinePartChange{false, 1, 1});
    ASSERT_EQ(score().getPartCount(), 2);
    EXPECT_EQ(trimmed(partCodes(0)), (std::vector<Codes>{{c8, d8, bar}, {bc, g8, a8, bar}, {lc}}));
    EXPECT_EQ(trimmed(partCodes(1)), (std::vector<Codes>{{e8, f8, bar}, {bc, b8, c8, bar}, {lc}}));
    EXPECT_EQ(score().getTempLineNames().m_assignmentFlag, 0);
    EXPECT_EQ(score().getLanguage(), 1);
    EXPECT_EQ(score().getChordWritingMethod(), 1);
    EXPECT_EQ(editor.view.getLineCount(), 5) << "two blocks of two lines under the top line";
    EXPECT_TRUE(editor.modified);
    trans->undo();
    EXPECT_EQ(score().getPartCount(), 1);
    EXPECT_EQ(trimmed(partCodes(0)), (std::vector<Codes>{{c8, d8, lc, e8, f8, lc, g8, a8, lc, b8, c8, lc}}));
    EXPECT_EQ(score().getLanguage(), 0);
}

TEST_F(TransPartAssignmentTest, ARefusedTemplateChangesNothing)
{
    startPlainLines({c8, d8, lc, e8, f8, lc});
    score().setLanguage(0);
    // Kind 5 is a lyric part, and as the first part it has no staff above it.
    trans->setLinePartAssignment(templateOf({5, 0}, {-2, 0, 1}));
    editor.modified = false;
    trans->applyLinePartChange(LinePartChange{false, 1, 2});
    EXPECT_EQ(prompter->lastText(), "above lyric line must be staff or piano left hand\nFail to reflect changing part line.");
    EXPECT_EQ(score().getPartCount(), 1);
    EXPECT_EQ(score().getLanguage(), 0) << "the language is only taken once the template is valid";
    EXPECT_EQ(score().getChordWritingMethod(), 0);
    EXPECT_EQ(trans->getUndo().getCurrent(), 0) << "only the step that set the template";
    EXPECT_FALSE(trans->getUndo().hasPendingStep());
    EXPECT_FALSE(editor.modified);
}

TEST_F(TransPartAssignmentTest, TemplateChecksNameTheLineAndTheFault)
{
    struct Case {
        const char* name;
        std::vector<int> kinds;
        std::vector<int> parts;
        int blankLines;
        const char* text;
    };
    const Case cases[] = {
        {"blank line inside a block", {0, 0}, {-2, 0, -3, 1}, 1,
         "Page No. 1 Line No. 3 :Blank line can be inserted only between block groups.\nFail to reflect changing part line."},
        {"parts out of order", {0, 0, 0}, {-2, 0, 2, 1}, 0,
         "Page No. 1 Line No. 3 :The order of staff parts are invalid.\nFail to reflect changing part line."},
        {"header line between staves", {0, 0}, {-2, 0, -1, 1}, 0,
         "Page No. 1 Line No. 3 :Header line cannot be inserted between staff lines. \nFail to reflect changing part line."},
        {"right hand last", {0, 2}, {-2, 0, 1, 0}, 0,
         "after piano right hand must be piano right or left hand\nFail to reflect changing part line."},
        {"left hand first", {3, 0}, {-2, 0, 1, 0}, 0,
         "above piano left hand must be piano left or right hand\nFail to reflect changing part line."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startPlainLines({c8, lc, d8, lc, e8, lc});
        trans->setLinePartAssignment(templateOf(c.kinds, c.parts, c.blankLines));
        EXPECT_FALSE(trans->checkLinePartAssignment());
        EXPECT_EQ(prompter->lastText(), c.text);
    }
}

TEST_F(TransPartAssignmentTest, AutomaticAssignmentStopsWhenTheFirstMusicLineIsNotTheFirstPart)
{
    startPlainLines({c8, lc, d8, lc}, {codes::letter(0), lc});
    trans->setLinePartAssignment(templateOf({0, 0, 0}, {-2, -1, 2, -1}));
    editor.modified = false;
    EXPECT_FALSE(trans->autoAssignLineParts());
    EXPECT_EQ(prompter->lastText(),
        "WARNING : Page 1 Line 3 First staff line is not first part.\n"
        "The part change of lines were done up to this line. Changes have not yet been reflected. ");
    EXPECT_EQ(templateParts(), (std::vector<int>{-2, -1, 2, -1}));
    EXPECT_TRUE(editor.modified) << "the lines assigned so far are kept";
}

TEST_F(TransPartAssignmentTest, AutomaticAssignmentFollowsIndentationAndHeadBraille)
{
    startPlainLines({c8, d8, lc, e8, f8, lc, g8, a8, lc, sp, sp, b8, c8, lc, sp, sp, sp, sp, e8, g8, lc});
    // g a is indented like the line of part 1 above it, so it starts again at part 0. b c stands
    // two blanks in and does not begin with e as part 1 does, so it continues part 0. e g stands
    // four blanks in and does begin with e, so it goes to part 1.
    trans->setLinePartAssignment(templateOf({0, 0}, {-2, 0, 1, -1, -1, -1}));
    EXPECT_TRUE(trans->autoAssignLineParts());
    EXPECT_EQ(templateParts(), (std::vector<int>{-2, 0, 1, 0, 0, 1}))
        << "equal indentation after a part change: the next part; more indented without the next part's "
           "head braille: a continuation; more indented with it: the next part";
}

TEST_F(TransPartAssignmentTest, ABlankLineInsideABlockStopsTheAutomaticAssignment)
{
    begin({0});
    builder().blankLines(1).measure({{c8, bc}}).measure({{d8, lc}}).measure({});
    start();
    trans->setLinePartAssignment(templateOf({0, 0}, {-2, 0, -1, -1}, 1));
    EXPECT_FALSE(trans->autoAssignLineParts());
    EXPECT_EQ(prompter->lastText(),
        "WARNING : Page 1 Line 3  Blank line must be only between block groups.\n"
        "The part change of lines were done up to this line. Changes have not yet been reflected. ");
}

TEST_F(TransPartAssignmentTest, RepairMeasureEndsPutsInTheImpliedBarLines)
{
    struct Case {
        const char* name;
        int kind;
        std::vector<Codes> before;
        std::vector<Codes> after;
    };
    const SymbolCode letterA = codes::letter(0);
    const SymbolCode letterB = codes::letter(1);
    // In a staff part a blank after a note ends the measure, several blanks give one bar line, and
    // blanks before the first note stay. A continuation sign at the line end keeps the bar line
    // out. In a lyric part blanks end nothing.
    const Case cases[] = {
        {"blank between notes", 0, {{c8, sp, d8, lc}}, {{c8, bar}, {d8, bar}, {lc}}},
        {"blanks before the line end", 0, {{c8, sp, sp, lc}}, {{c8, bar}, {lc}}},
        {"indentation kept", 0, {{sp, sp, c8, lc}}, {{sp, sp, c8, bar}, {lc}}},
        {"continuation at the line end", 0, {{c8, continuation, lc}}, {{c8, continuation, lc}}},
        {"unclosed measures run on", 0, {{c8}, {d8, lc}}, {{c8, d8, bar}, {lc}}},
        {"lyric bar spelled", 5, {{letterA, lyricSpelling, lc}}, {{letterA, kLyricBarLine}, {lc}}},
        {"lyric blanks stay", 5, {{letterA, sp, letterB, lc}}, {{letterA, sp, letterB, lc}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        begin({c.kind});
        for (const Codes& measure : c.before)
            builder().measure({measure});
        builder().measure({});
        start();
        // The result is 1 even where the codes stay as they were, as with the lyric blanks, so it
        // is no count of repairs.
        EXPECT_EQ(trans->repairMeasureEnds(&score()), 1);
        EXPECT_EQ(trimmed(partCodes(0)), c.after);
    }
}

TEST_F(TransPartAssignmentTest, LyricPartsAreNumberedUnderTheirStaff)
{
    begin({0, 5, 5, 2, 3, 5});
    start();
    trans->numberLyricParts(&score());
    // Pairs of attached part, counted from 0, and lyric line, counted from 1; both are -1 for
    // parts that are not lyrics. The count restarts under the next staff, and the last lyric part,
    // below the piano hands 3 and 4, is attached to the right hand, part 3.
    const std::vector<std::pair<int, int>> expected{{-1, -1}, {0, 1}, {0, 2}, {-1, -1}, {-1, -1}, {3, 1}};
    for (int p = 0; p < 6; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(score().getPartType(p)->m_attached_part, expected[static_cast<std::size_t>(p)].first);
        EXPECT_EQ(score().getPartType(p)->m_lyric_line, expected[static_cast<std::size_t>(p)].second);
    }
}

TEST_F(TransPartAssignmentTest, ClearingTheTemplateIsOneUndoStep)
{
    startPlainLines({c8, lc, d8, lc});
    trans->setLinePartAssignment(templateOf({0, 0}, {-2, 0, 1}));
    trans->clearLinePartAssignment();
    EXPECT_TRUE(score().getTempLineNames().m_lines.empty());
    EXPECT_TRUE(editor.modified);
    trans->undo();
    EXPECT_EQ(templateParts(), (std::vector<int>{-2, 0, 1}));
    // The first undo took back the clearing; this one takes back the setting, which leaves both
    // lines with the only part of the score.
    trans->undo();
    EXPECT_EQ(templateParts(), (std::vector<int>{-2, 0, 0})) << "the lines as laid out before the template was set";
    EXPECT_EQ(score().getTempLineNames().m_assignmentFlag, 0);
}
