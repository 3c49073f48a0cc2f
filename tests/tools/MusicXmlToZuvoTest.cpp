/*
 * Runs MusicXML through the importer into an intermediate .zuvo document, and in places back
 * through the exporter, and checks what comes out. Most tests take a fixture or write a small
 * score into a temporary folder, import it, and look at the exit code, the log or the document.
 * ZuvoNotes parses such a document and finds notes by measure number and pitch, so expectations
 * can be written as short texts. listMusicXmlNotes and listBraillePitches provide the lists for
 * comparing whole pieces. The exit code is checked before the output is read, because a stopped
 * import leaves no file to open.
 */
#include "ConversionFixtures.h"
#include "MusicXmlToZuvo.h"
#include "NoteListing.h"
#include "text/xml/XmlDocument.h"
#include "ZuvoTables.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

namespace fs = std::filesystem;
using zuvoconv::ToolExit;

namespace {

// The whole pieces that the round trip and the braille reading go through; a fixture added here is
// covered by both tests.
const char* const kPieces[] = { "melody-lyrics.xml", "piano-voices.xml", "lead-sheet.xml" };

// The notes of an intermediate document by measure number and pitch ("D5",
// or "rest"), in document order, and what stands in their prefix and suffix.
class ZuvoNotes {
public:
    // The constructor cannot return a failure, so it keeps the result for parsed(); a test should
    // ask that before it follows any node.
    explicit ZuvoNotes(const fs::path& file) { m_parsed = m_document.parseFile(file.string()); }
    bool parsed() const { return m_parsed; }
    const XmlDocument& document() const { return m_document; }

    // The nodes belong to m_document: these pointers, like those from measure() and notes(), are
    // good only while the ZuvoNotes object lives.
    std::vector<const XmlNode*> measures() const
    {
        XmlNodeList list;
        m_document.findElements("measure", list);
        return { list.begin(), list.end() };
    }

    // Numbers are compared as text, so "0" finds a pickup and "01" would not find "1". The first
    // match wins; without one the result is null.
    const XmlNode* measure(const std::string& number) const
    {
        for (const XmlNode* measure : measures())
            if (m_document.getAttribute(measure, "number") == number)
                return measure;
        return nullptr;
    }

    // A missing measure and a pitch that does not occur both give an empty list, so a caller has
    // to check the size before taking an element. The same pitch may occur several times; the
    // index then counts in document order, over all hands and voices of the measure.
    std::vector<const XmlNode*> notes(const std::string& measureNumber, const std::string& pitch) const
    {
        std::vector<const XmlNode*> found;
        const XmlNode* in = measure(measureNumber);
        if (!in)
            return found;
        XmlNodeList all;
        collect(in, all);
        for (const XmlNode* note : all)
            if (pitchOf(note) == pitch)
                found.push_back(note);
        return found;
    }

    // "name", "name=text" or "name=text[attribute=value ...]" of each child.
    std::vector<std::string> signs(const XmlNode* note, const char* container) const
    {
        // A missing container gives the same empty list as a container without children, so an
        // expectation of {} means that no sign is written, whichever way the document puts it.
        std::vector<std::string> described;
        const XmlNode* element = m_document.getChildElement(note, container);
        if (!element)
            return described;
        XmlNodeList children;
        m_document.getChildElements(element, children);
        for (const XmlNode* child : children) {
            std::string text = m_document.getNodeName(child);
            const std::string value = m_document.getText(child);
            if (!value.empty())
                text += "=" + value;
            // Attributes are taken in this fixed order and not as the file has them, and empty
            // ones are left out. A slur with both type attributes therefore reads
            // "slur[_type-s=melody _type-r=start]". Other attributes do not show up at all.
            std::string attributes;
            for (const char* name : { "_type-s", "_type-r", "size" })
                if (!m_document.getAttribute(child, name).empty())
                    attributes += std::string(attributes.empty() ? "" : " ") + name + "=" + m_document.getAttribute(child, name);
            if (!attributes.empty())
                text += "[" + attributes + "]";
            described.push_back(text);
        }
        return described;
    }

    // Step and octave make up the name, so B flat 4 is looked up as "B4"; an accidental has to be
    // checked through signs(). A note without a pitch element counts as a rest.
    std::string pitchOf(const XmlNode* note) const
    {
        const XmlNode* type = m_document.getChildElement(note, "note-type");
        const XmlNode* pitch = type ? m_document.getChildElement(type, "pitch") : nullptr;
        if (!pitch)
            return "rest";
        const auto text = [&](const char* name) {
            const XmlNode* child = m_document.getChildElement(pitch, name);
            return child ? m_document.getText(child) : std::string();
        };
        return text("step") + text("octave");
    }

private:
    // Goes down through whatever stands between measure and note, such as hands, melodies and
    // chords, depth first, which keeps document order. It does not look inside a note once it has
    // found one.
    void collect(const XmlNode* node, XmlNodeList& notes) const
    {
        XmlNodeList children;
        m_document.getChildElements(node, children);
        for (const XmlNode* child : children) {
            // The list type holds pointers to non-const nodes, hence the cast; the callers here
            // only read them.
            if (m_document.getNodeName(child) == "note")
                notes.push_back(const_cast<XmlNode*>(child));
            else
                collect(child, notes);
        }
    }

