// Scores as notation programs write them, a few measures each, imported as a
// user imports them and translated: every note keeps the pitch, start and
// length of the MusicXML note it came from, and the translation asks nothing.

#include "translate/TranslationFixture.h"

#include "ConversionFixtures.h"
#include "NoteListing.h"
#include "model/score/CurrentScore.h"
#include "model/score/PartKind.h"
#include "musicxml/KyConverter.h"
#include "musicxml/KyOption.h"
#include "support/RecordingPrompter.h"
#include "support/ScopedEnvironment.h"
#include "support/TempSettingsFolder.h"
#include "support/TestFiles.h"

#include <cmath>
#include <map>
#include <tuple>

namespace imported_music {

// The notes of each part, staff and measure: "<step><octave> @<start> +<duration>", rests "rest @.. +..".
using Place = std::tuple<int, int, int>;
using PlacedNotes = std::map<Place, std::vector<std::string>>;

// Labels a failed comparison, so the message names the spot in the score; the measure it prints
// counts from 0.
std::string placeText(const Place& place)
{
    return "part " + std::to_string(std::get<0>(place)) + " staff " + std::to_string(std::get<1>(place)) + " measure "
        + std::to_string(std::get<2>(place));
}

// The step is an index into the seven letters: noteText(2, 5, 480, 240) gives "E5 @480 +240". A
// step outside 0 to 6 makes at() throw instead of reading past the letters. The alteration is not
// part of the text, so B and B flat read the same here.
std::string noteText(int step, int octave, long start, long duration)
{
    static const std::string kSteps = "CDEFGAB";
    return std::string(1, kSteps.at(static_cast<std::size_t>(step))) + std::to_string(octave) + " @"
        + std::to_string(start) + " +" + std::to_string(duration);
}

// Keeps the field order of noteText, so that notes and rests can share one sorted list; the
// lowercase "rest" sorts behind the capital note letters.
std::string restText(long start, long duration)
{
    return "rest @" + std::to_string(start) + " +" + std::to_string(duration);
}

// Files the listed notes under the kind of key notesOfScore builds, so that the two maps can be
// compared place by place. The keys meet only if the listing also counts parts and staves from 1
// and measures from 0.
PlacedNotes notesOfMusicXml(const std::vector<ListedNote>& listed)
{
    static const std::string kSteps = "CDEFGAB";
    PlacedNotes notes;
    for (const ListedNote& note : listed) {
        // A letter missing from kSteps is found at npos, which becomes -1 as an int; noteText then
        // throws rather than printing a wrong letter.
        notes[{ note.part, note.staff, note.measure }].push_back(note.rest ? restText(note.start, note.duration)
                                                           : noteText(static_cast<int>(kSteps.find(note.step)),
                                                               note.octave, note.start, note.duration));
    }
    // Sorting takes the order of voices and chord notes out of the comparison. It is the order of
    // the text, not of time ("C5 @1440" comes before "C5 @960"), which does no harm as long as
    // notesOfScore sorts the same way. Equal entries stay, so a unison lost on one side still
    // shows as a difference.
    for (auto& [key, list] : notes)
        std::sort(list.begin(), list.end());
    return notes;
}

// The signs of a part-measure as "kind/row/column" each.
std::string signsOf(const ScPart& part)
{
    std::string text;
    // The space goes in front of each sign but the first, so expected strings have no space at
    // either end and a measure without signs gives an empty text.
    for (const auto& s : part.getSymbols())
        text += (text.empty() ? "" : " ") + std::to_string(s->kind()) + "/" + std::to_string(s->row()) + "/"
            + std::to_string(s->column());
    return text;
}

std::string dumpScore(const Score& score)
{
    std::string text;
    // Measures are the outer loop, so the parts that sound together stand on neighbouring lines of
    // the dump.
    for (int m = 0; m < score.getMeasureCount(); ++m)
        for (int p = 0; p < score.getPartCount(); ++p)
            text += "m" + std::to_string(m) + " p" + std::to_string(p) + ": " + signsOf(*score.getPart(m, p)) + "\n";
    return text;
}

} // namespace imported_music

