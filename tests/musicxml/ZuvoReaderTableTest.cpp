// Small intermediate documents read into a score: the signs each reader puts
// into the part-measures, code by code. Chord names go to the chord part,
// words before a note stand before it, and the signs of a note are sorted
// into braille order before the note.

#include "translate/TranslationFixture.h"

#include "model/score/CurrentScore.h"
#include "model/score/PartKind.h"
#include "musicxml/KyConverter.h"
#include "support/ScopedEnvironment.h"
#include "support/TestFiles.h"

#include <fstream>

namespace fs = std::filesystem;

namespace {

SymbolCode S(int kind, int row, int column)
{
    return makeSymbolCode(kind, row, column);
}

constexpr SymbolCode kBar = makeSymbolCode(eDBarLine, 0, 0);
constexpr SymbolCode kNumber = makeSymbolCode(eDNumberMode, 0, 0);
constexpr SymbolCode kSpace = makeSymbolCode(eDSpace, 0, 0);

// The column of a digit sign is the digit itself. Numbers of several digits are written as one
// number sign followed by a code for each digit, so 13 is kNumber, digit(1), digit(3).
SymbolCode digit(int d)
{
    return S(eDNumber, 0, d);
}

// In the cases below the columns 15 to 21 are the roots C, D, E, F, G, A and B in that order; 4
// stands for a sharp and 5 for a flat.
SymbolCode chordSign(int column)
{
    return S(eDHarmony, 0, column);
}

// Lower-case letters only: the column is the distance from 'a', so 's' is column 18.
SymbolCode letter(char c)
{
    return S(eDLetter, 0, c - 'a');
}

// A quarter C in octave 4, the first note of its measure.
const std::vector<SymbolCode> kQuarterC { S(eDOctave, 0, 4), S(eDNote, 0, 2) };

// One quarter note of octave 4 with its signs around it: the prefix elements stand before the
// pitch and the suffix elements after it. An empty argument leaves its element out altogether
// instead of writing an empty one.
std::string note(const std::string& prefix = {}, const std::string& suffix = {}, const char* step = "C")
{
    return "<note>" + (prefix.empty() ? std::string() : "<prefix>" + prefix + "</prefix>")
        + "<note-type><pitch><step>" + step + "</step><octave>4</octave></pitch><type>quarter</type></note-type>"
        + (suffix.empty() ? std::string() : "<suffix>" + suffix + "</suffix>") + "</note>";
}

std::string harmonyGroup(const std::string& content)
{
    return "<harmony-group>" + content + "</harmony-group>";
}

// A document of one part of one staff, or of two parts, with one measure
// whose first hand holds `hand`.
std::string documentWith(const std::string& hand, int parts = 1)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><dotwen><part-list>";
    for (int p = 1; p <= parts; ++p)
        text += "<score-part id=\"P" + std::to_string(p) + "\"/>";
    text += "</part-list>";
    for (int p = 1; p <= parts; ++p)
        text += "<part id=\"P" + std::to_string(p) + "\"><measure number=\"1\"><hand _staff=\"1\">"
            + (p == 1 ? hand : "<melody>" + note() + "</melody>") + "</hand></measure></part>";
    return text + "</dotwen>";
}

// A null part gives an empty list, so a missing part-measure shows up as a failed comparison and
// not as a crash.
std::vector<SymbolCode> signsOf(const ScPart* part)
{
    std::vector<SymbolCode> codes;
    if (part)
        for (const auto& symbol : part->getSymbols())
            codes.push_back(symbol->code());
    return codes;
}

// Puts runs of signs end to end, so that an expected list can be written as the signs under test,
// the quarter C and the bar line.
std::vector<SymbolCode> joined(std::initializer_list<std::vector<SymbolCode>> runs)
{
    std::vector<SymbolCode> codes;
    for (const auto& run : runs)
        codes.insert(codes.end(), run.begin(), run.end());
    return codes;
}

} // namespace

class ZuvoReaderTableTest : public TranslationTest {
protected:
    // The locale is fixed before anything is read. The members are already constructed when this
    // body runs, so the setting goes through the fixture's own environment object.
    ZuvoReaderTableTest() { environment.set("LC_ALL", "C"); }

