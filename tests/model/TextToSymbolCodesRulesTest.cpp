// Chord-method rows and checks, and runs of special kana, over a dictionary
// that extends the fixture with the entries these rules act on.

#include "model/dictionary/SymbolDictionary.h"
#include "model/dictionary/TextToSymbolCodes.h"

#include "support/ExtendedDictionary.h"
#include "support/FixtureDictionary.h"
#include "support/RecordingPrompter.h"

#include "platform/strings/StringTable.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Codes = std::vector<SymbolCode>;
using Cells = std::map<std::pair<int, int>, std::string>;

constexpr SymbolCode c(int kind, int row, int column)
{
    return makeSymbolCode(kind, row, column);
}

std::string keyed(const std::string& key, int keyClass)
{
    return keyedEntryLine(key, keyClass);
}

// Writes a dictionary to disk and loads it for each test, so the expected codes follow from the
// rows and columns filled here.
class TextRulesTest : public ::testing::Test {
protected:
    TextRulesTest()
    {
        // The message language is shared by the whole program and a test below switches it to
        // Japanese, so it is set again here.
        platform::StringTable::setLanguage(platform::UiLanguage::English);
        Cells notes;
        const char* steps = "cdefgab";
        const char* values[4] = {"1", "2", "4", "8"};
        // The step picks the row and the value picks the column, so c4 lands at row 0, column 2
        // and b8 at row 6, column 3.
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 4; ++column)
                notes[{row, column}] = keyed(std::string(1, steps[row]) + values[column], 1);
        notes[{7, 2}] = keyed("x2", 1);
        notes[{0, 9}] = keyed("chc", 1);   // chords by their lower note
        notes[{0, 10}] = keyed("ch2", 1);  // chords by interval
        notes[{0, 11}] = keyed("chd", 1);
        Cells kana;
        const char* row0[6] = {"ズ", "ヤ", "キ", "ヨ", "ザ", "ア"};
        for (int i = 0; i < 6; ++i)
            kana[{0, i}] = keyed(row0[i], 17);
        kana[{1, 0}] = keyed("ー", 17);
        kana[{1, 68}] = keyed("ッ", 17);
        kana[{2, 0}] = keyed("ガ", 17);
        kana[{2, 71}] = keyed("ヴ", 17);
        SymbolDictionary::reset();
        files.writeDictionary(extendedFixtureCsv({
            {12, {1, 2, {{{0, 1}, keyed("tr", 1)}}}},
            {14, {1, 1, {{{0, 0}, keyed("orn", 1)}}}},
            {16, {1, 1, {{{0, 0}, keyed("st", 1)}}}},
            {22, {8, 12, notes}},
            {54, {4, 80, kana}},
        }));
        files.writeExplanations();
        // Kept for the tests to assert on, because gtest's fatal assertions cannot be used in a
        // constructor.
        loaded = SymbolDictionary::instance().loadFrom(files.folder());
    }

    Codes convert(int type, std::string_view text, int method = 0)
    {
        TextInputContext context;
        context.chordWritingMethod = method;
        context.language = 1;
        Codes codes;
        ok = textToSymbolCodes(context, type, text, codes);
        return codes;
    }

    DictionaryFiles files;
    int loaded = 0;
    std::shared_ptr<RecordingPrompter> prompter = RecordingPrompter::install();
    int ok = -1;
};

constexpr SymbolCode kRunStart = c(54, 1, 78);
constexpr SymbolCode kRunEnd = c(54, 1, 79);
constexpr SymbolCode kA = c(54, 0, 5);
constexpr SymbolCode kGa = c(54, 2, 0);
constexpr SymbolCode kVu = c(54, 2, 71);

}  // namespace

