// The road of an import: the command file with the sign groups to leave out,
// the part list read into part types, the refusals that leave the score as
// it was, and a whole import through the tool: a real piece exported and
// imported again comes back note for note.

#include "translate/TranslationFixture.h"

#include "model/score/CurrentScore.h"
#include "model/score/PartKind.h"
#include "musicxml/KyConverter.h"
#include "musicxml/zuvo/CommandFile.h"
#include "musicxml/KyMusicXmlServices.h"
#include "musicxml/MusicXmlServices.h"
#include "musicxml/MusicXmlStrings.h"
#include "platform/profile/Profile.h"
#include "support/FakeTool.h"
#include "support/ScopedEnvironment.h"
#include "support/TestFiles.h"

#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using platform::Profile;

namespace {

// Binary mode leaves CR LF pairs as they are. A file that cannot be opened gives an empty string.
std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const fs::path& path, const std::string& text)
{
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the caller goes on.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A part list of the parts given as staff counts, and one empty measure per part.
std::string partListDocument(const std::vector<int>& staves)
{
    // For { 1, 2 } the list holds P1 with one staff and P2 with two, whose chord orders are "top"
    // and "bottom". The part elements below repeat the same ids, which ties each to its entry in
    // the list.
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><dotwen><part-list>";
    for (std::size_t i = 0; i < staves.size(); ++i) {
        text += "<score-part id=\"P" + std::to_string(i + 1) + "\"><staves><num>" + std::to_string(staves[i]) + "</num>";
        for (int s = 0; s < staves[i]; ++s)
            text += "<sub-part><chord-order>" + std::string(s == 0 ? "top" : "bottom") + "</chord-order></sub-part>";
        text += "</staves></score-part>";
    }
    text += "</part-list>";
    for (std::size_t i = 0; i < staves.size(); ++i)
        text += "<part id=\"P" + std::to_string(i + 1) + "\"><measure number=\"1\"/></part>";
    return text + "</dotwen>";
}

} // namespace

// Adds temporary data and tool folders to the translation fixture, so that a test can place a
// script where the converter looks for its tool.
class ImportFlowTest : public TranslationTest {
protected:
    ImportFlowTest()
    {
        // The language in the command file follows the locale, so it is fixed here.
        environment.set("LC_ALL", "C");
        environment.set("XDG_DATA_HOME", scratch.file("data").string());
        Profile::WriteProfileString(KyToolRuns::kSettingsSection, KyToolRuns::kToolFolderKey,
            scratch.file("tools").string());
    }

    // Declared before the environment, so the folder still exists while the variables that point
    // into it are being restored.
    TempFolder scratch;
    ScopedEnvironment environment;
};

