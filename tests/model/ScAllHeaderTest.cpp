/*
 * The tests cover the header lines of a score: finding the tempo, telling whether a line still has
 * untranslated cells, copying and restoring the header, and the line name template built from the
 * laid out page. Scores are put together with ScoreBuilder, and header parts are addressed as
 * measure -1. The template tests also need a FakeScoreView, which has to be laid out again after
 * each change before the template is rebuilt or synced.
 */
#include "model/score/CurrentScore.h"
#include "model/dictionary/DiWord.h"
#include "model/score/ScAllHeader.h"
#include "model/lines/ScBPrinterLayout.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"

#include "support/FakeScoreView.h"
#include "support/FixtureDictionary.h"
#include "support/RecordingPrompter.h"
#include "support/ScoreBuilder.h"

#include "platform/strings/StringTable.h"

#include <gtest/gtest.h>

namespace {

class ScAllHeaderTest : public testing::Test {
protected:
    static const DiWord* tempo(int column)
    {
        // The words are static because the symbols made in add are given a pointer to them; they
        // have to stay in place for as long as any score uses them.
        static std::array<DiWord, 10> words = [] {
            std::array<DiWord, 10> made;
            for (int c = 0; c < 10; ++c) {
                made[static_cast<std::size_t>(c)].code = makeSymbolCode(eDTempoNote, 0, c);
                made[static_cast<std::size_t>(c)].braille = "x";
            }
            return made;
        }();
        return &words[static_cast<std::size_t>(column)];
    }
    static void add(ScPart& part, const DiWord* word) { part.addSymbol(std::make_unique<Symbol>(std::int16_t(0), word)); }

