// Text to braille: the codes of titles and expression texts under Japanese
// and English rules, the dot-digit form, the input checks and the kana marks.
#include "translate/text/KanaTable.h"
#include "translate/text/ShiftJisClasses.h"
#include "translate/text/TextToBraille.h"

#include "model/dictionary/SymbolCode.h"
#include "support/FixtureDictionary.h"
#include "support/RecordingPrompter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Codes = std::vector<SymbolCode>;
using Options = TextToBraille::Options;

// Kana rows come in pairs: hiragana in rows 0 and 1, katakana two rows further down at the same
// column. か is K(0, 5) and カ is K(2, 5); きゃ is K(1, 0) and キャ is K(3, 0).
constexpr SymbolCode K(int row, int column) { return makeSymbolCode(eDKana, row, column); }
constexpr SymbolCode L(int row, int column) { return makeSymbolCode(eDLetter, row, column); }
// The column equals the digit itself. The points sit in row 1 of the same kind, so they are
// spelled out with makeSymbolCode in the cases.
constexpr SymbolCode D(int digit) { return makeSymbolCode(eDNumber, 0, digit); }
constexpr SymbolCode kNum = makeSymbolCode(eDNumberMode, 0, 0);
constexpr SymbolCode kBlank = makeSymbolCode(eDSpace, 0, 0);
constexpr SymbolCode kCap = L(2, 0);
// Under Japanese rules a run of letters opens with this sign and ends with kForeignClose. Under
// English rules kForeignEn opens the text instead, and the same sign appears again after kana.
constexpr SymbolCode kForeignJa = K(1, 71);
constexpr SymbolCode kForeignEn = K(1, 70);
constexpr SymbolCode kForeignClose = L(2, 16);
constexpr SymbolCode kConnect = L(2, 13);

// The two flags are independent: the rules choose the signs around letters and kana, the numbers
// flag chooses the decimal point.
Options japanese()
{
    Options options;
    options.japaneseRules = true;
    options.japaneseNumbers = true;
    return options;
}

// English is what a default-constructed Options means, so these cases also pin the defaults of the
// struct.
Options english()
{
    return Options{};
}

struct Case {
    const char* text;
    Options options;
    Codes expected;
};

// Compares whole code sequences, so an extra, missing or misplaced sign fails a case just as a
// wrong letter does.
TEST(TextToBraille, TextFormUnderBothRules)
{
    Options altPeriod = japanese();
    altPeriod.altPeriod = true;
    // Copied from altPeriod, so both flags are on. "a.b" then yields no code for the period, while
    // altPeriod alone gives L(2, 14); neither inserts the blank that the plain Japanese rules add.
    Options dropAlt = altPeriod;
    dropAlt.dropAltPeriod = true;
    // Japanese signs with the other decimal point: "12.5" keeps its number sign and digits, and
    // the point moves from column 2 to column 0 of row 1.
    Options englishNumbers = japanese();
    englishNumbers.japaneseNumbers = false;
    Options withLineChange = japanese();
    withLineChange.lineChange = true;

    const Case cases[] = {
        {"", japanese(), {}},
        // Capitals: a run of capitals takes the sign twice, small letters after it end it.
        {"ABC", japanese(), {kForeignJa, kCap, kCap, L(1, 0), L(1, 1), L(1, 2), kForeignClose}},
        {"Abc", japanese(), {kForeignJa, kCap, L(1, 0), L(0, 1), L(0, 2), kForeignClose}},
        {"ABc", japanese(), {kForeignJa, kCap, kCap, L(1, 0), L(1, 1), L(2, 15), L(0, 2), kForeignClose}},
        {"ABC", english(), {kForeignEn, kCap, kCap, L(1, 0), L(1, 1), L(1, 2)}},
        // Numbers: one number sign, the decimal point by the score's language.
        {"12.5", japanese(), {kNum, D(1), D(2), makeSymbolCode(eDNumber, 1, 2), D(5)}},
        {"12.5", englishNumbers, {kNum, D(1), D(2), makeSymbolCode(eDNumber, 1, 0), D(5)}},
        {"1,5", japanese(), {kNum, D(1), makeSymbolCode(eDNumber, 1, 3), D(5)}},
        {"12.5", english(), {kForeignEn, kNum, D(1), D(2), makeSymbolCode(eDNumber, 1, 0), D(5)}},
        {"１２", japanese(), {kNum, D(1), D(2)}},
        // A period keeps the blank after it, and gets one before a letter.
        {"a. b", japanese(), {kForeignJa, L(0, 0), L(2, 1), kBlank, L(0, 1), kForeignClose}},
        {"a.b", japanese(), {kForeignJa, L(0, 0), L(2, 1), kBlank, L(0, 1), kForeignClose}},
        {"a.b", altPeriod, {kForeignJa, L(0, 0), L(2, 14), L(0, 1), kForeignClose}},
        {"a.b", dropAlt, {kForeignJa, L(0, 0), L(0, 1), kForeignClose}},
        // Kana: katakana inside brackets, syllables, small tsu and the long mark.
        {"かなカナ", japanese(), {K(0, 5), K(0, 20), K(1, 78), K(2, 5), K(2, 20), K(1, 79)}},
        {"きゃ", japanese(), {K(1, 0)}},
        {"キャ", japanese(), {K(1, 78), K(3, 0), K(1, 79)}},
        {"フョ", japanese(), {K(1, 78), K(2, 77), K(1, 79)}},
        {"っ", japanese(), {K(1, 69)}},
        {"かー", japanese(), {K(0, 5), K(1, 68)}},
        {"カー", japanese(), {K(1, 78), K(2, 5), K(3, 68), K(1, 79)}},
        {"。、", japanese(), {K(1, 72), K(1, 73)}},
        // A number then a kana of the a or ra row takes the connecting sign.
        {"1あ", japanese(), {kNum, D(1), kConnect, K(0, 0)}},
        {"1ら", japanese(), {kNum, D(1), kConnect, K(0, 38)}},
        {"1か", japanese(), {kNum, D(1), K(0, 5)}},
        {"1か", english(), {kForeignEn, kNum, D(1), kConnect, K(0, 5), kForeignEn}},
        {"aか", english(), {kForeignEn, L(0, 0), kConnect, K(0, 5), kForeignEn}},
        // Letters then kana close the run; trailing blanks stay last.
        {"ab か", japanese(), {kForeignJa, L(0, 0), L(0, 1), kBlank, kForeignClose, K(0, 5)}},
        {"AB ", japanese(), {kForeignJa, kCap, kCap, L(1, 0), L(1, 1), kForeignClose, kBlank}},
        {"あ", withLineChange, {K(0, 0), makeSymbolCode(eDChangeLine, 0, 0)}},
        // Characters braille has no sign for are left out.
        {"漢", japanese(), {}},
    };
    // The same text occurs under several options, for example "12.5" four times, so a failure is
    // told apart by the printed codes rather than by the text alone.
    for (const Case& c : cases)
        EXPECT_EQ(TextToBraille::convert(c.text, c.options), c.expected) << c.text;
}

