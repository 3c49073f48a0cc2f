/*
 * Checks the dictionary of braille signs against a small fixture dictionary. The first tests look
 * entries up by code, by cell, by typed text, by key table and by name, and pin what each lookup
 * gives when there is no match: a null entry, an entry holding kNoSymbolCode, or an empty list.
 * The DiWord and DiCheckRule tests at the end work on entries and states built by hand. Message
 * boxes go to a recording prompter, so a test can count them and read their text.
 */
#include "model/dictionary/SymbolDictionary.h"

#include "support/FixtureDictionary.h"
#include "support/RecordingPrompter.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Members are initialised in the order they are declared, so the prompter and the fixture
// dictionary are in place before the reference to the singleton is taken. Keep that order when
// adding members.
class SymbolDictionaryTest : public testing::Test {
protected:
    std::shared_ptr<RecordingPrompter> prompter = RecordingPrompter::install();
    FixtureDictionary fixture;
    const SymbolDictionary& dictionary = SymbolDictionary::instance();

    // Maps a null entry to kNoSymbolCode, so a failed lookup shows up as a wrong code in the test
    // output instead of ending the run with a null dereference.
    SymbolCode codeOf(const DiWord* entry) const { return entry == nullptr ? kNoSymbolCode : entry->code; }
};

} // namespace

// Each lookup of a broken kind adds a box of its own, so two calls give two boxes. The text
// follows the locale variables at the time of the call.
TEST_F(SymbolDictionaryTest, ABrokenKindShowsTheBilingualMessageOncePerCall)
{
    ScopedEnvironment environment;
    // By the POSIX rules LC_ALL and LC_MESSAGES outrank LANG, so both must be gone before LANG
    // alone can pick the language of the message.
    environment.unset("LC_ALL");
    environment.unset("LC_MESSAGES");
    environment.set("LANG", "C");
    EXPECT_EQ(dictionary.getEntryByCode(makeSymbolCode(eDLast, 0, 0)), nullptr);
    // Kind byte 0xFF with row 0 and column 0, far past the last kind.
    EXPECT_EQ(dictionary.getEntryByCode(0xFF0000), nullptr);
    ASSERT_EQ(prompter->boxes.size(), 2U);
    EXPECT_EQ(prompter->lastText(), "The data is broken.");
    // The language changes while the same dictionary stays in use, so the text can't be fixed once
    // when the dictionary is built.
    environment.set("LANG", "ja_JP.UTF-8");
    EXPECT_EQ(dictionary.getEntryByCode(makeSymbolCode(eDUndef, 0, 0)), nullptr);
    EXPECT_EQ(prompter->lastText(), "データが壊れています");
}

// A known kind with a row or column outside its grid counts as "no such sign", not as broken data:
// the answer is null and no box appears. Only a kind that is out of range brings up the message.
TEST_F(SymbolDictionaryTest, AddressesOutsideAGridAnswerNothingAndReadNothing)
{
    // The last note cell of the fixture is (6, 3), so row 7 and column 4 are each one step past
    // the edge.
    EXPECT_EQ(dictionary.getEntryByCode(makeSymbolCode(eDNote, 7, 0)), nullptr);
    EXPECT_EQ(dictionary.getEntryByCode(makeSymbolCode(eDNote, 0, 4)), nullptr);
    EXPECT_EQ(dictionary.getEntryByCode(makeSymbolCode(eDPedalStart, 0, 0)), nullptr); // an empty kind
    EXPECT_TRUE(prompter->boxes.empty());
    EXPECT_EQ(codeOf(dictionary.getEntryByCode(makeSymbolCode(eDNote, 6, 3))), makeSymbolCode(eDNote, 6, 3));

    // Unlike getEntryByCode, these two lookups give an entry for a bad address as well. It carries
    // kNoSymbolCode, so the result can be dereferenced without a null check.
    EXPECT_EQ(dictionary.getEntry(eDNote, 7, 0)->code, kNoSymbolCode);
    EXPECT_EQ(dictionary.getEntry(-1, 0, 0)->code, kNoSymbolCode);
    EXPECT_EQ(dictionary.entryForCode(0xFFFFFFFF)->code, kNoSymbolCode);
    // A kind number past the end gives a record with count 0, so a loop over its entries simply
    // doesn't run.
    EXPECT_EQ(dictionary.getKind(99).count, 0);
    EXPECT_FALSE(dictionary.isDefined(eDNote, 7, 0));
    EXPECT_FALSE(dictionary.isDefined(eDOldVersion, 0, 0));
    EXPECT_TRUE(dictionary.isDefined(eDNote, 0, 0));
    EXPECT_EQ(dictionary.getKindFlag(eDExpress), 1);
    EXPECT_EQ(dictionary.getKindFlag(eDNote), 0);
}

