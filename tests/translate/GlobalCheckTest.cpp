// The global check over small translated scores: the summary, line widths,
// header indentation, doubled signs, repeats, the dot 3 after a pickup
// measure number, the order of the list and the refusal before output.
#include "translate/check/TestGlobal.h"

#include "model/dictionary/DiWord.h"
#include "model/score/CurrentScore.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/state/SNoteAttrMode.h"
#include "model/symbols/Symbol.h"
#include "platform/profile/Profile.h"

#include "support/FakeEditorView.h"
#include "support/FakeScoreView.h"
#include "support/FixtureDictionary.h"
#include "support/RecordingConverters.h"
#include "support/RecordingPrompter.h"
#include "support/ScopedEnvironment.h"
#include "support/ScoreBuilder.h"
#include "support/TempSettingsFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Codes = ScoreBuilder::Codes;

constexpr SymbolCode kEighthC = codes::note(0, 3);
constexpr SymbolCode kRepeatStart = makeSymbolCode(eDJumpStart, 0, 0);
constexpr SymbolCode kRepeatEnd = makeSymbolCode(eDJumpEnd, 0, 0);
constexpr SymbolCode kMeasureNumber0 = makeSymbolCode(eDMeasureNo, 0, 0);
constexpr SymbolCode kDot3 = makeSymbolCode(eDDelimiter, 0, 0);
constexpr SymbolCode kKey = makeSymbolCode(eDKey, 0, 1);
constexpr SymbolCode kLetterA = makeSymbolCode(eDLetter, 0, 0);

// count must not be negative, since the cast to size_t would turn it into a huge length. The
// parentheses pick the constructor that takes a count and a value; in braces the two could be
// taken as list elements.
Codes repeated(SymbolCode code, int count)
{
    return Codes(static_cast<std::size_t>(count), code);
}