    // Reads the document into a new score: 1 when it was read.
    int read(const std::string& document)
    {
        const fs::path path = scratch.file("piece.zuvo");
        // The stream is a temporary that closes at the end of this statement, so the whole text is
        // in the file before readZuvo() opens it. Truncating matters because the cases of a table
        // reuse the same path.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << document;
        begin();
        score().makeCurrent();
        // Cleared after begin(), so that a box found later comes from reading this document.
        prompter->boxes.clear();
        KyConverter reader(0);
        return reader.readZuvo(path.string());
    }

    // The part of the given kind, or -1.
    int partOfKind(int kind)
    {
        // The first match wins. Callers look the part up again after each read, since each read
        // starts a new score.
        for (int p = 0; p < score().getPartCount(); ++p)
            if (score().getPartType(p)->m_kind == kind)
                return p;
        return -1;
    }

    TempFolder scratch;
    ScopedEnvironment environment;
    CurrentScore::Restorer restorer;
};

TEST_F(ZuvoReaderTableTest, ChordNamesGoToTheChordPartAsTheirSigns)
{
    struct Case {
        const char* name;
        std::string harmony;
        std::vector<SymbolCode> signs;  // of the chord part's measure, before its bar line
        std::string box;                // the message shown, if any
    };
    // Without a text no attribute is written, and the signs then follow from the kind's value
    // alone. With one, the text can change them: "major" gives just the root, while "major" with
    // "maj7" adds chordSign(1).
    const auto kind = [](const char* value, const char* text = nullptr) {
        return std::string("<kind") + (text ? std::string(" text=\"") + text + "\"" : "") + ">" + value + "</kind>";
    };
    const auto root = [](const char* step, const char* alter = nullptr) {
        return std::string("<root><root-step>") + step + "</root-step>"
            + (alter ? std::string("<root-alter>") + alter + "</root-alter>" : "") + "</root>";
    };
    const std::string english = "There is unsuported character in code  ";
    const std::string japanese = "コードのインポート：未サポートの文字があります ";
    // Taking the first case, root A is column 20, the "m" of "m7" is column 0, and the 7 is a
    // number sign with its digit. An added degree depends on what stands before it: after the 6 of
    // a sixth chord it is enclosed in columns 11 and 12, after a sign it takes column 9 without
    // them, and an altered one is written as its alteration and number only.
    const Case cases[] = {
        { "minor seventh", root("A") + kind("minor-seventh", "m7"), { chordSign(20), chordSign(0), kNumber, digit(7) }, {} },
        { "plain major", root("C") + kind("major"), { chordSign(15) }, {} },
        { "major with a text", root("C") + kind("major", "maj7"), { chordSign(15), chordSign(1) }, {} },
        { "sharp root", root("F", "1") + kind("minor"), { chordSign(18), chordSign(4), chordSign(0) }, {} },
        { "no such step or alteration", root("Bb", "2") + kind("major"), {}, {} },
        { "thirteenth", root("G") + kind("dominant-13th"), { chordSign(19), kNumber, digit(1), digit(3) }, {} },
        { "suspended fourth", root("D") + kind("suspended-fourth", "7sus4"),
            { chordSign(16), kNumber, digit(7), letter('s'), letter('u'), letter('s'), kNumber, digit(4) }, {} },
        { "major sixth", root("C") + kind("major-sixth", "6"), { chordSign(15), kNumber, digit(6) }, {} },
        { "major sixth as M6", root("C") + kind("major-sixth", "M6"), { chordSign(15), chordSign(1), kNumber, digit(6) }, {} },
        { "bass step before its alteration", root("E") + kind("minor")
              + "<bass><bass-alter>-1</bass-alter><bass-step>B</bass-step></bass>",
            { chordSign(17), chordSign(0), chordSign(13), chordSign(21), chordSign(5) }, {} },
        { "an added degree that is altered is a tension", root("C") + kind("dominant")
              + "<degree><degree-value>9</degree-value><degree-alter>1</degree-alter><degree-type>add</degree-type></degree>",
            { chordSign(15), kNumber, digit(7), chordSign(4), kNumber, digit(9) }, {} },
        { "an added degree after a number is bracketed", root("C") + kind("major-sixth", "6")
              + "<degree><degree-value>9</degree-value><degree-alter>0</degree-alter><degree-type>add</degree-type></degree>",
            { chordSign(15), kNumber, digit(6), chordSign(11), chordSign(9), kNumber, digit(9), chordSign(12) }, {} },
        { "an added degree after a sign", root("C") + kind("major", "Madd9")
              + "<degree><degree-value>9</degree-value><degree-alter>0</degree-alter><degree-type>add</degree-type></degree>",
            { chordSign(15), chordSign(1), chordSign(9), kNumber, digit(9) }, {} },
        { "two added degrees", root("C") + kind("dominant")
              + "<degree><degree-value>9</degree-value><degree-type>add</degree-type></degree>"
                "<degree><degree-value>11</degree-value><degree-type>add</degree-type></degree>",
            { chordSign(15), kNumber, digit(7), kNumber, digit(9), kNumber, digit(1), digit(1) }, {} },
        { "a degree not printed", root("C") + kind("dominant")
              + "<degree print-object=\"no\"><degree-value>9</degree-value><degree-type>add</degree-type></degree>",
            { chordSign(15), kNumber, digit(7) }, {} },
        { "unsupported degree", root("C") + kind("dominant") + "<degree><degree-value>6</degree-value></degree>",
            { chordSign(15), kNumber, digit(7) }, japanese + "\"6\"" },
        { "unsupported kind", root("C") + kind("power"), { chordSign(15) }, english + "power" },
        { "a function name", "<function>I</function>" + kind("minor"), { chordSign(0) }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(read(documentWith("<melody>" + note() + "</melody>" + harmonyGroup("<harmony>" + c.harmony + "</harmony>"))), 1);
        const int chord = partOfKind(kChordNamePart);
        ASSERT_GE(chord, 0);
        // The chord part's measure gets a bar line of its own, even when the name yields no sign
        // at all.
        EXPECT_EQ(signsOf(score().getPart(0, chord)), joined({ c.signs, { kBar } }));
        // The music part must come out the same in every case, whatever becomes of the chord name.
        EXPECT_EQ(signsOf(score().getPart(0, 0)), joined({ kQuarterC, { kBar } }));
        // A case without a message demands that no box was shown. Otherwise the text of the last
        // box is compared in full.
        if (c.box.empty())
            EXPECT_TRUE(prompter->boxes.empty()) << prompter->lastText();
        else
            EXPECT_EQ(prompter->lastText(), c.box);
    }
}

TEST_F(ZuvoReaderTableTest, AChordNameGroupLeavesTheMusicWhereItWas)
{
    // Two chord names with a stem value between the voices of one hand: the
    // second voice still goes to the music part after one in-accord sign,
    // and the stem's dot is kept after a chord in the voice before.
    const std::string chordOfTwo = "<chord _c-num=\"2\">" + note() + note({}, {}, "E") + "</chord>";
    // The stem value stands between the two names and must keep its place there: the half note and
    // its dot come after the C and before the G with its 7. The duration element leaves no sign.
    const std::string group = harmonyGroup(
        "<harmony><root><root-step>C</root-step></root><kind>major</kind></harmony>"
        "<stem-harmony><stem><type>half</type><dot/></stem><duration>3</duration></stem-harmony>"
        "<harmony><root><root-step>G</root-step></root><kind>dominant</kind></harmony>");
    ASSERT_EQ(read(documentWith("<melody>" + chordOfTwo + "</melody>" + group + "<melody _b-code=\"x\">"
                  + note({}, {}, "D") + "</melody>")), 1);
    const int chord = partOfKind(kChordNamePart);
    ASSERT_GE(chord, 0);
    EXPECT_EQ(signsOf(score().getPart(0, chord)),
        (std::vector<SymbolCode> { chordSign(15), S(eDNote, 8, 1), S(eDDot, 0, 0), chordSign(19), kNumber, digit(7), kBar }));
    // The E of the chord takes column 10 and no octave sign, where a note written out, such as the
    // D of the second voice, takes column 2. The octave sign is written again after the in-accord
    // sign.
    EXPECT_EQ(signsOf(score().getPart(0, 0)),
        (std::vector<SymbolCode> { S(eDOctave, 0, 4), S(eDNote, 0, 2), S(eDNote, 2, 10), S(eDPartChord, 0, 0),
            S(eDOctave, 0, 4), S(eDNote, 1, 2), kBar }));
}

TEST_F(ZuvoReaderTableTest, WordsBeforeANoteStandBeforeIt)
{
    struct Case {
        const char* name;
        std::string melody;
        std::vector<SymbolCode> signs;
    };
    // Wraps a text as one word element, to be placed in the prefix of a note.
    const auto words = [](const char* text) { return std::string("<word-full>") + text + "</word-full>"; };
    // "rit." and "dolce" are tempo words of the dictionary: columns 0 and 12.
    const std::vector<SymbolCode> gently { S(eDExpress, 0, 0), letter('g'), letter('e'), letter('n'), letter('t'),
        letter('l'), letter('y'), S(eDExpress, 0, 1), kSpace };
    // A tempo word becomes a single abbreviation sign without brackets or blank. Other words are
    // spelled between the two expression signs and followed by a blank. After a note, a
    // continuation sign and a blank come first, and the next note repeats its octave sign although
    // the octave has not changed. Two words of one note share a pair of brackets, which is why the
    // opening sign of gently is skipped in the last case.
    const Case cases[] = {
        { "an abbreviated tempo word", note(words("rit.")), joined({ { S(eDAbbrev, 1, 0) }, kQuarterC }) },
        { "a tempo word without a period", note(words("dolce")), joined({ { S(eDAbbrev, 1, 12) }, kQuarterC }) },
        { "other words", note(words("gently")), joined({ gently, kQuarterC }) },
        { "words after a note", note() + note(words("gently"), {}, "D"),
            joined({ kQuarterC, { S(eDContinue, 0, 0), kSpace }, gently, { S(eDOctave, 0, 4), S(eDNote, 1, 2) } }) },
        { "two words of one note", note(words("molto") + words("gently")),
            joined({ { S(eDExpress, 0, 0), letter('m'), letter('o'), letter('l'), letter('t'), letter('o'), kSpace },
                { gently.begin() + 1, gently.end() }, kQuarterC }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(read(documentWith("<melody>" + c.melody + "</melody>")), 1);
        EXPECT_EQ(signsOf(score().getPart(0, 0)), joined({ c.signs, { kBar } }));
    }
}

TEST_F(ZuvoReaderTableTest, SignsOfANoteInBrailleOrder)
{
    struct Case {
        const char* name;
        std::string melody;
        std::vector<SymbolCode> signs;
    };
    // Prefix signs stand before the octave sign and suffix signs after the note. A tremolo's
    // column is its stroke count less one, so 3 gives column 2 and 2 gives column 1; five strokes
    // give no sign. The start of a stopped range uses row 1 instead of row 0, and its continuation
    // writes nothing.
    const Case cases[] = {
        { "stopped", note("<stopped/>"), joined({ { S(eDBow, 0, 2) }, kQuarterC }) },
        { "stopped, a range start", note("<stopped _type-r=\"start\"/>"), joined({ { S(eDBow, 1, 2) }, kQuarterC }) },
        { "stopped, continued", note("<stopped _type-r=\"continue\"/>"), kQuarterC },
        { "single tremolo", note({}, "<tremolo-single _type-s=\"3\"/>"), joined({ kQuarterC, { S(eDRepeat, 0, 2) } }) },
        { "single tremolo of five strokes", note({}, "<tremolo-single _type-s=\"5\"/>"), kQuarterC },
        { "double tremolo", note({}, "<tremolo-double _type-s=\"2\"/>"), joined({ kQuarterC, { S(eDTremolo, 0, 1) } }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(read(documentWith("<melody>" + c.melody + "</melody>")), 1);
        EXPECT_EQ(signsOf(score().getPart(0, 0)), joined({ c.signs, { kBar } }));
    }
}

TEST_F(ZuvoReaderTableTest, ALineChangeOfTheWholeSystemEndsTheLineInEveryPart)
{
    // The line of the first part ends with the block change before the
    // score's closing line change; the other part's measure takes one too.
    ASSERT_EQ(read(documentWith("<melody>" + note() + "<CR _b-code=\"8081\"/></melody>", 2)), 1);
    const std::vector<SymbolCode> first = signsOf(score().getPart(0, 0));
    // Needed before stepping two signs back from the end, which would be undefined on a shorter
    // list.
    ASSERT_GE(first.size(), 2U);
    EXPECT_EQ(std::vector<SymbolCode>(first.end() - 2, first.end()),
        (std::vector<SymbolCode> { S(eDChangeBlock, 0, 0), S(eDChangeLine, 0, 0) }));
    // The same measure in the second part, whose text holds no line change of its own: the block
    // change checked below can only come from the first part.
    const std::vector<SymbolCode> second = signsOf(score().getPart(0, 1));
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second.front(), S(eDChangeBlock, 0, 0));
}

TEST_F(ZuvoReaderTableTest, AClefWithItsCellsKeepsTheSignsAfterIt)
{
    const DiWord* fClef = SymbolDictionary::instance().getEntry(eDClef, 0, 1);
    ASSERT_NE(fClef, nullptr);
    // The cells are encoded from the dictionary's braille, so the cases hold only the codes
    // appended after the clef.
    const std::string cells = KyConverter::encodeBCode(fClef->braille, false, true);
    struct Case {
        std::string code;
        std::vector<SymbolCode> signs;
    };
    // The text is read two digits at a time after the clef: 02 is the continuation sign, 00 a
    // blank and 80 a line change. With 40 the longer sign wins over the plain clef, and the 00
    // behind it is still read as a blank. A text that does not begin with a clef yields nothing,
    // even though 80 has a meaning later in a text.
    const Case cases[] = {
        { cells, { fClef->code } },
        { cells + "0200", { fClef->code, S(eDContinue, 0, 0), kSpace } },
        // The clef followed by dot 3 is one sign of its own.
        { cells + "4000", { S(eDClef, 1, 1), kSpace } },
        { cells + "0280", { fClef->code, S(eDContinue, 0, 0), S(eDChangeLine, 0, 0) } },
        { cells + "8182", { fClef->code, S(eDChangeBlock, 0, 1), S(eDChangeBlock, 0, 0) } },
        { "8000", {} },  // no clef at the start: nothing at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        std::vector<const DiWord*> entries;
        // A static call that needs neither a score nor a document; each case starts with an empty
        // list.
        KyZuvoReader::entriesFromBCode(eDClef, c.code, entries);
        std::vector<SymbolCode> codes;
        for (const DiWord* entry : entries)
            codes.push_back(entry->code);
        EXPECT_EQ(codes, c.signs);
    }
}

TEST_F(ZuvoReaderTableTest, LaidOutMarksAreTakenWhereTheLayoutToolPutThem)
{
    // The part list, key, time and the signs of a note of a laid-out
    // document: the cells as they are, no line made around them.
    const fs::path path = scratch.file("laid-out.zuvo");
    // A name the layout tool broke over two lines ("80" is the line change).
    const auto cellsOf = [](int kind, int row, int column) {
        // Looks the sign up and encodes its braille the same way as in the clef cases. The entry
        // is used without a null check, so the sign named must exist in the dictionary.
        return KyConverter::encodeBCode(SymbolDictionary::instance().getEntry(kind, row, column)->braille, false, true);
    };
    const std::string name = cellsOf(eDLetter, 0, 0) + "80" + cellsOf(eDLetter, 0, 1);
    const std::string staff = cellsOf(eDLetter, 0, 2);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><dotwen><part-list><score-part id=\"P1\" _b-code=\"" << name
        << "\"><staves _b-code=\"" << staff << "\"><num>1</num></staves></score-part></part-list>"
        << "<key><flat>3</flat></key><time><beats _number=\"6\"/><beat-type _number=\"8\"/></time>"
        << "<prefix><staccato _b-code=\"" << cellsOf(eDStaccato, 0, 0)
        << "\"/><no-such-sign _b-code=\"0102\"/></prefix></dotwen>";
    begin();
    score().makeCurrent();
    KyConverter reader(0);
    // Set before the readers run, as they are to take the cells as laid out. The document is
    // parsed and its readers are called one by one here, instead of through readZuvo().
    reader.setAutoLayout(true);
    ASSERT_TRUE(reader.document().parseFile(path.string()));
    reader.reader().buildPartNameHeaders();
    const auto& headers = score().getHeader().getHeaderParts();
    // The break in the name makes two header lines of type 5: the first holds one letter and the
    // line change, the second just the other letter. The staff label is the third, of type 6.
    ASSERT_EQ(headers.size(), 3U);
    const std::vector<SymbolCode> first = signsOf(headers[0].get());
    EXPECT_EQ(headers[0]->getHeaderType(), 5);
    ASSERT_EQ(first.size(), 2U);
    EXPECT_EQ(first[1], S(eDChangeLine, 0, 0));
    EXPECT_EQ(headers[1]->getHeaderType(), 5);
    EXPECT_EQ(signsOf(headers[1].get()).size(), 1U);
    EXPECT_EQ(headers[2]->getHeaderType(), 6);
    EXPECT_EQ(signsOf(headers[2].get()).size(), 1U);

    score().appendNewMeasure(true);
    ASSERT_NE(score().getPart(0, 0), nullptr);
    ScPart& measure = *score().getPart(0, 0);
    // Empties the new measure, so that the comparison at the end sees nothing but what the three
    // readers add.
    measure.removeAllSymbols();
    // The readers write into the converter's current part, so it has to be set before they are
    // called.
    reader.useCurrentPart(&measure);
    XmlElement* root = reader.document().getRootElement();
    // The three calls append in turn, which fixes the order of the expected signs: key, time, then
    // the staccato.
    reader.reader().readKey(reader.document().getChildElement(root, "key"));
    reader.reader().readTime(reader.document().getChildElement(root, "time"));
    reader.reader().readPrefix(reader.document().getChildElement(root, "prefix"));
    const DiWord* sixEight = KyZuvoReader::numberedTimeSignature(6, 8);
    ASSERT_NE(sixEight, nullptr);
    // Three flats become row 1, column 2 of the key signs. The unknown element in the prefix adds
    // nothing, although it carries cells.
    EXPECT_EQ(signsOf(&measure), (std::vector<SymbolCode> { S(eDKey, 1, 2), sixEight->code, S(eDStaccato, 0, 0) }));
}

TEST_F(ZuvoReaderTableTest, APageChangeTakesThePlaceOfTheLineChangeBeforeIt)
{
    struct Case {
        std::vector<SymbolCode> before;
        std::vector<SymbolCode> after;
    };
    const SymbolCode c = S(eDNote, 0, 2);
    // Column 1 is the page form of both change signs. A change of column 0 at the end is replaced
    // by column 1 of its own kind, so the number of signs stays the same. When no change stands
    // there, or the part is empty, a line change of column 1 is appended.
    const Case cases[] = {
        { { c, S(eDChangeLine, 0, 0) }, { c, S(eDChangeLine, 0, 1) } },
        { { c, S(eDChangeBlock, 0, 0) }, { c, S(eDChangeBlock, 0, 1) } },
        { { c }, { c, S(eDChangeLine, 0, 1) } },
        { {}, { S(eDChangeLine, 0, 1) } },
    };
    for (const Case& k : cases) {
        begin({ kStaffPart, kStaffPart });
        score().appendNewMeasure(false);
        score().makeCurrent();
        // The last part of the last measure. It is never handed to the reader, which has to find
        // it by itself and, as checked below, make it the current part.
        ScPart& last = *score().getPart(0, 1);
        last.removeAllSymbols();
        for (SymbolCode code : k.before)
            last.createSymbol(SymbolDictionary::instance().entryForCode(code));
        KyConverter reader(0);
        reader.setAutoLayout(true);
        // Makes a document that has only a root element of this name, which is then passed to the
        // reader as the page change element.
        ASSERT_TRUE(reader.document().createDocument("FF"));
        reader.reader().readPageChange(reader.document().getRootElement());
        EXPECT_EQ(signsOf(&last), k.after);
        EXPECT_EQ(reader.currentPart(), &last);
    }
}

TEST_F(ZuvoReaderTableTest, ALineChangeBeforeAnyPartIsAHeaderLineOfItsOwn)
{
    begin();
    score().makeCurrent();
    // Counted beforehand, so that the check holds whatever number of header lines a new score
    // starts with.
    const int headers = score().getHeaderCount();
    KyConverter reader(0);
    ASSERT_TRUE(reader.document().createDocument("CR"));
    // No current part means that no music has begun, so the line change has no part-measure to go
    // into.
    reader.useCurrentPart(nullptr);
    reader.reader().readLineChange(reader.document().getRootElement());
    ASSERT_EQ(score().getHeaderCount(), headers + 1);
    // The new line is added behind the existing header lines, has type 8 and holds the line change
    // as its only sign.
    const ScPart& line = *score().getHeader().getHeaderParts().back();
    EXPECT_EQ(line.getHeaderType(), 8);
    EXPECT_EQ(signsOf(&line), (std::vector<SymbolCode> { S(eDChangeLine, 0, 0) }));
}
