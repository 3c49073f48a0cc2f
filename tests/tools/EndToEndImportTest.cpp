// A MusicXML file imported as a user imports it: the converter writes the
// command file, runs the shipped import tool, reads its document into a new
// score, and the score is translated. Every note of the translated braille
// has the pitch, octave, start and duration of the MusicXML note it came from.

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

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include <sys/stat.h>

namespace {

// A note by staff and measure: "p<pitch> o<octave> @<start> +<duration>".
using Notes = std::map<std::pair<int, int>, std::vector<std::string>>;

// The common form in which both sides are compared. Positions are rounded to whole numbers, so
// small floating-point differences do not count: noteText(0, 4, 0.0, 23.9999) gives "p0 o4 @0
// +24". An alteration is not part of the text.
std::string noteText(int pitch, int octave, double start, double duration)
{
    return "p" + std::to_string(pitch) + " o" + std::to_string(octave) + " @" + std::to_string(std::lround(start)) + " +"
        + std::to_string(std::lround(duration));
}

Notes notesOfMusicXml(const std::vector<ListedNote>& listed)
{
    // A step's place in this string is its pitch number: C is 0, E is 2 and B is 6, the numbering
    // getPitch() is compared with.
    static const std::string kSteps = "CDEFGAB";
    Notes notes;
    for (const ListedNote& note : listed) {
        // A rest has no pitch, so its text holds the start and duration alone; the word in front
        // keeps it from ever equalling a note.
        notes[{ note.staff, note.measure }].push_back(note.rest
                ? "rest @" + std::to_string(note.start) + " +" + std::to_string(note.duration)
                : noteText(static_cast<int>(kSteps.find(note.step)), note.octave, note.start, note.duration));
    }
    // Chords and second voices may be listed in another order than the score stores them, so the
    // order within a measure is dropped. The sort is by text, where "@12" comes before "@4"; that
    // does no harm as both sides are sorted alike.
    for (auto& [key, list] : notes)
        std::sort(list.begin(), list.end());
    return notes;
}

// The notes and rests of the score's music parts; staff n is the n-th music part.
Notes notesOfScore(const Score& score)
{
    Notes notes;
    int staff = 0;
    for (int p = 0; p < score.getPartCount(); ++p) {
        const ScPartType* type = score.getPartType(p);
        // Lyric and chord-name parts are passed over before the staff is counted. With a melody,
        // its lyrics and a second melody the staves are 1 and 2, as in the MusicXML, and not 1 and
        // 3. A part without a type counts as music.
        if (type && isLyricOrChordNameKind(type->m_kind))
            continue;
        ++staff;
        for (int m = 0; m < score.getMeasureCount(); ++m)
            for (const auto& s : score.getPart(m, p)->getSymbols()) {
                // Other symbols are ignored. An entry in the map arises only with its first note
                // or rest, so a part-measure without either has no key and does not disturb a
                // comparison of whole maps.
                if (s->kind() == eDNote)
                    notes[{ staff, m }].push_back(noteText(s->getPitch(), s->getOctave(), s->getStartStep(), s->getDuration()));
                else if (s->kind() == eDRest)
                    notes[{ staff, m }].push_back("rest @" + std::to_string(std::lround(s->getStartStep())) + " +"
                        + std::to_string(std::lround(s->getDuration())));
            }
    }
    // Sorted the same way as in notesOfMusicXml(), since the lists are later compared element by
    // element.
    for (auto& [key, list] : notes)
        std::sort(list.begin(), list.end());
    return notes;
}

} // namespace

// Adds the import to the translation fixture, whose begin(), start(), translate() and score() the
// tests use. Messages the converter shows land in the prompter, where a test can demand that there
// were none or print the last one with a failure.
class EndToEndImportTest : public TranslationTest {
protected:
    // Directs the data folder into scratch for the length of the test, before a converter is
    // created.
    EndToEndImportTest() { environment.set("XDG_DATA_HOME", scratch.file("data").string()); }

