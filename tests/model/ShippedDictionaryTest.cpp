// The real Dictionary.csv and explain/ of the program folder: what the rest of
// the program relies on.

#include "model/dictionary/SymbolDictionary.h"

#include "platform/encoding/Cp932.h"
#include "support/FixtureDictionary.h"
#include "support/RecordingPrompter.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>

namespace {

// Members are built in declaration order, so the prompter is installed before the shipped
// dictionary is set up, and the reference to the instance is taken last. Keep that order: a
// message raised during set-up can only reach a prompter that is already in place. The reference
// is bound once per test, so a test that resets the dictionary has to ask for the instance again.
class ShippedDictionaryTest : public testing::Test {
protected:
    std::shared_ptr<RecordingPrompter> prompter = RecordingPrompter::install();
    ShippedDictionary shipped;
    const SymbolDictionary& dictionary = SymbolDictionary::instance();

    // Dereferences the lookup result at once, so pass only coordinates that have an entry. Tests
    // that cannot be sure of that call the dictionary directly and check the pointer.
    const DiWord& at(int kind, int row, int column) const { return *dictionary.getEntry(kind, row, column); }
    std::string braille(int kind, int row, int column) const { return at(kind, row, column).braille; }
};

// Rows and columns are sizes, not last indices: {22, 9, 13} demands that row 8 and column 12
// exist. The file may hold more than this, never less.
struct Grid {
    int kind;
    int rows;
    int columns;
};

// The smallest grid of each kind that the program addresses.
constexpr Grid kMinimumGrids[] = {
    {0, 1, 2},   {1, 1, 5},   {2, 1, 2},   {3, 3, 29},  {4, 2, 21},  {5, 3, 1},   {6, 2, 2},   {7, 2, 7},
    {8, 1, 2},   {10, 12, 13}, {11, 2, 3},  {12, 6, 50}, {13, 6, 2},  {14, 24, 4}, {15, 1, 2},  {16, 6, 3},
    {17, 6, 2},  {18, 6, 1},  {19, 2, 1},  {20, 2, 5},  {21, 6, 9},  {22, 9, 13}, {23, 1, 1},  {25, 4, 6},
    {26, 1, 1},  {27, 2, 4},  {28, 1, 4},  {29, 1, 2},  {30, 1, 1},  {31, 2, 4},  {32, 2, 3},  {33, 1, 1},
    {34, 1, 1},  {35, 2, 2},  {36, 1, 1},  {37, 1, 2},  {38, 1, 8},  {39, 1, 2},  {40, 10, 7}, {41, 2, 35},
    {42, 1, 9},  {43, 2, 17}, {44, 1, 2},  {45, 1, 5},  {46, 1, 2},  {47, 3, 9},  {48, 1, 3},  {49, 1, 4},
    {50, 1, 1},  {51, 1, 3},  {52, 1, 1},  {53, 3, 26}, {54, 5, 82}, {55, 1, 1},  {56, 2, 10}, {57, 1, 10},
    {58, 1, 10}, {59, 1, 12}, {60, 3, 10}, {61, 2, 7},  {62, 1, 3},  {63, 2, 34}, {64, 1, 2},  {65, 1, 2},
    {66, 3, 4},  {67, 1, 1},  {68, 4, 12}, {69, 1, 9},
};

// Entries the program names by code: each must be a real entry.
std::vector<SymbolCode> namedCodes()
{
    // Collected row by row because the named columns have gaps. A code belongs here only if the
    // program refers to it; a position left out is simply not checked by the test that walks this
    // list.
    std::vector<SymbolCode> codes;
    const auto add = [&codes](int kind, int row, std::initializer_list<int> columns) {
        for (int column : columns)
            codes.push_back(makeSymbolCode(kind, row, column));
    };
    // Both ends are included, so range(eDAbbrev, 0, 0, 28) adds 29 codes. Passing a column count
    // instead of the last column would demand one entry too many.
    const auto range = [&codes](int kind, int row, int first, int last) {
        for (int column = first; column <= last; ++column)
            codes.push_back(makeSymbolCode(kind, row, column));
    };
    add(eDExpress, 0, {0, 1});
    range(eDPedalStart, 0, 0, 4);
    add(eDHand, 0, {0, 1});
    range(eDAbbrev, 0, 0, 28);
    range(eDAbbrev, 1, 0, 28);
    add(eDAbbrev, 2, {0, 1});
    range(eDDynamics, 0, 0, 20);
    range(eDDynamics, 1, 0, 20);
    add(eDCresAbbrev, 1, {0});
    add(eDCresStart, 0, {0, 1});
    add(eDCresStart, 1, {0, 1});
    range(eDStringNumber, 0, 0, 6);
    range(eDStringNumber, 1, 0, 6);
    add(eDPhraseSlurStart, 0, {0, 1});
    for (int row = 0; row < 12; ++row)
        range(eDPosition, row, 0, 12);
    range(eDBow, 0, 0, 2);
    range(eDBow, 1, 0, 2);
    // Column 2 is named in no row and column 0 only in rows 0 and 1, which is why the braille
    // comparison of these rows further down starts at column 1 and skips column 2.
    for (int row = 0; row < 6; ++row) {
        if (row < 2)
            add(eDTriplet, row, {0});
        add(eDTriplet, row, {1});
        range(eDTriplet, row, 3, 49);
        add(eDAppoNote, row, {0});
        if (row % 2 == 0)
            add(eDAppoNote, row, {1});
        range(eDStaccato, row, 0, 2);
        range(eDAccent, row, 0, 1);
        add(eDTenuto, row, {0});
    }
    // Each chord method owns a block of eight rows, starting at 0, 8 and 16. Within a block, rows
    // 0 to 3 have four columns and rows 4 to 6 have three, so method 2 with r = 3 names row 19.
    // The eighth row is named for the first block alone, as row 7 below.
    for (int method = 0; method < 3; ++method) {
        for (int r = 0; r < 4; ++r)
            range(eDOrnament, method * 8 + r, 0, 3);
        range(eDOrnament, method * 8 + 4, 0, 2);
        range(eDOrnament, method * 8 + 5, 0, 2);
        range(eDOrnament, method * 8 + 6, 0, 2);
    }
    add(eDOrnament, 7, {0, 1});
    add(eDLongShortNote, 0, {0, 1});
    add(eDArtificialHarmonics, 0, {0});
    range(eDKeysign, 0, 0, 4);
    range(eDKeysign, 1, 0, 4);
    range(eDOctave, 0, 0, 8);
    range(eDOctave, 1, 2, 6);
    range(eDOctave, 2, 2, 7);
    range(eDOctave, 3, 3, 8);
    range(eDOctave, 4, 1, 6);
    range(eDOctave, 5, 0, 5);
    // Columns 10 and 12 are shifted down by one row against the others: rows 0 to 6 have 0 to 9
    // and 11, while 10 and 12 exist for rows 1 to 7. Merging the two loops would name entries for
    // row 0 that are not in the list and lose those of row 7.
    for (int row = 0; row < 7; ++row) {
        range(eDNote, row, 0, 9);
        add(eDNote, row, {11});
    }
    for (int row = 1; row < 8; ++row)
        add(eDNote, row, {10, 12});
    range(eDNote, 7, 1, 4);
    range(eDNote, 8, 0, 7);
    add(eDDot, 0, {0});
    range(eDFinger, 0, 0, 5);
    range(eDFinger, 1, 0, 5);
    range(eDFinger, 2, 1, 5);
    range(eDFinger, 3, 1, 5);
    add(eDNaturalHarmonics, 0, {0});
    range(eDRepeat, 0, 0, 3);
    range(eDRepeat, 1, 0, 3);
    range(eDTremolo, 0, 0, 3);
    add(eDFermata, 0, {0, 1});
    add(eDGliss, 0, {0});
    range(eDSlur, 0, 0, 3);
    range(eDSlur, 1, 0, 3);
    range(eDTie, 0, 0, 2);
    add(eDTie, 1, {0, 1});
    add(eDPositionEnd, 0, {0});
    add(eDPhraseSlurEnd, 0, {0});
    add(eDCresEnd, 0, {0, 1});
    add(eDCresEnd, 1, {0, 1});
    add(eDPedalEnd, 0, {0});
    add(eDBreath, 0, {0, 1});
    range(eDRest, 0, 0, 7);
    add(eDBarLine, 0, {0, 1});
    for (int row = 0; row < 6; ++row)
        range(eDKey, row, 0, 6);
    add(eDKey, 9, {0});
    range(eDTime, 0, 0, 34);
    range(eDTime, 1, 0, 34);
    range(eDTempoNote, 0, 0, 8);
    range(eDClef, 0, 0, 16);
    range(eDClef, 1, 0, 13);
    add(eDEndLine, 0, {0, 1});
    range(eDJumpStart, 0, 0, 4);
    add(eDJumpEnd, 0, {0, 1});
    range(eDPartName, 0, 0, 8);
    add(eDPartName, 1, {0, 1});
    add(eDPartName, 2, {0, 1});
    range(eDPartChord, 0, 0, 2);
    range(eDContinue, 0, 0, 3);
    add(eDSpace, 0, {0});
    range(eDPrefix, 0, 0, 2);
    add(eDDelimiter, 0, {0});
    range(eDLetter, 0, 0, 25);
    range(eDLetter, 1, 0, 25);
    range(eDLetter, 2, 0, 5);
    range(eDLetter, 2, 7, 16);
    add(eDLetter, 2, {18});
    range(eDKana, 0, 0, 80);
    range(eDKana, 2, 0, 81);
    // Row 1 is split around columns 27, 44, 51, 60 and 67. Those same columns are named in row 3
    // below, so the gaps must stay in step with that list.
    range(eDKana, 1, 0, 26);
    range(eDKana, 1, 28, 43);
    range(eDKana, 1, 45, 50);
    range(eDKana, 1, 52, 59);
    range(eDKana, 1, 61, 66);
    range(eDKana, 1, 68, 79);
    add(eDKana, 3, {27, 44, 51, 60, 67, 68, 69});
    add(eDKana, 4, {71});
    add(eDNumberMode, 0, {0});
    range(eDNumber, 0, 0, 9);
    range(eDNumber, 1, 0, 3);
    range(eDMeasureNo, 0, 0, 9);
    range(eDDownNumber, 0, 0, 9);
    range(eDJumpMark, 0, 0, 11);
    range(eDMeasureRepeat, 0, 0, 9);
    range(eDMeasureRepeat, 1, 0, 9);
    range(eDMeasureRepeat, 2, 0, 5);
    range(eDBracket, 0, 0, 6);
    range(eDBracket, 1, 0, 6);
    range(eDPracticeNumber, 0, 0, 2);
    range(eDHarmony, 0, 0, 33);
    range(eDHarmony, 1, 0, 33);
    add(eDChangeLine, 0, {0, 1});
    add(eDChangeBlock, 0, {0, 1});
    add(eDLyric, 0, {0, 1, 3});
    add(eDLyric, 1, {0, 2, 3});
    add(eDLyric, 2, {0, 2});
    for (int row = 0; row < 4; ++row)
        range(eDChordDirection, row, 0, 11);
    range(eDSpecialLine, 0, 0, 8);
    return codes;
}

} // namespace

