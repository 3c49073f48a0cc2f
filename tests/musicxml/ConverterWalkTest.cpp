/*
 * Tests the converter both ways: a ScoreBuilder score written out as an XML document, and a parsed
 * document read back into the score. The writing tests pass their score through writer(), which
 * clears the translation flags, creates the converter, gives it the measure count and opens an
 * empty document. They then run one step, such as writeParts() or writeCredits(), and look up
 * elements and attributes in the resulting tree. The last test runs the whole walk and sends its
 * file through a second, reading converter. The converter takes no score as an argument, so the
 * builder has to exist before it is used.
 */
#include "musicxml/KyConverter.h"

#include "layout/draw/LayoutMetrics.h"
#include "model/score/ScAllHeader.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "musicxml/BrailleCellCode.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/symbols/Symbol.h"
#include "support/ExtendedDictionary.h"
#include "support/FixtureDictionary.h"
#include "support/ScoreBuilder.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

using namespace codes;

namespace {

// Two notes and a bar line make a part-measure that has something to write; an empty list in its
// place stands for a part-measure without content.
const ScoreBuilder::Codes kMusic { note(0, 2), note(1, 2), BarLine };

// Every part-measure counts as translated.
void markTranslated(Score& score)
{
    // The null test skips places where the score has no part-measure.
    for (int m = 0; m < score.getMeasureCount(); ++m)
        for (int p = 0; p < score.getPartCount(); ++p)
            if (ScPart* part = score.getPart(m, p))
                part->setFlags(0);
    // Header lines carry flags of their own, apart from the part-measures, so they are cleared
    // separately.
    for (const auto& header : score.getHeader().getHeaderParts())
        header->setFlags(0);
}

// The converter stays null until writer() has run, so document() and attributes() must not be
// called before it. Tests that read a document build their own KyConverter and leave this one
// unused.
class ConverterWalkTest : public testing::Test {
protected:
    // A writing converter over the builder's score with a fresh document.
    KyConverter& writer(ScoreBuilder& builder)
    {
        // This clears every flag, so a test that wants an untranslated part-measure has to mark it
        // after calling writer().
        markTranslated(builder.score());
        // The argument 1 makes a converter that writes; the reading tests pass 0.
        converter = std::make_unique<KyConverter>(1);
        // These tests skip preExportCheck(), which sets the count in a normal export, so it is set
        // by hand.
        converter->setMeasureCount(builder.score().getMeasureCount());
        EXPECT_TRUE(converter->document().createDocument("dotwen"));
        return *converter;
    }
    XmlDocument& document() { return converter->document(); }

    // Gives one value for each element found, so a single comparison checks the number of
    // elements, their order and their values together.
    std::vector<std::string> attributes(std::string_view element, std::string_view attribute)
    {
        XmlNodeList nodes;
        document().findElements(element, nodes);
        std::vector<std::string> values;
        for (const XmlNode* node : nodes)
            values.push_back(document().getAttribute(node, attribute));
        return values;
    }

    // Declared before the converter, so the dictionary is built first and destroyed last.
    FixtureDictionary dictionary;
    std::unique_ptr<KyConverter> converter;
};

} // namespace

TEST_F(ConverterWalkTest, OutputPartsAreNumberedInOutputOrder)
{
    // Five score parts give three output parts: the staff is P1, both piano hands together are P2,
    // and the last staff is P3. The lyric part gets no id of its own.
    ScoreBuilder builder({ kStaffPart, kPianoRightHand, kPianoLeftHand, kLyricPart, kStaffPart });
    builder.measure({ kMusic, kMusic, kMusic, {}, kMusic });
    Score& score = builder.score();
    score.getPartType(3)->m_attached_part = 4;
    score.getPartType(3)->m_lyric_line = 2;
    KyConverter& c = writer(builder);

    c.writer().writeParts();

    EXPECT_EQ(attributes("part", "id"), (std::vector<std::string> { "P1", "P2", "P3" }));
    // There are three measure elements for four music parts because the two piano hands share one.
    EXPECT_EQ(attributes("measure", "number"), (std::vector<std::string> { "1", "1", "1" }));
    EXPECT_EQ(c.writer().lyricLines(), (std::vector<long> { 3 * 1000 + 2 }));  // the lyric line of the last part
}

