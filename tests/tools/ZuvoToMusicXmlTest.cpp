/*
 * Runs the export from intermediate document to MusicXML and checks what comes out in up to three
 * ways: the notes read back through the listing, fragments of the raw text, and validation against
 * the schema. The input is a stored document, the import of a MusicXML fixture, or a document
 * written out in the test. Tests that read the output first assert or expect the exit code, since
 * a stopped export leaves no file. The log is checked where the export is expected to drop or
 * refuse something.
 */
#include "ConversionFixtures.h"
#include "NoteListing.h"
#include "platform/process/ProcessRunner.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using zuvoconv::ToolExit;

namespace {

class ZuvoToMusicXmlTest : public testing::Test {
protected:
    // A member of the fixture, so each test gets its own folder and file names such as "lead.zuvo"
    // can be used in more than one test.
    TempFolder folder;
};

// Works on plain text, so a needle without its closing bracket also finds tags with attributes:
// "<slur" counts start and stop tags alike, but "<time>" matches just the bare tag.
std::size_t count(const std::string& text, const std::string& part)
{
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++found;
    return found;
}

// Whether `file` is valid MusicXML 4.0 by the published schema (xmllint comes
// with the packages scripts/install-deps.sh installs).
void expectValidMusicXml(const fs::path& file)
{
    // Checked before the run so that a machine without the tool reports the missing tool and not
    // an invalid file. The assertion leaves this helper alone; the calling test goes on.
    const fs::path validator = "/usr/bin/xmllint";
    ASSERT_TRUE(fs::exists(validator)) << "xmllint is missing: run scripts/install-deps.sh";
    // The --nonet option keeps the validator from fetching anything over the network, so what the
    // schema refers to has to be found locally. --noout suppresses the echo of the document.
    platform::ProcessRunner runner(validator,
        { "--noout", "--nonet", "--schema", testDataPath("musicxml/schema/musicxml.xsd").string(), file.string() });
    runner.setTimeLimit(std::chrono::seconds(60));
    const platform::ProcessResult result = runner.run();
    // Checked apart from the exit code, so a run that did not end by itself, such as one over the
    // time limit, is not mistaken for a validation failure.
    EXPECT_EQ(result.end, platform::ProcessEnd::Exited);
    EXPECT_EQ(result.exitCode, 0) << file << " does not validate";
}

} // namespace

TEST_F(ZuvoToMusicXmlTest, TheWritersFormsBecomeNotesPlacedByTheirStarts)
{
    const fs::path out = folder.file("forms.xml");
    const ImportRun run = exportMusicXml(testDataPath("musicxml/writer-forms.zuvo"), out);
    ASSERT_EQ(run.exit, ToolExit::Converted) << run.log;

    std::vector<ListedNote> notes;
    ASSERT_TRUE(listMusicXmlNotes(out, notes));
    // Checked by hand against the document: the in-accord parts are voices
    // of their own from beat 2, the doubled tie runs over the three Ds.
    const char* const expected[] = {
        "part 1 measure 0 staff 1 at 0: D5 x480 tie>",
        "part 1 measure 0 staff 1 at 0: E5 x0 grace",
        "part 1 measure 0 staff 1 at 480: F4/1 x960",
        "part 1 measure 0 staff 1 at 480: D5 x480 tie> >tie",
        "part 1 measure 0 staff 1 at 960: D5 x480 >tie",
        "part 1 measure 1 staff 1 at 0: C5/1 x240",
        "part 1 measure 1 staff 1 at 240: B4 x240",
        "part 1 measure 1 staff 1 at 480: A4 x960",
    };
    // Must stop the test on a mismatch, because the loop below indexes the expected lines by the
    // number of notes found. The lines stand in the sort order of the listing: at 480, F4 comes
    // before D5 because of its octave.
    ASSERT_EQ(notes.size(), std::size(expected));
    for (std::size_t i = 0; i < notes.size(); ++i)
        EXPECT_EQ(notes[i].describe(), expected[i]);

    const std::string text = readFileBytes(out);
    // Looked for anywhere in the file, in no particular order. The match is on exact text, so a
    // change in attribute order or spacing would fail here even if the XML meant the same.
    const char* const parts[] = {
        "<fifths>2</fifths>", "<beats>3</beats>", "<grace slash=\"yes\"/>", "<mf/>",
        "<words>Dolce</words>", "<words>rit.</words>", "<beat-unit-dot/>", "<per-minute>60</per-minute>",
        "<octave-shift size=\"8\" type=\"down\"/>", "<octave-shift type=\"stop\"/>", "<staccato/>", "<trill-mark/>",
        "<tremolo type=\"single\">3</tremolo>", "<fermata/>", "<segno/>", "<words>D.C.</words>",
        "<repeat direction=\"backward\"/>", "<bar-style>light-heavy</bar-style>", "<ending number=\"1\" type=\"start\">",
        "<midi-program>74</midi-program>", "<midi-channel>1</midi-channel>",
    };
    for (const char* part : parts)
        EXPECT_NE(text.find(part), std::string::npos) << part;
    // One slur, from the first D over the bar line to the A after its close.
    EXPECT_EQ(count(text, "<slur"), 2U);
    // The first C of the piece opens the second measure, so a start tag ahead of it belongs to the
    // first measure. A start tag that is missing fails as well, because npos is greater than any
    // position.
    EXPECT_LT(text.find("<slur number=\"1\" type=\"start\"/>"), text.find("<step>C</step>"));
    // The A is the last note of the second measure, and the stop tag follows the pitch within the
    // note, hence the comparison with the position of its step.
    EXPECT_GT(text.find("<slur type=\"stop\"/>"), text.find("<step>A</step>"));
    // The time signature of the second measure repeats the first: not written again.
    EXPECT_EQ(count(text, "<time>"), 1U);
    expectValidMusicXml(out);
}