TEST_F(ShippedDictionaryTest, LoadsInBothLanguages)
{
    // One Japanese and one other locale, so that loading is tried under both settings. The two
    // unset variables would otherwise override LANG.
    for (const char* language : {"ja_JP.UTF-8", "C"}) {
        ScopedEnvironment environment;
        environment.unset("LC_ALL");
        environment.unset("LC_MESSAGES");
        environment.set("LANG", language);
        // Drops the instance the fixture loaded, so the next call to instance() starts afresh
        // under the new locale. The fixture's own reference was bound before this, so the checks
        // below go through instance() and not through that member.
        SymbolDictionary::reset();
        EXPECT_EQ(SymbolDictionary::instance().load(), 1) << language << ": " << prompter->lastText();
        EXPECT_EQ(SymbolDictionary::instance().kindCount(), 72);
    }
}

TEST_F(ShippedDictionaryTest, EveryKindHasAtLeastItsMinimumGrid)
{
    for (const Grid& grid : kMinimumGrids) {
        const DiKind& kind = dictionary.getKind(grid.kind);
        // Lower bounds, so the file can gain rows and columns without breaking the test. The order
        // field, in contrast, must equal the kind number exactly.
        EXPECT_GE(kind.rows, grid.rows) << grid.kind;
        EXPECT_GE(kind.columns, grid.columns) << grid.kind;
        EXPECT_FALSE(kind.name.empty()) << grid.kind;
        EXPECT_FLOAT_EQ(kind.order, static_cast<float>(grid.kind)) << grid.kind;
    }
    EXPECT_EQ(dictionary.getKind(eDOldVersion).count, 0);
    for (int kind : {0, 3, 4, 5, 6, 10, 33, 35, 41, 43, 45, 46, 48, 59, 62})
        EXPECT_NE(dictionary.getKindFlag(kind), 0) << kind;
    EXPECT_EQ(dictionary.getKindFlag(eDNote), 0);
    EXPECT_EQ(dictionary.getKind(eDKeysign).number1, 1);
    EXPECT_EQ(dictionary.getKind(eDFinger).number1, 1);
    EXPECT_EQ(dictionary.getKind(eDFermata).number1, 0);
}

