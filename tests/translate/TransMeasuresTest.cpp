/*
 * Tests how an edit at the caret changes the division of a part into measures. An edit can split,
 * join or shift the part-measures of the caret's part while the other part keeps its contents, so
 * the tests build a small score, make one edit and compare the codes part by part. A table drives
 * the cases with a typed sign; deleting, inserting a sequence and merging unclosed measures have
 * their own tests.
 */
#include "TransFixture.h"

#include "model/dictionary/SymbolDictionary.h"

using namespace trans_test;

namespace {

// One case of an edit at the caret and the part-measures it leaves.
struct BoundaryCase {
    const char* name;
    std::vector<int> partKinds;
    // Measures, each the codes of every part.
    std::vector<std::vector<Codes>> measures;
    int part;       // caret part
    int column;     // caret column on the part's first line
    SymbolCode sign; // entered from a palette
    // The part-measures of every part afterwards.
    std::vector<std::vector<Codes>> expected;
};

const Codes kEnd{codes::LineChange};

std::vector<BoundaryCase> boundaryCases()
{
    // The measures are grouped by measure and then part, but the expected result by part and then
    // measure. In the first case the new bar line turns c d e | of part 2 into c | and d e |, and
    // its f | moves on into the empty last measure, so three measures are enough. In the second
    // case g already stands there, so a fourth measure is added and part 1 gets an empty one.
    return {
        {"bar line in part 2 only; its last measure was empty",
            {0, 0},
            {{{c8, d8, e8, bar}, {c8, d8, e8, bar}}, {{f8, bar, codes::LineChange}, {f8, bar, codes::LineChange}}, {{}, {}}},
            1, 1, bar,
            {{{c8, d8, e8, bar}, {f8, bar, codes::LineChange}, {}},
                {{c8, bar}, {d8, e8, bar}, {f8, bar, codes::LineChange}}}},
        {"bar line in part 2 only; its last measure held a sign",
            {0, 0},
            {{{c8, d8, e8, bar}, {c8, d8, e8, bar}}, {{f8, bar, codes::LineChange}, {f8, bar, codes::LineChange}},
                {{}, {g8}}},
            1, 1, bar,
            {{{c8, d8, e8, bar}, {f8, bar, codes::LineChange}, {}, {}},
                {{c8, bar}, {d8, e8, bar}, {f8, bar, codes::LineChange}, {g8}}}},
        {"a sign typed into the second of two unclosed part-measures joins them",
            {0},
            {{{c8, d8}}, {{e8, f8}}, {{g8, bar, codes::LineChange}}, {{}}},
            0, 3, g8,
            {{{c8, d8, e8, g8, f8}, {g8, bar, codes::LineChange}, {}}}},
        {"lyric parts never join unclosed part-measures",
            {5},
            {{{c8, d8}}, {{e8, f8}}, {{g8, bar, codes::LineChange}}, {{}}},
            0, 3, g8,
            {{{c8, d8}, {e8, g8, f8}, {g8, bar, codes::LineChange}, {}}}},
        {"chord-name parts never join unclosed part-measures",
            {6},
            {{{c8, d8}}, {{e8, f8}}, {{g8, bar, codes::LineChange}}, {{}}},
            0, 3, g8,
            {{{c8, d8}, {e8, g8, f8}, {g8, bar, codes::LineChange}, {}}}},
    };
}

} // namespace

class TransMeasuresTest : public TransFixture {
protected:
    void startWith(const std::vector<int>& kinds, const std::vector<std::vector<Codes>>& measures)
    {
        begin(kinds);
        for (const auto& measure : measures)
            builder().measure(measure);
        start();
        // Cleared after start(), so that a mark found later by isChanged() or getFlags() comes
        // from the edit under test and not from building the score.
        for (const auto& measure : score().getMeasures())
            for (const auto& part : measure->parts())
                part->setFlags(0); // as translated
    }

