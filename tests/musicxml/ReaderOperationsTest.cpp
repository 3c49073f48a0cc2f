/*
 * Drives single operations of the converter's reader and compares the symbol codes they leave
 * behind. Input arrives as pending signs, as XML elements added to the converter's document, or as
 * a score made by ScoreBuilder, and the results are read from the pending signs, an output list or
 * the score. Two tests also run the writer, one of them to feed its output back to the reader. The
 * dictionary is a shared instance loaded by the fixture before each test body. The converter is
 * not handed the builder's score yet works on it, so the builder has to exist before the reader is
 * called.
 */
#include "musicxml/KyConverter.h"

#include "model/dictionary/SymbolDictionary.h"
#include "model/score/ScAllHeader.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"
#include "support/ExtendedDictionary.h"
#include "support/FixtureDictionary.h"
#include "support/ScoreBuilder.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

using namespace codes;

namespace {

// Looks the entry up in the shared dictionary at the moment of the call, so it is of use only once
// the fixture has loaded that dictionary.
const DiWord* entry(int kind, int row, int column)
{
    return SymbolDictionary::instance().getEntry(kind, row, column);
}

// A null entry becomes kNoSymbolCode, so a missing sign shows up as a failed comparison and not as
// a crash.
std::vector<SymbolCode> codesOf(const std::vector<const DiWord*>& list)
{
    std::vector<SymbolCode> codes;
    for (const DiWord* word : list)
        codes.push_back(word ? word->code : kNoSymbolCode);
    return codes;
}

// Keeps the order of the part's symbol array, which lets the tests compare whole lines including
// blanks and line changes.
std::vector<SymbolCode> codesOf(const ScPart& part)
{
    std::vector<SymbolCode> codes;
    for (const Symbol* symbol : part.getSymbolArray())
        codes.push_back(symbol->code());
    return codes;
}

// The fixture dictionary with the metronome signs, ornaments, staccato,
// fermata, practice numbers and lyric signs the reader operations make.
class ReaderOperationsTest : public testing::Test {
protected:
    ReaderOperationsTest()
    {
        // The instance outlives a single test, so it is reset before loading. One test below
        // changes number1 of a kind, and that must not carry over into the next.
        SymbolDictionary::reset();
        // Each grid has to cover the highest row and column a test asks for. The base form test
        // uses ornament row 9, for instance, which needs all ten rows given here.
        files.writeDictionary(extendedFixtureCsv({
            { eDTempoNote, grid(1, 9, "m") },
            { eDOrnament, grid(10, 4, "o") },
            { eDStaccato, grid(4, 3, "s") },
            { eDFermata, grid(1, 2, "f") },
            { eDPracticeNumber, grid(1, 2, "r") },
            { eDLyric, grid(2, 3, "l") },
            { eDStringNumber, grid(1, 6, "n") },
            { eDPosition, grid(1, 7, "p") },
            { eDLongShortNote, grid(1, 2, "v") },
            { eDBow, grid(2, 3, "b") },
            { eDOctave, grid(6, 2, "k") },
            { eDCresEnd, grid(1, 4, "e") },
            { eDAbbrev, grid(2, 30, "a") },
        }));
        files.writeExplanations();
        // GoogleTest's fatal assertions cannot be used in a constructor, so a failed load is
        // reported here and the test body still runs.
        EXPECT_EQ(SymbolDictionary::instance().loadFrom(files.folder()), 1);
    }

    // Fills every cell with an entry whose key is made from the kind's prefix, the row and the
    // column: row 9, column 2 of the ornaments gets "o9_2". The prefixes passed above all differ,
    // which keeps keys from clashing between kinds.
    static ReplacedKind grid(int rows, int columns, const std::string& key)
    {
        ReplacedKind kind { rows, columns, {} };
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                kind.entries[{ r, c }] = keyedEntryLine(key + std::to_string(r) + "_" + std::to_string(c), 1);
        return kind;
    }

    // Supplies the folder the dictionary is loaded from. The round-trip test also writes its
    // note.xml there.
    DictionaryFiles files;
};

} // namespace