TEST_F(ShippedDictionaryTest, EveryNamedCodeIsARealEntry)
{
    for (SymbolCode code : namedCodes()) {
        const DiWord* entry = dictionary.getEntryByCode(code);
        // Stops the test on a missing entry, since the checks that follow read through the
        // pointer. The code comparison then makes sure that the lookup returned the entry asked
        // for and not another one at a wrong position.
        ASSERT_NE(entry, nullptr) << std::hex << code;
        EXPECT_EQ(entry->code, code) << std::hex << code;
        EXPECT_TRUE(dictionary.isDefined(entry->kind(), entry->row(), entry->column()) || entry->kind() == eDOldVersion)
            << std::hex << code;
        if (entry->kind() != eDBeatGroup) {
            EXPECT_FALSE(entry->braille.empty()) << std::hex << code;
        }
        EXPECT_FALSE(entry->name.empty()) << std::hex << code;
        EXPECT_FALSE(entry->displayName.empty()) << std::hex << code;
        EXPECT_FALSE(entry->spokenName.empty()) << std::hex << code;
    }
}

TEST_F(ShippedDictionaryTest, EveryBrailleFieldSpellsCells)
{
    for (int kind = 0; kind <= kLastSignKind; ++kind) {
        for (const DiWord& entry : dictionary.getKind(kind).entries) {
            for (std::size_t i = 0; i < entry.braille.size(); ++i) {
                // Each character of a braille field stands for one cell, and a negative result
                // means that the character is no cell at all.
                const int cell = brailleCharToCell(entry.braille[i]);
                EXPECT_GE(cell, 0) << entry.dump();
                if (cell >= kLineChangeCell) {
                    // Pseudo cells: only the line and block changes, the empty cell closing their page form.
                    EXPECT_TRUE(kind == eDChangeLine || kind == eDChangeBlock) << entry.dump();
                    // Holds in both directions: in "rp" the r at index 0 must not be the empty
                    // cell and the p at index 1 must be, so neither "pr" nor "rr" would pass. The
                    // one-character form "r" has only index 0 and passes too.
                    EXPECT_EQ(cell == kNoEntryCell, i == 1) << entry.dump();
                }
            }
        }
    }
}

