#include "TreeFixture.h"

#include "model/state/SNoteAttrMode.h"
#include "model/symbols/Symbol.h"
#include "translate/tree/HandlerTables.h"

namespace {

constexpr SymbolCode kOctave4 = C(eDOctave, 0, 4);
constexpr SymbolCode kQuarterC = C(eDNote, 0, 2);
constexpr SymbolCode kSpace = C(eDSpace, 0, 0);
constexpr SymbolCode kBar = C(eDBarLine, 0, 0);

class SyntaxCheckTest : public TreeTest {
protected:
    void expectRejected(const std::vector<SymbolCode>& path, const std::string& text, int level)
    {
        const Outcome outcome = outcomeOf(path);
        EXPECT_FALSE(outcome.accepted) << text;
        EXPECT_EQ(outcome.level, level) << text;
        EXPECT_TRUE(endsWith(outcome.report, " ×:" + text)) << outcome.report;
    }
    void expectAccepted(const std::vector<SymbolCode>& path)
    {
        const Outcome outcome = outcomeOf(path);
        EXPECT_TRUE(outcome.accepted) << outcome.report;
    }
};

TEST_F(SyntaxCheckTest, AMeasureRepeatEndsOnlyWhenComplete)
{
    // Each hexadecimal digit is one sign: 3 the measure-repeat sign, 1 and 2
    // digits, 4 the sign before a number, 5 the sign between two measure
    // numbers, 6 the rest sign. A notation that ends with 4 or 5 still waits
    // for its number; the forms of the measure-repeat palette are complete.
    const std::pair<std::uint32_t, bool> cases[] = {
        {3, true},        // the lone sign: repeat the previous measure
        {0x341, true},    // repeat the previous measure A times
        {0x41, true},     // go back A measures and play
        {0x4141, true},   // go back A measures and play B measures
        {0x42, true},     // play the A-th measure again
        {0x4252, true},   // play from the A-th to the B-th measure
        {0x416, true},    // rest A measures
        {0x425542, true}, {7, true}, {8, true},
        {4, false},       {0x34, false}, {0x414, false}, {0x425, false}, {0x4255, false}, {0x42554, false},
    };
    for (const auto& [code, complete] : cases) {
        start.measureRepeatState = code;
        const Outcome outcome = outcomeOf({kBar});
        EXPECT_EQ(outcome.accepted, complete) << std::hex << code << ": " << outcome.report;
        if (!complete) {
            EXPECT_EQ(outcome.level, 3);
            EXPECT_TRUE(endsWith(outcome.report, " ×:小節のくりかえしの書き方のまだ途中です")) << outcome.report;
        } else {
            EXPECT_NE(leaves.back()->state.modeFlags & mode_bits::kMeasureRepeatOpen, 0U);
        }
    }
}

TEST_F(SyntaxCheckTest, SignsBeforeANoteNeedTheNote)
{
    expectRejected({kOctave4, C(eDTime, 0, 3)}, "前記号の後に音符も休符もありません", 1);
    expectAccepted({kOctave4, kQuarterC});
    expectRejected({C(eDDot, 0, 0)}, "後記号の前に音符も休符もありません", 1);
}

TEST_F(SyntaxCheckTest, ABarLineDirectlyAfterAnEndLineNamesTheKeys)
{
    expectRejected({kOctave4, kQuarterC, C(eDEndLine, 0, 0), kBar}, "複縦線はShift+B、終止線はCtrl+Bキーで入力してください", 1);
}

TEST_F(SyntaxCheckTest, Dot3AfterADynamicWrittenWithIt)
{
    // A dynamic of row 1 carries its own dot 3: the next word must begin
    // with one of dots 1, 2 and 3.
    const SymbolCode dynamic = C(eDDynamics, 1, 3);
    TrLeaf* leaf = analysePath({dynamic});
    ASSERT_EQ(leaf->getResult(), TrLeaf::Accepted) << leaf->getText();
    expectRejected({dynamic, kOctave4}, "123の点がないときは、前に3の点は不要です", 1);
    expectAccepted({dynamic, C(eDKeysign, 0, 0)});
}

TEST_F(SyntaxCheckTest, AKanaPeriodIsFollowedByTwoSpaces)
{
    start.modeFlags = mode_bits::kHeaderLine;
    start.partMode.m_di_mode.m_on_bits = on_bits::kKana;
    const SymbolCode period = C(eDKana, 1, 72);
    const SymbolCode a = C(eDKana, 0, 0);
    const Outcome one = outcomeOf({a, period, kSpace, a});
    EXPECT_FALSE(one.accepted) << one.report;
    EXPECT_EQ(one.level, 8);
    expectAccepted({a, period, kSpace, kSpace, a});
}

TEST_F(SyntaxCheckTest, ADescriptionCountsTheDotsOfANote)
{
    TrLeaf* note = analysePath({kOctave4, kQuarterC});
    std::unique_ptr<Symbol> symbol = makeSymbolForEntry(note->word, 0);
    SNoteAttrMode state;
    state.m_dot_count = 2;
    symbol->setNoteState(state);
    note->symbol = symbol.get();
    note->describe();
    EXPECT_NE(note->getDescription().find("●音符について"), std::string::npos);
    EXPECT_NE(note->getDescription().find("  付点の数：2\n"), std::string::npos);
    EXPECT_NE(note->getDescription().find("(1拍を480とする）"), std::string::npos);

    state.m_dot_count = 0;
    symbol->setNoteState(state);
    note->describe();
    EXPECT_EQ(note->getDescription().find("付点の数"), std::string::npos);
    note->symbol = nullptr;
}

// Text in a music line is a header line's when its lines open with 4 or 6
// blanks: each line after a line change, and the first line of the first
// part's first measure or else the line after the first change with 4. "_"
// is a blank, "/" a line change, "a" a letter, "n" a note.
TEST_F(SyntaxCheckTest, AnIndentedHeaderLineIsToldByTheBlanksOpeningEachLine)
{
    struct Case {
        const char* path;
        int measure;
        bool indented;
    };
    const Case cases[] = {
        {"____a", 0, true},      {"______a", 0, true},     {"___a", 0, false},     {"____a", 1, false},
        {"/____a", 1, true},     {"/______a", 1, false},   {"____/______a", 0, true}, {"/____/____a", 1, true},
        {"/____/_____a", 1, false}, {"/______/____a", 1, false}, {"/a____a", 1, false}, {"/__n__a", 1, true},
        {"/____a/", 1, false},   {"", 1, false},
    };
    const std::pair<char, SymbolCode> words[] = {
        {'_', kSpace}, {'/', C(eDChangeLine, 0, 0)}, {'a', C(eDLetter, 0, 0)}, {'n', kQuarterC}};
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<TrLeaf>> path;
        for (const char* p = c.path; *p != '\0'; ++p)
            for (const auto& [letter, code] : words)
                if (letter == *p)
                    path.push_back(std::make_unique<TrLeaf>(entry(code), 0, 0, c.measure,
                                                            path.empty() ? nullptr : path.back().get()));
        TrLeaf last(entry(C(eDLetter, 0, 1)), 0, 0, c.measure, path.empty() ? nullptr : path.back().get());
        EXPECT_EQ(last.isIndentedHeaderLine(), c.indented) << c.path << " in measure " << c.measure;
        // The answer is kept with each leaf; asking again on the way gives the same.
        if (!path.empty()) {
            EXPECT_EQ(path.back()->isIndentedHeaderLine(), TrLeaf(*path.back()).isIndentedHeaderLine()) << c.path;
        }
    }
}

} // namespace

TEST_F(SyntaxCheckTest, NoBlankBetweenTheNotesOfAMeasure)
{
    // A blank after a note is its bar line; words or a jump mark may follow a
    // space, another note may not (so the coda mark at the start of a measure
    // is not also a fourth-octave F).
    const std::string expected = "No blank between notes inside a measure.";
    for (const SymbolCode after : {kQuarterC, kOctave4, C(eDRest, 0, 2)})
        expectRejected({kOctave4, kQuarterC, kSpace, after}, expected, 8);
    expectRejected({kOctave4, kQuarterC, C(eDDot, 0, 0), kSpace, kQuarterC}, expected, 8);
    expectAccepted({C(eDJumpMark, 0, 4), kSpace, kOctave4, kQuarterC});
    expectAccepted({kOctave4, kQuarterC, kSpace, C(eDJumpMark, 0, 4)});
}