    // Imports a MusicXML file into a new score and translates it.
    bool importPiece(const std::filesystem::path& file)
    {
        begin();
        // The converter is not handed a score, so the new one has to be the current score before
        // the import begins. Without this the notes would not arrive in the score() the tests look
        // at.
        score().makeCurrent();
        KyConverter converter(0);
        const KyOption options;
        // Anything but 1 ends the helper before the translation, so a caller that gets true knows
        // that both steps ran. True does not say that each measure was accepted;
        // untranslatedPartMeasures() tells that.
        if (converter.importMusicXml(file.string(), options) != 1)
            return false;
        // The translation starts only now, because the imported symbols must already be in the
        // score.
        start();
        translate();
        return true;
    }

    TempSettingsFolder settings;
    TempFolder scratch;
    ScopedEnvironment environment;
    std::shared_ptr<RecordingPrompter> prompter = RecordingPrompter::install();
};

TEST_F(EndToEndImportTest, EveryImportedNoteHasThePitchAndDurationOfTheMusicXml)
{
    // The two-hand piece: chords in both hands, a second voice, ties over the
    // bar line and within a measure, a triplet, accidentals against the key.
    CurrentScore::Restorer restorer;
    // importPiece() makes another score current, which is why the restorer is declared before it.
    ASSERT_TRUE(importPiece(musicXmlFixture("piano-voices.xml"))) << prompter->lastText();
    std::vector<ListedNote> listed;
    ASSERT_TRUE(listMusicXmlNotes(musicXmlFixture("piano-voices.xml"), listed));
    const Notes expected = notesOfMusicXml(listed);
    const Notes imported = notesOfScore(score());
    // Eight pairs of staff and measure. A fixed number keeps the loop from passing on an empty or
    // shortened listing.
    ASSERT_EQ(expected.size(), 8U);
    for (const auto& [key, notes] : expected) {
        // Looked up with find() because the map is const, and a missing pair is to be reported by
        // its staff and measure. The ASSERT also protects the next line from dereferencing end().
        const auto found = imported.find(key);
        ASSERT_NE(found, imported.end()) << "staff " << key.first << " measure " << key.second;
        // The whole lists are compared, so a note too many in the measure fails just as a missing
        // one does.
        EXPECT_EQ(found->second, notes) << "staff " << key.first << " measure " << key.second;
    }
}

TEST_F(EndToEndImportTest, PiecesWithHeaderMarksKeepEveryNoteAndTheirMarks)
{
    // A metronome mark, lyrics and a title (the song); chord names, repeats
    // and a common-time signature (the lead sheet).
    struct Piece {
        // The fixture's name, and the number of staff and measure pairs in its listing that hold a
        // note or a rest.
        const char* file;
        std::size_t staffMeasures;
    };
    for (const Piece& piece : { Piece { "melody-lyrics.xml", 5 }, Piece { "lead-sheet.xml", 3 } }) {
        SCOPED_TRACE(piece.file);
        CurrentScore::Restorer restorer;
        // The prompter is shared by both rounds, so a message from the first piece would otherwise
        // fail the check on the second.
        prompter->boxes.clear();
        ASSERT_TRUE(importPiece(musicXmlFixture(piece.file))) << prompter->lastText();
        // A successful import may still show a message, so silence is checked separately from the
        // return value.
        EXPECT_TRUE(prompter->boxes.empty()) << prompter->lastText();
        std::vector<ListedNote> listed;
        ASSERT_TRUE(listMusicXmlNotes(musicXmlFixture(piece.file), listed));
        const Notes expected = notesOfMusicXml(listed);
        const Notes imported = notesOfScore(score());
        EXPECT_EQ(expected.size(), piece.staffMeasures);
        for (const auto& [key, notes] : expected) {
            const auto found = imported.find(key);
            ASSERT_NE(found, imported.end()) << "staff " << key.first << " measure " << key.second;
            EXPECT_EQ(found->second, notes) << "staff " << key.first << " measure " << key.second;
        }
    }

    // The song's metronome mark is the header line the score settings write
    // for a quarter note at 96.
    CurrentScore::Restorer restorer;
    // The song is imported again because the loop ended with the lead sheet, whose header is the
    // one score() holds at this point.
    ASSERT_TRUE(importPiece(musicXmlFixture("melody-lyrics.xml")));
    // The first three start from values that differ from the expected ones, so a findTempo() that
    // found nothing would fail the checks. The second tempo is expected to stay at 0, as the mark
    // names one speed.
    int noteValue = -1, dots = -1, bpm = 0, secondBpm = 0;
    score().getHeader().findTempo(noteValue, dots, bpm, secondBpm);
    EXPECT_EQ(noteValue, 1);
    EXPECT_EQ(dots, 0);
    EXPECT_EQ(bpm, 96);
    EXPECT_EQ(secondBpm, 0);
}