    XmlDocument m_document;
    bool m_parsed = false;
};

// Each test gets a fresh fixture and so its own folder, which is why tests can reuse file names
// such as "piece.zuvo".
class MusicXmlToZuvoTest : public testing::Test {
protected:
    TempFolder folder;
};

} // namespace

TEST_F(MusicXmlToZuvoTest, EveryNoteOfTheWholePiecesKeepsItsPitchAndDurationThroughBothTools)
{
    // SCOPED_TRACE adds the piece's name to any failure in the loop, since the checks themselves
    // do not say which file they were working on.
    for (const char* piece : kPieces) {
        SCOPED_TRACE(piece);
        const fs::path zuvo = folder.file(std::string(piece) + ".zuvo");
        const fs::path back = folder.file(std::string(piece) + ".back.xml");
        const ImportRun imported = importMusicXml(musicXmlFixture(piece), zuvo);
        // The first tool must report a clean conversion: ConvertedWithErrors fails here as well as
        // Stopped, and the log is printed to show what was left out.
        EXPECT_EQ(imported.exit, ToolExit::Converted) << imported.log;
        const ImportRun exported = exportMusicXml(zuvo, back);
        EXPECT_EQ(exported.exit, ToolExit::Converted) << exported.log;

        std::vector<ListedNote> original;
        std::vector<ListedNote> roundTrip;
        ASSERT_TRUE(listMusicXmlNotes(musicXmlFixture(piece), original));
        ASSERT_TRUE(listMusicXmlNotes(back, roundTrip));
        // Has to be an ASSERT, because the loop uses one index for both lists. describe() puts
        // part, measure, staff, start, pitch, length and lyrics into one text, so a difference in
        // any of them fails.
        ASSERT_EQ(original.size(), roundTrip.size());
        for (std::size_t i = 0; i < original.size(); ++i)
            EXPECT_EQ(original[i].describe(), roundTrip[i].describe());
    }
}

TEST_F(MusicXmlToZuvoTest, TheListedNotesAreThePiecesAsWritten)
{
    // The comparison above is only as good as the listing: check it on the
    // melody, note by note, against the score as composed.
    std::vector<ListedNote> notes;
    ASSERT_TRUE(listMusicXmlNotes(musicXmlFixture("melody-lyrics.xml"), notes));
    // A quarter is 480 here and the measures are in three-four time, so the lengths of a full
    // measure add up to 1440: measure 2 has 720+240+480. "B4/-1" is B flat, and the plain B4 in
    // measure 3 is B natural. The brackets hold verse, place of the syllable in its word, and
    // syllable.
    const char* const expected[] = {
        "part 1 measure 0 staff 1 at 0: C4 x480 [1:single:The]",
        "part 1 measure 1 staff 1 at 0: F4 x480 [1:single:sun]",
        "part 1 measure 1 staff 1 at 480: G4 x480 [1:single:is]",
        "part 1 measure 1 staff 1 at 960: A4 x480 [1:begin:ris]",
        "part 1 measure 2 staff 1 at 0: A4 x720 [1:end:ing]",
        "part 1 measure 2 staff 1 at 720: B4/-1 x240 [1:single:and]",
        "part 1 measure 2 staff 1 at 960: C5 x480 [1:single:the]",
        "part 1 measure 3 staff 1 at 0: D5 x480 [1:single:birds]",
        "part 1 measure 3 staff 1 at 480: C5 x240 [1:single:are]",
        "part 1 measure 3 staff 1 at 720: B4 x240 [1:begin:sing]",
        "part 1 measure 3 staff 1 at 960: C5 x480 [1:end:ing]",
        "part 1 measure 4 staff 1 at 0: F4 x1440 [1:single:loud.]",
    };
    // std::size counts the rows of the array. Without this check a longer or shorter listing would
    // run past the end of one of the two lists.
    ASSERT_EQ(notes.size(), std::size(expected));
    for (std::size_t i = 0; i < notes.size(); ++i)
        EXPECT_EQ(notes[i].describe(), expected[i]);
}