TEST_F(ReaderOperationsTest, MetronomeMarkFollowsThePendingSignsInBrailleOrder)
{
    ScoreBuilder builder;
    KyConverter converter(0);
    // The order here is not the order expected below: dynamics goes in last and comes out first,
    // while the note and dot go in first and end up next to the number.
    converter.reader().pendingSigns() = { entry(eDNote, 0, 2), entry(eDDot, 0, 0),
        entry(eDContinue, 0, 0), entry(eDKeysign, 0, 0), entry(eDDynamics, 0, 0) };
    std::vector<const DiWord*> list;

    // The text "60-72" is split at the hyphen. Each number gets its own number sign, and tempo
    // entry 0, 2 stands between them.
    converter.reader().buildMetronomeMark("60-72", list);

    // The dotted quarter beat unit becomes the metronome's own note and dot
    // signs, as the score settings write them in a header line.
    const std::vector<SymbolCode> expected {
        makeSymbolCode(eDDynamics, 0, 0), makeSymbolCode(eDContinue, 0, 0),  // 49 sorts as 19.99
        makeSymbolCode(eDKeysign, 0, 0), makeSymbolCode(eDTempoNote, 0, 4), makeSymbolCode(eDTempoNote, 0, 0),
        makeSymbolCode(eDTempoNote, 0, 1), NumberSign, digit(6), digit(0), makeSymbolCode(eDTempoNote, 0, 2),
        NumberSign, digit(7), digit(2),
    };
    EXPECT_EQ(codesOf(list), expected);

    std::vector<const DiWord*> none;
    converter.reader().buildMetronomeMark("", none);
    EXPECT_TRUE(none.empty());

    // A whole-note beat unit, or none at all, has no sign in a header line.
    for (const std::vector<const DiWord*>& pending :
        { std::vector<const DiWord*> { entry(eDNote, 0, 0) }, std::vector<const DiWord*> {} }) {
        converter.reader().pendingSigns() = pending;
        std::vector<const DiWord*> noMark;
        // Without a usable beat unit the whole mark is dropped, so the number does not appear
        // alone.
        converter.reader().buildMetronomeMark("60", noMark);
        EXPECT_TRUE(noMark.empty());
    }
}

TEST_F(ReaderOperationsTest, ASignKindIsTakenOncePerNoteUnlessItMayRepeat)
{
    KyConverter converter(0);
    // With number1 set to 1 a kind may be taken again on the same note. The ornament kind keeps
    // its loaded value and is refused the second time.
    SymbolDictionary::instance().getKind(eDFermata).number1 = 1;
    // The question has a side effect: a true answer also records the kind as taken, so a caller
    // should ask just once for each sign it adds.
    EXPECT_TRUE(converter.reader().mayAddSign(eDOrnament));
    EXPECT_FALSE(converter.reader().mayAddSign(eDOrnament));
    EXPECT_TRUE(converter.reader().mayAddSign(eDStaccato));  // each kind counts alone
    EXPECT_TRUE(converter.reader().mayAddSign(eDFermata));
    EXPECT_TRUE(converter.reader().mayAddSign(eDFermata));
    // These two numbers are refused on their first request, so false does not always mean that the
    // kind was taken before.
    EXPECT_FALSE(converter.reader().mayAddSign(71));
    EXPECT_FALSE(converter.reader().mayAddSign(-1));
}