namespace {

// Part-measures of the score that hold signs but stayed untranslated.
std::vector<std::string> untranslatedPartMeasures(const Score& score)
{
    // Run after translate(): a part that holds symbols and is still marked as changed was not
    // accepted. Empty parts are left out, since they have nothing to translate. Measures and parts
    // are counted from 0 in the texts.
    std::vector<std::string> found;
    for (int m = 0; m < score.getMeasureCount(); ++m)
        for (int p = 0; p < score.getPartCount(); ++p)
            if (const ScPart* part = score.getPart(m, p); part && part->getSymbolCount() > 0 && part->isChanged())
                found.push_back("measure " + std::to_string(m) + " part " + std::to_string(p));
    return found;
}

// A format for snprintf with one place, the step. The octave is fixed at 4, and the duration of 1
// is a quarter only where the measure declares one division per quarter, as the scores below do.
const char* const kQuarters = "<note><pitch><step>%s</step><octave>4</octave></pitch><duration>1</duration>"
                              "<type>quarter</type></note>";

// Builds one quarter note for each step, in order. With a staff given, the notes belong to that
// staff of a multi-staff part; with null they carry no staff element. Four steps fill a measure of
// four beats, two a measure of two.
std::string quarters(const std::vector<const char*>& steps, const char* staff = nullptr)
{
    std::string out;
    for (const char* step : steps) {
        char note[256];
        // With one-letter steps a note takes little more than a hundred bytes, well within the
        // buffer. A text that did not fit would be cut and lose its end tag.
        std::snprintf(note, sizeof note, kQuarters, step);
        std::string text = note;
        // MusicXML wants the staff after the type, so it goes in directly before the end tag. A
        // longer step text would not matter, as the place is searched and not counted.
        if (staff)
            text.insert(text.find("</note>"), std::string("<staff>") + staff + "</staff>");
        out += text;
    }
    return out;
}

} // namespace

TEST_F(EndToEndImportTest, TheNoteAfterADoubleBarAKeyChangeOrANewBlockKeepsItsOctaveMark)
{
    // Each measure's first note lies a step from the note before it, so that
    // only the double bar, the key change or the new block (a rehearsal mark
    // in a later measure) asks for its octave again.
    const std::string measures = "<measure number=\"1\"><attributes><divisions>1</divisions><key><fifths>0</fifths></key>"
                                 "<time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line>"
                                 "</clef></attributes>"
        + quarters({"C", "D", "E", "E"})
        + "<barline location=\"right\"><bar-style>light-light</bar-style></barline></measure>"
          "<measure number=\"2\">"
        + quarters({"F", "G", "G", "G"})
        + "</measure><measure number=\"3\"><attributes><key><fifths>1</fifths></key></attributes>"
        + quarters({"A", "A", "A", "A"})
        + "</measure><measure number=\"4\"><direction placement=\"above\"><direction-type><rehearsal>A</rehearsal>"
          "</direction-type></direction>"
        + quarters({"B", "B", "A", "A"}) + "</measure>";
    // The joints are E to F after the double bar, G to A at the key change and A to B at the
    // rehearsal mark. By the step alone none of these notes would need an octave mark.
    const std::filesystem::path file = scratch.file("marks.xml");
    writeFileBytes(file, partwiseScore(measures));
    CurrentScore::Restorer restorer;
    ASSERT_TRUE(importPiece(file)) << prompter->lastText();
    // This is the actual test of the marks: the notes could be in the score with the right pitch,
    // and yet a part-measure could be refused by the translator. The comparison below then covers
    // what was read.
    EXPECT_EQ(untranslatedPartMeasures(score()), std::vector<std::string>{}) << prompter->lastText();
    std::vector<ListedNote> listed;
    ASSERT_TRUE(listMusicXmlNotes(file, listed));
    const Notes expected = notesOfMusicXml(listed);
    const Notes imported = notesOfScore(score());
    for (const auto& [key, notes] : expected) {
        const auto found = imported.find(key);
        ASSERT_NE(found, imported.end()) << "measure " << key.second;
        EXPECT_EQ(found->second, notes) << "measure " << key.second;
    }
}