// The left operand is taken by value and extended, so the caller's list stays as it was. This lets
// the tests write a run of notes and its line ending as one expression.
Codes operator+(Codes a, const Codes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Fixture for one score at a time. A test calls begin() and chains header() and measure() on the
// builder, then start() to lay the score out and hand it to the check, then run() or
// check.check(). Note bits and durations are changed after start(), directly on the laid out
// score.
class GlobalCheckTest : public testing::Test {
protected:
    // Message texts follow the locale, so it is pinned here to get English. Tests of the Japanese
    // texts set it again themselves.
    GlobalCheckTest() { environment.set("LC_ALL", "C"); }

    // Replaces the score of an earlier call, so a test can begin again in a loop. The check still
    // points at the former score until start() runs, so start() must follow before the next check.
    ScoreBuilder& begin(const std::vector<int>& kinds = {kStaffPart})
    {
        builder = std::make_unique<ScoreBuilder>(kinds, &scoreView);
        return *builder;
    }

    // Lays the score out as translated: nothing marked changed.
    void start()
    {
        builder->layout();
        for (const auto& measure : score().getMeasures())
            for (const auto& part : measure->parts())
                part->setFlags(0);
        // Header lines are held by the score's header and not by its measures, so the loop above
        // does not reach their flags.
        for (const auto& header : score().getHeader().getHeaderParts())
            header->setFlags(0);
        editor.relayout();
        check.setScore(&score());
        // Fetched last, after both the builder and the editor have laid the score out, so that the
        // check holds the layout in force by then.
        check.setLayout(CurrentScore::layout());
    }

    // Needs an earlier begin(), as the builder is null until then.
    Score& score() { return builder->score(); }

    // Gives the first line of the first block in the current layout, so start() must have run. The
    // reference belongs to that layout and must not be kept over another begin() or start().
    const ScLayoutLine& firstMusicLine() const
    {
        const ScLayout* layout = CurrentScore::layout();
        EXPECT_TRUE(layout && !layout->getBlocks().empty());
        return layout->getBlocks().front().lines().front();
    }

    // Runs the full check, which returns 1 and passes its list to the editor. The editor keeps the
    // list of each run, so the newest is the last one. When nothing arrived, the failure is
    // recorded and an empty list is returned, because back() on an empty vector is undefined.
    std::vector<std::string> run()
    {
        EXPECT_EQ(check.check(TestGlobal::kFullCheck), 1);
        EXPECT_FALSE(editor.checkResults.empty());
        return editor.checkResults.empty() ? std::vector<std::string>{} : editor.checkResults.back();
    }

    // Sets a continues bit on the notes of part 0, measure 0, at the indices.
    void flagNotes(std::uint32_t bit, const std::vector<int>& indices, bool secondWord = false)
    {
        // The indices count all symbols of the part, not just notes. A symbol without a note state
        // makes the ASSERT leave this helper: the indices before it keep their bit, the later ones
        // get none, and the calling test goes on.
        ScPart* part = score().getPart(0, 0);
        for (int index : indices) {
            SNoteAttrMode* state = part->getSymbol(index)->getNoteState();
            ASSERT_NE(state, nullptr);
            (secondWord ? state->m_state_bits2 : state->m_state_bits) |= bit;
        }
    }

    // Counts up from first: range(0, 3) gives 0, 1, 2. A count of zero gives an empty list, which
    // flags nothing.
    static std::vector<int> range(int first, int count)
    {
        std::vector<int> indices;
        for (int i = 0; i < count; ++i)
            indices.push_back(first + i);
        return indices;
    }

    ShippedDictionary dictionary;
    TempSettingsFolder settings;  // the embosser line is the default 32 cells
    ScopedEnvironment environment;
    std::shared_ptr<RecordingPrompter> prompter = RecordingPrompter::install();
    RecordingEditorSettings settingsRecord;
    FakeScoreView scoreView;
    // Built on scoreView, which therefore has to be declared before it.
    FakeEditorView editor{scoreView};
    std::unique_ptr<ScoreBuilder> builder;
    // Declared last and so destroyed first, while the score and the editor view it works with
    // still exist.
    TestGlobal check;
};

// A score without faults still yields one line, the summary. The second run uses the same check
// object under another locale, so the language must be chosen when the check runs and not when the
// object is made.
TEST_F(GlobalCheckTest, CleanScoreGivesOnlyTheSummary)
{
    begin().measure({repeated(kEighthC, 8) + Codes{codes::LineChange}});
    start();
    EXPECT_EQ(run(), std::vector<std::string>{"Error: 0, Warning: 0"});

    environment.set("LC_ALL", "ja_JP.UTF-8");
    EXPECT_EQ(run(), std::vector<std::string>{"☆エラー 0, 警告 0"});
}

// The first line has 32 notes, a space and the line change, yet counts 32 cells: the blank at the
// end and the line change take no room. The second has 33 notes, one cell over the limit of 32.
TEST_F(GlobalCheckTest, LineAtTheWidthLimitPassesAndOneCellMoreIsReported)
{
    begin()
        .measure({repeated(kEighthC, 32) + Codes{codes::Space, codes::LineChange}})
        .measure({repeated(kEighthC, 33) + Codes{codes::LineChange}});
    start();
    EXPECT_EQ(TestGlobal::lineCellCount(score(), firstMusicLine()), 32);
    const std::vector<std::string> list = run();
    ASSERT_EQ(list.size(), 2U);
    EXPECT_EQ(list[0], "Page    1, Line   3, Measure    2, Part  1 :1 columns over from the limit.");
    EXPECT_EQ(list[1], "Error: 1, Warning: 0");
}

TEST_F(GlobalCheckTest, CellsPastTheSixteenOfTheOutputMaskAreCounted)
{
    begin().measure({repeated(kLetterA, 1) + Codes{codes::LineChange}});
    score().getPart(0, 0)->getSymbol(0)->m_output_mask = 0xffff;
    start();
    // A sign of twenty printed cells is twenty cells wide.
    DiWord wide = *score().getPart(0, 0)->getSymbol(0)->m_word;
    // Twenty cells are four more than the mask has bits, so a width counted from the mask alone
    // would come out as 16. The word is changed in a local copy, which leaves the dictionary's own
    // entry untouched.
    wide.braille = std::string(20, 'A');
    // Swapped in after start(), when the line is already laid out with the shipped sign. The count
    // must therefore come from the symbol's present word.
    score().getPart(0, 0)->getSymbol(0)->setEntry(&wide);
    EXPECT_EQ(TestGlobal::lineCellCount(score(), firstMusicLine()), 20);
}

// The refusal box, whole, in the user's language: the lines too wide, what
// cannot be done, and what to do.
TEST_F(GlobalCheckTest, PrintingAndFileChecksRefuseTooWideLines)
{
    // 34 notes against a limit of 32 give the two columns named in the expected texts.
    begin().measure({repeated(kEighthC, 34) + Codes{codes::LineChange}});
    start();
    struct Case {
        const char* locale;
        int mode;
        std::string text;
    };
    const std::string englishLine = "Page    1, Line   2, Measure    1, Part  1 :2 columns over from the limit.\n";
    const std::string englishAdvice =
        "Change lines or blocks so that no line is longer than the cells per line set in the Braille Printer Setting.";
    const std::string japaneseLine = "   1ページ、第  2行、   1小節目、 1パート目：2マスはみ出しています。\n";
    const std::string japaneseAdvice = "点字印刷の設定で指定したマス数以内で改行・段がえを行ってください。";
    const Case cases[] = {
        {"C", TestGlobal::kPrintCheck, englishLine + "Cannot print braille.\n" + englishAdvice},
        {"C", TestGlobal::kFileCheck, englishLine + "Cannot write the file.\n" + englishAdvice},
        {"ja_JP.UTF-8", TestGlobal::kPrintCheck, japaneseLine + "点字プリンタ出力できません。\n" + japaneseAdvice},
        {"ja_JP.UTF-8", TestGlobal::kFileCheck, japaneseLine + "ファイル出力できません。\n" + japaneseAdvice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.mode));
        environment.set("LC_ALL", c.locale);
        // Emptied for each case, so that the count of one below means one box for this check and
        // not a sum over the cases.
        prompter->boxes.clear();
        // 0 is the refusal, where the full check in run() returns 1 even when it has found errors.
        EXPECT_EQ(check.check(c.mode), 0);
        ASSERT_EQ(prompter->boxes.size(), 1U);
        EXPECT_EQ(prompter->lastText(), c.text);
    }
    // The refused checks speak through the box alone; no list has reached the editor in any of the
    // four cases.
    EXPECT_TRUE(editor.checkResults.empty());
}