// Several signs can share one cell, and the order of the list matters because the first entry is
// the preferred reading.
TEST_F(SymbolDictionaryTest, CellListsPutThePreferredReadingFirst)
{
    // The character 's' stands for the blank cell, which reads as a bar line first and as a space
    // second.
    const auto blank = dictionary.entriesForBrailleChar('s');
    ASSERT_GE(blank.size(), 2U);
    EXPECT_EQ(blank[0]->code, makeSymbolCode(eDBarLine, 0, 0));
    EXPECT_EQ(blank[1]->code, makeSymbolCode(eDSpace, 0, 0));

    // "D" (dots 1-4-5): the C eighth is the preferred reading.
    const auto c = dictionary.entriesForCell({1, 0, 0, 1, 1, 0});
    ASSERT_FALSE(c.empty());
    EXPECT_EQ(c[0]->code, makeSymbolCode(eDNote, 0, 3));
    // Only the first cell is compared, so a sign of several cells may be listed under the cell it
    // begins with.
    for (const DiWord* entry : c)
        EXPECT_EQ(entry->braille.front(), 'D');

    // Line and block changes have cell indices of their own, outside the characters, and are
    // looked up through the same lists.
    const auto lineChange = dictionary.entriesForCellIndex(kLineChangeCell);
    ASSERT_EQ(lineChange.size(), 2U);
    EXPECT_EQ(lineChange[0]->code, makeSymbolCode(eDChangeLine, 0, 0));
    EXPECT_EQ(lineChange[1]->code, makeSymbolCode(eDChangeLine, 0, 1));
    EXPECT_EQ(dictionary.entriesForCellIndex(kBlockChangeCell)[0]->code, makeSymbolCode(eDChangeBlock, 0, 0));
    EXPECT_TRUE(dictionary.entriesForCellIndex(kNoEntryCell).empty());
    // The space character is not the blank cell; that is 's'. It has no entries at all.
    EXPECT_TRUE(dictionary.entriesForBrailleChar(' ').empty());
}