TEST_F(EndToEndImportTest, AKeyAndTimeChangeOfATwoStaffPartHoldsInBothHands)
{
    // From two to four beats: a whole note of the left hand is read by the
    // new time (in the old one it would not fit and read as a sixteenth).
    const std::string whole = "<note><pitch><step>C</step><octave>3</octave></pitch><duration>4</duration>"
                              "<type>whole</type><staff>2</staff></note>";
    // The right hand is written first, then a backup returns to the start of the measure for the
    // left. It goes back 2 in the first measure and 4 in the others, matching the beats. The
    // attributes of measure 2 name no staff, so the new key and time hold for both.
    const std::string staves = "<measure number=\"1\"><attributes><divisions>1</divisions><key><fifths>0</fifths></key>"
                               "<time><beats>2</beats><beat-type>4</beat-type></time><staves>2</staves>"
                               "<clef number=\"1\"><sign>G</sign><line>2</line></clef>"
                               "<clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>"
        + quarters({"C", "D"}, "1") + "<backup><duration>2</duration></backup>" + quarters({"E", "C"}, "2")
        + "</measure><measure number=\"2\"><attributes><key><fifths>-1</fifths></key>"
          "<time><beats>4</beats><beat-type>4</beat-type></time></attributes>"
        + quarters({"G", "A", "G", "F"}, "1") + "<backup><duration>4</duration></backup>" + whole
        + "</measure><measure number=\"3\">" + quarters({"F", "E", "D", "C"}, "1")
        + "<backup><duration>4</duration></backup>" + whole + "</measure>";
    const std::filesystem::path file = scratch.file("piano.xml");
    // The part list replaces the default flute with a piano.
    writeFileBytes(file,
        partwiseScore(staves, "<score-part id=\"P1\"><part-name>Piano</part-name></score-part>"));
    CurrentScore::Restorer restorer;
    ASSERT_TRUE(importPiece(file)) << prompter->lastText();
    EXPECT_EQ(untranslatedPartMeasures(score()), std::vector<std::string>{}) << prompter->lastText();
    std::vector<ListedNote> listed;
    ASSERT_TRUE(listMusicXmlNotes(file, listed));
    const Notes expected = notesOfMusicXml(listed);
    const Notes imported = notesOfScore(score());
    // Two staves with three measures each.
    ASSERT_EQ(expected.size(), 6U);
    for (const auto& [key, notes] : expected) {
        const auto found = imported.find(key);
        ASSERT_NE(found, imported.end()) << "staff " << key.first << " measure " << key.second;
        // A left-hand note read by the old time would differ here in its duration, even if its
        // pitch were right.
        EXPECT_EQ(found->second, notes) << "staff " << key.first << " measure " << key.second;
    }
}