    std::vector<std::vector<Codes>> allParts()
    {
        // Grouped by part first, as in BoundaryCase::expected. Empty measures are kept, so a wrong
        // number of measures fails too.
        std::vector<std::vector<Codes>> result;
        for (int p = 0; p < score().getPartCount(); ++p)
            result.push_back(partCodes(p));
        return result;
    }
};

TEST_F(TransMeasuresTest, EditsKeepEveryMeasureClosedByItsBarLine)
{
    for (const BoundaryCase& c : boundaryCases()) {
        SCOPED_TRACE(c.name);
        startWith(c.partKinds, c.measures);
        const auto before = allParts();
        caretAt(c.part, c.column);
        trans->inputSymbol(&score(), &caret(), symbolCodeKind(c.sign), symbolCodeRow(c.sign),
            symbolCodeColumn(c.sign));
        EXPECT_EQ(allParts(), c.expected);
        trans->undo();
        EXPECT_EQ(allParts(), before) << "one undo restores the measures";
    }
}

TEST_F(TransMeasuresTest, DeletingABarLineJoinsTheNextMeasure)
{
    startWith({0}, {{{c8, bar}}, {{d8, bar, codes::LineChange}}, {{}}});
    // Column 1 is the bar line after c. Without it the first measure is open and takes in d | with
    // its line change, so three measures become two.
    caretAt(0, 1);
    trans->deleteSymbol();
    EXPECT_EQ(partCodes(0), (std::vector<Codes>{{c8, d8, bar, codes::LineChange}, {}}));
    trans->undo();
    EXPECT_EQ(partCodes(0), (std::vector<Codes>{{c8, bar}, {d8, bar, codes::LineChange}, {}}));
}

TEST_F(TransMeasuresTest, EveryBarLineOfAnInsertedSequenceEndsItsPartMeasure)
{
    startWith({0}, {{{c8, bar, codes::LineChange}}, {{}}});
    const SymbolDictionary& dictionary = SymbolDictionary::instance();
    const DiWord* entries[] = {dictionary.entryForCode(d8), dictionary.entryForCode(bar),
        dictionary.entryForCode(e8), dictionary.entryForCode(bar), dictionary.entryForCode(f8)};
    // d | e | f goes into the empty measure 1. The two bar lines make two more measures, and f,
    // with no bar line behind it, is left open in measure 3.
    trans->insertSymbolsAt(&score(), 1, 0, 0, 5, entries);
    EXPECT_EQ(partCodes(0), (std::vector<Codes>{{c8, bar, codes::LineChange}, {d8, bar}, {e8, bar}, {f8}}));
    for (int m = 1; m <= 3; ++m)
        EXPECT_TRUE(score().getPart(m, 0)->isChanged());
}

TEST_F(TransMeasuresTest, RunStartsAndProvisionalMeasures)
{
    // 0 [c |]  1 [d]  2 []  3 [e]  4 [f | LC]  5 []
    startWith({0}, {{{c8, bar}}, {{d8}}, {{}}, {{e8}}, {{f8, bar, codes::LineChange}}, {{}}});
    // Looked up anew on each call, because the merge below changes which part-measure an index
    // stands for.
    auto part = [&](int m) { return score().getPart(m, 0); };
    EXPECT_EQ(trans->findRunStart(part(0)), part(0));
    EXPECT_EQ(trans->findRunStart(part(1)), part(1)) << "after a closed measure";
    EXPECT_EQ(trans->findRunStart(part(3)), part(1)) << "over an empty provisional measure";
    EXPECT_EQ(trans->findProvisionalMeasure(part(0), part(5)), part(1));
    EXPECT_EQ(trans->findProvisionalMeasure(part(4), part(5)), nullptr);

    // The result 2 matches the drop from six measures to four: measures 2 and 3 go into measure 1,
    // which is then marked as changed.
    EXPECT_EQ(trans->mergeProvisionalMeasures(part(0), -1), 2);
    EXPECT_EQ(partCodes(0), (std::vector<Codes>{{c8, bar}, {d8, e8}, {f8, bar, codes::LineChange}, {}}));
    EXPECT_EQ(part(1)->getFlags(), 1U);
}