TEST_F(ZuvoToMusicXmlTest, EveryExportOfTheWholePiecesIsValidMusicXml)
{
    // The same intermediate file is overwritten for each piece. Both steps have to end without
    // reported errors before the result is validated, and the trace names the piece even when a
    // check inside the helper fails.
    for (const char* piece : { "melody-lyrics.xml", "piano-voices.xml", "lead-sheet.xml" }) {
        SCOPED_TRACE(piece);
        const fs::path zuvo = folder.file("piece.zuvo");
        const fs::path out = folder.file(std::string(piece));
        ASSERT_EQ(importMusicXml(musicXmlFixture(piece), zuvo).exit, ToolExit::Converted);
        ASSERT_EQ(exportMusicXml(zuvo, out).exit, ToolExit::Converted);
        expectValidMusicXml(out);
    }
}

TEST_F(ZuvoToMusicXmlTest, ChordNamesComeBackAtTheirBeats)
{
    const fs::path zuvo = folder.file("lead.zuvo");
    const fs::path out = folder.file("lead.xml");
    ASSERT_EQ(importMusicXml(musicXmlFixture("lead-sheet.xml"), zuvo).exit, ToolExit::Converted);
    ASSERT_EQ(exportMusicXml(zuvo, out).exit, ToolExit::Converted);
    const std::string text = readFileBytes(out);
    // Counts bare opening tags, so together with the ordered search below it guards against
    // additional chord names that the search would step over.
    EXPECT_EQ(count(text, "<harmony>"), 6U);
    // Each chord name stands right before the note it starts with.
    const char* const order[] = { "<root-step>C</root-step>", "<step>E</step>", "<root-step>A</root-step>",
        "<kind text=\"m7\">minor-seventh</kind>", "<step>C</step>", "<root-step>F</root-step>", "<bass-step>A</bass-step>",
        "<step>F</step>", "<step>A</step>", "<root-step>G</root-step>", "<kind text=\"7\">dominant</kind>",
        "<step>G</step>", "<root-alter>-1</root-alter>", "<degree-value>9</degree-value>" };
    // Each search starts where the last match began, which checks order but allows other text in
    // between. Neighbouring entries differ, so one element cannot satisfy two of them in a row. A
    // chord root is not mistaken for a note, since "<step>" with its bracket does not occur inside
    // "<root-step>".
    std::size_t at = 0;
    for (const char* part : order) {
        const std::size_t found = text.find(part, at);
        ASSERT_NE(found, std::string::npos) << part;
        at = found;
    }
}

TEST_F(ZuvoToMusicXmlTest, DocumentsThatCannotBeExportedStopWithALogLine)
{
    struct Case {
        const char* what;
        std::string bytes;
        const char* logged;
        ToolExit exit;
    };
    // The first three leave nothing to export and stop the tool. In the last one P1 is listed and
    // P9 is not, so a file is still written and the exit code reports the error.
    const Case cases[] = {
        { "not XML", "<dotwen><part>", "not readable", ToolExit::Stopped },
        { "another root", "<score-partwise/>", "no intermediate document", ToolExit::Stopped },
        { "no parts", "<dotwen><part-list/></dotwen>", "no part", ToolExit::Stopped },
        { "a part missing from the part list",
            "<dotwen><part-list><score-part id=\"P1\"/></part-list><part id=\"P1\"/><part id=\"P9\"/></dotwen>",
            "part list", ToolExit::ConvertedWithErrors },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFileBytes(folder.file("in.zuvo"), c.bytes);
        const ImportRun run = exportMusicXml(folder.file("in.zuvo"), folder.file("out.xml"));
        EXPECT_EQ(run.exit, c.exit);
        EXPECT_NE(run.log.find(c.logged), std::string::npos) << run.log;
        // Ties the file to the exit code: a stopped export must leave no output, while one that
        // ends with errors must leave some.
        EXPECT_EQ(fs::exists(folder.file("out.xml")), c.exit != ToolExit::Stopped);
        // Without this, the file of one case could satisfy or break the existence check of the
        // next. Removing a file that is not there is no error.
        fs::remove(folder.file("out.xml"));
    }
}