TEST_F(EndToEndImportTest, NotesAfterAKeyChangeAreExportedInTheNewKey)
{
    // Measure 2 changes to A major: its C and G sound sharp without a sign.
    const std::string measures = "<measure number=\"1\"><attributes><divisions>1</divisions><key><fifths>0</fifths></key>"
                                 "<time><beats>2</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line>"
                                 "</clef></attributes>"
        + quarters({"C", "G"}) + "</measure><measure number=\"2\"><attributes><key><fifths>3</fifths></key></attributes>"
        + "<note><pitch><step>C</step><alter>1</alter><octave>4</octave></pitch><duration>1</duration><type>quarter</type>"
          "</note><note><pitch><step>G</step><alter>1</alter><octave>4</octave></pitch><duration>1</duration>"
          "<type>quarter</type></note></measure>";
    // Three sharps are F, C and G. The file still writes alter 1 on both notes, because MusicXML
    // states the sounding pitch whether or not a sign is printed.
    const std::filesystem::path file = scratch.file("key.xml");
    writeFileBytes(file, partwiseScore(measures));
    CurrentScore::Restorer restorer;
    ASSERT_TRUE(importPiece(file)) << prompter->lastText();
    ASSERT_EQ(untranslatedPartMeasures(score()), std::vector<std::string>{}) << prompter->lastText();

    const std::filesystem::path zuvo = scratch.file("key.zuvo");
    const std::filesystem::path exported = scratch.file("key-out.xml");
    KyConverter writer(1);
    // The check comes before the writing and can refuse the score; its message is then in the
    // prompter. The writer is given no score, so it follows the import that set the current one.
    ASSERT_EQ(writer.preExportCheck(), 1) << prompter->lastText();
    ASSERT_TRUE(writer.writeZuvo(zuvo));
    // The export runs in the process. Converted is demanded exactly, so a run that ended with
    // errors stops the test here.
    ASSERT_EQ(exportMusicXml(zuvo, exported).exit, zuvoconv::ToolExit::Converted);
    std::vector<ListedNote> before, after;
    ASSERT_TRUE(listMusicXmlNotes(file, before));
    ASSERT_TRUE(listMusicXmlNotes(exported, after));
    // The piece has one voice without chords, so the two listings can be compared index by index,
    // once their lengths are known to agree.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i].describe(), before[i].describe());
}

TEST_F(EndToEndImportTest, LyricsWithVerseNumbersAndNumbersBeforeWordsTranslate)
{
    // "1. Sleep," opens the verse as notation programs write it, with a
    // no-break space; a number
    // ends measure 2 and words follow in measure 3.
    const auto sung = [](const char* step, const char* syllabic, const char* text) {
        // Starts from a std::string, so that the plus signs join texts and do not add to pointers.
        return std::string("<note><pitch><step>") + step + "</step><octave>4</octave></pitch><duration>1</duration>"
            + "<type>quarter</type><lyric number=\"1\"><syllabic>" + syllabic + "</syllabic><text>" + text
            + "</text></lyric></note>";
    };
    // The word "baby" is split over the bar line, with its first syllable ending measure 1 and its
    // second opening measure 2. The lone "3" then closes measure 2 before the words of measure 3.
    const std::string measures = "<measure number=\"1\"><attributes><divisions>1</divisions><key><fifths>0</fifths></key>"
                                 "<time><beats>2</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line>"
                                 "</clef></attributes>"
        + sung("C", "single", "1.\u00A0Sleep,") + sung("D", "begin", "ba") + "</measure><measure number=\"2\">"
        + sung("E", "end", "by") + sung("F", "single", "3") + "</measure><measure number=\"3\">"
        + sung("G", "single", "la") + sung("A", "single", "la") + "</measure>";
    const std::filesystem::path file = scratch.file("verses.xml");
    writeFileBytes(file, partwiseScore(measures));
    // This first import runs in the process because it returns the log's text. The second one
    // below goes through the converter and shows that the result also translates.
    const ImportRun run = importMusicXml(file, scratch.file("verses.zuvo"));
    EXPECT_NE(run.log.find("the verse number \"1.\" before the lyrics was left out."), std::string::npos) << run.log;

    CurrentScore::Restorer restorer;
    ASSERT_TRUE(importPiece(file)) << prompter->lastText();
    EXPECT_EQ(untranslatedPartMeasures(score()), std::vector<std::string>{}) << prompter->lastText();
}