TEST_F(ShippedDictionaryTest, EveryCellHasAPreferredReadingOfThatOneCell)
{
    // The blank cell and the pseudo cells are checked separately below. For the others the first
    // entry of the list matters: it must be marked preferred and be one cell long, so that a cell
    // standing alone can be read without needing its neighbours.
    for (int cell = 1; cell < kLineChangeCell; ++cell) {
        const auto list = dictionary.entriesForCellIndex(cell);
        ASSERT_FALSE(list.empty()) << cell;
        EXPECT_TRUE(list[0]->preferred) << cell;
        EXPECT_EQ(list[0]->braille.size(), 1U) << list[0]->dump();
        for (const DiWord* entry : list)
            EXPECT_LT(entry->code, kNoSymbolCode);
    }
    const auto blank = dictionary.entriesForCellIndex(kBlankCell);
    ASSERT_GE(blank.size(), 2U);
    // Bar line and space are both spelt "s", so the braille cannot tell them apart and the order
    // in the list decides which reading comes first.
    EXPECT_EQ(blank[0]->code, makeSymbolCode(eDBarLine, 0, 0));
    EXPECT_EQ(blank[1]->code, makeSymbolCode(eDSpace, 0, 0));
    // Second in the list is column 1, the two-character form such as "rp". The closing p has no
    // reading of its own, hence the empty list for its cell.
    EXPECT_EQ(dictionary.entriesForCellIndex(kLineChangeCell)[1]->code, makeSymbolCode(eDChangeLine, 0, 1));
    EXPECT_EQ(dictionary.entriesForCellIndex(kBlockChangeCell)[1]->code, makeSymbolCode(eDChangeBlock, 0, 1));
    EXPECT_TRUE(dictionary.entriesForCellIndex(kNoEntryCell).empty());
}

