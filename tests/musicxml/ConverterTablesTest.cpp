/*
 * Checks the fixed tables and small conversions that KyConverter, its writer and its reader use
 * between the program's codes, MusicXML names and braille. Most tests run a list of cases through
 * a static function and need no dictionary. Those on words, numbers and part text first put a
 * fixture or the shipped dictionary in place, because the functions under test look entries up in
 * the shared instance. Inputs outside a table are covered as well, since callers depend on the
 * fallback values.
 */
#include "musicxml/KyConverter.h"

#include "model/dictionary/SymbolDictionary.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"
#include "support/FixtureDictionary.h"
#include "support/ScoreBuilder.h"

#include <gtest/gtest.h>

namespace {

const DiWord* entry(int kind, int row, int column)
{
    return SymbolDictionary::instance().getEntry(kind, row, column);
}

// A missing entry gives an empty string instead of a null access, so the comparison using it fails
// with a readable text.
std::string brailleOf(int kind, int row, int column)
{
    const DiWord* word = entry(kind, row, column);
    return word ? word->braille : std::string();
}

} // namespace

TEST(ConverterTables, ChordSuffixTableInMatchingOrder)
{
    const KyConverter converter(0);
    const auto& table = converter.writer().chordSuffixes();
    ASSERT_EQ(table.size(), 47U);
    // Takes the first entry that is a prefix of the text, not the longest one. The order of the
    // table therefore decides the result, and a longer suffix must stand before any shorter one it
    // begins with.
    const auto firstMatch = [&](std::string_view suffix) -> const KyHarmonySuffix* {
        for (const auto& entry : table)
            if (suffix.substr(0, entry->suffix.size()) == entry->suffix)
                return entry.get();
        return nullptr;
    };
    struct Case {
        const char* suffix;
        const char* element;
        const char* text;
        const char* value;
        const char* degreeType;
    };
    // "M7sus4" and "13sus4" show why the order matters: if "M7" or "13" came first, it would match
    // and leave "sus4" over. "maj7" and "Major7" are other spellings that yield the same text
    // "M7".
    const Case cases[] = {
        { "M7sus4", "kind", "M7sus4", "suspended-fourth", "DMY" },
        { "maj7", "kind", "M7", "major-seventh", "DMY" },
        { "Major7", "kind", "M7", "major-seventh", "DMY" },
        { "13sus4", "kind", "13sus4", "suspended-fourth", "DMY" },
        { "add13", "degree", "13", "0", "add" },
        { "13", "kind", "13", "dominant-13th", "DMY" },
        { "SHARP", "degree", "DMY", "1", "DMY" },
        { "FLAT", "degree", "DMY", "-1", "DMY" },
        { "mM7", "kind", "mM7", "major-minor-seventh", "DMY" },
        { "m7", "kind", "m7", "minor-seventh", "DMY" },
        { "#11", "degree", "11", "1", "alter" },
        { "b9", "degree", "9", "-1", "alter" },
        { "5", "degree", "5", "1", "alter" },
        { "4", "kind", "4", "suspended-fourth", "DMY" },
    };
    for (const Case& c : cases) {
        const KyHarmonySuffix* found = firstMatch(c.suffix);
        ASSERT_NE(found, nullptr) << c.suffix;
        EXPECT_EQ(found->element, c.element) << c.suffix;
        EXPECT_EQ(found->text, c.text) << c.suffix;
        EXPECT_EQ(found->value, c.value) << c.suffix;
        EXPECT_EQ(found->degree_type, c.degreeType) << c.suffix;
    }
    // Pins three positions, so that an entry inserted or moved is noticed even when the cases
    // above still match.
    EXPECT_EQ(table.front()->suffix, "M7sus4");
    EXPECT_EQ(table[24]->suffix, "M7");
    EXPECT_EQ(table.back()->suffix, "4");
}

TEST(ConverterTables, WordListsComeFromRowZeroOfTheirKinds)
{
    {
        const KyConverter converter(0);  // no dictionary: no words
        EXPECT_TRUE(converter.dynamicsWords().empty());
    }
    FixtureDictionary dictionary;
    // A new converter is built now that the dictionary is there; the one above saw none and had to
    // cope with that.
    const KyConverter converter(0);
    EXPECT_EQ(converter.dynamicsWords(), (std::vector<std::string> { "p" }));
    EXPECT_TRUE(converter.tempoWords().empty());       // a kind without columns
    EXPECT_TRUE(converter.expressionWords().empty());
}

TEST(ConverterTables, KeyAlterations)
{
    struct Case {
        int step;
        int count;
        int keyType;
        int alter;
    };
    // Steps count from C as 0 to B as 6. Sharps arrive in the order F, C, G, D, A, E, B and flats
    // in the reverse, so step 0 is unaltered with one sharp and raised with two. Only key types 0
    // and 1 alter a note, whatever the count.
    const Case cases[] = {
        { 3, 1, 0, 1 },   // F in one sharp
        { 0, 1, 0, 0 },   // C in one sharp
        { 0, 2, 0, 1 },   // C in two sharps
        { 6, 7, 0, 1 },   // B in seven sharps
        { 6, 2, 1, -1 },  // B in two flats
        { 5, 2, 1, 0 },   // A in two flats
        { 3, 7, 1, -1 },  // F in seven flats
        { 3, 3, 5, 0 },   // no key signature
        { 3, 0, 0, 0 },
        { 6, 2, 2, 0 },   // cancelling naturals are not flats
    };
    for (const Case& c : cases)
        EXPECT_EQ(KyZuvoWriter::keyAlterOf(c.step, c.count, c.keyType), c.alter)
            << c.step << " " << c.count << " " << c.keyType;
}