TEST_F(EndToEndImportTest, LyricSignsBrailleLyricsDoNotCarryAreLeftOutWithALine)
{
    // Quotation marks, a dash, a semicolon and a colon, which the lyric line
    // does not take, and typographic apostrophes, which are plain ones there.
    const auto sung = [](const char* step, const char* syllabic, const char* text) {
        return std::string("<note><pitch><step>") + step + "</step><octave>4</octave></pitch><duration>1</duration>"
            + "<type>quarter</type><lyric number=\"1\"><syllabic>" + syllabic + "</syllabic><text>" + text
            + "</text></lyric></note>";
    };
    const std::string measures = "<measure number=\"1\"><attributes><divisions>1</divisions><key><fifths>0</fifths></key>"
                                 "<time><beats>2</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line>"
                                 "</clef></attributes>"
        + sung("C", "begin", "\u201CMa\u00A0\u2013") + sung("D", "end", "ri\u00A0a!\u201D") + "</measure><measure number=\"2\">"
        + sung("E", "single", "trink\u2019") + sung("F", "single", "lein;") + "</measure><measure number=\"3\">"
        + sung("G", "single", "Zeit:") + sung("A", "single", "\u2013") + "</measure>";
    const std::filesystem::path file = scratch.file("signs.xml");
    writeFileBytes(file, partwiseScore(measures));
    const ImportRun run = importMusicXml(file, scratch.file("signs.zuvo"));
    // Signs dropped from one lyric share a line, in the order they stand in it: the quotation mark
    // and the dash of the first syllable are reported together. The last text also covers the end
    // of the sentence.
    for (const char* line : {"the signs \"\u201C\u2013\" of the lyrics \"\u201CMa\u00A0\u2013\"", "the signs \";\" of the lyrics \"lein;\"",
             "the signs \"\u2013\" of the lyrics \"\u2013\", which braille lyrics do not carry, were left out."})
        EXPECT_NE(run.log.find(line), std::string::npos) << line << "\n" << run.log;
    // The apostrophe is changed into a plain one without loss, so that lyric must not be mentioned
    // in the log.
    EXPECT_EQ(run.log.find("trink"), std::string::npos) << run.log;

    CurrentScore::Restorer restorer;
    ASSERT_TRUE(importPiece(file)) << prompter->lastText();
    EXPECT_EQ(untranslatedPartMeasures(score()), std::vector<std::string>{}) << prompter->lastText();
    // The apostrophe's cell, dot 3, which the translator reads in a lyric
    // line as the sign of its column 14.
    int apostrophes = 0;
    // Measure index 1 is the second measure, which holds the syllable with the apostrophe. The
    // parts are searched throughout, so the test does not depend on where the lyric part stands.
    // Either of the two codes counts as one.
    for (int p = 0; p < score().getPartCount(); ++p)
        for (const auto& symbol : score().getPart(1, p)->getSymbols())
            apostrophes += symbol->code() == makeSymbolCode(eDLetter, 2, 7) || symbol->code() == makeSymbolCode(eDLetter, 2, 14);
    // Exactly one: 0 would mean that the apostrophe was lost on the way, 2 that it was doubled.
    EXPECT_EQ(apostrophes, 1);
}

TEST_F(EndToEndImportTest, FineAfterTheLastNotesComesAfterTheDoubleBarAndItsBlank)
{
    // A piano piece that ends with "Fine" over its last notes.
    const std::string measures = "<measure number=\"1\"><attributes><divisions>1</divisions><key><fifths>0</fifths></key>"
                                 "<time><beats>2</beats><beat-type>4</beat-type></time><staves>2</staves>"
                                 "<clef number=\"1\"><sign>G</sign><line>2</line></clef>"
                                 "<clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>"
        + quarters({"C", "D"}, "1") + "<backup><duration>2</duration></backup>" + quarters({"E", "C"}, "2")
        + "</measure><measure number=\"2\">" + quarters({"E", "C"}, "1") + "<backup><duration>2</duration></backup>"
        + quarters({"C", "C"}, "2")
        + "<direction placement=\"above\"><direction-type><words>Fine</words></direction-type><staff>1</staff>"
          "</direction><barline location=\"right\"><bar-style>light-light</bar-style></barline></measure>";
    // The words stand after the left hand's last note and before the closing bar line, so in time
    // they lie at the very end of the measure, although they belong to the first staff.
    const std::filesystem::path file = scratch.file("fine.xml");
    writeFileBytes(file, partwiseScore(measures, "<score-part id=\"P1\"><part-name>Piano</part-name></score-part>"));
    CurrentScore::Restorer restorer;
    ASSERT_TRUE(importPiece(file)) << prompter->lastText();
    // No notes are compared here. The test asks whether the translator accepts the last measure
    // with the words where the import put them.
    EXPECT_EQ(untranslatedPartMeasures(score()), std::vector<std::string>{}) << prompter->lastText();
}