TEST_F(ImportFlowTest, TheCommandFileNamesTheFilesAndTheSignGroupsLeftOut)
{
    struct Case {
        std::vector<KyOption::Flag> off;
        std::set<std::string> tags;
    };
    // One option can stand for several tags: switching off the clef also removes octave-shift, and
    // staccato covers eight tags. When two options are off, their tags are joined.
    const std::vector<Case> cases {
        { {}, {} },
        { { KyOption::kSlur }, { "slur" } },
        { { KyOption::kLyric, KyOption::kClef }, { "clef", "octave-shift", "lyric" } },
        { { KyOption::kPedal, KyOption::kExpression },
            { "rehearsal", "words", "wedge", "dynamics", "dashes", "metronome", "eyeglass", "other-direction", "pedal",
                "harp-pedals", "damp", "damp-all", "accordion-registration", "percusion", "technical" } },
        { { KyOption::kStaccato },
            { "glissando", "slide", "ornaments", "articulations", "fermata", "arpeggiate", "non-arpeggiate",
                "other-notation" } },
    };
    const fs::path command = scratch.file("com.xml");
    for (const Case& c : cases) {
        // A new KyOption has every sign group switched on, as the first case shows with its empty
        // tag set; each case then switches off its own groups.
        KyOption options;
        for (KyOption::Flag flag : c.off)
            options.setFlag(flag, 0);
        Profile::WriteProfileInt(KyToolRuns::kSettingsSection, KyConverter::kOnLineKey, 0);
        // The ampersand in the path checks that the name is escaped on writing and restored on
        // reading.
        ASSERT_EQ(KyConverter::writeImportCommandFile(command, "/w/__IMPORT_ZUVO.xml", "/m/a&b.xml", "/w/log.txt",
                      options), 1);
        zuvo::CommandFile read;
        std::string error;
        ASSERT_TRUE(zuvo::CommandFile::read(command.string(), read, error)) << error;
        EXPECT_EQ(read.musicXml, "/m/a&b.xml");
        EXPECT_EQ(read.zuvo, "/w/__IMPORT_ZUVO.xml");
        EXPECT_EQ(read.log, "/w/log.txt");
        EXPECT_TRUE(read.standalone);
        EXPECT_FALSE(read.japanese);
        // Both sides are sets, so the order of the tags in the file does not matter, but a missing
        // or extra tag does.
        EXPECT_EQ(read.deleteTags, c.tags);
    }
    // The tool's own files are its business: the command file names none.
    EXPECT_EQ(readText(command).find(".xslt"), std::string::npos);
    EXPECT_EQ(readText(command).find(".csv"), std::string::npos);
    // With the on-line setting at 1 the standalone element must disappear from the file.
    Profile::WriteProfileInt(KyToolRuns::kSettingsSection, KyConverter::kOnLineKey, 1);
    ASSERT_EQ(KyConverter::writeImportCommandFile(command, "r", "m", "l", KyOption()), 1);
    EXPECT_EQ(readText(command).find("<standalone/>"), std::string::npos);
    // The parent folders do not exist, so the file cannot be written and the result is 0.
    EXPECT_EQ(KyConverter::writeImportCommandFile(scratch.file("no/such/folder/com.xml"), "r", "m", "l", KyOption()), 0);
}

TEST_F(ImportFlowTest, ThePartListGivesOnePartTypePerStaffWithTheirNames)
{
    // The score starts with one part and ends with three, so the part list replaces what was
    // there.
    begin({ kStaffPart });
    // The reader is not handed a score; it fills the current one, so this has to come before
    // readZuvo().
    score().makeCurrent();
    const fs::path path = scratch.file("parts.xml");
    writeText(path, partListDocument({ 1, 2 }));
    KyConverter reader(0);
    ASSERT_EQ(reader.readZuvo(path.string()), 1);
    ASSERT_EQ(score().getPartCount(), 3);
    // A part with one staff becomes a plain staff part, and one with two staves becomes the right
    // and left hand of a piano.
    const std::vector<int> kinds { kOldStaffPart, kPianoRightHand, kPianoLeftHand };
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(score().getPartType(p)->m_kind, kinds[static_cast<std::size_t>(p)]) << p;
    EXPECT_EQ(score().getPartType(0)->m_info.m_part_name, "Part 1");
    EXPECT_EQ(score().getPartType(1)->m_info.m_part_name, "Part 2");
    // Each staff of a two-staff part is named by part number and staff number, so the second staff
    // of part 2 is "Part 2-2", in short "P2-2".
    EXPECT_EQ(score().getPartType(1)->m_info.m_sub_part_name, "Part 2-1");
    EXPECT_EQ(score().getPartType(2)->m_info.m_sub_part_name, "Part 2-2");
    EXPECT_EQ(score().getPartType(2)->m_info.m_sub_part_abbreviation, "P2-2");
    // The chord order "top" is stored as direction 1 and "bottom" as 0.
    EXPECT_EQ(score().getPartType(1)->m_chord_direction, 1);
    EXPECT_EQ(score().getPartType(2)->m_chord_direction, 0);
    // Part and staff are given from one and the result counts from zero: part 1 takes index 0, so
    // staff 2 of part 2 is index 2.
    EXPECT_EQ(reader.reader().scorePartIndex(2, 2), 2);
    EXPECT_EQ(reader.reader().scorePartIndex(1, 1), 0);
}