// A blank cell can mean a space, a bar line, a line change or a block change. The table fixes
// which one comes out for each setting, both for a typed character and for a set of dots.
TEST_F(SymbolDictionaryTest, TypedAndReadCellsBecomeTheirEntry)
{
    const SymbolCode lineChange = makeSymbolCode(eDChangeLine, 0, 0);
    const SymbolCode blockChange = makeSymbolCode(eDChangeBlock, 0, 0);
    const SymbolCode blank = makeSymbolCode(eDSpace, 0, 0);
    const SymbolCode barLine = makeSymbolCode(eDBarLine, 0, 0);
    // A break comes out only with a breakCount of 1; 0 and 2 fall back to the plain reading, a
    // space in mode 0 and a bar line in mode 1. In a music part noBreak also forces the plain
    // reading, while outside one the second row still gives a line change. In a music part the
    // mode decides which input gives which break: in mode 0 the character gives the line change
    // and the dots the block change, and in mode 1 they swap.
    const struct {
        bool musicPart;
        int mode;
        bool noBreak;
        int breakCount;
        SymbolCode byChar;
        SymbolCode byDots;
    } cases[] = {
        {false, 0, false, 1, lineChange, lineChange},
        {false, 1, true, 1, lineChange, lineChange},
        {true, 0, false, 1, lineChange, blockChange},
        {true, 1, false, 1, blockChange, lineChange},
        {true, 0, true, 1, blank, blank},
        {true, 1, true, 1, barLine, barLine},
        {true, 0, false, 0, blank, blank},
        {false, 1, false, 2, barLine, barLine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.musicPart << " " << c.mode << " " << c.noBreak << " " << c.breakCount);
        EXPECT_EQ(codeOf(dictionary.noteEntryForChar('s', c.musicPart, c.mode, c.noBreak, c.breakCount)), c.byChar);
        EXPECT_EQ(codeOf(dictionary.noteEntryForDots({0, 0, 0, 0, 0, 0}, c.musicPart, c.mode, c.noBreak, c.breakCount)),
                  c.byDots);
    }
    // A character other than the blank takes the first entry of its cell list, here the C eighth
    // that leads the list for "D".
    EXPECT_EQ(codeOf(dictionary.noteEntryForChar('D', true, 0, true, 0)), makeSymbolCode(eDNote, 0, 3));
    EXPECT_EQ(dictionary.noteEntryForChar('p', true, 0, true, 0), nullptr);
    EXPECT_EQ(dictionary.noteEntryForChar(' ', true, 0, true, 0), nullptr);
    // The table a read line's cells are looked up in gives what the full lookup gives.
    EXPECT_EQ(codeOf(dictionary.plainEntryForChar('s')), blank);
    EXPECT_EQ(codeOf(dictionary.plainEntryForChar('D')), makeSymbolCode(eDNote, 0, 3));
    // Runs through all 256 byte values, so where char is signed the negative ones are covered too.
    // The two lookups must agree for mode 0 without a break, in and outside a music part.
    for (int character = 0; character < 256; ++character)
        for (const bool musicPart : {false, true})
            EXPECT_EQ(dictionary.plainEntryForChar(static_cast<char>(character)),
                      dictionary.noteEntryForChar(static_cast<char>(character), musicPart, 0, false, 0))
                << character;
}

// The first argument selects which tables are searched, and the text is matched from its start.
// The lookup returns the code and reports how much of the text it used, so a caller can go on with
// the rest.
TEST_F(SymbolDictionaryTest, TypedTextFindsItsCode)
{
    const struct {
        int type;
        const char* text;
        SymbolCode code;
        // Counted in bytes of UTF-8, not in characters: one kana or full-width digit takes 3.
        // "キャーア" gives 9 because キャー matches and ア is left over.
        int length;
    } cases[] = {
        {1, "c4", makeSymbolCode(eDNote, 0, 2), 2},
        {1, "b8", makeSymbolCode(eDNote, 6, 3), 2},
        {1, "\"una", makeSymbolCode(eDExpress, 0, 0), 1},
        {3, "\"", makeSymbolCode(eDExpress, 0, 0), 1},
        {1, "5", makeSymbolCode(eDNumber, 0, 5), 1},   // one digit: the number table
        {1, "51", kNoSymbolCode, 0},             // longer: the digit's own table
        {1, "C", kNoSymbolCode, 0},
        {1, "c", kNoSymbolCode, 0},
        {2, "b", makeSymbolCode(eDLetter, 0, 1), 1},
        {2, "Z", makeSymbolCode(eDLetter, 1, 25), 1},
        {4, "7", makeSymbolCode(eDNumber, 0, 7), 1},
        {4, "３", makeSymbolCode(eDNumber, 0, 3), 3},  // full-width digit: the third code of the table
        {2, "０", makeSymbolCode(eDLetter, 0, 0), 3},
        {3, "キャーア", makeSymbolCode(eDKana, 1, 2), 9}, // longest kana key first
        {3, "キャア", makeSymbolCode(eDKana, 1, 1), 6},
        {3, "キア", makeSymbolCode(eDKana, 0, 2), 3},
        {3, "ン", kNoSymbolCode, 0},
        {5, "a", kNoSymbolCode, 0},
        {1, "", kNoSymbolCode, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.text);
        // Declared inside the loop so that a length found by one row can't carry over into a row
        // that expects no match and 0.
        int length = 0;
        EXPECT_EQ(dictionary.findCodeForText(c.type, c.text, length), c.code);
        EXPECT_EQ(length, c.length);
    }
}