TEST_F(EndToEndImportTest, AStaffBrailleCannotSetInItsPartBecomesAPartOfItsOwn)
{
    // An organ part on three staves: braille sets a part on one staff or two.
    const std::string organ = "<measure number=\"1\"><attributes><divisions>1</divisions><key><fifths>0</fifths></key>"
                              "<time><beats>4</beats><beat-type>4</beat-type></time><staves>3</staves>"
                              "<clef number=\"1\"><sign>G</sign><line>2</line></clef>"
                              "<clef number=\"2\"><sign>F</sign><line>4</line></clef>"
                              "<clef number=\"3\"><sign>F</sign><line>4</line></clef></attributes>"
        + quarters({"E", "F", "G", "A"}, "1") + "<backup><duration>4</duration></backup>"
        + quarters({"C", "D", "E", "F"}, "2") + "<backup><duration>4</duration></backup>"
        + quarters({"C", "B", "A", "G"}, "3") + "</measure>";
    // Two backups of 4 bring the second and the third staff back to the start of the measure, so
    // the three staves sound together.
    const std::filesystem::path file = scratch.file("organ.xml");
    writeFileBytes(file, partwiseScore(organ,
                             "<score-part id=\"P1\"><part-name>Organ</part-name>"
                             "<part-abbreviation>Org.</part-abbreviation></score-part>"));

    const std::filesystem::path zuvo = scratch.file("organ.zuvo");
    const ImportRun run = importMusicXml(file, zuvo);
    // Setting a staff apart counts as a departure to report, so the tool does not answer
    // Converted. The document is written all the same, and importPiece() below accepts such a
    // result.
    EXPECT_EQ(run.exit, zuvoconv::ToolExit::ConvertedWithErrors);
    EXPECT_NE(run.log.find("Part 1: a braille part has one staff or two; its staves past the second became parts of "
                           "their own (3 staves)."),
        std::string::npos)
        << run.log;

    CurrentScore::Restorer restorer;
    ASSERT_TRUE(importPiece(file)) << prompter->lastText();
    EXPECT_EQ(untranslatedPartMeasures(score()), std::vector<std::string>{}) << prompter->lastText();
    std::vector<ListedNote> listed;
    ASSERT_TRUE(listMusicXmlNotes(file, listed));
    const Notes expected = notesOfMusicXml(listed);
    // Three staves of one measure. In notesOfScore() the staff set apart is the third music part,
    // so it meets staff 3 of the file.
    ASSERT_EQ(expected.size(), 3U);
    // The maps are compared whole, which also rules out notes in a part or measure that the file
    // does not have.
    EXPECT_EQ(notesOfScore(score()), expected);
}

namespace {

// Real music typed in the braille music code (from the braille fixtures):
// the header's signatures and the cells of each measure, part by part.
struct TypedPiece {
    // `measures` has one entry per measure, and in it one string per part in the order of `parts`.
    // The twinkle piece, with two hands and two measures, therefore has two entries of two
    // strings.
    const char* name;
    std::vector<int> parts;
    std::vector<SymbolCode> header;
    std::vector<std::vector<std::string>> measures;
};

} // namespace