using namespace imported_music;

// Carries one piece from MusicXML text to translated score. importAndTranslate fills expected and
// expectEveryNote compares the score with it, so the second may be called only after the first has
// returned true; the tests secure that with ASSERT_TRUE.
class ImportedMusicTranslationTest : public TranslationTest {
protected:
    // The body runs after all members are built, so the scratch folder already exists when its
    // path is taken. XDG_DATA_HOME names the user's data folder on Linux; pointing it into the
    // scratch folder keeps the user's own data out of the tests.
    ImportedMusicTranslationTest() { environment.set("XDG_DATA_HOME", scratch.file("data").string()); }

    // Imports the MusicXML text into a new score and translates it.
    bool importAndTranslate(const std::string& musicXml)
    {
        const std::filesystem::path file = scratch.file("piece.xml");
        writeFileBytes(file, musicXml);
        // The order matters: the score must have been begun and made current before the import,
        // because the converter is handed a file and options but no score to fill. start() and
        // translate() then work on what the import has put there.
        begin();
        score().makeCurrent();
        KyConverter converter(0);
        const KyOption options;
        // A result of 1 counts as success. Any other ends here with expected still empty, so the
        // caller must not go on to compare.
        if (converter.importMusicXml(file.string(), options) != 1)
            return false;
        start();
        translate();
        std::vector<ListedNote> listed;
        // The expected notes are listed from the MusicXML file, not from the imported score, so a
        // note the import loses or moves is still expected at its old place.
        if (!listMusicXmlNotes(file, listed))
            return false;
        expected = notesOfMusicXml(listed);
        return true;
    }

    // The notes and rests of the score's music parts; a part of two staves is two parts in the score.
    PlacedNotes notesOfScore()
    {
        // Rebuilds MusicXML's numbering of parts and staves from the score's flat list of parts. A
        // piano followed by a flute gives right hand (part 1, staff 1), left hand (part 1, staff
        // 2) and flute (part 2, staff 1).
        PlacedNotes notes;
        int part = 0;
        for (int p = 0; p < score().getPartCount(); ++p) {
            const ScPartType* type = score().getPartType(p);
            // Lyric and chord-name parts are passed over before the counter moves, since they have
            // no part of their own in the MusicXML; counting them would shift the later parts. A
            // part without a type is taken as music on an upper staff.
            if (type && isLyricOrChordNameKind(type->m_kind))
                continue;
            const bool lowerStaff = type && type->m_kind == kPianoLeftHand;
            // A left hand keeps the number of the part before it, so it has to follow its right
            // hand in the score.
            if (!lowerStaff)
                ++part;
            const int staff = lowerStaff ? 2 : 1;
            for (int m = 0; m < score().getMeasureCount(); ++m)
                for (const auto& s : score().getPart(m, p)->getSymbols()) {
                    // Times are rounded to whole numbers because the texts to compare hold whole
                    // numbers.
                    const long start = std::lround(s->getStartStep());
                    const long duration = std::lround(s->getDuration());
                    // Symbols of other kinds are passed over: the score also holds signs, such as
                    // hairpin ends, that have no note in the listing.
                    if (s->kind() == eDNote)
                        notes[{ part, staff, m }].push_back(noteText(s->getPitch(), s->getOctave(), start, duration));
                    else if (s->kind() == eDRest)
                        notes[{ part, staff, m }].push_back(restText(start, duration));
                }
        }
        // The same text sort as in notesOfMusicXml; without it equal measures would differ by the
        // order of their voices.
        for (auto& [key, list] : notes)
            std::sort(list.begin(), list.end());
        return notes;
    }