TEST_F(ConverterWalkTest, AutomaticLayoutWritesTheSelectedPartsWithConsecutiveIds)
{
    ScoreBuilder builder({ kStaffPart, kStaffPart, kStaffPart });
    builder.measure({ kMusic, kMusic, kMusic });
    KyConverter& c = writer(builder);
    c.setAutoLayout(true);
    KyOption options;
    // One flag per score part: the first is left out, and the remaining two are numbered P1 and P2
    // instead of keeping P2 and P3.
    options.setPartFlags({ 0, 1, 1 });
    c.holdOptions(options);

    c.writer().writeParts();

    EXPECT_EQ(attributes("part", "id"), (std::vector<std::string> { "P1", "P2" }));
}

TEST_F(ConverterWalkTest, ChordNamesGoToTheMeasureTheyBelongTo)
{
    // The first measure of the music part is empty and writes no measure; the
    // chord part's second measure is not translated and writes nothing.
    ScoreBuilder builder({ kStaffPart, kChordNamePart });
    // Measure 1 has chords but no music, measure 2 has both but its chords are marked changed
    // below, and measure 3 has both. Only the third can therefore show a harmony-group.
    builder.measure({ {}, kMusic }).measure({ kMusic, kMusic }).measure({ kMusic, kMusic });
    KyConverter& c = writer(builder);
    // Indices are measure, then part, both from zero: this is the chord part in measure 2. It has
    // to follow writer(), which would clear the mark again.
    builder.score().getPart(1, 1)->markChanged();

    c.writer().writeParts();

    XmlNodeList measures;
    document().findElements("measure", measures);
    // The indexing below needs both elements, so a wrong count ends the test here.
    ASSERT_EQ(measures.size(), 2U);
    // The first element written carries number 2: numbers follow the position in the score, not
    // the count of measures written.
    EXPECT_EQ(document().getAttribute(measures[0], "number"), "2");
    EXPECT_EQ(document().findDescendant(measures[0], "harmony-group"), nullptr);
    EXPECT_EQ(document().getAttribute(measures[1], "number"), "3");
    EXPECT_NE(document().findDescendant(measures[1], "harmony-group"), nullptr);
    EXPECT_EQ(attributes("part", "id"), (std::vector<std::string> { "P1" }));
}

TEST_F(ConverterWalkTest, AScoreOfOnlyTextPartsStillWritesPartsWithIds)
{
    ScoreBuilder builder({ kLyricPart, kChordNamePart });
    // With no music part to attach to, the two text parts still produce a single part, P1.
    builder.measure({ {}, kMusic });
    KyConverter& c = writer(builder);

    c.writer().writeParts();

    EXPECT_EQ(attributes("part", "id"), (std::vector<std::string> { "P1" }));
}

TEST_F(ConverterWalkTest, CreditsStepDownThePageFromTheTitle)
{
    ScoreBuilder builder;
    // List 0 holds the title lines, 2 the lyricist and 1 the composer. The credits come out in
    // that order, 0, 2, 1, and not by list number.
    builder.score().getTextList(0) = { "Song", "Part two" };
    builder.score().getTextList(2) = { "Words" };
    builder.score().getTextList(1) = { "Music" };
    KyConverter& c = writer(builder);

    c.writeCredits();

    // Each line steps down by an amount that goes with its own size: 1760 - 34 = 1726 for the
    // second title line at size 24, then 1726 - 20 = 1706 and 1706 - 20 = 1686 for the two lines
    // at size 10.
    EXPECT_EQ(attributes("credit-words", "default-y"), (std::vector<std::string> { "1760", "1726", "1706", "1686" }));
    EXPECT_EQ(attributes("credit-words", "font-size"), (std::vector<std::string> { "24", "24", "10", "10" }));
    EXPECT_EQ(attributes("credit-words", "justify"), (std::vector<std::string> { "center", "center", "right", "right" }));
    EXPECT_EQ(attributes("credit", "page"), (std::vector<std::string> { "1", "1", "1", "1" }));
    XmlNodeList words;
    document().findElements("credit-words", words);
    EXPECT_EQ(document().getText(words[2]), "Words");  // lyricist before composer
    EXPECT_EQ(document().getAttribute(words[0], "font-family"), "MS ゴシック");
}