    FixtureDictionary dictionary;
};

TEST_F(ScAllHeaderTest, TheTempoIsTheFirstTempoNoteThatReadsAsAMetronomeMark)
{
    ScoreBuilder builder;
    builder.header({}).header({});
    Score& score = builder.score();
    ScPart& first = *score.getPart(-1, 0);
    add(first, tempo(4)); // a tempo note without a number
    ScoreBuilder::fill(first, {codes::LineChange});
    // All four start at 9, so the check shows that findTempo writes each of them even when it
    // finds nothing: -1 for the value and 0 for the rest.
    int value = 9, dots = 9, bpm = 9, second = 9;
    score.getHeader().findTempo(value, dots, bpm, second);
    EXPECT_EQ(std::vector<int>({value, dots, bpm, second}), std::vector<int>({-1, 0, 0, 0}));

    ScPart& next = *score.getPart(-1, 1);
    // The first header line still has its tempo note without a number and is passed over. This
    // line gives the mark: digits 9 and 6 after the number sign make 96, and the 8 after the next
    // tempo note is the second number, read without another number sign.
    add(next, tempo(6));
    add(next, tempo(1));
    ScoreBuilder::fill(next, {codes::NumberSign, codes::digit(9), codes::digit(6)});
    add(next, tempo(2));
    ScoreBuilder::fill(next, {codes::digit(8), codes::LineChange});
    score.getHeader().findTempo(value, dots, bpm, second);
    EXPECT_EQ(std::vector<int>({value, dots, bpm, second}), std::vector<int>({3, 0, 96, 8}));
}

TEST_F(ScAllHeaderTest, UntranslatedHeaderLines)
{
    ScoreBuilder builder;
    builder.header({codes::letter(0), makeSymbolCode(eDKana, 1, 2), codes::LineChange});
    Score& score = builder.score();
    EXPECT_FALSE(score.getHeader().hasUntranslatedLines());
    score.getSymbol(-1, 0, 1)->m_output_mask = 0xfffb; // its third cell is not output
    EXPECT_TRUE(score.getHeader().hasUntranslatedLines());
    // This makes 0xffff, so the kana counts as fully output again and the next line alone decides
    // the result.
    score.getSymbol(-1, 0, 1)->m_output_mask = 0xfff8 | 0x7;
    score.getSymbol(-1, 0, 0)->m_output_mask = 0xfffe; // bits past the cells do not count
    EXPECT_TRUE(score.getHeader().hasUntranslatedLines());
    // The letter has one cell, so bit 0 is enough; the cleared bits above it are not looked at.
    score.getSymbol(-1, 0, 0)->m_output_mask = 0x0001;
    EXPECT_FALSE(score.getHeader().hasUntranslatedLines());
    // The changed flag of the part counts on its own, although every cell is marked as output.
    score.setPartChanged(-1, 0, true);
    EXPECT_TRUE(score.getHeader().hasUntranslatedLines());
}

TEST_F(ScAllHeaderTest, HeaderTypesAndCopies)
{
    ScoreBuilder builder;
    Score& score = builder.score();
    for (int type : {8, 0, 8}) {
        // The part takes the header count as its index, so the count must be read before the part
        // is appended.
        auto part = std::make_unique<ScPart>(-1, score.getHeaderCount());
        ScoreBuilder::fill(*part, {codes::LineChange});
        score.appendHeaderPart(type, std::move(part));
    }
    EXPECT_EQ(score.getHeader().countType8Lines(), 2);
    auto copy = score.getHeader().copy();
    EXPECT_TRUE(copy->equals(score.getHeader()));
    // Emptying a part of the score must not reach the copy, or the two would still be equal.
    score.getPart(-1, 1)->removeAllSymbols();
    EXPECT_FALSE(copy->equals(score.getHeader()));
    score.restoreHeader(*copy);
    EXPECT_TRUE(copy->equals(score.getHeader()));
    // Restoring fills the score with parts of its own, so the copy stays independent and later
    // edits to the score do not change it.
    EXPECT_NE(score.getPart(-1, 1), copy->getHeaderParts()[1].get());
}

TEST_F(ScAllHeaderTest, TheTemplateHasOneLinePerLaidOutLine)
{
    FakeScoreView view;
    ScoreBuilder builder({kStaffPart, kStaffPart}, &view);
    // Six lines to a page are few enough that this score runs over more than one page, which the
    // last check confirms.
    currentBPrinterSettings().lines = 6;
    builder.blankLines(2)
        .header({codes::letter(0), codes::LineChange})
        .measure({{codes::note(0, 3), codes::BlockChange}, {codes::note(1, 3), codes::BlockChange}})
        .lines(4)
        .layout();
    view.relayout(builder.score());
    Score& score = builder.score();
    // Set to 2 so that the check below can show that a rebuild puts it back to 0.
    score.setBlankLinesBetweenBlocks(2);
    score.rebuildTempLineNames();

    const ScTempLineName& names = score.getTempLineNames();
    EXPECT_EQ(score.getBlankLinesBetweenBlocks(), 0);
    EXPECT_EQ(names.m_blankLineWord, 0);
    EXPECT_EQ(names.m_partTypes.size(), 2u);
    ASSERT_EQ(static_cast<int>(names.m_lines.size()), view.getLineCount());
    for (std::size_t i = 0; i < names.m_lines.size(); ++i) {
        const ScTempLine& line = names.m_lines[i];
        EXPECT_EQ(line.m_lineIndex, static_cast<int>(i));
        // The first line of each page belongs to no part of the score and is marked -2. On the
        // first page, a header line with -1 follows, then the two staff parts 0 and 1.
        if (line.m_lineInPage == 0) {
            EXPECT_EQ(line.m_part, -2);
        }
    }
    EXPECT_EQ(names.m_lines[1].m_part, -1);
    EXPECT_EQ(names.m_lines[2].m_part, 0);
    EXPECT_EQ(names.m_lines[3].m_part, 1);
    EXPECT_GT(view.getPageCount(), 1);
}

TEST_F(ScAllHeaderTest, ALineCountChangeDuringAnAssignmentCancelsIt)
{
    auto prompter = RecordingPrompter::install();
    platform::StringTable::setLanguage(platform::UiLanguage::English);
    FakeScoreView view;
    ScoreBuilder builder({kStaffPart}, &view);
    builder.lines(3).layout();
    view.relayout(builder.score());
    Score& score = builder.score();
    score.rebuildTempLineNames();
    // Marks an assignment of line names as under way. A sync with an unchanged number of lines
    // must leave it running and show no message.
    score.getTempLineNames().m_assignmentFlag = 1;

    EXPECT_EQ(score.syncTempLineNames(), 1);
    EXPECT_EQ(score.getTempLineNames().m_assignmentFlag, 1);
    EXPECT_TRUE(prompter->boxes.empty());

    builder.lines(1).layout();
    // The view reports the old line count until it is laid out again, and the sync would then see
    // no change.
    view.relayout(score);
    // The result is 1 as before, so a cancelled assignment shows in the cleared flag and the
    // message, not in the return value. The template is rebuilt to the new line count.
    EXPECT_EQ(score.syncTempLineNames(), 1);
    EXPECT_EQ(score.getTempLineNames().m_assignmentFlag, 0);
    EXPECT_EQ(static_cast<int>(score.getTempLineNames().m_lines.size()), view.getLineCount());
    EXPECT_EQ(prompter->lastText(),
              "While changing line name, increasing or decreasing lines are not allowed. Changing line name is canceled.");
}

} // namespace