TEST_F(ZuvoToMusicXmlTest, NotesWithoutALengthAreLeftOutWithALogLine)
{
    // The last measure was never translated: its notes carry no length.
    const char* const document = R"(<?xml version="1.0" encoding="UTF-8"?>
<dotwen>
  <part-list><score-part id="P1"><part-name print-object="yes">Flute</part-name>
    <staves><num>1</num><sub-part><chord-order>top</chord-order></sub-part></staves></score-part></part-list>
  <part id="P1">
    <measure number="1" _divisions="480" _dur="960">
      <attribute-all><time><beats _number="2"/><beat-type _number="4"/></time></attribute-all>
      <attributes/>
      <hand _staff="1"><melody _dur="960" _voice="10">
        <note _d-start="0" _d-end="960"><note-type><pitch><step>C</step><octave>5</octave></pitch><type>half</type>
          <duration>960</duration><staff>1</staff><voice>10</voice></note-type></note>
      </melody></hand>
    </measure>
    <measure number="2" _divisions="480" _dur="0">
      <hand _staff="1"><melody _dur="0" _voice="10">
        <note _d-start="0" _d-end="0"><note-type><pitch><step>D</step><octave>5</octave></pitch>
          <duration>0</duration><staff>1</staff><voice>10</voice></note-type></note>
      </melody></hand>
    </measure>
  </part>
</dotwen>
)";
    const fs::path zuvo = folder.file("untranslated.zuvo");
    writeFileBytes(zuvo, document);
    const fs::path out = folder.file("untranslated.xml");
    const ImportRun run = exportMusicXml(zuvo, out);
    EXPECT_EQ(run.exit, ToolExit::ConvertedWithErrors) << run.log;
    // The log names the measure by its number attribute, 2, whereas the listing counts measures
    // from 0 and would show it as measure 1.
    EXPECT_NE(run.log.find("Measure 2: notes without a length were left out."), std::string::npos) << run.log;
    std::vector<ListedNote> notes;
    ASSERT_TRUE(listMusicXmlNotes(out, notes));
    // The listing includes rests, so a single entry also shows that no rest was put in place of
    // the note left out.
    ASSERT_EQ(notes.size(), 1U);
    EXPECT_EQ(notes[0].describe(), "part 1 measure 0 staff 1 at 0: C5 x960");
    expectValidMusicXml(out);
}

TEST_F(ZuvoToMusicXmlTest, ATieStopsOnTheNoteWhereTheTiedNoteEnds)
{
    // The upper voice ties its G over the bar; the lower voice has a G of its
    // own in the first measure, which the tie must pass by.
    const char* const document = R"(<?xml version="1.0" encoding="UTF-8"?>
<dotwen>
  <part-list><score-part id="P1"><part-name print-object="yes">Flute</part-name>
    <staves><num>1</num><sub-part><chord-order>top</chord-order></sub-part></staves></score-part></part-list>
  <part id="P1">
    <measure number="1" _divisions="480" _dur="960">
      <attribute-all><time><beats _number="2"/><beat-type _number="4"/></time></attribute-all>
      <attributes/>
      <hand _staff="1"><melody _dur="960" _voice="10">
        <note _d-start="0" _d-end="960"><note-type><pitch><step>G</step><octave>4</octave></pitch><type>half</type>
          <duration>960</duration><staff>1</staff><voice>10</voice></note-type><suffix><tie/></suffix></note>
        <in-accord _voice="20">
          <note _d-start="0" _d-end="480"><note-type><pitch><step>E</step><octave>4</octave></pitch><type>quarter</type>
            <duration>480</duration><staff>1</staff><voice>20</voice></note-type></note>
          <note _d-start="480" _d-end="960"><note-type><pitch><step>G</step><octave>4</octave></pitch><type>quarter</type>
            <duration>480</duration><staff>1</staff><voice>20</voice></note-type></note>
        </in-accord>
      </melody></hand>
    </measure>
    <measure number="2" _divisions="480" _dur="960">
      <hand _staff="1"><melody _dur="960" _voice="10">
        <note _d-start="0" _d-end="960"><note-type><pitch><step>G</step><octave>4</octave></pitch><type>half</type>
          <duration>960</duration><staff>1</staff><voice>10</voice></note-type></note>
      </melody></hand>
    </measure>
  </part>
</dotwen>
)";
    const fs::path zuvo = folder.file("tie.zuvo");
    writeFileBytes(zuvo, document);
    const fs::path out = folder.file("tie.xml");
    ASSERT_EQ(exportMusicXml(zuvo, out).exit, ToolExit::Converted);
    std::vector<ListedNote> notes;
    ASSERT_TRUE(listMusicXmlNotes(out, notes));
    std::vector<std::string> described;
    for (const ListedNote& note : notes)
        described.push_back(note.describe());
    // The upper G lasts from 0 to 960, the end of the bar, so its tie has to stop at the start of
    // the next measure. The lower G begins at 480, while the upper one still sounds, and must
    // carry no tie mark. E4 is listed first although the upper voice is written first, because the
    // listing sorts by step within an octave.
    EXPECT_EQ(described, (std::vector<std::string>{
                             "part 1 measure 0 staff 1 at 0: E4 x480",
                             "part 1 measure 0 staff 1 at 0: G4 x960 tie>",
                             "part 1 measure 0 staff 1 at 480: G4 x480",
                             "part 1 measure 1 staff 1 at 0: G4 x960 >tie",
                         }));
}

