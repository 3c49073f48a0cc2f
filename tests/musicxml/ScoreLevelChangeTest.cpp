// The level change before an automatic layout: the sign filter as a table
// (the signs of a part-measure and the option groups kept, and what stays),
// the line changes of a score, and the page-top runs of part 0 set aside and
// restored in the first selected part.

#include "musicxml/KyLevelChange.h"
#include "musicxml/KyOption.h"

#include "model/dictionary/SymbolDictionary.h"
#include "model/score/CurrentScore.h"
#include "model/symbols/Symbol.h"
#include "support/FixtureDictionary.h"
#include "support/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Codes = ScoreBuilder::Codes;
using namespace codes;

// Packs the three parts into one code at compile time; the tables below use it for signs that have
// no name of their own in the codes namespace.
constexpr SymbolCode C(int kind, int row, int column)
{
    return makeSymbolCode(kind, row, column);
}

const SymbolCode kNote = note(0, 2);
// The clef case below calls this sign the fifth point. With clefs dropped, it and the blank
// between it and the clef go along with the clef.
const SymbolCode kFifth = C(49, 0, 0);
const SymbolCode kClef = C(43, 0, 0);

// Turns the codes into text so that a failed comparison prints readable triples instead of raw
// integers: C(49, 0, 0) becomes "49.0.0 ". Both sides of a comparison pass through here, so the
// blank after the last code does no harm.
std::string describe(const Codes& codes)
{
    std::string text;
    for (SymbolCode code : codes)
        text += std::to_string(symbolCodeKind(code)) + "." + std::to_string(symbolCodeRow(code)) + "."
            + std::to_string(symbolCodeColumn(code)) + " ";
    return text;
}

Codes codesOf(const ScPart& part)
{
    Codes codes;
    for (const auto& symbol : part.getSymbols())
        codes.push_back(symbol->code());
    return codes;
}

// Flags not named in dropped keep the value a new KyOption gives them. The parts vector has one
// entry for each part of the score, 1 for selected and 0 for left out, so the default fits a score
// of one part.
KyOption optionsWithout(const std::vector<KyOption::Flag>& dropped, std::vector<int> parts = { 1 })
{
    KyOption options;
    for (KyOption::Flag flag : dropped)
        options.setFlag(flag, 0);
    options.setPartFlags(std::move(parts));
    return options;
}

class ScoreLevelChangeTest : public testing::Test {
protected:
    ~ScoreLevelChangeTest() override { SymbolDictionary::reset(); } // the tests after these expect no dictionary loaded

    // Works on the current score rather than on one passed in, so a test has to call makeCurrent()
    // on its score first. The parts are changed in place and can be read again straight
    // afterwards.
    void change(const KyOption& options)
    {
        KyLevelChange(*CurrentScore::score(), options).run();
    }

    // Declared before the restorer and therefore destroyed after it. The destructor body above
    // runs before either of them goes.
    ShippedDictionary dictionary;
    CurrentScore::Restorer restorer;
};

} // namespace