TEST_F(SymbolDictionaryTest, SingleCharactersFindTheirCode)
{
    // Only the start of the text counts: "bc" gives the code of b, at column 1 of the first letter
    // row.
    EXPECT_EQ(dictionary.findCodeForChar(2, "bc"), makeSymbolCode(eDLetter, 0, 1));
    EXPECT_EQ(dictionary.findCodeForChar(4, "9"), makeSymbolCode(eDNumber, 0, 9));
    EXPECT_EQ(dictionary.findCodeForChar(3, "きゃあ"), makeSymbolCode(eDKana, 1, 1)); // by text, table order
    EXPECT_EQ(dictionary.findCodeForChar(3, "ズー"), makeSymbolCode(eDKana, 0, 0));   // by spoken short form
    EXPECT_EQ(dictionary.findCodeForChar(3, "ん"), kNoSymbolCode);
    EXPECT_EQ(dictionary.findCodeForChar(2, ""), kNoSymbolCode);
}

// Key tables are lists of codes picked by number. The order inside a table is part of the
// contract, because it decides which key is tried first.
TEST_F(SymbolDictionaryTest, KeyTablesHoldTheirKindsInOrder)
{
    const auto kana = dictionary.keyTable(SymbolDictionary::kKanaKeyTable);
    ASSERT_EQ(kana.size(), 9U);
    EXPECT_EQ(kana.front(), makeSymbolCode(eDKana, 1, 2)); // stored last entry first
    EXPECT_EQ(kana.back(), makeSymbolCode(eDKana, 0, 0));
    const auto numbers = dictionary.keyTable(SymbolDictionary::kNumberKeyTable);
    ASSERT_EQ(numbers.size(), 10U);
    // In the number table the position equals the digit, so a digit can be used directly as the
    // index.
    EXPECT_EQ(numbers[4], makeSymbolCode(eDNumber, 0, 4));
    // Two rows of 26 letters, 52 in all.
    EXPECT_EQ(dictionary.keyTable(SymbolDictionary::kLetterKeyTable).size(), 52U);
    // The tables for the letters a to z start at 10, so c has number 12 and z has number 35.
    const auto c = dictionary.keyTable(10 + 'c' - 'a');
    EXPECT_EQ(c.size(), 4U); // c1 c2 c4 c8
    for (SymbolCode code : dictionary.keyTable(10 + 'o' - 'a'))
        EXPECT_EQ(symbolCodeKind(code), eDOctave);
    // A table number past the end or below zero gives an empty list.
    EXPECT_TRUE(dictionary.keyTable(39).empty());
    EXPECT_TRUE(dictionary.keyTable(-1).empty());
}

TEST_F(SymbolDictionaryTest, WordSignsAndFixedWordsAreGathered)
{
    EXPECT_EQ(dictionary.wordSigns(), (std::vector<std::string>{">'", ">P'"}));
    // The whole braille text must match a sign; sharing the first cell, as ">>" does, is not
    // enough.
    EXPECT_TRUE(dictionary.isWordSignBraille(">P'"));
    EXPECT_FALSE(dictionary.isWordSignBraille(">>"));

    // A fixed word is stored as a run of dictionary entries, with the opening and closing signs
    // included: 2 signs, 8 letters and 1 space make the 11 entries.
    const auto& letters = dictionary.fixedWords()[SymbolDictionary::kLetterFixedWord];
    ASSERT_EQ(letters.size(), 11U);
    std::string spelt;
    // Spells the run out as text: letters by name, a space as a blank and each other kind as a
    // bar, so one string comparison checks both the order and the kinds.
    for (const DiWord* entry : letters)
        spelt += entry->kind() == eDLetter ? entry->name : entry->kind() == eDSpace ? " " : "|";
    EXPECT_EQ(spelt, "|una corda|");
    EXPECT_EQ(letters.front()->code, makeSymbolCode(eDExpress, 0, 0));
    EXPECT_EQ(letters.back()->code, makeSymbolCode(eDExpress, 0, 1));

    const auto& kana = dictionary.fixedWords()[SymbolDictionary::kKanaFixedWord];
    ASSERT_EQ(kana.size(), 10U);
    std::string kanaSpelt;
    for (const DiWord* entry : kana)
        kanaSpelt += entry->kind() == eDSpace ? std::string(" ") : entry->name;
    EXPECT_EQ(kanaSpelt, "ズヤ ーー ズキヨザ");
}