    // Returns void because ASSERT_NE leaves the function with a plain return, which a function
    // with a result does not allow.
    void expectEveryNote()
    {
        // The texts of the boxes are joined so that a failure shows what was asked. A box with an
        // empty text still adds a line break and so fails the comparison too.
        std::string boxes;
        for (const auto& box : prompter->boxes)
            boxes += box.request.text + "\n";
        EXPECT_EQ(boxes, "") << dumpScore(score());
        const PlacedNotes imported = notesOfScore();
        // The maps are checked in both directions: this loop finds places that have music in the
        // score alone, the next one places missing from the score and places whose notes differ.
        for (const auto& [key, list] : imported)
            EXPECT_TRUE(expected.count(key)) << "no music expected in " << placeText(key);
        for (const auto& [key, list] : expected) {
            const auto found = imported.find(key);
            // Has to be an ASSERT: found is dereferenced on the next line, which the end iterator
            // does not allow.
            ASSERT_NE(found, imported.end()) << placeText(key);
            EXPECT_EQ(found->second, list) << placeText(key);
        }
    }

    // The notes of the MusicXML file last imported, set by importAndTranslate.
    PlacedNotes expected;
    TempSettingsFolder settings;
    TempFolder scratch;
    // Declared after scratch and therefore destroyed before it, so the folder outlasts the object
    // that was given its path.
    ScopedEnvironment environment;
};

namespace imported_music {

// Part ids follow from the position: parts[0] becomes P1, parts[1] P2. The ids in partList must be
// the same and in the same order, because MusicXML ties a part to its name by the id.
std::string scoreOf(const std::string& partList, const std::vector<std::string>& parts)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"4.0\"><part-list>" + partList
        + "</part-list>";
    for (std::size_t p = 0; p < parts.size(); ++p)
        text += "<part id=\"P" + std::to_string(p + 1) + "\">" + parts[p] + "</part>";
    return text + "</score-partwise>\n";
}

// With divisions 2 a quarter lasts 2, a half 4, a whole 8 and an eighth 1, so a full 4/4 measure
// adds up to 8. A sixteenth would need half a division, which is why tests with sixteenths bring
// attributes of their own.
const char* const kFirstAttributes = "<attributes><divisions>2</divisions><key><fifths>0</fifths></key>"
                                     "<time><beats>4</beats><beat-type>4</beat-type></time>"
                                     "<clef><sign>G</sign><line>2</line></clef></attributes>";

// The duration counts divisions and has to fit the type named beside it; nothing here checks that.
// inner goes in behind the type, where MusicXML expects dots and notations. The voice is fixed at
// 1, and a later test relies on that exact text to change it.
std::string note(const char* step, int octave, int duration, const char* type, const std::string& inner = {})
{
    return std::string("<note><pitch><step>") + step + "</step><octave>" + std::to_string(octave) + "</octave></pitch><duration>"
        + std::to_string(duration) + "</duration><voice>1</voice><type>" + type + "</type>" + inner + "</note>";
}

// Has no room for a dot; a dotted rest is written out by the test that needs one.
std::string rest(int duration, const char* type)
{
    return "<note><rest/><duration>" + std::to_string(duration) + "</duration><voice>1</voice><type>" + type
        + "</type></note>";
}

// A direction takes no time of its own, so adding one leaves the sum of the measure's durations as
// it was.
std::string dynamic(const char* mark)
{
    return std::string("<direction placement=\"below\"><direction-type><dynamics><") + mark
        + "/></dynamics></direction-type></direction>";
}

} // namespace imported_music