TEST_F(ShippedDictionaryTest, BrailleThatTheProgramComparesAgrees)
{
    EXPECT_EQ(braille(eDSpace, 0, 0), "s");
    EXPECT_EQ(braille(eDBarLine, 0, 0), "s");
    EXPECT_EQ(braille(eDBarLine, 0, 1), braille(eDOctave, 0, 6));
    EXPECT_EQ(braille(eDBracket, 0, 0), braille(eDPrefix, 0, 0));
    EXPECT_EQ(braille(eDBreath, 0, 0), braille(eDOctave, 0, 7) + braille(eDNote, 1, 10));
    // Composite signs are compared with the joined braille of their parts, so editing a part in
    // the dictionary without editing the composite fails here.
    EXPECT_EQ(braille(eDJumpMark, 0, 1), braille(eDContinue, 0, 0) + braille(eDJumpMark, 0, 0));
    EXPECT_EQ(braille(eDContinue, 0, 0), "\"");
    EXPECT_EQ(braille(eDContinue, 0, 1), ",");
    EXPECT_EQ(braille(eDContinue, 0, 2), "-");
    EXPECT_EQ(braille(eDDelimiter, 0, 0), "'");
    EXPECT_EQ(braille(eDLetter, 2, 1), "4");
    EXPECT_EQ(braille(eDPrefix, 0, 2), ">");
    EXPECT_EQ(braille(eDChangeLine, 0, 0), "r");
    EXPECT_EQ(braille(eDChangeLine, 0, 1), "rp");
    EXPECT_EQ(braille(eDChangeBlock, 0, 0), "q");
    EXPECT_EQ(braille(eDChangeBlock, 0, 1), "qp");
    EXPECT_EQ(braille(eDKana, 1, 69), "1"); // small tsu: dot 2
    EXPECT_EQ(braille(eDLetter, 2, 13).size(), 2U);
    // Braille music writes a note value and the one sixteen times shorter with the same cells.
    // Column 2 is the quarter note, found by the key "c4" below, so column 6, the 64th, must match
    // it. Rests follow the same rule.
    for (int row = 0; row < 7; ++row) {
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(braille(eDNote, row, column), braille(eDNote, row, column + 4)) << row << " " << column;
    }
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(braille(eDRest, 0, column), braille(eDRest, 0, column + 4));
    // Row 1 is the form with the delimiter sign "'" appended, and nothing else may differ. The
    // same pairing holds for the crescendo signs and for the clefs, of which only the first 14
    // have such a form.
    for (int column = 0; column < 21; ++column)
        EXPECT_EQ(braille(eDDynamics, 1, column), braille(eDDynamics, 0, column) + "'");
    for (int column = 0; column < 2; ++column) {
        EXPECT_EQ(braille(eDCresStart, 1, column), braille(eDCresStart, 0, column) + "'");
        EXPECT_EQ(braille(eDCresEnd, 1, column), braille(eDCresEnd, 0, column) + "'");
    }
    for (int column = 0; column < 14; ++column)
        EXPECT_EQ(braille(eDClef, 1, column), braille(eDClef, 0, column) + "'");
    // Rows 3 to 5 repeat rows 0 to 2 with a trailing blank cell "s": row 4 is row 1 plus "s". Time
    // signatures pair their two rows in the same way.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 7; ++column)
            EXPECT_EQ(braille(eDKey, row + 3, column), braille(eDKey, row, column) + "s");
    }
    for (int column = 0; column < 35; ++column)
        EXPECT_EQ(braille(eDTime, 1, column), braille(eDTime, 0, column) + "s");
    // Rows of the lower-note chord methods read like the interval method's.
    for (int column = 1; column < 50; ++column) {
        if (column == 2)
            continue;
        EXPECT_EQ(braille(eDTriplet, 2, column), braille(eDTriplet, 0, column));
        EXPECT_EQ(braille(eDTriplet, 5, column), braille(eDTriplet, 1, column));
    }
    // The offsets 8 and 16 are the row blocks of the other two chord methods. Only column 0 has to
    // read alike across them.
    for (int row = 0; row < 7; ++row) {
        EXPECT_EQ(braille(eDOrnament, row + 8, 0), braille(eDOrnament, row, 0));
        EXPECT_EQ(braille(eDOrnament, row + 16, 0), braille(eDOrnament, row, 0));
    }
}