TEST_F(ImportFlowTest, ADocumentThatCannotBeTakenLeavesTheScoreAsItWas)
{
    struct Case {
        const char* what;
        std::string document;
        int message;
    };
    // A missing file and a broken one give the same message; a part with more than two staves has
    // its own.
    const std::vector<Case> cases {
        { "a part of three staves", partListDocument({ 1, 3 }), musicxml_strings::kTooManyStaves },
        { "no document", "", musicxml_strings::kIntermediateUnreadable },
        { "not well formed", "<dotwen><part-list>", musicxml_strings::kIntermediateUnreadable },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case begins again with two parts and one measure, a shape none of the documents
        // describes, so any change to the score would show in the counts below.
        begin({ kStaffPart, kStaffPart });
        typeMeasure({ "5 13456 |", "5 13456 |" });
        score().makeCurrent();
        prompter->boxes.clear();
        const fs::path path = scratch.file("refused.xml");
        // The file of the case before is removed, so that an empty document string really means no
        // file.
        fs::remove(path);
        if (!c.document.empty())
            writeText(path, c.document);
        KyConverter reader(0);
        EXPECT_EQ(reader.readZuvo(path.string()), 0);
        EXPECT_EQ(prompter->lastText(), musicxml_strings::load(c.message));
        EXPECT_EQ(score().getPartCount(), 2);
        EXPECT_EQ(score().getMeasureCount(), 1);
        // Three signs were typed into the second part, and all of them must still be there after
        // the refusal.
        EXPECT_EQ(score().getPart(0, 1)->getSymbolCount(), 3);
    }
}

TEST_F(ImportFlowTest, AnExportedPieceImportedThroughTheToolComesBackNoteForNote)
{
    // Two hands with intervals, a tie and in-part voices: a real piece.
    begin({ kPianoRightHand, kPianoLeftHand }, { kTime44 });
    typeMeasure({ "5 13456 346 35 |", "6 13456 13456 |" });
    typeMeasure({ "5 1456 14 156 1246 12456 |", "6 1456 2 156 1246 |" });
    score().appendNewMeasure(true);
    start();
    translate();
    // The notes are recorded from the translated original, since the score is emptied before the
    // import.
    const auto notesBefore = std::vector<std::vector<NoteResult>> { notes(0, 0), notes(0, 1), notes(1, 0), notes(1, 1) };
    // Guards against a comparison of empty lists, which would succeed without showing anything.
    ASSERT_FALSE(notesBefore[0].empty());

    // The export tool copies the intermediate document to the MusicXML file;
    // the import tool copies the MusicXML file to the intermediate document.
    const auto copyScript = [](const char* from, const char* to) {
        // Builds a shell script that takes both paths and the log path out of the command file,
        // which it gets as its first argument, and then copies from one to the other. Nothing is
        // converted on the way, so any difference in the notes comes from the converter's own
        // writing or reading.
        return std::string("a=$(sed -n 's|.*<") + from + ">\\(.*\\)</" + from + ">.*|\\1|p' \"$1\")\n"
            + "b=$(sed -n 's|.*<" + to + ">\\(.*\\)</" + to + ">.*|\\1|p' \"$1\")\n"
            + "log=$(sed -n 's|.*<Log>\\(.*\\)</Log>.*|\\1|p' \"$1\")\n"
            + "cp \"$a\" \"$b\"\nprintf 'done\\r\\n' > \"$log\"\nexit 0";
    };
    const fs::path exportProgram = KyToolRuns::toolProgram(ConversionTool::Export);
    const fs::path importProgram = KyToolRuns::toolProgram(ConversionTool::Import);
    fs::create_directories(exportProgram.parent_path());
    fs::create_directories(importProgram.parent_path());
    FakeTool exporter(exportProgram, copyScript("ZUVO", "MusicXML"));
    FakeTool importer(importProgram, copyScript("MusicXML", "ZUVO"));
    const fs::path musicXml = scratch.file("piece.xml");
    std::string reason;
    {
        auto converter = musicxml_services::converters().makeConverter(true, false);
        ASSERT_TRUE(converter->preExportCheck());
        ASSERT_TRUE(converter->exportMusicXml(musicXml.string(), reason)) << prompter->lastText();
    }

    // Begins a new score without the piano parts, so the kinds and notes checked later must come
    // from the file.
    begin();
    score().makeCurrent();
    {
        auto converter = musicxml_services::converters().makeConverter(false, false);
        ASSERT_TRUE(converter->importMusicXml(musicXml.string(), reason)) << prompter->lastText();
    }
    // Shows that the document really went through the import script.
    EXPECT_TRUE(importer.ran());
    ASSERT_EQ(score().getPartCount(), 2);
    EXPECT_EQ(score().getPartType(0)->m_kind, kPianoRightHand);
    EXPECT_EQ(score().getPartType(1)->m_kind, kPianoLeftHand);
    // The imported signs are translated anew, so the comparison covers the notes they produce and
    // not just the signs.
    start();
    translate();
    EXPECT_EQ((std::vector<std::vector<NoteResult>> { notes(0, 0), notes(0, 1), notes(1, 0), notes(1, 1) }), notesBefore);
}