// The texts switch between capitals, digits, kana and punctuation as often as they can, because
// each switch may add signs and the output then grows fastest against its input.
TEST(TextToBraille, OutputNeverPassesItsBound)
{
    const std::string texts[] = {
        "A1A1A1A1A1A1A1A1", "a.a.a.a.a.a.a.a.", "AA1AA1AA1.A.A", "カaカaカaカa", "ア ア ア ア", ".1a,2b;3C!",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ1", "１．５ａ", "ヴヴカ",
    };
    for (const Options& options : {japanese(), english()})
        for (const std::string& text : texts) {
            // The bound is computed from the CP932 length. Kana take three bytes in UTF-8 but two
            // in CP932, so passing text.size() would loosen the limit and weaken the check.
            const std::string cp932 = TextToBraille::toCp932(text);
            EXPECT_LE(TextToBraille::convertCp932(cp932, options).size(), TextToBraille::outputBound(cp932.size()))
                << text;
        }
}

// 0x83 opens a two-byte CP932 character whose second byte is absent here. The position must still
// move on by one, or a loop over the text would never end.
TEST(TextToBraille, LoneLeadByteAtTheEndIsPassedOverSafely)
{
    std::size_t position = 0;
    const std::string text("\x83", 1);
    EXPECT_EQ(TextToBraille::charToCode(text, position, japanese()), kNoSymbolCode);
    EXPECT_EQ(position, 1U);
}

// The fourteen digits are seven two-digit cells but give five codes. 80 or 81 followed by 82 joins
// into one code at column 1; standing alone, each gives column 0 of the line change or block
// change.
TEST(TextToBraille, DotDigitsGiveCellsAndLineChanges)
{
    FixtureDictionary dictionary;
    Options options;
    options.dotString = true;
    const Codes codes = TextToBraille::convert("80828182808100", options);
    // An ASSERT, since the lines below index up to codes[4] and must not run on a shorter result.
    ASSERT_EQ(codes.size(), 5U);
    EXPECT_EQ(codes[0], makeSymbolCode(eDChangeLine, 0, 1));
    EXPECT_EQ(codes[1], makeSymbolCode(eDChangeBlock, 0, 1));
    EXPECT_EQ(codes[2], makeSymbolCode(eDChangeLine, 0, 0));
    EXPECT_EQ(codes[3], makeSymbolCode(eDChangeBlock, 0, 0));
    EXPECT_EQ(symbolCodeKind(codes[4]), eDSpace);
}