TEST_F(ImportedMusicTranslationTest, APartAbbreviationBeforeARestOrADynamic)
{
    // importAndTranslate makes the fixture's score current. The restorer is a local of the test
    // body, so it is destroyed before the fixture and its score.
    CurrentScore::Restorer restorer;
    const std::string partList = "<score-part id=\"P1\"><part-name>Flute</part-name><part-abbreviation>Fl.</part-abbreviation></score-part>"
                                 "<score-part id=\"P2\"><part-name>Violin</part-name></score-part>"
                                 "<score-part id=\"P3\"><part-name>Cello</part-name></score-part>";
    // Each part opens with something other than a note: the flute with a quarter rest, the violin
    // with a half rest, the cello with a dynamic. Only the flute has an abbreviation in the part
    // list.
    const std::string flute = "<measure number=\"1\">" + std::string(kFirstAttributes) + rest(2, "quarter")
        + note("C", 5, 2, "quarter") + note("D", 5, 2, "quarter") + note("E", 5, 2, "quarter") + "</measure>";
    const std::string violin = "<measure number=\"1\">" + std::string(kFirstAttributes) + rest(4, "half")
        + note("G", 4, 4, "half") + "</measure>";
    const std::string cello = "<measure number=\"1\">" + std::string(kFirstAttributes) + dynamic("p")
        + note("E", 4, 4, "half") + note("F", 4, 4, "half") + "</measure>";
    ASSERT_TRUE(importAndTranslate(scoreOf(partList, { flute, violin, cello })));
    expectEveryNote();
}

namespace imported_music {

// The type is "crescendo", "diminuendo" or "stop". No number is written, so a stop closes
// whichever hairpin is open, and a test must close one before it opens the next.
std::string wedge(const char* type)
{
    return std::string("<direction placement=\"below\"><direction-type><wedge type=\"") + type
        + "\"/></direction-type></direction>";
}

} // namespace imported_music

TEST_F(ImportedMusicTranslationTest, AHairpinOnOneNote)
{
    CurrentScore::Restorer restorer;
    const std::string partList = "<score-part id=\"P1\"><part-name>Flute</part-name></score-part>";
    // C, E and A each have a hairpin to themselves. Between E and F one hairpin stops and the next
    // starts at the same moment, and that crescendo runs over the bar line from F to G, so stops
    // and starts also meet without a note between them.
    const std::string flute = "<measure number=\"1\">" + std::string(kFirstAttributes) + wedge("crescendo")
        + note("C", 5, 2, "quarter") + wedge("stop") + note("D", 5, 2, "quarter") + wedge("diminuendo")
        + note("E", 5, 2, "quarter") + wedge("stop") + wedge("crescendo") + note("F", 5, 2, "quarter") + "</measure>"
        + "<measure number=\"2\">" + note("G", 5, 4, "half") + wedge("stop") + wedge("diminuendo")
        + note("A", 5, 4, "half") + wedge("stop") + "</measure>";
    ASSERT_TRUE(importAndTranslate(scoreOf(partList, { flute })));
    expectEveryNote();
}

TEST_F(ImportedMusicTranslationTest, ToCodaAtTheStartOfAMeasure)
{
    CurrentScore::Restorer restorer;
    const std::string partList = "<score-part id=\"P1\"><part-name>Flute</part-name></score-part>";
    const std::string toCoda = "<direction placement=\"above\"><direction-type><words>To Coda</words></direction-type>"
                               "<sound tocoda=\"coda\"/></direction>";
    // The direction comes before the first note of measure 2, so the measure has no earlier note
    // to which the words could be attached.
    const std::string flute = "<measure number=\"1\">" + std::string(kFirstAttributes) + note("C", 5, 4, "half")
        + note("D", 5, 4, "half") + "</measure><measure number=\"2\">" + toCoda + note("E", 5, 4, "half")
        + note("F", 5, 4, "half") + "</measure><measure number=\"3\">" + note("G", 5, 8, "whole") + "</measure>";
    ASSERT_TRUE(importAndTranslate(scoreOf(partList, { flute })));
    expectEveryNote();
}

namespace imported_music {

// An alter of 0 leaves root-alter out altogether. kind is MusicXML's fixed word for the chord and
// text is how the chord is printed; harmony("B", -1, "dominant", "7(b5)", ...) is B flat with a
// lowered fifth.
std::string harmony(const char* root, int alter, const char* kind, const char* text, const std::string& degrees = {})
{
    return std::string("<harmony><root><root-step>") + root + "</root-step>"
        + (alter ? "<root-alter>" + std::to_string(alter) + "</root-alter>" : std::string()) + "</root><kind text=\""
        + text + "\">" + kind + "</kind>" + degrees + "</harmony>";
}

// "add" brings in a degree the chord kind lacks, "alter" changes one it has: degree(9, -1, "add")
// adds a flat ninth, degree(5, -1, "alter") lowers the fifth already there.
std::string degree(int value, int alter, const char* type)
{
    return "<degree><degree-value>" + std::to_string(value) + "</degree-value><degree-alter>" + std::to_string(alter)
        + "</degree-alter><degree-type>" + type + "</degree-type></degree>";
}

} // namespace imported_music