TEST_F(ReaderOperationsTest, StringPositionAndValueClassSignsOfANote)
{
    struct Case {
        const char* element;
        const char* text;
        std::vector<SymbolCode> signs;
    };
    // Strings and positions count from 1 in the text and from 0 in the dictionary columns, so "6"
    // gives column 5, the last of the six string signs. Text with trailing characters or a number
    // too large for an integer gives no sign, not a partly parsed one.
    const Case cases[] = {
        { "string", "1", { makeSymbolCode(eDStringNumber, 0, 0) } },
        { "string", "6", { makeSymbolCode(eDStringNumber, 0, 5) } },
        { "string", "7", {} },  // no seventh string sign
        { "string", "0", {} },
        { "string", "-2", {} },
        { "string", "2x", {} },
        { "string", "99999999999999999999", {} },
        { "position", "3", { makeSymbolCode(eDPosition, 0, 2) } },
        { "position", "", {} },
        { "separate-notes", "long", { makeSymbolCode(eDLongShortNote, 0, 0) } },
        { "separate-notes", "short", { makeSymbolCode(eDLongShortNote, 0, 1) } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.element) + " " + c.text);
        // A fresh converter for each case, because the kinds already taken and the pending signs
        // would otherwise carry over from the case before.
        KyConverter converter(0);
        XmlDocument& document = converter.document();
        ASSERT_TRUE(document.createDocument("prefix"));
        XmlElement* element = document.addElement(document.getRootElement(), c.element, c.text);
        const std::string name = c.element;
        for (int i = 0; i < 2; ++i) {  // one sign of each kind on a note
            if (name == "string")
                converter.reader().readString(element);
            else if (name == "position")
                converter.reader().readPosition(element);
            else
                converter.reader().readSeparateNotes(element);
        }
        EXPECT_EQ(codesOf(converter.reader().pendingSigns()), c.signs);
    }

    // Only the first note of a chord takes the value class.
    KyConverter converter(0);
    ASSERT_TRUE(converter.document().createDocument("prefix"));
    // Notes of a chord count from 0, so index 1 is the second note. The cases above leave the
    // index alone and are treated as the first note.
    converter.reader().setChordNoteIndex(1);
    converter.reader().readSeparateNotes(converter.document().addElement(converter.document().getRootElement(), "separate-notes", "long"));
    EXPECT_TRUE(converter.reader().pendingSigns().empty());
}

TEST_F(ReaderOperationsTest, StringPositionBowingAndValueClassOfANoteReadBackAsWritten)
{
    SNoteAttrMode state;
    state.m_on_words = { entry(eDStringNumber, 0, 2), entry(eDPosition, 0, 3), entry(eDBow, 0, 1),
        entry(eDLongShortNote, 0, 0) };
    // Each sign stands on this one note: its ends-here bit in word 1.
    state.m_state_bits2 |= 0x1 | 0x4 | 0x10;
    const std::unique_ptr<Symbol> note = makeSymbolForEntry(entry(eDNote, 0, 2), 0);
    note->setNoteState(state);

    // The converters in these tests are built with 1 where they go on to write and with 0
    // elsewhere.
    KyConverter writer(1);
    ASSERT_TRUE(writer.document().createDocument("note"));
    // Must come before writeNoteSigns: it is given the element under which the prefix and suffix
    // containers are then found.
    writer.writer().beginNoteSigns(writer.document().getRootElement());
    writer.writer().writeNoteSigns(*note);
    const std::filesystem::path path = files.folder() / "note.xml";
    // Going through a real file puts saving and parsing under test too, not just the element tree
    // in memory.
    ASSERT_TRUE(writer.document().writeFile(path.string()));

    KyConverter reader(0);
    ASSERT_TRUE(reader.document().parseFile(path.string()));
    XmlElement* prefix = reader.document().getChildElement(reader.document().getRootElement(), "prefix");
    ASSERT_NE(prefix, nullptr);
    // The text is the column plus one: string column 2 is written as "3" and position column 3 as
    // "4".
    EXPECT_EQ(reader.document().getText(reader.document().getChildElement(prefix, "string")), "3");
    EXPECT_EQ(reader.document().getText(reader.document().getChildElement(prefix, "position")), "4");
    EXPECT_NE(reader.document().getChildElement(prefix, "up-bow"), nullptr);
    EXPECT_EQ(reader.document().getText(reader.document().getChildElement(prefix, "separate-notes")), "long");
    reader.reader().readPrefix(prefix);
    std::vector<SymbolCode> read = codesOf(reader.reader().pendingSigns());
    // Both lists are sorted because only the set of signs has to survive the round trip. The
    // reader may collect them in another order than m_on_words holds them.
    std::sort(read.begin(), read.end());
    std::vector<SymbolCode> written;
    for (const DiWord* sign : state.m_on_words)
        written.push_back(sign->code);
    std::sort(written.begin(), written.end());
    EXPECT_EQ(read, written);
}