// The chord method decides which signs move. With method 0 none do; with method 1 the sign right
// after a note moves and later ones stay; with method 2 all four signs move, even without a note.
// The distance doubles from method 1 to method 2: tr goes from row 0 to row 2 or 4, orn to row 8
// or 16, and x2 from column 2 to column 3 or 4.
TEST_F(TextRulesTest, NoteMethodsMoveAttributeRows)
{
    ASSERT_EQ(loaded, 1);
    EXPECT_EQ(convert(1, "st c4 st tr orn x2", 1),
              (Codes{c(16, 0, 0), c(22, 0, 2), c(16, 2, 0), c(12, 0, 1), c(14, 0, 0), c(22, 7, 2)}));
    EXPECT_EQ(convert(1, "c4 tr", 1), (Codes{c(22, 0, 2), c(12, 2, 1)}));
    EXPECT_EQ(convert(1, "c4 orn", 1), (Codes{c(22, 0, 2), c(14, 8, 0)}));
    EXPECT_EQ(convert(1, "c4 x2", 1), (Codes{c(22, 0, 2), c(22, 7, 3)}));
    EXPECT_EQ(convert(1, "st orn x2 tr", 2), (Codes{c(16, 4, 0), c(14, 16, 0), c(22, 7, 4), c(12, 4, 1)}));
    EXPECT_EQ(convert(1, "st c4", 0), (Codes{c(16, 0, 0), c(22, 0, 2)}));
}

// Method 0 takes chords by interval and refuses chd; method 1 takes chords by note, and method 2
// refuses ch2. A refusal returns no codes at all, even though the c4 before it was valid.
TEST_F(TextRulesTest, ChordSignsMustMatchTheChordMethod)
{
    ASSERT_EQ(loaded, 1);
    convert(1, "c4 chd", 0);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(prompter->lastText(), "Chord[chd] must be intervals type(ch2,...,ch8).\nThis score is intervals type.");
    EXPECT_EQ(convert(1, "c4 ch2", 2).size(), 0u);
    EXPECT_EQ(ok, 0);
    platform::StringTable::setLanguage(platform::UiLanguage::Japanese);
    convert(1, "c4 ch2", 2);
    EXPECT_EQ(prompter->lastText(), "和音ch2は音符法（chc～chb）で入力して下さい。\nこの楽譜は音符法2です。");
    EXPECT_EQ(convert(1, "c4 ch2", 0), (Codes{c(22, 0, 2), c(22, 0, 10)}));
    EXPECT_EQ(convert(1, "c4 chc chd", 1), (Codes{c(22, 0, 2), c(22, 0, 9), c(22, 0, 11)}));
}

// ガ opens a run, which ends at the next plain kana or at the end of the text. Blanks and numbers
// leave it open, as in the third case. ヴ is placed inside a run when ガ follows it, but opens none
// when ア does.
TEST_F(TextRulesTest, SpecialKanaRunsAreOpenedAndClosed)
{
    ASSERT_EQ(loaded, 1);
    EXPECT_EQ(convert(3, "アガア"), (Codes{kA, kRunStart, kGa, kRunEnd, kA}));
    EXPECT_EQ(convert(3, "ガ"), (Codes{kRunStart, kGa, kRunEnd}));
    EXPECT_EQ(convert(3, "ガ 1ガア"), (Codes{kRunStart, kGa, c(50, 0, 0), c(55, 0, 0), c(56, 0, 1), kGa, kRunEnd, kA}));
    EXPECT_EQ(convert(3, "アヴガ"), (Codes{kA, kRunStart, kVu, kGa, kRunEnd}));
    EXPECT_EQ(convert(3, "ヴア"), (Codes{kVu, kA}));
}

// After ガ the ッ moves from row 1 to row 3 of the same column and stays inside the run; at the
// start or after ア it keeps row 1.
TEST_F(TextRulesTest, TheLongVowelMarkFollowsThePreviousKana)
{
    ASSERT_EQ(loaded, 1);
    EXPECT_EQ(convert(3, "ッ"), (Codes{c(54, 1, 68)}));
    EXPECT_EQ(convert(3, "アッ"), (Codes{kA, c(54, 1, 68)}));
    EXPECT_EQ(convert(3, "ガッ"), (Codes{kRunStart, kGa, c(54, 3, 68), kRunEnd}));
}