TEST_F(SymbolDictionaryTest, NamesAndTextsAreFound)
{
    EXPECT_EQ(codeOf(dictionary.findByName(eDOctave, "octave4")), makeSymbolCode(eDOctave, 0, 4));
    // Names are compared with case, so a capital O finds nothing.
    EXPECT_EQ(dictionary.findByName(eDOctave, "Octave4"), nullptr);
    // The search stays inside the given row. Q has index 16 counting from A as 0, and it is found
    // in row 1 but not in row 0. A row outside the grid gives null.
    EXPECT_EQ(codeOf(dictionary.findInRow(eDLetter, 1, "Q")), makeSymbolCode(eDLetter, 1, 16));
    EXPECT_EQ(dictionary.findInRow(eDLetter, 0, "Q"), nullptr);
    EXPECT_EQ(dictionary.findInRow(eDLetter, 5, "Q"), nullptr);
}

// The cases sit on both sides of each limit, for example note row 7 with column 8, which still
// counts, and column 9, which no longer does.
TEST(DiWord, PredicatesTestKindRowAndColumn)
{
    const struct {
        SymbolCode code;
        bool lineStart;
        bool noteRow7;
        bool kind4To6;
    } cases[] = {
        {makeSymbolCode(eDExpress, 0, 0), false, false, false}, {makeSymbolCode(eDExpress, 0, 1), true, false, false},
        {makeSymbolCode(eDAbbrev, 2, 1), true, false, false},  {makeSymbolCode(eDAbbrev, 2, 0), false, false, false},
        {makeSymbolCode(eDAbbrev, 1, 1), false, false, false}, {makeSymbolCode(eDPracticeNumber, 0, 1), true, false, false},
        {makeSymbolCode(eDPracticeNumber, 0, 0), false, false, false}, {makeSymbolCode(eDNote, 7, 8), false, true, false},
        {makeSymbolCode(eDNote, 7, 9), false, false, false}, {makeSymbolCode(eDNote, 6, 0), false, false, false},
        {makeSymbolCode(eDDynamics, 0, 0), false, false, true},  {makeSymbolCode(eDCresStart, 1, 1), false, false, true},
        {makeSymbolCode(eDStringNumber, 0, 0), false, false, false},
    };
    for (const auto& c : cases) {
        // Only the code is filled in, so the predicates must get by without a dictionary or a kind
        // record.
        DiWord word;
        word.code = c.code;
        EXPECT_EQ(word.isLineStartSign(), c.lineStart) << std::hex << c.code;
        EXPECT_EQ(word.isNoteRow7(), c.noteRow7) << std::hex << c.code;
        EXPECT_EQ(word.isKind4To6(), c.kind4To6) << std::hex << c.code;
    }
    // The last column of row 1 and the first column of row 2 are neighbours around the limit; only
    // the row decides.
    EXPECT_TRUE(isKind54FromRow2(makeSymbolCode(eDKana, 2, 0)));
    EXPECT_FALSE(isKind54FromRow2(makeSymbolCode(eDKana, 1, 79)));
    // Walks through every kind up to eDUndef, so adding a kind to the neutral ones, or dropping
    // one, fails here.
    for (int kind = 0; kind <= eDUndef; ++kind)
        EXPECT_EQ(isOrderNeutralKind(kind), kind == eDContinue || kind == eDSpace || kind == eDDelimiter
                                                || kind == eDBracket || kind == eDChangeLine);
}