TEST_F(EndToEndImportTest, ATranslatedScoreExportedAndImportedBackKeepsEveryNote)
{
    const SymbolCode fourFour = makeSymbolCode(41, 0, 8);
    const SymbolCode threeFour = makeSymbolCode(41, 0, 7);
    // A group of digits is one cell, given by its raised dots: "1456" is the cell with dots 1, 4,
    // 5 and 6. Each string ends with "|". The pieces differ in what they exercise: dots,
    // intervals, a tie, a tuplet, a key signature and two hands.
    const TypedPiece pieces[] = {
        { "scale in quarters", { kStaffPart }, { fourFour },
            { { "5 1456 156 1246 12456 |" }, { "1256 246 2456 46 1456 |" } } },
        { "mixed values with dots", { kStaffPart }, { fourFour }, { { "5 1345 3 15 124 |" }, { "1256 3 24 2345 |" } } },
        { "chord with intervals", { kStaffPart }, { fourFour }, { { "5 13456 346 35 |" } } },
        { "tie across a bar", { kStaffPart }, { fourFour }, { { "5 13456 4 14 |" }, { "13456 |" } } },
        { "tuplet", { kStaffPart }, { makeSymbolCode(41, 0, 6) }, { { "5 1456 23 15 124 1245 |" } } },
        { "minuet in G", { kStaffPart }, { makeSymbolCode(40, 0, 0), threeFour },
            { { "46 156 5 125 24 245 145 |" }, { "156 5 1256 1256 |" }, { "46 1246 145 15 124 1245 |" },
                { "1256 5 1256 1256 |" } } },
        { "twinkle for two hands", { kPianoRightHand, kPianoLeftHand }, { fourFour },
            { { "46 1456 1456 1256 1256 |", "456 13456 35 |" }, { "246 246 1235 |", "12345 346 1345 35 |" } } },
    };
    for (const TypedPiece& piece : pieces) {
        SCOPED_TRACE(piece.name);
        CurrentScore::Restorer restorer;
        begin(piece.parts, piece.header);
        for (const auto& cells : piece.measures)
            typeMeasure(cells);
        // A further measure follows the last typed one before the translation starts. It holds no
        // notes, so it adds no key to the maps compared below.
        score().appendNewMeasure(true);
        start();
        translate();
        // Taken as a copy now, because importPiece() begins a new score and score() then no longer
        // shows the typed one.
        const Notes typed = notesOfScore(score());
        // Two empty maps would be equal, so a piece that was not translated at all must be caught
        // before the round trip.
        ASSERT_FALSE(typed.empty());

        const std::filesystem::path zuvo = scratch.file("typed.zuvo");
        const std::filesystem::path musicXml = scratch.file("typed.xml");
        // The typed score has to be written before importPiece() makes a different score the
        // current one.
        KyConverter writer(1);
        ASSERT_EQ(writer.preExportCheck(), 1) << prompter->lastText();
        ASSERT_TRUE(writer.writeZuvo(zuvo));
        ASSERT_EQ(exportMusicXml(zuvo, musicXml).exit, zuvoconv::ToolExit::Converted);

        ASSERT_TRUE(importPiece(musicXml));
        // Pitch, octave, start and duration have to survive two conversions. The piano's hands
        // leave as staves 1 and 2 and must return as two music parts in the same order.
        EXPECT_EQ(notesOfScore(score()), typed);
    }
}

TEST_F(EndToEndImportTest, AFileOfAnyNameIsImportedAndAPipeIsRefusedAtOnce)
{
    // Names no command file could carry as they are: a control character, a
    // CR, a blank at the end, a byte that is no UTF-8.
    std::vector<ListedNote> listed;
    // The copies share the fixture's content, so it is listed once and the expectation serves all
    // four names.
    ASSERT_TRUE(listMusicXmlNotes(musicXmlFixture("melody-lyrics.xml"), listed));
    const Notes expected = notesOfMusicXml(listed);
    // A \x escape takes as many hexadecimal digits as follow; here the dot ends it. The last name
    // holds the single byte E9, which is not valid UTF-8 before a dot, so it cannot stand in a
    // UTF-8 command file.
    for (const std::string name : { "bell\x07.xml", "cr\r.xml", "blank .xml", "latin\xe9.xml" }) {
        SCOPED_TRACE(name);
        const std::filesystem::path file = scratch.file(name);
        std::filesystem::copy_file(musicXmlFixture("melody-lyrics.xml"), file);
        CurrentScore::Restorer restorer;
        // Cleared so that the text printed with a failure belongs to this name and not to an
        // earlier one.
        prompter->boxes.clear();
        ASSERT_TRUE(importPiece(file)) << prompter->lastText();
        const Notes imported = notesOfScore(score());
        for (const auto& [key, notes] : expected) {
            const auto found = imported.find(key);
            ASSERT_NE(found, imported.end()) << "staff " << key.first << " measure " << key.second;
            EXPECT_EQ(found->second, notes) << "staff " << key.first << " measure " << key.second;
        }
    }

    const std::filesystem::path pipe = scratch.file("pipe.xml");
    // Without a writer, opening the pipe to read or copy it would block. No time limit is set
    // here, so the import itself has to turn the file away.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    CurrentScore::Restorer restorer;
    // A refusal is a plain false, returned before start() and translate() are reached.
    EXPECT_FALSE(importPiece(pipe));
}