TEST_F(ImportFlowTest, SyllablesGoToTheirLyricPartWithWordAndModeSigns)
{
    const auto note = [](const char* step, const char* text, const char* syllabic) {
        return std::string("<note><note-type><pitch><step>") + step + "</step><octave>4</octave></pitch>"
            "<type>quarter</type><lyric number=\"1\"><text>" + text + "</text><syllabic>" + syllabic
            + "</syllabic></lyric></note-type></note>";
    };
    const fs::path path = scratch.file("lyrics.xml");
    // The score-part names no staves and is read as a single staff. The three sung notes are
    // followed by a rest without a syllable.
    writeText(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><dotwen><part-list><score-part id=\"P1\"/></part-list>"
        "<part id=\"P1\"><measure number=\"1\"><hand _staff=\"1\"><melody _voice=\"10\">"
            + note("C", "to", "begin") + note("D", "day", "end") + note("E", "12", "single")
            + "<note><note-type><rest/><type>quarter</type></note-type></note>"
            + "</melody></hand></measure></part></dotwen>");
    begin();
    score().makeCurrent();
    KyConverter reader(0);
    ASSERT_EQ(reader.readZuvo(path.string()), 1);
    ASSERT_EQ(score().getPartCount(), 2);
    EXPECT_EQ(score().getPartType(1)->m_kind, kLyricPart);
    EXPECT_EQ(score().getPartType(1)->m_attached_part, 0);
    EXPECT_EQ(score().getPartType(1)->m_lyric_line, 1);

    std::vector<int> kinds;
    std::vector<SymbolCode> codes;
    for (const auto& symbol : score().getPart(0, 1)->getSymbols()) {
        kinds.push_back(symbol->kind());
        codes.push_back(symbol->code());
    }
    // "to-" with its word continuation, "day", the number "12", and the
    // rest's fifth point, which the closing pass turns into the lyric join.
    const std::vector<int> expectedKinds { eDSpace, eDLetter, eDLetter, eDLyric, eDSpace, eDLetter, eDLetter, eDLetter,
        eDNumberMode, eDNumber, eDNumber, eDLyric, eDBarLine };
    // Stops here on a mismatch, because the checks below index into codes and need all thirteen
    // entries.
    ASSERT_EQ(kinds, expectedKinds);
    // "to" begins a word that goes on in the next syllable, so it is followed by a lyric sign;
    // "day" ends the word and has none.
    EXPECT_EQ(codes[3], makeSymbolCode(eDLyric, 1, 3));
    // The number sign follows "day" directly, with no space sign between them, and leads the two
    // digits of "12".
    EXPECT_EQ(codes[8], makeSymbolCode(eDNumberMode, 0, 0));
    EXPECT_EQ(codes[11], makeSymbolCode(eDLyric, 1, 2));
    std::string text;
    for (const auto& symbol : score().getPart(0, 1)->getSymbols())
        if (symbol->kind() == eDLetter)
            text += symbol->m_word->text;
    // Only letters are joined, so the digits of "12" and the signs between the syllables do not
    // appear.
    EXPECT_EQ(text, "today");
}