TEST_F(ShippedDictionaryTest, WordSignsCoverTheAbbreviationsWithTheirSign)
{
    for (int column = 0; column < 29; ++column)
        EXPECT_TRUE(dictionary.isWordSignBraille(braille(eDAbbrev, 1, column))) << column;
    // Uses the real column count and not a fixed one, so a column added to the dictionary is
    // covered at once.
    for (int column = 0; column < dictionary.getKind(eDCresAbbrev).columns; ++column)
        EXPECT_TRUE(dictionary.isWordSignBraille(braille(eDCresAbbrev, 1, column))) << column;
    EXPECT_TRUE(dictionary.isWordSignBraille(braille(eDDynamics, 1, 3)));
    // The reverse direction: whatever the dictionary lists as a word sign must open with ">" and
    // close with "'", so a stray entry fails even if the lookups above succeed.
    for (const std::string& sign : dictionary.wordSigns())
        EXPECT_TRUE(sign.starts_with('>') && sign.ends_with('\'')) << sign;
}

TEST_F(ShippedDictionaryTest, TextsTheProgramComparesAreSpeltExactly)
{
    // Both columns of a line or block change share one reading although their braille differs, as
    // "r" and "rp" do. The English reading has to stay empty for all of these.
    const struct {
        int kind, row, column;
        const char* reading;
    } readings[] = {{64, 0, 0, "改行"}, {64, 0, 1, "改行"}, {65, 0, 0, "段がえ"}, {65, 0, 1, "段がえ"},
                    {50, 0, 0, "スペース"}, {39, 0, 0, "小節線"}, {39, 0, 1, "小節線"}};
    for (const auto& r : readings) {
        EXPECT_EQ(at(r.kind, r.row, r.column).spokenName, r.reading);
        EXPECT_EQ(at(r.kind, r.row, r.column).spokenShort, r.reading);
        EXPECT_EQ(at(r.kind, r.row, r.column).spokenNameEn, "");
    }
    // The position in this array is the column, so the order counts as much as the spelling:
    // column 3 has to be "p".
    const char* dynamics[] = {"pppp", "ppp", "pp", "p",   "mp",  "mf", "f",   "ff", "fff", "ffff", "fp",
                              "ffp",  "fz",  "ffz", "sfp", "sf", "sfz", "sff", "rf", "rfz", "rinf"};
    for (int column = 0; column < 21; ++column)
        EXPECT_EQ(at(eDDynamics, 0, column).text, dynamics[column]);
    EXPECT_NE(dictionary.findInRow(5, 1, "decresc."), nullptr);
    // The null entries keep the later suffixes at their columns, "dim" at 6 for instance. They
    // must be skipped, because a string cannot be compared with a null pointer.
    const char* suffixes[] = {"m", "M", "+", "-", nullptr, nullptr, "dim", "sus2", "sus4", "add", "aug"};
    for (int column = 0; column < 11; ++column) {
        if (suffixes[column] != nullptr) {
            EXPECT_EQ(at(eDHarmony, 0, column).text, suffixes[column]) << column;
        }
    }
    for (int digit = 0; digit < 10; ++digit)
        EXPECT_EQ(at(eDNumber, 0, digit).text, std::to_string(digit));
    for (int letter = 0; letter < 26; ++letter) {
        const std::string small(1, static_cast<char>('a' + letter));
        EXPECT_EQ(at(eDLetter, 0, letter).displayName, small);
        EXPECT_EQ(at(eDLetter, 0, letter).name, small);
        EXPECT_EQ(at(eDLetter, 0, letter).text, small);
    }
    EXPECT_EQ(at(eDExpress, 0, 0).key, "\"");
    // Keys in column 10 count from one while rows count from zero, so row 1 has "ch2" and row 7
    // has "ch8". Column 9 uses the step letter instead: row 2 has "che".
    for (int row = 1; row < 8; ++row)
        EXPECT_EQ(at(eDNote, row, 10).key, "ch" + std::to_string(row + 1));
    const char* steps = "cdefgab";
    for (int row = 0; row < 7; ++row)
        EXPECT_EQ(at(eDNote, row, 9).key, std::string("ch") + steps[row]);
    // Time-signature texts in figures are four glyphs, clef texts at most two.
    for (int column = 2; column < 35; ++column)
        EXPECT_EQ(at(eDTime, 0, column).text.size(), 4U) << column;
    for (int column = 0; column < 17; ++column)
        EXPECT_LE(at(eDClef, 0, column).text.size(), 2U) << column;
    for (int column = 1; column < 5; ++column)
        EXPECT_EQ(at(eDJumpStart, 0, column).text, std::to_string(column));
    // Characters whose Shift-JIS mapping differs between converters come back as written.
    EXPECT_EQ(at(eDTempoNote, 0, 2).displayName, "～（速度記号）");
    EXPECT_EQ(at(eDSpace, 0, 0).text, "＿");
}