TEST_F(ImportedMusicTranslationTest, ChordSymbolsWithAddedAndAlteredDegrees)
{
    CurrentScore::Restorer restorer;
    const std::string partList = "<score-part id=\"P1\"><part-name>Lead</part-name></score-part>";
    const std::string lead = "<measure number=\"1\">" + std::string(kFirstAttributes)
        + harmony("G", 0, "dominant", "7(b9)", degree(9, -1, "add")) + note("G", 4, 4, "half")
        + harmony("C", 0, "dominant", "7(#9)", degree(9, 1, "add")) + note("E", 4, 4, "half")
        + "</measure><measure number=\"2\">" + harmony("F", 0, "major", "add9", degree(9, 0, "add"))
        + note("F", 4, 4, "half") + harmony("B", -1, "dominant", "7(b5)", degree(5, -1, "alter"))
        + note("D", 4, 4, "half") + "</measure><measure number=\"3\">"
        + harmony("D", 0, "minor-seventh", "m7add11", degree(11, 0, "add")) + note("E", 4, 4, "half")
        + harmony("C", 0, "major-sixth", "6add9", degree(9, 0, "add")) + note("F", 4, 4, "half") + "</measure>";
    ASSERT_TRUE(importAndTranslate(scoreOf(partList, { lead })));
    expectEveryNote();
    // An altered tension is its alteration and number; an added degree after
    // a number goes in brackets ("(", "add", the number, ")"); a root D is D.
    EXPECT_EQ(signsOf(partMeasure(0, 1)),
        "63/0/19 55/0/0 56/0/7 63/0/5 55/0/0 56/0/9 63/0/15 55/0/0 56/0/7 63/0/4 55/0/0 56/0/9 39/0/0");
    // This is the third measure. The 11 of "m7add11" takes two digit signs, 56/0/1 twice, after a
    // single 55/0/0, where the 9 of "6add9" takes one. notesOfScore passes over chord-name parts,
    // so expectEveryNote would not notice a change in these signs.
    EXPECT_EQ(signsOf(partMeasure(2, 1)),
        "63/0/16 63/0/0 55/0/0 56/0/7 63/0/11 63/0/9 55/0/0 56/0/1 56/0/1 63/0/12 "
        "63/0/15 55/0/0 56/0/6 63/0/11 63/0/9 55/0/0 56/0/9 63/0/12 39/0/0");
}

TEST_F(ImportedMusicTranslationTest, SixteenthsBeforeTiedEighths)
{
    CurrentScore::Restorer restorer;
    const std::string partList = "<score-part id=\"P1\"><part-name>Flute</part-name></score-part>";
    // With divisions 4 a sixteenth lasts 1, and the measure adds up to 1+1+2+2+2+4+4 = 16. The
    // first E starts at 2 and the second at 4, so the tie joins the first beat to the second.
    const std::string attributes = "<attributes><divisions>4</divisions><key><fifths>0</fifths></key>"
                                   "<time><beats>4</beats><beat-type>4</beat-type></time>"
                                   "<clef><sign>G</sign><line>2</line></clef></attributes>";
    const std::string flute = "<measure number=\"1\">" + attributes + note("C", 5, 1, "16th") + note("D", 5, 1, "16th")
        + note("E", 5, 2, "eighth", "<tie type=\"start\"/><notations><tied type=\"start\"/></notations>")
        + note("E", 5, 2, "eighth", "<tie type=\"stop\"/><notations><tied type=\"stop\"/></notations>")
        + note("F", 5, 2, "eighth") + note("G", 5, 4, "quarter") + note("A", 5, 4, "quarter") + "</measure>";
    ASSERT_TRUE(importAndTranslate(scoreOf(partList, { flute })));
    expectEveryNote();
}