// The positions are byte offsets, not character counts. Each of the seven characters takes two
// bytes in CP932, so the last one starts at 12 and offset 13 has no second byte to read.
TEST(TextToBraille, ShiftJisClasses)
{
    const std::string cp932 = TextToBraille::toCp932("あアー１Ａ　、");
    EXPECT_TRUE(isHiragana(cp932, 0));
    EXPECT_TRUE(isKatakanaOrLongMark(cp932, 2));
    EXPECT_TRUE(isKatakanaOrLongMark(cp932, 4));
    EXPECT_TRUE(isFullWidthDigit(cp932, 6));
    EXPECT_TRUE(isFullWidthLatin(cp932, 8));
    EXPECT_TRUE(isFullWidthSpace(cp932, 10));
    EXPECT_TRUE(isFullWidthPunctuation(cp932, 12));
    EXPECT_FALSE(isHiragana(cp932, 13));  // one byte left
    EXPECT_TRUE(isAsciiPunctuation('-'));
    EXPECT_FALSE(isAsciiPunctuation('@'));
}

// Half-width katakana is refused although CP932 can hold it, and so are kanji, "@" and characters
// outside CP932.
TEST(TextToBraille, UnsupportedCharacters)
{
    EXPECT_FALSE(containsUnsupportedChars("Title 12, かなカナー　ＡＢ１。"));
    for (const char* text : {"漢", "@", "ｱ", "\xF0\x9F\x8E\xB5"})
        EXPECT_TRUE(containsUnsupportedChars(text)) << text;

    struct Replace {
        const char* text;
        const char* cleaned;
    };
    // A replaced character leaves as many blanks as it has CP932 bytes: two for 漢, one for
    // half-width ｱ. The last text has no CP932 form and leaves a single blank.
    const Replace replaces[] = {{"漢a", "  a"}, {"ｱb", " b"}, {"x@y", "x y"}, {"かな", "かな"}, {"\xF0\x9F\x8E\xB5", " "}};
    for (const Replace& r : replaces) {
        std::string text = r.text;
        replaceUnsupportedChars(text);
        EXPECT_EQ(text, r.cleaned);
    }
}

// row, column and text are both input and output, and each step starts from what the previous one
// left. The first flag asks for the voiced mark, the second for the semi-voiced one.
TEST(TextToBraille, VoicedMarksOfTheKanaButtons)
{
    // Installed before the first call so that the refusals at the end are recorded as boxes and
    // can be counted.
    auto prompter = RecordingPrompter::install();
    int row = 2;
    int column = 5;
    std::string text = "カ";
    // The katakana カ at (2, 5) comes back as the hiragana が at (0, 46), so the row changes along
    // with the column.
    EXPECT_TRUE(applyVoicedMark(true, false, row, column, text, eDKana));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 46);
    EXPECT_EQ(text, "が");

    // text still holds が from the step before, yet the result is ヴ: the row and column decide, not
    // the text passed in.
    column = 2;
    EXPECT_TRUE(applyVoicedMark(true, false, row, column, text, eDKana));
    EXPECT_EQ(column, 71);
    EXPECT_EQ(text, "ヴ");

    column = 27;
    EXPECT_TRUE(applyVoicedMark(false, true, row, column, text, eDKana));
    EXPECT_EQ(column, 68);
    EXPECT_EQ(text, "ぷ");

    // Column 0 is あ, which takes neither mark. Each refusal returns false, shows one box and
    // leaves the column as it was.
    column = 0;
    EXPECT_FALSE(applyVoicedMark(true, false, row, column, text, eDKana));
    EXPECT_FALSE(applyVoicedMark(false, true, row, column, text, eDKana));
    ASSERT_EQ(prompter->boxes.size(), 2U);
    EXPECT_EQ(column, 0);
}

// valueOf and katakanaOfHiragana work on the second byte of a CP932 kana; syllableColumn takes the
// value and a small kana and gives the dictionary column, or nothing where no such syllable
// exists.
TEST(KanaTable, SyllablesFollowTheDictionaryColumns)
{
    using namespace kana_table;
    EXPECT_EQ(valueOf(0x41), 0);    // ア
    EXPECT_EQ(valueOf(0x94), 71);   // ヴ
    EXPECT_EQ(valueOf(0x7F), kNoEntry);
    // Shift JIS never uses 0x7F as a second byte, so the distance between the two kana tables
    // changes here: 0xDD - 0x5F = 0x7E for み, but 0xDE - 0x5E = 0x80 for む.
    EXPECT_EQ(katakanaOfHiragana(0xDD), 0x7E);  // み
    EXPECT_EQ(katakanaOfHiragana(0xDE), 0x80);  // む
    EXPECT_EQ(syllableColumn(6, kSmallYo)->column, 28);   // キョ
    EXPECT_EQ(syllableColumn(71, kSmallYo)->column, 81);  // ヴョ
    EXPECT_FALSE(syllableColumn(0, kSmallYa).has_value());
}

} // namespace