TEST_F(ShippedDictionaryTest, FixedWordsAreComplete)
{
    for (int list : {SymbolDictionary::kKanaFixedWord, SymbolDictionary::kLetterFixedWord}) {
        for (const DiWord* entry : dictionary.fixedWords()[list])
            EXPECT_LT(entry->code, kNoSymbolCode);
    }
    // Positions inside the lists are fixed too: the kana list has to begin with this entry, and
    // the second of the letter list is the small "u", column 20 counted from "a" as 0.
    EXPECT_EQ(dictionary.fixedWords()[SymbolDictionary::kKanaFixedWord][0]->code, makeSymbolCode(eDKana, 0, 53)); // "ズ"
    EXPECT_EQ(dictionary.fixedWords()[SymbolDictionary::kLetterFixedWord][1]->code, makeSymbolCode(eDLetter, 0, 20));
}

TEST_F(ShippedDictionaryTest, KeyTablesFindEveryTypedSign)
{
    const auto numbers = dictionary.keyTable(SymbolDictionary::kNumberKeyTable);
    ASSERT_GE(numbers.size(), 10U);
    // The table's first ten places must follow the digits, so that a digit can serve directly as
    // an index.
    for (int digit = 0; digit < 10; ++digit)
        EXPECT_EQ(numbers[static_cast<std::size_t>(digit)], makeSymbolCode(eDNumber, 0, digit));

    std::set<std::string> keys;
    for (int kind = 0; kind <= kLastSignKind; ++kind) {
        for (const DiWord& entry : dictionary.getKind(kind).entries) {
            if (entry.key.empty())
                continue;
            // Translates the key class of an entry into the input type the lookup expects: 9 to 2,
            // 17 to 3, 33 to 4, and the odd classes 1, 3, 5 and 7 to 1. Any other class leaves 0
            // and ends the test, so a new class needs a branch here first.
            int inputType = 0;
            if (entry.keyClass == 9)
                inputType = 2;
            else if (entry.keyClass == 17)
                inputType = 3;
            else if (entry.keyClass == 33)
                inputType = 4;
            else if (entry.keyClass % 2 == 1 && entry.keyClass < 8)
                inputType = 1;
            ASSERT_NE(inputType, 0) << entry.dump();
            // Music keys start with a letter or digit and are unique.
            if (inputType == 1 && entry.key != "\"") {
                // The cast is needed because isalnum is undefined for negative values, which a
                // plain char can take for bytes above 127.
                EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(entry.key[0]))) << entry.dump();
                // The insertion reports false for a key already in the set, which is how a
                // duplicate is found across all kinds.
                EXPECT_TRUE(keys.insert(entry.key).second) << entry.key;
            }
            if (inputType == 3) {
                // Counts CP932 bytes, so six allows three kana of two bytes each, such as the
                // "きゃく" looked up below.
                EXPECT_LE(platform::cp932Length(entry.key), 6U) << entry.dump();
            }
            int length = 0;
            const SymbolCode found = dictionary.findCodeForText(inputType, entry.key, length);
            EXPECT_NE(found, kNoSymbolCode) << entry.dump();
            // For types 1 and 4 the key must lead back to its own entry. For types 2 and 3 it is
            // enough that the text is found, so another entry may answer.
            if (inputType == 1 || inputType == 4) {
                EXPECT_EQ(found, entry.code) << entry.dump();
            }
        }
    }
    int length = 0;
    EXPECT_EQ(dictionary.findCodeForText(1, "c4", length), makeSymbolCode(eDNote, 0, 2));
    EXPECT_EQ(dictionary.findCodeForText(3, "きゃく", length), makeSymbolCode(eDKana, 1, 0));
    // The length is in CP932 bytes: three kana give 6, whereas the same text in UTF-8 takes 9.
    EXPECT_EQ(length, 6);
    EXPECT_EQ(dictionary.findCodeForText(2, "Q", length), makeSymbolCode(eDLetter, 1, 16));
    // Kana rows differ by script and type: this katakana is found in row 2, while the hiragana key
    // above leads to row 1.
    EXPECT_EQ(dictionary.findCodeForChar(3, "ガ"), makeSymbolCode(eDKana, 2, 46));
}

TEST_F(ShippedDictionaryTest, EveryKindHasItsExplanation)
{
    // Stops before the last sign kind, unlike the braille and key checks, which include it. The
    // prefix is the RTF header, so an explanation that was not loaded, or is plain text, fails.
    for (int kind = 0; kind < kLastSignKind; ++kind)
        EXPECT_TRUE(dictionary.getKind(kind).explanation.starts_with("{\\rtf1")) << kind;
    EXPECT_TRUE(dictionary.getKind(eDOldVersion).explanation.empty());
}
