/*
 * Looks up time signatures in a dictionary whose kind 41 is replaced by a table of 2 rows and 35
 * columns, then checks which column is found and how long its measure is. The fixture loads the
 * table before a test makes its first lookup.
 */
#include "model/dictionary/DiWord.h"
#include "model/symbols/Symbol.h"
#include "model/dictionary/SymbolDictionary.h"

#include "support/ExtendedDictionary.h"
#include "support/FixtureDictionary.h"

#include <gtest/gtest.h>

namespace {

class TimeSignatureTest : public ::testing::Test {
protected:
    TimeSignatureTest()
    {
        ReplacedKind time{2, 35, {}};
        // Just row 1 is filled. The keys t0 to t34 say nothing of beats, so the times and step
        // counts expected below belong to the column positions.
        for (int column = 0; column < 35; ++column)
            time.entries[{1, column}] = keyedEntryLine("t" + std::to_string(column), 1);
        SymbolDictionary::reset();
        files.writeDictionary(extendedFixtureCsv({{41, time}}));
        files.writeExplanations();
        loaded = SymbolDictionary::instance().loadFrom(files.folder());
    }

    static const DiWord* timeEntry(int column) { return SymbolDictionary::instance().getEntry(eDTime, 1, column); }

    DictionaryFiles files;
    int loaded = 0;
};

}  // namespace

TEST_F(TimeSignatureTest, TheFirstMatchingColumnGivesTheEntry)
{
    ASSERT_EQ(loaded, 1);
    EXPECT_EQ(findTimeSignatureEntry(4, 4), timeEntry(0));
    EXPECT_EQ(findTimeSignatureEntry(2, 2), timeEntry(1));
    EXPECT_EQ(findTimeSignatureEntry(3, 4), timeEntry(7));
    EXPECT_EQ(findTimeSignatureEntry(16, 16), timeEntry(34));
    EXPECT_EQ(findTimeSignatureEntry(5, 2), nullptr);
    const Symbol twelveEight(41, 1, 23);
    EXPECT_EQ(twelveEight.m_word, timeEntry(23));
    // Twelve eighths of 240 steps make 2880.
    EXPECT_EQ(twelveEight.getMeasureSteps(), 2880);
    EXPECT_EQ(twelveEight.getMeasureGroupSteps(), 2880);
}