// Both scores have an unindented first header line, which draws no message. They differ in the
// second line with the key: after four spaces it passes, at the margin it gives one warning.
TEST_F(GlobalCheckTest, HeaderIndentation)
{
    begin()
        .header(Codes{kLetterA, codes::LineChange})
        .header(repeated(codes::Space, 4) + Codes{kKey, codes::LineChange})
        .measure({Codes{kEighthC, codes::LineChange}});
    start();
    EXPECT_EQ(run().size(), 1U);

    begin()
        .header(Codes{kLetterA, codes::LineChange})
        .header(Codes{kKey, codes::LineChange})
        .measure({Codes{kEighthC, codes::LineChange}});
    start();
    const std::vector<std::string> list = run();
    ASSERT_EQ(list.size(), 2U);
    // rfind with position 0 matches at the start of the string only, so this pins the place and
    // the opening words and leaves the rest of the message open.
    EXPECT_EQ(list[0].rfind("Page    1, Line   3 :In Header line", 0), 0U) << list[0];
    EXPECT_EQ(list[1], "Error: 0, Warning: 1");
}

// A run of n flagged notes reaches to the note after it and so covers n + 1 notes. With setting 4,
// three flagged notes make four and pass, while two make three and are reported. With setting 5
// both limits move up by one.
TEST_F(GlobalCheckTest, DoubledSlurThresholdsFollowTheSetting)
{
    struct Case {
        int setting;
        int run;
        std::string expected;  // empty: no message
    };
    const std::string four = "Doubled Slur marks can be used for more than for 3 notes.";
    const std::string five = "Doubled Slur marks can be used for more than for 4 notes.";
    // The last two rows show that a setting other than 5 works as 4. Setting 3 still reports a
    // slur over three notes, and setting 6 accepts one over four.
    const Case cases[] = {
        {4, 3, ""}, {4, 2, four}, {5, 4, ""}, {5, 3, five}, {3, 2, four}, {6, 3, ""},
    };
    for (const Case& c : cases) {
        platform::Profile::WriteProfileInt("Settings", "GrobalCheckOptionDoubleSlurNotes", c.setting);
        // A new score for each case, so that no slur bits remain from the case before.
        begin().measure({repeated(kEighthC, 6) + Codes{codes::LineChange}});
        start();
        flagNotes(SNoteAttrMode::SlurContinues, range(0, c.run));
        const std::vector<std::string> list = run();
        if (c.expected.empty()) {
            EXPECT_EQ(list.size(), 1U) << c.setting << " run " << c.run;
        } else {
            ASSERT_EQ(list.size(), 2U) << c.setting << " run " << c.run;
            EXPECT_NE(list[0].find(c.expected), std::string::npos) << list[0];
        }
        EXPECT_EQ(settingsRecord.doubleSlurOptions.back(), c.setting == 5 ? 5 : 4);
    }
}

