/*
 * Checks the questions a KyConverter's writer can answer about a score: the braille before a word
 * sign, the nearest note or rest, the part-measures still provisional, an empty last measure and a
 * part-measure that is left out. Each test builds a small score first and then asks a new
 * converter's writer about it. Some questions need input beforehand: the index searches work on
 * the list given to useSymbols(), and the scans over measures follow setMeasureCount().
 */
#include "musicxml/KyConverter.h"

#include "model/dictionary/SymbolDictionary.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"
#include "support/FixtureDictionary.h"
#include "support/ScoreBuilder.h"

#include <gtest/gtest.h>

using namespace codes;

namespace {

constexpr SymbolCode kExpress = makeSymbolCode(eDExpress, 0, 0);
constexpr SymbolCode kContinue = makeSymbolCode(eDContinue, 0, 0);

// Takes the expected braille from the loaded dictionary, so the cases hold no cell strings of
// their own. A code without an entry gives an empty string.
std::string brailleOf(SymbolCode code)
{
    const DiWord* word = SymbolDictionary::instance().entryForCode(code);
    return word ? word->braille : std::string();
}

class WriterLookupsTest : public testing::Test {
protected:
    FixtureDictionary dictionary;
};

} // namespace

TEST_F(WriterLookupsTest, TheBrailleBeforeAWordSign)
{
    struct Case {
        const char* name;
        ScoreBuilder::Codes codes;
        std::string braille;
    };
    // The scan runs backwards from the opening bracket. Blanks and continuation signs add their
    // braille in reading order, line changes add nothing, and a note ends it, so the continuation
    // sign before the note is not counted.
    const Case cases[] = {
        { "continuation and blank", { kContinue, Space, kExpress, letter(0) }, brailleOf(kContinue) + brailleOf(Space) },
        { "a note stops the scan", { kContinue, note(0, 2), Space, kExpress, letter(0) }, brailleOf(Space) },
        { "line changes are passed", { kContinue, LineChange, kExpress, letter(0) }, brailleOf(kContinue) },
        { "nothing before the bracket", { kExpress, letter(0) }, "" },
        { "no bracket", { Space, letter(0) }, "" },
    };
    for (const Case& c : cases) {
        ScoreBuilder builder;
        builder.measure({ c.codes });
        const KyConverter converter(1);
        const ScPart& part = *builder.score().getPart(0, 0);
        // The word sign asked about is the last symbol, the letter after the bracket, not the
        // bracket itself.
        const Symbol& word = *part.getSymbol(part.getSymbolCount() - 1);
        EXPECT_EQ(converter.writer().wordPrefixBraille(word), c.braille) << c.name;
    }
}

TEST_F(WriterLookupsTest, NotesAndRestsAroundAnIndex)
{
    ScoreBuilder builder;
    builder.measure({ { Space, note(0, 2), BarLine, QuarterRest } });
    KyConverter converter(1);
    converter.writer().useSymbols(builder.score().getPart(0, 0)->getSymbolArray());
    const auto& list = converter.writer().symbols();
    EXPECT_EQ(converter.writer().nextNoteOrRest(0), list[1]);
    // The forward search includes the index it starts from: index 1 is the note itself.
    EXPECT_EQ(converter.writer().nextNoteOrRest(1), list[1]);
    EXPECT_EQ(converter.writer().nextNoteOrRest(2), list[3]);
    EXPECT_EQ(converter.writer().nextNoteOrRest(4), nullptr);
    EXPECT_EQ(converter.writer().previousNoteOrRest(2), list[1]);
    // An index past the end is allowed and starts the backward search at the last symbol, here the
    // rest at index 3.
    EXPECT_EQ(converter.writer().previousNoteOrRest(9), list[3]);
    EXPECT_EQ(converter.writer().previousNoteOrRest(0), nullptr);
}

TEST_F(WriterLookupsTest, ProvisionalPartMeasuresAreListedByMeasureAndPart)
{
    ScoreBuilder builder({ kStaffPart, kStaffPart });
    builder.measure({ { note(0, 2), BarLine }, {} })
        .measure({ { note(0, 2) }, { note(0, 2), BarLine } })
        .measure({ { note(0, 2) }, { note(0, 2) } });  // the last measure needs no bar line
    KyConverter converter(1);
    converter.setMeasureCount(3);

    std::vector<int> list;
    EXPECT_EQ(converter.writer().collectProvisionalMeasures(list), 2);
    // An entry is measure number * 64 + part number, both counted from 1. Part 2 of measure 1 is
    // empty and gives 66; part 1 of measure 2 lacks its bar line and gives 129. With the pickup
    // flag the measure numbers drop by one, giving 2 and 65.
    EXPECT_EQ(list, (std::vector<int> { 1 * 64 + 2, 2 * 64 + 1 }));

    builder.score().setPickupFlag(1);  // numbered from 0
    list.clear();
    converter.writer().collectProvisionalMeasures(list);
    EXPECT_EQ(list, (std::vector<int> { 0 * 64 + 2, 1 * 64 + 1 }));
}

TEST_F(WriterLookupsTest, TheLastMeasureIsEmptyWhenItsFirstMusicPartHoldsNoMusic)
{
    struct Case {
        ScoreBuilder::Codes last;
        bool empty;
    };
    const Case cases[] = {
        { {}, true },
        { { Space, LineChange }, true },
        { { Space, note(0, 2), LineChange }, false },
    };
    for (const Case& c : cases) {
        ScoreBuilder builder({ kLyricPart, kStaffPart });
        // The lyric part comes first and holds a letter in the last measure, yet the staff part
        // after it decides the result.
        builder.measure({ {}, { note(0, 2), BarLine } }).measure({ { letter(0) }, c.last });
        KyConverter converter(1);
        converter.setMeasureCount(2);
        EXPECT_EQ(converter.writer().isLastMeasureEmpty(), c.empty) << c.last.size();
    }
}

TEST_F(WriterLookupsTest, AnOmittedPartMeasureIsFlagged)
{
    ScoreBuilder builder;
    builder.measure({ { note(0, 2) } });
    KyConverter converter(1);
    // Measure index 1 does not exist, so the answer is null and the flag stays at -1. This must be
    // asked first, because the successful lookup below sets the flag to 1.
    EXPECT_EQ(converter.writer().getOmittedPartMeasure(1, 0), nullptr);
    EXPECT_EQ(converter.writer().omitted(), -1);
    EXPECT_EQ(converter.writer().getOmittedPartMeasure(0, 0), builder.score().getPart(0, 0));
    EXPECT_EQ(converter.writer().omitted(), 1);
}