TEST_F(ImportedMusicTranslationTest, ADottedRestBeforeASixteenth)
{
    CurrentScore::Restorer restorer;
    const std::string partList = "<score-part id=\"P1\"><part-name>Flute</part-name></score-part>";
    const std::string attributes = "<attributes><divisions>4</divisions><key><fifths>1</fifths></key>"
                                   "<time><beats>4</beats><beat-type>4</beat-type></time>"
                                   "<clef><sign>G</sign><line>2</line></clef></attributes>";
    const std::string dottedRest = "<note><rest/><duration>3</duration><voice>1</voice><type>eighth</type><dot/></note>";
    // The durations 4+3+1+4+3+1 fill the 16 divisions. The dotted rest starts on the fourth beat
    // at 12, which leaves the last B a single sixteenth at 15.
    const std::string flute = "<measure number=\"1\">" + attributes + note("D", 4, 4, "quarter")
        + note("G", 4, 3, "eighth", "<dot/>") + note("B", 4, 1, "16th") + note("D", 5, 4, "quarter") + dottedRest
        + note("B", 4, 1, "16th") + "</measure>";
    ASSERT_TRUE(importAndTranslate(scoreOf(partList, { flute })));
    expectEveryNote();
}

TEST_F(ImportedMusicTranslationTest, AHairpinOpenAtADoubleBar)
{
    // The double bar ends the crescendo; its stop in the next measure is not
    // written again.
    CurrentScore::Restorer restorer;
    const std::string partList = "<score-part id=\"P1\"><part-name>Flute</part-name></score-part>";
    // "light-light" is MusicXML's name for a double bar. It closes measure 1 while the crescendo
    // that began before D is still open.
    const std::string flute = "<measure number=\"1\">" + std::string(kFirstAttributes) + note("C", 5, 4, "half")
        + wedge("crescendo") + note("D", 5, 4, "half")
        + "<barline location=\"right\"><bar-style>light-light</bar-style></barline></measure><measure number=\"2\">"
        + note("E", 5, 4, "half") + wedge("stop") + note("F", 5, 4, "half") + "</measure>";
    ASSERT_TRUE(importAndTranslate(scoreOf(partList, { flute })));
    expectEveryNote();
}