// The import tool writes a readable document and a log, says something on
// its outputs and then ends in each way a tool may: the document is taken
// only from a tool that says it converted; the log is shown with a line
// saying how any other ending came about, and with what the tool wrote.
TEST_F(ImportFlowTest, TheDocumentIsTakenOnlyFromAToolThatSaysItConverted)
{
    class RecordingResults : public ToolResults {
    public:
        // Stores a copy, because the log is passed by reference and is examined after the import
        // has returned.
        void showToolLog(const ToolLog& log) override { shown.push_back(log); }
        std::vector<ToolLog> shown;
    };
    const fs::path program = KyToolRuns::toolProgram(ConversionTool::Import);
    fs::create_directories(program.parent_path());
    const fs::path document = scratch.file("document.xml");
    // This document describes one part while the score starts with two, so the part count
    // afterwards tells whether it was taken.
    writeText(document, partListDocument({ 1 }));
    // The tool reads a copy of the user's file: there must be one to copy.
    writeText(scratch.file("any.xml"), "<score-partwise/>");
    // The document and the log are written before the ending runs, so each case leaves the same
    // readable files and differs only in how the script stops.
    const auto toolEnding = [&](const std::string& ending) {
        return "zuvo=$(sed -n 's|.*<ZUVO>\\(.*\\)</ZUVO>.*|\\1|p' \"$1\")\n"
               "log=$(sed -n 's|.*<Log>\\(.*\\)</Log>.*|\\1|p' \"$1\")\n"
               "cp '" + document.string() + "' \"$zuvo\"\nprintf 'a line of the log\\r\\n' > \"$log\"\n"
               "echo 'said on the error output' >&2\n" + ending;
    };
    struct Case {
        const char* ending;
        bool imported;
        int outcome;
        std::string endingLine;
    };
    // Exit codes 0 and 1 both count as converted. Code 2 is refused without an extra line, and 3
    // is refused with a line naming the code. A script ended by a signal has no exit code, so its
    // outcome is -1 and the line names the signal. In the shell $$ is the script's own process
    // number, so it ends itself.
    const Case cases[] = {
        { "exit 0", true, 0, "" },
        { "exit 1", true, 1, "" },
        { "exit 2", false, 2, "" },
        { "exit 3", false, 3, musicxml_strings::format(musicxml_strings::kToolExitCode, { "3" }) },
        { "kill -SEGV $$", false, -1, musicxml_strings::format(musicxml_strings::kToolSignalled, { "SIGSEGV" }) },
        { "kill -KILL $$", false, -1, musicxml_strings::format(musicxml_strings::kToolSignalled, { "SIGKILL" }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending);
        FakeTool tool(program, toolEnding(c.ending));
        RecordingResults results;
        auto installed = musicxml_services::results().scopedInstall(results);
        // The score is set up again for each case, because a successful import leaves it with one
        // part.
        begin({ kStaffPart, kStaffPart });
        typeMeasure({ "5 13456 |", "5 13456 |" });
        score().makeCurrent();
        prompter->boxes.clear();
        std::string reason;
        auto converter = musicxml_services::converters().makeConverter(false, false);
        EXPECT_EQ(converter->importMusicXml(scratch.file("any.xml").string(), reason), c.imported);
        EXPECT_EQ(score().getPartCount(), c.imported ? 1 : 2);
        // Even a refused import opens no message box; the user learns of it from the log shown.
        EXPECT_TRUE(prompter->boxes.empty()) << prompter->lastText();
        // The log is shown exactly once, whether or not the document was taken.
        ASSERT_EQ(results.shown.size(), 1U);
        const ToolLog& shown = results.shown.front();
        EXPECT_EQ(shown.outcome, c.outcome);
        std::vector<std::string> expected;
        // The line about the ending comes first, where there is one, then the tool's log, then a
        // heading and what the tool wrote to its error output. For "exit 0" that makes three
        // lines, for "exit 3" four.
        if (!c.endingLine.empty())
            expected.push_back(c.endingLine);
        expected.push_back("a line of the log");
        expected.push_back(musicxml_strings::load(musicxml_strings::kToolOutput));
        expected.push_back("said on the error output");
        EXPECT_EQ(shown.lines, expected);
    }
}