TEST_F(MusicXmlToZuvoTest, ABrailleReaderFindsEveryPitchFromTheKeyAndTheAccidentalsWritten)
{
    for (const char* piece : kPieces) {
        SCOPED_TRACE(piece);
        const fs::path zuvo = folder.file("piece.zuvo");
        ASSERT_EQ(importMusicXml(musicXmlFixture(piece), zuvo).exit, ToolExit::Converted);
        std::vector<BraillePitch> pitches;
        ASSERT_TRUE(listBraillePitches(zuvo, pitches));
        // With no pitches the loop below would pass without having compared anything.
        EXPECT_FALSE(pitches.empty());
        // read is the pitch as the braille tells it, written the one it should be; where names the
        // place in the failure message.
        for (const BraillePitch& pitch : pitches)
            EXPECT_EQ(pitch.read, pitch.written) << pitch.where;
    }

    // A second part in a key of its own (F major against C major): its B
    // flats need no sign, so its key must reach the braille.
    const char* const measure = "<measure number=\"1\"><attributes><divisions>1</divisions><key><fifths>%d</fifths>"
                                "</key><time><beats>2</beats><beat-type>4</beat-type></time><clef><sign>G</sign>"
                                "<line>2</line></clef></attributes><note><pitch><step>B</step>%s<octave>4</octave>"
                                "</pitch><duration>1</duration><type>quarter</type></note><note><pitch><step>A</step>"
                                "<octave>4</octave></pitch><duration>1</duration><type>quarter</type></note></measure>";
    // snprintf cuts off what does not fit. The filled template has to stay under 600 characters,
    // or the measure would lose its closing tags and the score would no longer be XML.
    char first[600], second[600];
    std::snprintf(first, sizeof first, measure, 0, "");
    std::snprintf(second, sizeof second, measure, -1, "<alter>-1</alter>");
    const fs::path twoKeys = folder.file("two-keys.xml");
    writeFileBytes(twoKeys,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"4.0\"><part-list>"
        "<score-part id=\"P1\"><part-name>Flute</part-name></score-part>"
        "<score-part id=\"P2\"><part-name>Horn</part-name></score-part></part-list>"
            + std::string("<part id=\"P1\">") + first + "</part><part id=\"P2\">" + second + "</part></score-partwise>\n");
    const fs::path zuvo = folder.file("two-keys.zuvo");
    ASSERT_EQ(importMusicXml(twoKeys, zuvo).exit, ToolExit::Converted);
    std::vector<BraillePitch> pitches;
    ASSERT_TRUE(listBraillePitches(zuvo, pitches));
    // Two parts with two notes each. The count makes sure that the second part was read too, for
    // it is the one whose B depends on the key.
    ASSERT_EQ(pitches.size(), 4U);
    for (const BraillePitch& pitch : pitches)
        EXPECT_EQ(pitch.read, pitch.written) << pitch.where;
}