TEST_F(ConverterWalkTest, CreditsBeginANewPageBelowTheBottomMargin)
{
    ScoreBuilder builder;
    // Ninety lines at 20 units each need 1800 units, more than the first page offers below a title
    // at 1760, so the last lines must land on page 2.
    builder.score().getTextList(4) = std::vector<std::string>(90, "line");
    KyConverter& c = writer(builder);
    int page = 1;
    int y = 70;
    // Both page and y are changed by the call: 70 - 20 = 50 falls under the limit, so the line
    // moves to the top of the next page instead. The limit 62.5 is 100 * 0.625.
    c.advanceCreditLine(page, y, 20);  // 50 is below 62.5
    EXPECT_EQ(page, 2);
    // 2850 * 0.625 is 1781.25; adding 0.5 and cutting the fraction gives 1781. The step of 20 is
    // already taken off, so y is the place of the new line itself.
    EXPECT_EQ(y, static_cast<int>((2970 - 100 - 20) * 0.625F + 0.5F));

    c.writeCredits();
    const std::vector<std::string> pages = attributes("credit", "page");
    EXPECT_EQ(pages.front(), "1");
    EXPECT_EQ(pages.back(), "2");
    // An empty title is exported as "title"; the score keeps no title.
    XmlNodeList words;
    document().findElements("credit-words", words);
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(document().getText(words.front()), "title");
    EXPECT_TRUE(builder.score().getTextList(0).empty());
}

TEST_F(ConverterWalkTest, HeaderTextsCarryTheirBrailleAndIdentification)
{
    ScoreBuilder builder;
    // The line starts with a space sign. The title text drops it, and the expected braille below
    // is compared from the second character on for the same reason.
    builder.header({ Space, letter(0), letter(1), Space, letter(2), LineChange });
    // The line is given header type 0, and its text then stands in for the title, since text list
    // 0 is left empty.
    builder.score().getHeader().getHeaderParts().back()->setHeaderType(0);
    builder.score().getTextList(1) = { "Composer" };
    KyConverter& c = writer(builder);

    c.processMovementTitle();
    c.processIdentification();

    const XmlElement* title = document().findElement("movement-title");
    EXPECT_EQ(document().getText(title), "ab c");  // no title text: the header line's text
    EXPECT_EQ(decodeBCode(document().getAttribute(title, "_b-code")),
        builder.score().getHeader().getHeaderParts().back()->getBrailleText().substr(1));
    XmlNodeList creators;
    document().findElements("creator", creators);
    // Three creator elements are written although only the composer has a text.
    ASSERT_EQ(creators.size(), 3U);
    EXPECT_EQ(document().getAttribute(creators[0], "type"), "composer");
    EXPECT_EQ(document().getText(creators[0]), "Composer");
    EXPECT_EQ(document().getAttribute(creators[0], "_b-code"), "");
    EXPECT_EQ(document().getText(document().findElement("software")), "Dotwen 4.96");
    EXPECT_EQ(attributes("supports", "attribute"), (std::vector<std::string> { "new-system", "new-page" }));

    c.writeDefaults();
    // 6.4 millimetres to 40 tenths is 6.25 tenths per millimetre, ten times the factor 0.625 used
    // in the page arithmetic of the credits.
    EXPECT_EQ(document().getText(document().findElement("millimeters")), "6.4000");
    EXPECT_EQ(document().getText(document().findElement("tenths")), "40");
}

TEST_F(ConverterWalkTest, ReadingTakesTitleCreatorsAndRightsButNotACopyrightSign)
{
    TempFolder folder;
    // Besides the texts to be taken, the input holds three that must not be: a creator of type
    // poet, a rights text that is just "c", and a credit.
    writeFileBytes(folder.file("in.xml"),
        "<dotwen><movement-title>Song</movement-title><identification>"
        "<creator type='composer'>Ann</creator><creator type='poet'>Nobody</creator>"
        "<rights>c</rights></identification><credit><credit-words>Ignored</credit-words></credit></dotwen>");
    ScoreBuilder builder;
    KyConverter reader(0);
    ASSERT_TRUE(reader.document().parseFile(folder.file("in.xml").string()));

    reader.processMovementTitle();
    reader.processIdentification();
    // On a reading converter this step must add nothing to the score; the credit text "Ignored"
    // would show up if it did.
    reader.writeCredits();

    const Score& score = builder.score();
    EXPECT_EQ(score.getTextList(0), (std::vector<std::string> { "Song" }));
    EXPECT_EQ(score.getTextList(1), (std::vector<std::string> { "Ann" }));
    // A poet is not taken as a lyricist, so the lyricist list stays empty.
    EXPECT_TRUE(score.getTextList(2).empty());
    EXPECT_TRUE(score.getTextList(4).empty());
    EXPECT_EQ(score.getHeaderCount(), 2);
    EXPECT_NE(reader.currentPart(), nullptr);
}