TEST_F(ImportedMusicTranslationTest, ChordIntervalsLargerThanAnOctave)
{
    // A tenth, a twelfth and an octave and a half in both hands: the interval
    // past an octave takes its octave mark, the others none.
    CurrentScore::Restorer restorer;
    const std::string partList = "<score-part id=\"P1\"><part-name>Piano</part-name></score-part>";
    const std::string attributes = "<attributes><divisions>2</divisions><key><fifths>0</fifths></key>"
                                   "<time><beats>4</beats><beat-type>4</beat-type></time><staves>2</staves>"
                                   "<clef number=\"1\"><sign>G</sign><line>2</line></clef>"
                                   "<clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>";
    // A note marked as chord shares the start of the note before it and does not move time on.
    // Staff 1 takes voice 1 and staff 2 voice 5, so the two hands never share a voice.
    const auto staffNote = [](const char* step, int octave, int duration, const char* type, int staff, bool chord) {
        return std::string("<note>") + (chord ? "<chord/>" : "") + "<pitch><step>" + step + "</step><octave>"
            + std::to_string(octave) + "</octave></pitch><duration>" + std::to_string(duration) + "</duration><voice>"
            + std::to_string(staff == 1 ? 1 : 5) + "</voice><type>" + type + "</type><staff>" + std::to_string(staff)
            + "</staff></note>";
    };
    std::string piano;
    // The seven measures start on C, D, E, F, G, A and B in turn, so each interval is tried from
    // every step. Past B the remainder picks the letter and the quotient raises the octave.
    for (int m = 0; m < 7; ++m) {
        static const char* const kSteps[] = { "C", "D", "E", "F", "G", "A", "B" };
        piano += "<measure number=\"" + std::to_string(m + 1) + "\">" + (m == 0 ? attributes : std::string());
        // A note and the tenth above it: C4 with E5 in the first measure. For m = 5 the upper step
        // is (5+2) % 7 = 0 and its octave 5 + 7/7 = 6, so A4 stands with C6.
        piano += staffNote(kSteps[m], 4, 4, "half", 1, false) + staffNote(kSteps[(m + 2) % 7], 5 + (m + 2) / 7, 4, "half", 1, true);
        piano += staffNote(kSteps[(m + 4) % 7], 4 + (m + 4) / 7, 4, "half", 1, false)
            + staffNote(kSteps[m], 5, 4, "half", 1, true);
        // The right hand has moved time on by two halves, 4+4 = 8, since its chord notes do not
        // count. Going back by 8 starts the left hand at the beginning of the measure.
        piano += "<backup><duration>8</duration></backup>";
        // A note and the twelfth above it, C2 with G3 in the first measure; the two quarters that
        // follow are the third and fourth above the lowest note, there E2 and F2.
        piano += staffNote(kSteps[m], 2, 4, "half", 2, false) + staffNote(kSteps[(m + 4) % 7], 3 + (m + 4) / 7, 4, "half", 2, true);
        piano += staffNote(kSteps[(m + 2) % 7], 2 + (m + 2) / 7, 2, "quarter", 2, false)
            + staffNote(kSteps[(m + 3) % 7], 2 + (m + 3) / 7, 2, "quarter", 2, false) + "</measure>";
    }
    ASSERT_TRUE(importAndTranslate(scoreOf(partList, { piano })));
    expectEveryNote();
}

TEST_F(ImportedMusicTranslationTest, AHairpinStopAfterANoteOfTheFirstVoice)
{
    // The stop follows the dotted quarter of the first voice; the second
    // voice's half rest started earlier but goes on past it.
    CurrentScore::Restorer restorer;
    const std::string partList = "<score-part id=\"P1\"><part-name>Flute</part-name></score-part>";
    // Moves an element built by note() or rest() to another voice by exchanging its voice text. An
    // element without that exact text would make replace() throw, because find() then returns
    // npos.
    const auto voiced = [](const std::string& element, int voice) {
        const std::string plain = "<voice>1</voice>";
        std::string text = element;
        text.replace(text.find(plain), plain.size(), "<voice>" + std::to_string(voice) + "</voice>");
        return text;
    };
    // In measure 2 the first voice runs D 0 to 3, rests 3 to 6, E at 6, F at 7; the second runs G
    // 0 to 2, half rest 2 to 6, quarter rest 6 to 8. The stop stands at 3, inside that half rest.
    const std::string flute = "<measure number=\"1\">" + std::string(kFirstAttributes) + wedge("diminuendo")
        + note("C", 5, 8, "whole") + "</measure><measure number=\"2\">" + note("D", 5, 3, "quarter", "<dot/>")
        + wedge("stop") + rest(2, "quarter") + rest(1, "eighth") + note("E", 5, 1, "eighth") + note("F", 5, 1, "eighth")
        + "<backup><duration>8</duration></backup>" + voiced(note("G", 4, 2, "quarter"), 2)
        + voiced(rest(4, "half"), 2) + voiced(rest(2, "quarter"), 2) + "</measure>";
    ASSERT_TRUE(importAndTranslate(scoreOf(partList, { flute })));
    expectEveryNote();
    // The end sign is written in the first voice, before the in-accord.
    const std::string signs = signsOf(*score().getPart(1, 0));
    // getPart(1, 0) is the second measure of the first part. The sign is looked up by its kind,
    // whatever its row and column are.
    const std::size_t end = signs.find(std::to_string(eDCresEnd) + "/");
    ASSERT_NE(end, std::string::npos) << signs;
    EXPECT_LT(end, signs.find(std::to_string(eDPartChord) + "/0/0")) << signs;
}