TEST(DiWord, BlankEndingDotsTextAndDump)
{
    DiWord word;
    word.code = makeSymbolCode(eDKey, 3, 0);
    word.name = "シャープ1つ";
    // Two cells: '%' is dots 1-4-6 and 's' is the blank. The blank at the end makes endsWithBlank
    // true and reads as マスあけ in the dots text.
    word.braille = "%s";
    EXPECT_TRUE(word.endsWithBlank());
    EXPECT_EQ(word.getDotsText(), "146 マスあけ");
    EXPECT_EQ(word.dump(), "eDKey シャープ1つ idx1=3 idx2=0\n");
    // With no braille there is no last cell to look at, so the answers must be false and an empty
    // text.
    word.braille.clear();
    EXPECT_FALSE(word.endsWithBlank());
    EXPECT_EQ(word.getDotsText(), "");
    // Numbers past the named kinds get the name of the undefined kind.
    EXPECT_EQ(kindEnumeratorName(72), "eDUndef");
    EXPECT_EQ(kindEnumeratorName(500), "eDUndef");
}

TEST_F(SymbolDictionaryTest, EntriesKnowTheirKindRecord)
{
    const DiWord* note = dictionary.getEntry(eDNote, 0, 0);
    EXPECT_EQ(note->getKindName(), "kind22");
    EXPECT_FLOAT_EQ(note->getKindOrder(), 22.0F);
}

// A rule returns 1 when the sign is allowed. When it returns 0 it also fills in the message and
// the level.
TEST(DiCheckRule, ARuleTestsTheSelectedWordUnderItsMask)
{
    const auto slur = checkRulesForKind(eDSlur);
    ASSERT_EQ(slur.size(), 2U);
    std::string message;
    int level = 0;
    DiCheckState state;
    EXPECT_EQ(slur[0].test(state, message, level), 1);
    // This one bit in the pending signs marks an open slur for the rule, so a second slur is
    // refused.
    state.pendingSigns = 0x80000;
    EXPECT_EQ(slur[0].test(state, message, level), 0);
    EXPECT_EQ(message, "すでにスラーがあります");
    EXPECT_EQ(level, 2);

    // Bit 31 of the mask selects the second pending-sign word.
    const auto strings = checkRulesForKind(eDStringNumber);
    ASSERT_EQ(strings.size(), 2U);
    // The state is reset so that bits from the rule before can't influence this one.
    state = {};
    // The same low bit is set first in the first word and then in the second. Only the second
    // refuses the sign, which shows that the rule reads the other word.
    state.pendingSigns = 1;
    EXPECT_EQ(strings[1].test(state, message, level), 1);
    state.pendingSigns2 = 1;
    EXPECT_EQ(strings[1].test(state, message, level), 0);

    // The pedal end needs a piano score and the pedal down.
    const auto pedalEnd = checkRulesForKind(eDPedalEnd);
    ASSERT_EQ(pedalEnd.size(), 3U);
    state = {};
    // With the mode flag alone the first rule passes and the second still fails, because no pedal
    // is down yet. Setting bit 0x8 of onBits satisfies it.
    state.modeFlags = 0x80;
    EXPECT_EQ(pedalEnd[0].test(state, message, level), 1);
    EXPECT_EQ(pedalEnd[1].test(state, message, level), 0);
    EXPECT_EQ(message, "ペダル開始がありません");
    state.onBits = 0x8;
    EXPECT_EQ(pedalEnd[1].test(state, message, level), 1);

    // A kind without rules gives an empty list, so looping over it refuses nothing.
    EXPECT_TRUE(checkRulesForKind(eDNote).empty());
    EXPECT_EQ(checkRulesForKind(eDPosition).size(), 2U);
    EXPECT_EQ(checkRulesForKind(eDPositionEnd)[1].message, "すでにポジション記号があります");
}