TEST(ConverterMetronome, AMetronomeMarkIsWrittenFromItsSigns)
{
    // Kind 42: dot, "=", "-", then note values from the half note on.
    ReplacedKind tempo { 1, 10, {} };
    const char* dots[10] = { "40", "66", "44", "1", "2", "3", "5", "6", "7", "11" };
    for (int column = 0; column < 10; ++column)
        tempo.entries[{ 0, column }] = fixtureEntryLine("tempo" + std::to_string(column), dots[column],
            "tempo" + std::to_string(column));
    DictionaryFiles files;
    // The dictionary is one shared instance, so it is reset before this test loads its own
    // entries.
    SymbolDictionary::reset();
    files.writeDictionary(extendedFixtureCsv({ { eDTempoNote, tempo } }));
    files.writeExplanations();
    ASSERT_EQ(SymbolDictionary::instance().loadFrom(files.folder()), 1);

    const auto t = [](int column) { return makeSymbolCode(eDTempoNote, 0, column); };
    ScoreBuilder builder;
    // Reads as a dotted quarter = 60-72, with a letter on each side that does not belong to the
    // mark. Column 4 is the quarter, since the note values start with the half at column 3.
    builder.measure({ { letter(0), t(4), t(0), t(1), NumberSign, digit(6), digit(0), t(2), NumberSign, digit(7),
        digit(2), letter(1) } });
    KyConverter converter(1);
    ASSERT_TRUE(converter.document().createDocument("dotwen"));
    const std::vector<Symbol*> symbols = builder.score().getPart(0, 0)->getSymbolArray();
    std::vector<bool> used(symbols.size(), false);

    converter.writer().writeMetronome(converter.document().getRootElement(), symbols, used);

    XmlDocument& document = converter.document();
    const XmlElement* metronome = document.findElement("metronome");
    ASSERT_NE(metronome, nullptr);
    EXPECT_EQ(document.getText(document.getChildElement(metronome, "beat-unit")), "quarter");
    XmlNodeList unitDots;
    EXPECT_TRUE(document.getChildElementsByName(metronome, "beat-unit-dot", unitDots));
    EXPECT_EQ(unitDots.size(), 1U);
    // The number signs leave no trace in the text; only the digits and the hyphen between the two
    // tempos remain.
    EXPECT_EQ(document.getText(document.getChildElement(metronome, "per-minute")), "60-72");
    std::string braille;
    // Joins signs 1 to 10, leaving out the letter at each end. Writing i + 1 < size() avoids
    // subtracting from an unsigned size.
    for (std::size_t i = 1; i + 1 < symbols.size(); ++i)
        braille += symbols[i]->braille();
    EXPECT_EQ(document.getAttribute(metronome, "_b-code"), encodeBCode(braille, false, true));
    // The ten signs of the mark are flagged as used, so a caller can tell them from the two
    // letters, which stay unflagged.
    EXPECT_EQ(used, (std::vector<bool> { false, true, true, true, true, true, true, true, true, true, true, false }));
}

TEST_F(ConverterWalkTest, TheWriterWalksHeaderPartListAndPartsInOrder)
{
    ScoreBuilder builder;
    builder.measure({ kMusic });
    builder.score().getTextList(0) = { "Song" };
    KyConverter& c = writer(builder);

    EXPECT_EQ(c.walkDocument(), 1);

    XmlNodeList children;
    document().getChildElements(document().getRootElement(), children);
    std::vector<std::string> names;
    for (const XmlNode* child : children)
        names.push_back(document().getNodeName(child));
    EXPECT_EQ(names, (std::vector<std::string> { "movement-title", "identification", "defaults", "credit", "part-list", "part" }));

    TempFolder folder;
    ASSERT_TRUE(document().writeFile(folder.file("zuvo.xml").string()));
    KyConverter reader(0);
    ASSERT_TRUE(reader.document().parseFile(folder.file("zuvo.xml").string()));
    // The title is cleared first, so "Song" can only come back from the file.
    builder.score().getTextList(0).clear();
    EXPECT_EQ(reader.walkDocument(), 1);
    EXPECT_EQ(builder.score().getTextList(0), (std::vector<std::string> { "Song" }));
}