TEST_F(ZuvoToMusicXmlTest, AValueMusicXmlDoesNotAllowIsLeftOutWithALogLine)
{
    // The lead sheet's document with one value changed to one the schema
    // refuses: the export says so in its log, exits with 1 and stays valid.
    const fs::path zuvo = folder.file("lead.zuvo");
    ASSERT_EQ(importMusicXml(musicXmlFixture("lead-sheet.xml"), zuvo).exit, ToolExit::Converted);
    const std::string document = readFileBytes(zuvo);
    struct Case {
        const char* from;
        const char* to;
        const char* element;
    };
    // Each row swaps one piece of text for another and names the element and quoted value the log
    // must contain. The refused values differ in kind: letters outside A to G, words where a
    // number belongs, a fraction for a whole number, an exponent form, and numbers out of range.
    // The last two rows use the channel as an anchor and add a new element after it.
    const Case cases[] = {
        { "<root-step>C</root-step>", "<root-step>H</root-step>", "<root-step> \"H\"" },
        { "<root-alter>-1</root-alter>", "<root-alter>flat</root-alter>", "<root-alter> \"flat\"" },
        { ">minor-seventh</kind>", ">sixty-ninth</kind>", "<kind> \"sixty-ninth\"" },
        { "<bass-step>A</bass-step>", "<bass-step>Z</bass-step>", "<bass-step> \"Z\"" },
        { "<degree-value>9</degree-value>", "<degree-value>0</degree-value>", "<degree-value> \"0\"" },
        { "<degree-alter>0</degree-alter>", "<degree-alter>1e3</degree-alter>", "<degree-alter> \"1e3\"" },
        { "<degree-type>add</degree-type>", "<degree-type>multiply</degree-type>", "<degree-type> \"multiply\"" },
        { "<sign>G</sign>", "<sign>Q</sign>", "<sign> \"Q\"" },
        { "<line>2</line>", "<line>2.5</line>", "<line> \"2.5\"" },
        { "<alter>-1</alter>", "<alter>-99999</alter>", "<alter> \"-99999\"" },
        { "<midi-channel>0</midi-channel>", "<midi-channel>0</midi-channel><volume>900</volume>", "<volume> \"900\"" },
        { "<midi-channel>0</midi-channel>", "<midi-channel>0</midi-channel><pan>left</pan>", "<pan> \"left\"" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        // A fresh copy for each case, so that the refused values do not pile up and each log can
        // be traced to a single change.
        std::string changed = document;
        const std::size_t at = changed.find(c.from);
        // Fails if the imported document no longer contains the text to change. It must come
        // before the replacement, which throws when given npos as its position.
        ASSERT_NE(at, std::string::npos);
        // Changes the first occurrence; later ones keep their valid value.
        changed.replace(at, std::string(c.from).size(), c.to);
        writeFileBytes(folder.file("changed.zuvo"), changed);
        const fs::path out = folder.file("changed.xml");

        const ImportRun run = exportMusicXml(folder.file("changed.zuvo"), out);

        EXPECT_EQ(run.exit, ToolExit::ConvertedWithErrors);
        EXPECT_NE(run.log.find(c.element), std::string::npos) << run.log;
        // Shows that the refused value did not reach the output, which the exit code and the log
        // alone would not prove.
        expectValidMusicXml(out);
    }
}