TEST_F(ReaderOperationsTest, OctaveShiftHairpinEndAndAbbreviatedWordsOfANote)
{
    struct Case {
        SymbolCode sign;
        const char* container;
        const char* element;
        std::vector<std::pair<const char*, const char*>> attributes;
    };
    // Row and column decide the attributes. Octave row 4 starts a shift of size 8, row 2 one of
    // -8, and row 1 is a stop with an empty size. Abbreviation columns 27 and 28 lie on either
    // side of the change from tempo to dynamic words.
    const Case cases[] = {
        { makeSymbolCode(eDOctave, 4, 0), "prefix", "octave-shift", { { "number", "1" }, { "size", "8" }, { "_type-s", "start" } } },
        { makeSymbolCode(eDOctave, 2, 0), "prefix", "octave-shift", { { "size", "-8" }, { "_type-s", "start" } } },
        { makeSymbolCode(eDOctave, 1, 0), "prefix", "octave-shift", { { "size", "" }, { "_type-s", "stop" } } },
        { makeSymbolCode(eDOctave, 0, 0), "prefix", nullptr, {} },  // an octave mark is no shift
        { makeSymbolCode(eDCresEnd, 0, 1), "suffix", "diminuendo-stop", {} },
        { makeSymbolCode(eDAbbrev, 0, 27), "prefix", "word-abbr", { { "_type-a", "tempo" } } },
        { makeSymbolCode(eDAbbrev, 0, 28), "prefix", "word-abbr", { { "_type-a", "dynamic" } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.sign);
        SNoteAttrMode state;
        state.m_on_words = { SymbolDictionary::instance().entryForCode(c.sign) };
        // A code the dictionary lacks would leave a null sign in the state, so the test stops here
        // before the writer sees it.
        ASSERT_NE(state.m_on_words[0], nullptr);
        const std::unique_ptr<Symbol> note = makeSymbolForEntry(entry(eDNote, 0, 2), 0);
        note->setNoteState(state);
        KyConverter writer(1);
        XmlDocument& document = writer.document();
        ASSERT_TRUE(document.createDocument("note"));
        writer.writer().beginNoteSigns(document.getRootElement());
        writer.writer().writeNoteSigns(*note);
        XmlElement* container = document.getChildElement(document.getRootElement(), c.container);
        // Stays null when the container itself is missing, so the assertion below reports that
        // case as well.
        XmlElement* element = container && c.element ? document.getChildElement(container, c.element) : nullptr;
        // A case without an element expects more than a missing child: the container must not be
        // created at all when there is nothing to put in it.
        if (!c.element) {
            EXPECT_EQ(container, nullptr);
            continue;
        }
        ASSERT_NE(element, nullptr);
        // Only the presence of the code is checked, not its text.
        EXPECT_FALSE(document.getAttribute(element, "_b-code").empty());
        for (const auto& [name, value] : c.attributes)
            EXPECT_EQ(document.getAttribute(element, name), value) << name;
    }
}

TEST_F(ReaderOperationsTest, AnAbbreviatedTempoWordIsReadByItsName)
{
    KyConverter converter(0);
    ASSERT_GE(converter.tempoWords().size(), 3U);
    // The word is taken from the converter's own list, so the test does not depend on its
    // spelling. Its index 2 comes back as column 2 in row 1 of the abbreviations.
    const std::string word = converter.tempoWords()[2];
    ASSERT_FALSE(word.empty());
    struct Case {
        std::string text;
        const char* type;
        std::vector<SymbolCode> signs;
    };
    // One trailing full stop is tolerated, but another extra letter makes the word unknown. The
    // type is needed too: the same word with an empty type gives no sign.
    const Case cases[] = {
        { word, "tempo", { makeSymbolCode(eDAbbrev, 1, 2) } },
        { word + ".", "tempo", { makeSymbolCode(eDAbbrev, 1, 2) } },
        { word + "x", "tempo", {} },
        { word, "", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " " + c.type);
        KyConverter reader(0);
        XmlDocument& document = reader.document();
        ASSERT_TRUE(document.createDocument("prefix"));
        XmlElement* element = document.addElement(document.getRootElement(), "word-abbr", c.text);
        document.setAttribute(element, "_type-a", c.type);
        reader.reader().readWordAbbr(element);
        EXPECT_EQ(codesOf(reader.reader().pendingSigns()), c.signs);
    }
}

TEST_F(ReaderOperationsTest, BaseFormsOfSigns)
{
    struct Case {
        SymbolCode code;
        SymbolCode base;
    };
    // Reduction keeps the column and changes the row for staccato (3 to 1) and ornaments (9 to 1),
    // while notes change their second index (0 to 2). Ornament row 3 shows that not every higher
    // row is reduced, and a sign that is already basic comes back as itself.
    const Case cases[] = {
        { makeSymbolCode(eDStaccato, 3, 1), makeSymbolCode(eDStaccato, 1, 1) },
        { makeSymbolCode(eDStaccato, 1, 1), makeSymbolCode(eDStaccato, 1, 1) },
        { makeSymbolCode(eDOrnament, 9, 2), makeSymbolCode(eDOrnament, 1, 2) },
        { makeSymbolCode(eDOrnament, 3, 2), makeSymbolCode(eDOrnament, 3, 2) },
        { note(4, 0), note(4, 2) },
        { makeSymbolCode(eDKeysign, 0, 1), makeSymbolCode(eDKeysign, 0, 1) },
    };
    for (const Case& c : cases) {
        const DiWord* word = SymbolDictionary::instance().entryForCode(c.code);
        ASSERT_NE(word, nullptr) << std::hex << c.code;
        EXPECT_EQ(KyZuvoReader::baseFormOf(word)->code, c.base) << std::hex << c.code;
    }
    // Null passes straight through, so callers may hand on a failed lookup.
    EXPECT_EQ(KyZuvoReader::baseFormOf(nullptr), nullptr);
}

TEST_F(ReaderOperationsTest, LyricPartsAreTidiedAfterReading)
{
    ScoreBuilder builder({ kStaffPart, kLyricPart });
    const SymbolCode continuation = makeSymbolCode(eDContinue, 0, 0);
    // The second list of each measure is the lyric part: first nothing but continuations, then a
    // letter followed by one, then an empty part.
    builder.measure({ {}, { continuation, continuation } })
        .measure({ {}, { letter(0), continuation } })
        .measure({ {}, {} });
    KyConverter converter(0);

    converter.reader().tidyLyricParts();
    converter.reader().flagLyricParts();

    const Score& score = builder.score();
    // getPart takes the measure first and the part second. A lyric part holding only continuations
    // ends up empty, whereas after a letter the final continuation is replaced by lyric entry 1,
    // 2.
    EXPECT_TRUE(codesOf(*score.getPart(0, 1)).empty());
    EXPECT_EQ(codesOf(*score.getPart(1, 1)), (std::vector<SymbolCode> { letter(0), makeSymbolCode(eDLyric, 1, 2) }));
    // The bit is tested with a mask because the same word can hold other mode bits.
    EXPECT_NE(score.getPart(0, 1)->getStartMode().m_di_mode.m_on_bits & ScPart::kKanaModeBit, 0U);
}

TEST_F(ReaderOperationsTest, WordsOfAnAttributeLineBecomeAHeaderLine)
{
    ScoreBuilder builder;
    builder.measure({ {} });
    KyConverter converter(0);
    // This state sends the words to the score header. The current part set next is measure 0, part
    // 0, yet the words do not go into it.
    converter.reader().setInAttributeAll(true);
    converter.useCurrentPart(builder.score().getPart(0, 0));

    converter.reader().placeWords({ entry(eDLetter, 0, 0), entry(eDLetter, 0, 1) });

    ASSERT_EQ(builder.score().getHeaderCount(), 1);
    const ScPart& line = *builder.score().getHeader().getHeaderParts().back();
    EXPECT_EQ(line.getHeaderType(), 8);
    EXPECT_EQ(codesOf(line), (std::vector<SymbolCode> { Space, Space, Space, Space, letter(0), letter(1), LineChange }));
    // Placing the words also clears the current part, so code that still needs it must set it
    // again. The second call below works without one.
    EXPECT_EQ(converter.currentPart(), nullptr);

    // A second line of words is indented further.
    converter.reader().placeWords({ entry(eDLetter, 0, 2) });
    // Six blanks in place of four, one letter and the line change make eight symbols.
    EXPECT_EQ(codesOf(*builder.score().getHeader().getHeaderParts().back()).size(), 6U + 1U + 1U);
}

TEST_F(ReaderOperationsTest, RehearsalMarksGoToTheFirstPartOfTheMeasure)
{
    ScoreBuilder builder({ kStaffPart, kStaffPart });
    builder.measure({ {}, {} });
    KyConverter converter(0);
    // The second part is made current to show that the mark still goes to part 0.
    converter.useCurrentPart(builder.score().getPart(0, 1));

    converter.reader().placeRehearsal({ entry(eDLetter, 0, 0) });

    EXPECT_EQ(codesOf(*builder.score().getPart(0, 0)),
        (std::vector<SymbolCode> { Space, Space, Space, Space, makeSymbolCode(eDPracticeNumber, 0, 0), letter(0),
            makeSymbolCode(eDPracticeNumber, 0, 1), LineChange }));
    converter.setAutoLayout(true);
    converter.reader().placeRehearsal({ entry(eDLetter, 0, 1) });
    // The first mark left eight symbols: four blanks, the opening sign, the letter, the closing
    // sign and the line change. With automatic layout on, the second call brings the count to just
    // nine, so it does not append another full line of eight.
    EXPECT_EQ(builder.score().getPart(0, 0)->getSymbolCount(), 9);
}

TEST_F(ReaderOperationsTest, KeyAndTimeLinesAndEndingBarLines)
{
    ScoreBuilder builder({ kStaffPart, kChordNamePart });
    builder.measure({ { note(0, 2), BarLine }, { Space } });
    KyConverter converter(0);

    // The first argument is not enough to make a line: with -1 in both other places the header
    // stays empty, and a 3 in the last place is what adds one.
    converter.reader().addKeyTimeLine(2, -1, -1);
    EXPECT_EQ(builder.score().getHeaderCount(), 0);
    converter.reader().addKeyTimeLine(2, -1, 3);
    ASSERT_EQ(builder.score().getHeaderCount(), 1);
    // The type is optional and left unset here, unlike the line of words above, which has type 8.
    EXPECT_FALSE(builder.score().getHeader().getHeaderParts().back()->getHeaderType().has_value());

    converter.setChordPart(1);
    EXPECT_EQ(converter.reader().findEndingBarLine(0), entry(eDBarLine, 0, 0));
    // The chord part is passed over in the search. With part 1 as the chord part the bar line of
    // part 0 is found; with part 0 passed over only the blank in part 1 remains, and the result is
    // null.
    converter.setChordPart(0);
    EXPECT_EQ(converter.reader().findEndingBarLine(0), nullptr);
}

TEST_F(ReaderOperationsTest, SmallReaderHelpers)
{
    ScoreBuilder builder;
    // The two measures serve the blank checks below: the first is empty and the second ends with a
    // blank.
    builder.measure({ {} }).measure({ { note(0, 2), Space } });
    KyConverter converter(0);
    // Measure numbers start at 1, so number 3 is index 2. A pickup measure shifts the numbered
    // measures by one place, which makes it index 3.
    EXPECT_EQ(converter.reader().measureIndexFromNumber(3), 2);
    converter.reader().setPickup(true);
    EXPECT_EQ(converter.reader().measureIndexFromNumber(3), 3);

    // Without a part there is nothing to separate from, so the answer is false and not a failure.
    EXPECT_FALSE(converter.reader().needsBlankBefore(false));  // no current part
    converter.useCurrentPart(builder.score().getPart(0, 0));
    EXPECT_TRUE(converter.reader().needsBlankBefore(false));   // empty first measure
    EXPECT_FALSE(converter.reader().needsBlankBefore(true));   // the next measure ends with a blank

    std::vector<const DiWord*> list;
    // The entries are appended to the caller's list in text order, one for each letter here.
    converter.reader().appendEntriesFromText("", "ab", list, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(codesOf(list), (std::vector<SymbolCode> { letter(0), letter(1) }));
}