// The key rule both the writer and the tests' braille reader go by.
TEST(ZuvoTables, AKeySignatureAltersItsStepsInTheOrderOfFifths)
{
    struct Case {
        const char* step;
        int fifths;
        int alter;
    };
    // Sharps come in the order F C G D A E B and flats in the reverse order. Several rows stand
    // right at a limit: C is untouched with one sharp and raised with two, E is untouched with one
    // flat and lowered with two. A is the fifth sharp, so four leave it alone, and with 7 or -7
    // the last step in the order is altered as well.
    const Case cases[] = {
        {"F", 1, 1}, {"C", 1, 0}, {"C", 2, 1}, {"G", 2, 0}, {"A", 4, 0}, {"E", 6, 1}, {"B", 7, 1},
        {"B", -1, -1}, {"E", -1, 0}, {"E", -2, -1}, {"D", -3, 0}, {"G", -5, -1}, {"F", -7, -1}, {"F", 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zuvoconv::keyAlter(zuvoconv::stepIndex(c.step), c.fifths), c.alter) << c.step << " " << c.fifths;
}

TEST_F(MusicXmlToZuvoTest, VoicesAndChordsStandInBrailleOrder)
{
    const fs::path zuvo = folder.file("piano.zuvo");
    ASSERT_EQ(importMusicXml(musicXmlFixture("piano-voices.xml"), zuvo).exit, ToolExit::Converted);
    ZuvoNotes notes(zuvo);
    ASSERT_TRUE(notes.parsed());
    const XmlDocument& document = notes.document();

    // Measure 2: the upper voice first, the second opened by the in-accord
    // sign; the left hand numbers on from the right hand's two voices.
    XmlNodeList hands;
    // Only direct children of the measure are taken, so the list holds the hands in document
    // order: the right hand at 0, the left at 1.
    document.getChildElementsByName(notes.measure("2"), "hand", hands);
    ASSERT_EQ(hands.size(), 2U);
    XmlNodeList melodies;
    document.getChildElementsByName(hands[0], "melody", melodies);
    ASSERT_EQ(melodies.size(), 2U);
    // An attribute that is not there reads as an empty text, so this says that the first voice has
    // no opening sign.
    EXPECT_EQ(document.getAttribute(melodies[0], "_b-code"), "");
    EXPECT_EQ(document.getAttribute(melodies[0], "_voice"), "10");
    EXPECT_EQ(document.getAttribute(melodies[1], "_b-code"), "3443");
    EXPECT_EQ(document.getAttribute(melodies[1], "_voice"), "20");
    // findDescendant returns the first note inside the melody, which is enough to tell the two
    // voices apart.
    EXPECT_EQ(notes.pitchOf(document.findDescendant(melodies[0], "note")), "D5");
    EXPECT_EQ(notes.pitchOf(document.findDescendant(melodies[1], "note")), "G4");
    XmlNodeList left;
    document.getChildElementsByName(hands[1], "melody", left);
    ASSERT_EQ(left.size(), 1U);
    EXPECT_EQ(document.getAttribute(left[0], "_voice"), "80");
    EXPECT_EQ(document.getAttribute(hands[1], "_staff"), "2");

    // Chords: the right hand reads down from its top note, the left hand up
    // from its bottom note.
    const auto chordPitches = [&](const XmlNode* hand) {
        std::vector<std::string> pitches;
        const XmlNode* chord = document.findDescendant(hand, "chord");
        XmlNodeList members;
        document.getChildElementsByName(chord, "note", members);
        for (const XmlNode* member : members)
            pitches.push_back(notes.pitchOf(member));
        EXPECT_EQ(document.getAttribute(chord, "_c-num"), std::to_string(pitches.size()));
        return pitches;
    };
    XmlNodeList firstHands;
    document.getChildElementsByName(notes.measure("1"), "hand", firstHands);
    // The two expectations run in opposite directions: from D5 down to G4 in the right hand, from
    // G2 up to D3 in the left.
    EXPECT_EQ(chordPitches(firstHands[0]), (std::vector<std::string> { "D5", "B4", "G4" }));
    EXPECT_EQ(chordPitches(firstHands[1]), (std::vector<std::string> { "G2", "D3" }));
}

TEST_F(MusicXmlToZuvoTest, SignsStandOnTheNotesWhereBrailleWritesThem)
{
    const fs::path zuvo = folder.file("piano.zuvo");
    ASSERT_EQ(importMusicXml(musicXmlFixture("piano-voices.xml"), zuvo).exit, ToolExit::Converted);
    ZuvoNotes notes(zuvo);
    ASSERT_TRUE(notes.parsed());
    // occurrence counts from 0 among the notes of the same pitch in the measure: { "1", "D5", 1 }
    // is the second D5 of measure 1. container is "prefix" for signs before the note and "suffix"
    // for signs after it.
    struct Case {
        const char* measure;
        const char* pitch;
        std::size_t occurrence;
        const char* container;
        std::vector<std::string> signs;
    };
    // The signs are compared as ordered lists, so the crescendo on B4 has to come before the
    // triplet mark. The triplet in measure 3 runs over B4, A4 and G4 as start, continue and stop.
    // F4 carries no accidental there while C5 does, because the key already covers the F sharp.
    const Case cases[] = {
        { "1", "D5", 0, "prefix", { "dynamics=p" } },             // on the written note of the chord
        { "1", "B4", 0, "prefix", {} },                           // not on its intervals
        { "1", "A4", 0, "prefix", { "staccato" } },
        { "1", "C5", 0, "suffix", { "fingering=1" } },
        { "1", "D5", 1, "suffix", { "tie" } },                    // tied over the bar line
        { "2", "D5", 0, "prefix", {} },                           // the tied note repeats no sign
        { "2", "F4", 0, "prefix", { "accidental=natural" } },
        { "3", "B4", 0, "prefix", { "crescendo", "time-modification=3[_type-s=start]" } },
        { "3", "B4", 0, "suffix", { "slur[_type-s=melody]" } },   // a slur of four notes: single slurs
        { "3", "A4", 0, "prefix", { "time-modification=3[_type-s=continue]" } },
        { "3", "G4", 0, "prefix", { "time-modification=3[_type-s=stop]" } },
        { "3", "G4", 0, "suffix", { "slur[_type-s=melody]" } },
        { "3", "F4", 0, "suffix", { "crescendo-stop" } },         // the hairpin ends after its last note
        { "3", "F4", 0, "prefix", {} },                           // F sharp is in the key
        { "3", "C5", 0, "prefix", { "accidental=sharp" } },
        { "4", "G4", 0, "suffix", { "tie[_type-s=chord]" } },     // every note tied: the chord tie
        { "4", "D5", 0, "suffix", {} },
        { "4", "G4", 1, "suffix", { "fermata" } },                // after the chord's last interval
    };
    for (const Case& c : cases) {
        const auto found = notes.notes(c.measure, c.pitch);
        // Guards the index on the next line: found must hold more notes than the occurrence asked
        // for.
        ASSERT_GT(found.size(), c.occurrence) << c.measure << " " << c.pitch;
        EXPECT_EQ(notes.signs(found[c.occurrence], c.container), c.signs)
            << "measure " << c.measure << " " << c.pitch << " #" << c.occurrence << " " << c.container;
    }
}

TEST_F(MusicXmlToZuvoTest, APickupIsMeasureZeroAndTheHeaderCarriesKeyTimeAndTempo)
{
    const fs::path zuvo = folder.file("melody.zuvo");
    ASSERT_EQ(importMusicXml(musicXmlFixture("melody-lyrics.xml"), zuvo).exit, ToolExit::Converted);
    ZuvoNotes notes(zuvo);
    const XmlDocument& document = notes.document();
    const auto measures = notes.measures();
    // The pickup is a measure of its own, so five measures carry the numbers 0 to 4. The checks
    // that follow index this list and rely on the count.
    ASSERT_EQ(measures.size(), 5U);
    EXPECT_EQ(document.getAttribute(measures[0], "number"), "0");
    EXPECT_EQ(document.getAttribute(measures[4], "number"), "4");
    EXPECT_EQ(document.getAttribute(document.findDescendant(measures[0], "melody"), "pickup"), "true");
    EXPECT_EQ(document.getAttribute(document.findDescendant(measures[1], "melody"), "pickup"), "");

    // The header is looked for as a direct child of the first measure, the one with the pickup,
    // and not anywhere in the document. The checks below read one flat, three-four time and a
    // tempo of 96 quarters a minute out of it.
    const XmlNode* header = document.getChildElement(measures[0], "attribute-all");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(document.getText(document.findDescendant(header, "flat")), "1");
    EXPECT_EQ(document.getAttribute(document.findDescendant(header, "beats"), "_number"), "3");
    EXPECT_EQ(document.getAttribute(document.findDescendant(header, "beat-type"), "_number"), "4");
    EXPECT_EQ(document.getText(document.findDescendant(header, "beat-unit")), "quarter");
    EXPECT_EQ(document.getText(document.findDescendant(header, "per-minute")), "96");
    EXPECT_EQ(document.getText(document.findElement("movement-title")), "Morning Song");

    // The two-note slur is a single slur after its first note; the lyric
    // keeps its syllable and its place in the word.
    const auto rising = notes.notes("1", "A4");
    // A single A4 in this measure makes rising[0] the note with the syllable "ris"; the A4 with
    // "ing" belongs to measure 2.
    ASSERT_EQ(rising.size(), 1U);
    EXPECT_EQ(notes.signs(rising[0], "suffix"), (std::vector<std::string> { "slur[_type-s=melody]" }));
    const XmlNode* lyric = document.findDescendant(rising[0], "lyric");
    EXPECT_EQ(document.getAttribute(lyric, "number"), "1");
    EXPECT_EQ(document.getText(document.findDescendant(lyric, "text")), "ris");
    EXPECT_EQ(document.getText(document.findDescendant(lyric, "syllabic")), "begin");
}

TEST_F(MusicXmlToZuvoTest, ChordNamesGoToTheFirstHandWithTheirKindRootAndBass)
{
    const fs::path zuvo = folder.file("lead.zuvo");
    ASSERT_EQ(importMusicXml(musicXmlFixture("lead-sheet.xml"), zuvo).exit, ToolExit::Converted);
    ZuvoNotes notes(zuvo);
    const XmlDocument& document = notes.document();
    struct Expected {
        const char* measure;
        std::vector<std::string> harmonies; // start:root:alter:kind:text:bass
    };
    // Fields that are absent stay empty between their colons. "0:B:-1:major:add9:" is B flat with
    // an added ninth and no separate bass, "0:F::major::A" is F over A with no printed text. With
    // 480 to the quarter, 960 is two quarters into the measure.
    const Expected cases[] = {
        { "1", { "0:C::major::", "960:A::minor-seventh:m7:" } },
        { "2", { "0:F::major::A", "960:G::dominant:7:" } },
        { "3", { "0:B:-1:major:add9:", "960:C::major::" } },
    };
    for (const Expected& c : cases) {
        // findDescendant takes the first harmony-group of the measure; the list compared below is
        // the content of that one group.
        const XmlNode* group = document.findDescendant(notes.measure(c.measure), "harmony-group");
        ASSERT_NE(group, nullptr) << c.measure;
        XmlNodeList harmonies;
        document.getChildElementsByName(group, "harmony", harmonies);
        std::vector<std::string> described;
        for (const XmlNode* harmony : harmonies) {
            // Looks an element up anywhere below the harmony and gives an empty text if there is
            // none, so that a chord without alteration or bass still yields all six fields.
            const auto text = [&](const char* name) {
                const XmlNode* element = document.findDescendant(harmony, name);
                return element ? document.getText(element) : std::string();
            };
            const XmlNode* kind = document.findDescendant(harmony, "kind");
            described.push_back(document.getAttribute(harmony, "_d-start") + ":" + text("root-step") + ":"
                + text("root-alter") + ":" + text("kind") + ":" + document.getAttribute(kind, "text") + ":"
                + text("bass-step"));
        }
        EXPECT_EQ(described, c.harmonies) << c.measure;
    }
    // The repeat: a forward repeat at the start, a backward one at the end.
    const XmlNode* first = document.findDescendant(notes.measure("1"), "repeat-forward");
    EXPECT_NE(first, nullptr);
    EXPECT_NE(document.findDescendant(notes.measure("2"), "repeat-backward"), nullptr);
}

TEST_F(MusicXmlToZuvoTest, LongSlursTakeTheDoubledSlurAndShortOnesASlurAfterEachNote)
{
    // Six-four time with divisions 1, so the six quarters fill one measure and the slur does not
    // meet a bar line.
    const std::string attributes = "<attributes><divisions>1</divisions><time><beats>6</beats><beat-type>4</beat-type>"
                                   "</time><clef><sign>G</sign><line>2</line></clef></attributes>";
    // Without a second argument the note gets no notations. The slur is numbered 1 at both ends,
    // which is how MusicXML pairs a start with its stop.
    const auto note = [](const char* step, const char* slur = nullptr) {
        std::string text = std::string("<note><pitch><step>") + step
            + "</step><octave>4</octave></pitch><duration>1</duration><type>quarter</type>";
        if (slur)
            text += std::string("<notations><slur number=\"1\" type=\"") + slur + "\"/></notations>";
        return text + "</note>";
    };
    const std::string measure = "<measure number=\"1\">" + attributes + note("C", "start") + note("D") + note("E")
        + note("F") + note("G") + note("A", "stop") + "</measure>";
    writeFileBytes(folder.file("long.xml"), partwiseScore(measure));
    const fs::path zuvo = folder.file("long.zuvo");
    ASSERT_EQ(importMusicXml(folder.file("long.xml"), zuvo).exit, ToolExit::Converted);
    ZuvoNotes notes(zuvo);
    // The opening mark stands after the first note, C. The closing one stands after G, the last
    // note but one, because a slur sign after a note leads on to the next, here A, where the slur
    // ends. A itself carries nothing.
    const std::map<std::string, std::vector<std::string>> expected = {
        { "C4", { "slur[_type-s=melody _type-r=start]" } },
        { "D4", {} },
        { "E4", {} },
        { "F4", {} },
        { "G4", { "slur[_type-s=melody _type-r=stop]" } },
        { "A4", {} },
    };
    // at(0) throws if the pitch is missing, which fails the test instead of reading an element
    // that is not there.
    for (const auto& [pitch, signs] : expected)
        EXPECT_EQ(notes.signs(notes.notes("1", pitch).at(0), "suffix"), signs) << pitch;

    // The export gives the six notes one slur again.
    const fs::path back = folder.file("long.back.xml");
    ASSERT_EQ(exportMusicXml(zuvo, back).exit, ToolExit::Converted);
    const std::string text = readFileBytes(back);
    // If the first and the last occurrence are at the same place there is no second one. This
    // would hold for none at all too, so the next line asks for the slur's start itself.
    EXPECT_EQ(text.find("type=\"start\""), text.rfind("type=\"start\""));
    EXPECT_NE(text.find("<slur number=\"1\" type=\"start\"/>"), std::string::npos);
    const std::size_t stop = text.find("<slur type=\"stop\"/>");
    ASSERT_NE(stop, std::string::npos);
    // The stop has to come after the last G in the text, so a slur that ended on one of the first
    // four notes would fail.
    EXPECT_GT(stop, text.rfind("<step>G</step>"));
}

TEST_F(MusicXmlToZuvoTest, GapsInAVoiceBecomeRestsSoEveryVoiceFillsTheMeasure)
{
    // Voice 1 holds a whole note. The backup returns to 0, and voice 2 skips two quarters with a
    // forward, has C for one and a hidden rest for the last.
    const std::string measure = "<measure number=\"1\"><attributes><divisions>1</divisions><time><beats>4</beats>"
                                "<beat-type>4</beat-type></time></attributes>"
                                "<note><pitch><step>E</step><octave>5</octave></pitch><duration>4</duration><voice>1</voice><type>whole</type></note>"
                                "<backup><duration>4</duration></backup>"
                                "<forward><duration>2</duration><voice>2</voice></forward>"
                                "<note><pitch><step>C</step><octave>5</octave></pitch><duration>1</duration><voice>2</voice><type>quarter</type></note>"
                                "<note print-object=\"no\"><rest/><duration>1</duration><voice>2</voice><type>quarter</type></note>"
                                "</measure>";
    writeFileBytes(folder.file("gaps.xml"), partwiseScore(measure));
    const fs::path zuvo = folder.file("gaps.zuvo");
    ASSERT_EQ(importMusicXml(folder.file("gaps.xml"), zuvo).exit, ToolExit::Converted);
    ZuvoNotes notes(zuvo);
    const XmlDocument& document = notes.document();
    XmlNodeList melodies;
    document.findElements("melody", melodies);
    ASSERT_EQ(melodies.size(), 2U);
    XmlNodeList second;
    document.getChildElementsByName(melodies[1], "note", second);
    std::vector<std::string> described;
    for (const XmlNode* note : second)
        described.push_back(notes.pitchOf(note) + "@" + document.getAttribute(note, "_d-start") + "/"
            + document.getText(document.findDescendant(note, "type")));
    // The skipped two quarters become a half rest at 0. C follows at 2 x 480 = 960, and the hidden
    // rest at 3 x 480 = 1440 is written like an ordinary one, so the second voice adds up to four
    // quarters.
    EXPECT_EQ(described, (std::vector<std::string> { "rest@0/half", "C5@960/quarter", "rest@1440/quarter" }));
}

TEST_F(MusicXmlToZuvoTest, TheCommandFilesGroupsLeaveTheirElementsOut)
{
    const fs::path zuvo = folder.file("piece.zuvo");
    // These are MusicXML element names, and some stand for a whole group: "articulations" covers
    // staccato and tenuto, "technical" covers fingering, "wedge" covers the crescendo.
    const std::set<std::string> dropped = { "lyric", "slur", "dynamics", "wedge", "articulations", "technical", "clef",
        "metronome" };
    ASSERT_EQ(importMusicXml(musicXmlFixture("piano-voices.xml"), zuvo, dropped).exit, ToolExit::Converted);
    ASSERT_EQ(importMusicXml(musicXmlFixture("melody-lyrics.xml"), folder.file("melody.zuvo"), dropped).exit,
        ToolExit::Converted);
    for (const fs::path& file : { zuvo, folder.file("melody.zuvo") }) {
        const std::string text = readFileBytes(file);
        // The names here are those of the output. They are searched without the closing bracket,
        // so an element with attributes is found as well; "<sign>" stands for the clef.
        for (const char* element : { "<lyric", "<slur", "<dynamics", "<crescendo", "<staccato", "<fingering",
                 "<tenuto", "<metronome", "<sign>" })
            EXPECT_EQ(text.find(element), std::string::npos) << file << " " << element;
    }
    // Ties are not in the dropped set, so they must survive. This also shows that the file has
    // music in it and does not pass merely by being empty.
    EXPECT_NE(readFileBytes(zuvo).find("<tie"), std::string::npos);
}

TEST_F(MusicXmlToZuvoTest, WhatCannotBeCarriedOverIsLoggedAndTheRestConverted)
{
    struct Case {
        const char* what;
        std::string notes;
        const char* logged;
    };
    const std::string pitch = "<pitch><step>C</step><octave>5</octave></pitch>";
    // Each row gives an element that cannot be converted and the words the log must use for it.
    // The words include the offending value where there is one, as in "3+2/8", so that a user can
    // find the spot in the score.
    const Case cases[] = {
        { "cue note", "<note><cue/>" + pitch + "<duration>4</duration><type>whole</type></note>", "cue note" },
        { "tablature clef", "<attributes><clef><sign>TAB</sign></clef></attributes>", "TAB clef" },
        { "unknown chord kind",
            "<harmony><root><root-step>C</root-step></root><kind>power</kind></harmony>", "chord kind \"power\"" },
        { "microtone", "<note><pitch><step>C</step><alter>0.5</alter><octave>5</octave></pitch><duration>4</duration>"
                       "<type>whole</type></note>",
            "microtone" },
        { "compound meter", "<attributes><time><beats>3+2</beats><beat-type>8</beat-type></time></attributes>",
            "time signature \"3+2/8\"" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A plain whole note follows the odd element, so there is always something left to
        // convert. That is why the expected exit is ConvertedWithErrors and not Stopped.
        const std::string measure = "<measure number=\"1\"><attributes><divisions>1</divisions></attributes>" + c.notes
            + "<note>" + pitch + "<duration>4</duration><type>whole</type></note></measure>";
        writeFileBytes(folder.file("case.xml"), partwiseScore(measure));
        const ImportRun run = importMusicXml(folder.file("case.xml"), folder.file("case.zuvo"));
        EXPECT_EQ(run.exit, ToolExit::ConvertedWithErrors);
        EXPECT_NE(run.log.find("Part 1, measure 1: "), std::string::npos) << run.log;
        EXPECT_NE(run.log.find(c.logged), std::string::npos) << run.log;
        // The log ends with a carriage return and a line feed, so its last line is complete.
        EXPECT_EQ(run.log.substr(run.log.size() - 2), "\r\n");
        EXPECT_TRUE(fs::exists(folder.file("case.zuvo")));
    }
}

TEST_F(MusicXmlToZuvoTest, FilesThatAreNoPartwiseScoreStopTheImportAndWriteNothing)
{
    struct Case {
        const char* what;
        std::string bytes;
        const char* logged;
    };
    // The first row starts with the four bytes that open a zip archive, the form in which
    // compressed MusicXML comes. The two score rows are well-formed XML but fail for their
    // content: one is ordered by time instead of by part, the other has an empty part list and no
    // part.
    const Case cases[] = {
        { "compressed", std::string("PK\x03\x04", 4) + "zip data", "compressed MusicXML" },
        { "timewise", "<score-timewise version=\"4.0\"><part-list/></score-timewise>", "timewise" },
        { "other XML", "<html><body/></html>", "no MusicXML score" },
        { "not XML", "this is not XML at all <", "not a readable XML document" },
        { "empty", "", "not a readable XML document" },
        { "no parts", "<score-partwise><part-list/></score-partwise>", "no part" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFileBytes(folder.file("bad.xml"), c.bytes);
        const ImportRun run = importMusicXml(folder.file("bad.xml"), folder.file("bad.zuvo"));
        EXPECT_EQ(run.exit, ToolExit::Stopped);
        EXPECT_NE(run.log.find(c.logged), std::string::npos) << run.log;
        // All rows share the same output name, so a file left behind by one would also fail the
        // rows after it.
        EXPECT_FALSE(fs::exists(folder.file("bad.zuvo")));
    }
    // A file that does not exist has to stop the import in the same way as one that cannot be
    // read.
    const ImportRun missing = importMusicXml(folder.file("missing.xml"), folder.file("bad.zuvo"));
    EXPECT_EQ(missing.exit, ToolExit::Stopped);
}

TEST_F(MusicXmlToZuvoTest, OversizedScoresStopInsteadOfRunningAway)
{
    std::string parts;
    std::string list;
    // Counts up to one part more than the limit, the smallest score that must be refused. Each
    // part has an empty measure, so the number of parts is all that is unusual about it.
    for (int p = 1; p <= zuvo::kMaxParts + 1; ++p) {
        const std::string id = "P" + std::to_string(p);
        list += "<score-part id=\"" + id + "\"/>";
        parts += "<part id=\"" + id + "\"><measure number=\"1\"/></part>";
    }
    writeFileBytes(folder.file("wide.xml"), "<score-partwise><part-list>" + list + "</part-list>" + parts + "</score-partwise>");
    EXPECT_EQ(importMusicXml(folder.file("wide.xml"), folder.file("wide.zuvo")).exit, ToolExit::Stopped);

    // A note lasting a million whole notes is dropped, not spread into rests.
    const std::string huge = "<measure number=\"1\"><attributes><divisions>1</divisions></attributes><note><rest/>"
                             "<duration>4000000</duration></note><note><pitch><step>C</step><octave>4</octave></pitch>"
                             "<duration>4</duration><type>whole</type></note></measure>";
    writeFileBytes(folder.file("long.xml"), partwiseScore(huge));
    const ImportRun run = importMusicXml(folder.file("long.xml"), folder.file("long.zuvo"));
    EXPECT_EQ(run.exit, ToolExit::ConvertedWithErrors);
    EXPECT_LT(fs::file_size(folder.file("long.zuvo")), 10000U);

    // Forwards that add up past any measure stop at its longest length: the
    // rests that fill the second voice stay few.
    std::string forwards;
    // Each forward is an ordinary size by itself; together they reach 2000 x 200 = 400000
    // quarters. A limit on single durations would not notice that, the limit has to apply to the
    // position in the measure.
    for (int i = 0; i < 2000; ++i)
        forwards += "<forward><duration>200</duration></forward>";
    // The backup of 4 leaves the position far from the start, and the note there belongs to voice
    // 2, so the space before it would have to be filled with rests.
    const std::string spread = "<measure number=\"1\"><attributes><divisions>1</divisions></attributes>" + forwards
        + "<backup><duration>4</duration></backup><note><pitch><step>C</step><octave>4</octave></pitch>"
          "<duration>4</duration><voice>2</voice><type>whole</type></note></measure>";
    writeFileBytes(folder.file("spread.xml"), partwiseScore(spread));
    // Either form of conversion will do here, with or without logged errors; what counts is that
    // the import finishes and the file stays small.
    EXPECT_NE(importMusicXml(folder.file("spread.xml"), folder.file("spread.zuvo")).exit, ToolExit::Stopped);
    EXPECT_LT(fs::file_size(folder.file("spread.zuvo")), 200000U);
}