TEST_F(ScoreLevelChangeTest, TheSignFilterKeepsWhatTheOptionsAskFor)
{
    struct Case {
        const char* what;
        Codes signs;
        std::vector<KyOption::Flag> dropped;
        Codes kept;
    };
    const Case cases[] = {
        { "all groups kept: music stays", { kNote, kNote, BarLine }, {}, { kNote, kNote, BarLine } },
        { "no clefs: a clef goes with the fifth point and blank before it",
            { kNote, kFifth, Space, kClef, kNote, BarLine }, { KyOption::kClef }, { kNote, kNote, BarLine } },
        { "no expression: words go from their opening to their closing sign with the blank after",
            { kNote, C(0, 0, 0), letter(0), letter(1), C(0, 0, 1), Space, kNote, BarLine }, { KyOption::kExpression },
            { kNote, kNote, BarLine } },
        { "no expression: dynamics and hairpins go", { C(4, 0, 0), kNote, C(6, 0, 0), kNote, BarLine },
            { KyOption::kExpression }, { kNote, kNote, BarLine } },
        { "no slurs", { kNote, C(31, 0, 0), kNote, BarLine }, { KyOption::kSlur }, { kNote, kNote, BarLine } },
        { "no staccato", { C(16, 0, 0), kNote, kNote, BarLine }, { KyOption::kStaccato }, { kNote, kNote, BarLine } },
        { "no pedal and fingering", { C(1, 0, 0), kNote, C(25, 0, 1), kNote, BarLine }, { KyOption::kPedal },
            { kNote, kNote, BarLine } },
        { "a part label enclosed by its signs goes", { C(47, 0, 5), letter(15), C(47, 0, 6), kNote, BarLine }, {},
            { kNote, BarLine } },
        { "blanks that no neighbour keeps go", { kNote, Space, Space, kNote, BarLine }, {}, { kNote, kNote, BarLine } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A code the dictionary does not hold ends the test here with its triple printed, before a
        // score is built from it.
        for (SymbolCode code : c.signs)
            ASSERT_NE(SymbolDictionary::instance().entryForCode(code), nullptr) << describe({ code });
        ScoreBuilder builder;
        builder.measure({ c.signs });
        builder.score().makeCurrent();
        change(optionsWithout(c.dropped));
        EXPECT_EQ(describe(codesOf(*builder.score().getPart(0, 0))), describe(c.kept));
    }
}

TEST_F(ScoreLevelChangeTest, UntranslatedAndHiddenSignsGoWhateverTheOptions)
{
    ScoreBuilder builder;
    builder.measure({ { kNote, note(1, 2), note(2, 2), BarLine } });
    Score& score = builder.score();
    score.makeCurrent();
    ScPart& part = *score.getPart(0, 0);
    part.getSymbols()[1]->m_translate = 0;
    // Clears the lowest bit of the mask and leaves the fifteen above it set. The second note is
    // dropped for its m_translate of 0 and the third for this mask, though no option group is
    // switched off.
    part.getSymbols()[2]->m_output_mask = 0xfffe;
    change(optionsWithout({}));
    EXPECT_EQ(describe(codesOf(part)), describe({ kNote, BarLine }));
}

TEST_F(ScoreLevelChangeTest, OnlyTheScoresLastLineChangeStaysAndUnselectedPartsAreLeftAlone)
{
    ScoreBuilder builder({ kStaffPart, kStaffPart });
    // getPart takes the measure first and then the part. Part 0 is selected and loses its line
    // change here but keeps the one in the next measure. Part 1 is not, so even its blank before
    // the bar line stays.
    builder.measure({ { kNote, BarLine, LineChange }, { kNote, Space, BarLine, LineChange } });
    builder.measure({ { kNote, BarLine, LineChange }, { kNote, BarLine, LineChange } });
    Score& score = builder.score();
    score.makeCurrent();
    change(optionsWithout({}, { 1, 0 }));
    EXPECT_EQ(describe(codesOf(*score.getPart(0, 0))), describe({ kNote, BarLine }));
    EXPECT_EQ(describe(codesOf(*score.getPart(1, 0))), describe({ kNote, BarLine, LineChange }));
    EXPECT_EQ(describe(codesOf(*score.getPart(0, 1))), describe({ kNote, Space, BarLine, LineChange }));
}

// The run ends at the line change after its signatures: the music of part 0
// after it stays in part 0.
TEST_F(ScoreLevelChangeTest, APageTopRunOfPartZeroComesBackInTheFirstSelectedPart)
{
    const SymbolCode time = C(41, 0, 8);
    ScoreBuilder builder({ kStaffPart, kStaffPart });
    builder.measure({ { kNote, BarLine }, { kNote, BarLine } });
    builder.measure({ { BlockChange, Space, time, LineChange, kNote, BarLine, LineChange }, { kNote, BarLine, LineChange } });
    Score& score = builder.score();
    score.makeCurrent();
    // Index 2 is the time signature. The mark is set by hand on it alone, not on the blank or the
    // changes around it.
    score.getPart(1, 0)->getSymbols()[2]->m_mark = 1;

    change(optionsWithout({}, { 0, 1 }));

    // Part 0 is not selected and still gives up its first four signs, the block change, blank,
    // time and line change. They reappear in front of the note of part 1, the first part whose
    // flag is 1.
    EXPECT_EQ(describe(codesOf(*score.getPart(1, 0))), describe({ kNote, BarLine, LineChange }));
    EXPECT_EQ(describe(codesOf(*score.getPart(1, 1))),
        describe({ BlockChange, Space, time, LineChange, kNote, BarLine, LineChange }));
}

TEST_F(ScoreLevelChangeTest, APageTopRunIsNotLostWhenNoPartIsSelected)
{
    const SymbolCode time = C(41, 0, 8);
    ScoreBuilder builder;
    builder.measure({ { kNote, BarLine } });
    builder.measure({ { BlockChange, Space, time, LineChange, kNote, BarLine, LineChange } });
    Score& score = builder.score();
    score.makeCurrent();
    score.getPart(1, 0)->getSymbols()[2]->m_mark = 1;
    change(optionsWithout({}, { 0 }));
    // With no selected part to receive the run, it returns to part 0, so all seven signs stand in
    // the order they were built in.
    EXPECT_EQ(describe(codesOf(*score.getPart(1, 0))),
        describe({ BlockChange, Space, time, LineChange, kNote, BarLine, LineChange }));
}