TEST(ConverterTables, ClefSigns)
{
    struct Case {
        int clef;
        const char* sign;
        int line;
        int octaveChange;
    };
    const Case cases[] = {
        { 0, "G", 2, 0 }, { 1, "F", 4, 0 }, { 2, "C", 3, 0 }, { 6, "C", 5, 0 }, { 7, "G", 1, 0 },
        { 8, "G", 2, 1 }, { 9, "G", 2, -1 }, { 13, "F", 4, -1 }, { 14, "percussion", 0, 0 },
    };
    for (const Case& c : cases) {
        std::string sign;
        // Neither 99 is a valid result, so an output the function fails to set shows up in the
        // comparison.
        int line = 99;
        int octave = 99;
        KyZuvoWriter::clefSignOf(c.clef, sign, line, octave);
        EXPECT_EQ(sign, c.sign) << c.clef;
        EXPECT_EQ(line, c.line) << c.clef;
        EXPECT_EQ(octave, c.octaveChange) << c.clef;
    }
    std::string sign = "kept";
    int line = 7;
    int octave = 7;
    // Clefs on either side of the table leave the outputs as they were. A caller has to give them
    // sensible values beforehand.
    KyZuvoWriter::clefSignOf(15, sign, line, octave);
    KyZuvoWriter::clefSignOf(-1, sign, line, octave);
    EXPECT_EQ(sign, "kept");
    EXPECT_EQ(line, 7);
}

TEST(ConverterTables, FingeringTexts)
{
    struct Case {
        int row;
        int column;
        const char* text;
    };
    // The row and column of the sign's code select the text. Column 0 holds a placeholder entry,
    // and a row or column beyond the table gives an empty text rather than reading past it.
    const Case cases[] = { { 0, 1, "1" }, { 0, 5, "5" }, { 1, 5, "0" }, { 2, 1, "i" }, { 2, 4, "ch" },
        { 3, 5, "p" }, { 0, 0, "dummy" }, { 4, 1, "" }, { 0, 6, "" } };
    for (const Case& c : cases) {
        // Built by hand so that no dictionary is needed. The symbol is given the word's address,
        // so the word is declared first and outlives it.
        DiWord word;
        word.code = makeSymbolCode(eDFinger, c.row, c.column);
        const Symbol sign(&word);
        EXPECT_EQ(KyZuvoWriter::fingeringTextOf(sign), c.text) << c.row << "," << c.column;
    }
}

TEST(ConverterTables, ReaderNameLookups)
{
    struct Case {
        const char* name;
        int step;
        int value;
    };
    // Names are matched by case: "C" is step 0, while "c" is unknown and gives 7, one past the
    // last step. Unknown note values fall back to 5, as "breve" does, and "harf" is accepted as a
    // second spelling of "half".
    const Case cases[] = {
        { "C", 0, 5 }, { "B", 6, 5 }, { "c", 7, 5 }, { "whole", 7, 0 }, { "harf", 7, 1 }, { "half", 7, 1 },
        { "32th", 7, 5 }, { "128th", 7, 7 }, { "breve", 7, 5 }, { "", 7, 5 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KyZuvoReader::stepIndex(c.name), c.step) << c.name;
        EXPECT_EQ(KyZuvoReader::noteValueIndex(c.name), c.value) << c.name;
    }
    EXPECT_TRUE(KyZuvoWriter::isBlankText(""));
    EXPECT_TRUE(KyZuvoWriter::isBlankText("   "));
    // Only spaces count as blank, so a tab makes the text worth writing.
    EXPECT_FALSE(KyZuvoWriter::isBlankText(" \t"));
    EXPECT_EQ(KyZuvoWriter::intToText(-12), "-12");
}

TEST(ConverterTables, NumbersAndDigitsInBraille)
{
    FixtureDictionary dictionary;
    // The number sign comes once in front, then one cell for each digit from left to right: 1, 2,
    // 0.
    EXPECT_EQ(KyZuvoWriter::numberToBraille(120),
        brailleOf(eDNumberMode, 0, 0) + brailleOf(eDNumber, 0, 1) + brailleOf(eDNumber, 0, 2) + brailleOf(eDNumber, 0, 0));
    EXPECT_EQ(KyZuvoReader::digitEntry('7'), entry(eDNumber, 0, 7));
    EXPECT_EQ(KyZuvoReader::digitEntry('x'), nullptr);
}

TEST(ConverterTables, TheToolsWriteMeasureNumbersAsTheProgramDoes)
{
    // The tools write a measure number by fixed rule, the program through
    // its dictionary: the two must agree.
    ShippedDictionary dictionary;
    // Covers one to five digits, including zeros inside and at the end. Leading blanks are skipped
    // in the encoding, since the tool's code has none.
    for (int number : { 0, 1, 9, 10, 120, 4567, 10000 })
        EXPECT_EQ(zuvo::measureNumberCode(number),
            KyConverter::encodeBCode(KyZuvoWriter::numberToBraille(number), true, false)) << number;
}

TEST(ConverterTables, PartTextAndVoiceCount)
{
    FixtureDictionary dictionary;
    using namespace codes;
    ScPart header(-1, 0);
    // The blank at the front is dropped, the two between the letters are kept, and the line change
    // adds nothing, which gives "ab  c".
    ScoreBuilder::fill(header, { Space, letter(0), letter(1), Space, Space, letter(2), LineChange });
    EXPECT_EQ(KyZuvoWriter::partText(header), "ab  c");
    EXPECT_EQ(KyZuvoWriter::voiceCountOf(header), 1);
}