// The bits are counted differently from the slur test: three flagged notes pass there at setting
// 4, but here they still give a message, and only the fourth clears it.
TEST_F(GlobalCheckTest, DoubledStaccatoNeedsFourNotes)
{
    for (int runLength : {1, 2, 3, 4}) {
        begin().measure({repeated(kEighthC, 6) + Codes{codes::LineChange}});
        start();
        flagNotes(SNoteAttrMode::StaccatoContinues, range(0, runLength));
        EXPECT_EQ(run().size(), runLength <= 3 ? 2U : 1U) << runLength;
    }
}

// The first end has no start before it and is reported in measure 1. The start that follows is
// closed by the end in measure 2, so neither is reported. The last start stays open. Pairing
// within single measures would have given four messages instead of two.
TEST_F(GlobalCheckTest, RepeatsArePairedPerPartAcrossMeasures)
{
    begin()
        .measure({Codes{kRepeatEnd, kEighthC, kRepeatStart, codes::LineChange}})
        .measure({Codes{kEighthC, kRepeatEnd, kRepeatStart, codes::LineChange}});
    start();
    const std::vector<std::string> list = run();
    ASSERT_EQ(list.size(), 3U);
    EXPECT_EQ(list[0], "Page    1, Line   2, Measure    1, Part  1 :There is no Repeat Start before Repeat End");
    EXPECT_EQ(list[1], "Page    1, Line   3, Measure    2, Part  1 :There is no Repeat End after Repeat Start");
    EXPECT_EQ(list[2], "Error: 0, Warning: 2");
}

TEST_F(GlobalCheckTest, PickupMeasureZeroWithDot3)
{
    begin().measure({Codes{kMeasureNumber0, kDot3, kEighthC, codes::LineChange}});
    score().setPickupFlag(1);
    start();
    ScPart* part = score().getPart(0, 0);
    // The measure length and the note's duration are put in by hand, as nothing in this test
    // translates the score. With 240 of 1920 steps the measure is unfinished and one message is
    // due.
    part->getEndMode().m_measure_steps = 1920;
    part->getSymbol(2)->setDuration(240);
    std::vector<std::string> list = run();
    ASSERT_EQ(list.size(), 2U);
    EXPECT_NE(list[0].find("measure number 0 for the first unfinished measure"), std::string::npos) << list[0];

    // Now the note fills all 1920 steps, and the complete measure is reported ahead of the message
    // for the unfinished one. The score is not laid out again, so the check must read durations
    // afresh on each run.
    part->getSymbol(2)->setDuration(1920);
    list = run();
    ASSERT_EQ(list.size(), 3U);
    EXPECT_NE(list[0].find("for the complete measure"), std::string::npos);
    EXPECT_NE(list[1].find("for the first unfinished measure"), std::string::npos);
}

TEST_F(GlobalCheckTest, ListIsSortedByPageAndLineWithTheSummaryLast)
{
    begin()
        .header(Codes{kKey, codes::LineChange})
        .measure({Codes{kRepeatEnd, codes::LineChange}})
        .measure({repeated(kEighthC, 33) + Codes{codes::LineChange}});
    start();
    const std::vector<std::string> list = run();
    ASSERT_EQ(list.size(), 4U);
    EXPECT_EQ(list[0].rfind("Page    1, Line   2 :", 0), 0U) << list[0];
    EXPECT_EQ(list[1].rfind("Page    1, Line   3,", 0), 0U) << list[1];
    EXPECT_EQ(list[2].rfind("Page    1, Line   4,", 0), 0U) << list[2];
    EXPECT_EQ(list[3], "Error: 1, Warning: 2");
}

} // namespace
