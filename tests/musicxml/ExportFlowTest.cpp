/*
 * Tests the export from the first check to the finished file: what preExportCheck() refuses, the
 * command file handed to the tool, default part names, the stem notice in the log, and a full run
 * with a shell script as the tool. The fixture points settings, data and tool folder at temporary
 * places and loads a dictionary with the repetition and part-name signs these tests need. In a
 * full run the check comes first, then the converter writes its document and command file, starts
 * the tool, and takes over its output only if it succeeded.
 */
#include "musicxml/KyConverter.h"
#include "musicxml/zuvo/CommandFile.h"

#include "model/dictionary/SymbolDictionary.h"
#include "model/score/ScAllHeader.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "model/symbols/SymbolID.h"
#include "musicxml/KyMusicXmlServices.h"
#include "musicxml/MusicXmlServices.h"
#include "musicxml/MusicXmlStrings.h"
#include "platform/profile/Profile.h"
#include "support/ExtendedDictionary.h"
#include "support/FakeTool.h"
#include "support/FixtureDictionary.h"
#include "support/RecordingPrompter.h"
#include "support/ScopedEnvironment.h"
#include "support/ScoreBuilder.h"
#include "support/TempSettingsFolder.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

using namespace codes;
namespace fs = std::filesystem;
using platform::Profile;

namespace {

// Note repetition (row 7), chord repetitions (columns 11 and 12) and the
// measure repeat sign (kind 60) beside the fixture's notes C to B.
constexpr SymbolCode kNoteRepeat = makeSymbolCode(eDNote, 7, 0);
constexpr SymbolCode kChordRepeat = makeSymbolCode(eDNote, 0, 11);
constexpr SymbolCode kChordRepeat2 = makeSymbolCode(eDNote, 0, 12);
constexpr SymbolCode kMeasureRepeat = makeSymbolCode(eDMeasureRepeat, 0, 0);

void markTranslated(Score& score)
{
    // Clears the flags of all part-measures, including any a test has set, so a case marks its
    // untranslated measure afterwards.
    for (int m = 0; m < score.getMeasureCount(); ++m)
        for (int p = 0; p < score.getPartCount(); ++p)
            if (ScPart* part = score.getPart(m, p))
                part->setFlags(0);
    for (const auto& header : score.getHeader().getHeaderParts())
        header->setFlags(0);
}

// Each test starts with its own dictionary, folders and recorded message boxes. Members are built
// before the constructor body runs, so the settings folder already exists when the body writes the
// tool folder into the profile.
class ExportFlowTest : public testing::Test {
protected:
    ExportFlowTest()
    {
        // A fixed locale keeps results independent of the machine; the language named in the
        // command file follows LC_ALL.
        environment.set("LC_ALL", "C");
        environment.set("XDG_DATA_HOME", scratch.file("data").string());
        Profile::WriteProfileString(KyToolRuns::kSettingsSection, KyToolRuns::kToolFolderKey,
            scratch.file("tools").string());
        // Eight rows and thirteen columns are needed to reach the extra signs: row 7 for the note
        // repetition and columns 11 and 12 for the chord repetitions.
        ReplacedKind notes { 8, 13, {} };
        const char* names[] = { "c", "d", "e", "f", "g", "a", "b" };
        const char* dots[] = { "145", "15", "124", "1245", "125", "24", "245" };
        for (int row = 0; row < 7; ++row)
            notes.entries[{ row, 2 }] = fixtureEntryLine(names[row], dots[row], std::string(names[row]) + "4");
        notes.entries[{ 0, 11 }] = fixtureEntryLine("chordrep", "126", "chordrep");
        notes.entries[{ 0, 12 }] = fixtureEntryLine("chordrep2", "1236", "chordrep2");
        notes.entries[{ 7, 0 }] = fixtureEntryLine("noterep", "2356", "noterep");
        ReplacedKind partNames { 1, 7, {} };
        for (int column : { 0, 1, 5, 6 })
            partNames.entries[{ 0, column }] = fixtureEntryLine("name" + std::to_string(column), column == 6 ? "3" : "46",
                "name" + std::to_string(column));
        ReplacedKind repeat { 1, 1, { { { 0, 0 }, fixtureEntryLine("measurerep", "2356", "measurerep") } } };
        SymbolDictionary::reset();
        files.writeDictionary(extendedFixtureCsv({ { eDNote, notes }, { eDPartName, partNames }, { eDMeasureRepeat, repeat } }));
        files.writeExplanations();
        EXPECT_EQ(SymbolDictionary::instance().loadFrom(files.folder()), 1);
    }
    // The dictionary is shared by the whole process, so it is reset here to keep these entries
    // from reaching later tests.
    ~ExportFlowTest() override { SymbolDictionary::reset(); }

    TempSettingsFolder settings;
    TempFolder scratch;
    ScopedEnvironment environment;
    DictionaryFiles files;
    std::shared_ptr<RecordingPrompter> prompter = RecordingPrompter::install();
};

std::string load(int id)
{
    return musicxml_strings::load(id);
}

} // namespace

TEST_F(ExportFlowTest, TheCheckRefusesWhatTheWriterCannotExpressAndNamesWhere)
{
    const auto q = [](int row) { return note(row, 2); };
    struct Case {
        const char* what;
        std::vector<std::vector<ScoreBuilder::Codes>> measures;  // per measure, per part
        int untranslatedMeasure;  // -1: every part-measure translated
        bool pickup;
        bool autoLayout;
        std::string message;      // "" when the score passes
        // Checked for refused scores too. It counts up to and including the measure with the line
        // change and is 0 when no measure has one.
        int measureCount;
    };
    // Automatic layout has its own message for the same refusal: 3270 in place of 3271, and 3272
    // in place of 3273. With a pickup, the second measure is reported as No.=1; without one, as
    // No.=2. In the last case the measure repeat stands in measure 1 and the note repetition in
    // measure 2, yet the latter is reported, so the search for note repetitions covers the whole
    // score first.
    const std::vector<Case> cases {
        { "an untranslated middle measure", { { { q(0), BarLine } }, { { q(1), BarLine } }, { { q(2), LineChange } } },
            1, false, false, load(3271), 3 },
        { "the same in automatic layout", { { { q(0), BarLine } }, { { q(1), BarLine } }, { { q(2), LineChange } } },
            1, false, true, load(3270), 3 },
        { "only the last counted measure untranslated", { { { q(0), BarLine } }, { { q(1), LineChange } } }, 1, false,
            false, "", 2 },
        { "no line change", { { { q(0), BarLine } } }, -1, false, false, load(3273), 0 },
        { "no line change, automatic layout", { { { q(0), BarLine } } }, -1, false, true, load(3272), 0 },
        { "a new score's line change", { { { LineChange } } }, -1, false, false, "", 1 },
        { "a provisional part-measure before a measure repeat",
            { { { q(0), BarLine } }, { { q(1) } }, { { kMeasureRepeat, LineChange } } }, -1, false, false,
            load(3274) + "Measure No.=2 Part No.=1\n", 3 },
        { "two chord repetitions in one part-measure, part 2",
            { { { q(0), BarLine }, { q(0), kChordRepeat, kChordRepeat2, BarLine } }, { { q(1), LineChange }, { q(2), LineChange } } },
            -1, false, false, load(3275) + "Measure No.=1 Part No.=2\n", 2 },
        { "a note repetition after a pickup", { { { q(0), BarLine } }, { { q(1), kNoteRepeat, LineChange } } }, -1, true,
            false, load(3277) + "Measure No.=1 Part No.=1\n", 2 },
        { "a measure repeat", { { { q(0), BarLine } }, { { kMeasureRepeat, LineChange } } }, -1, false, false,
            load(3276) + "Measure No.=2 Part No.=1\n", 2 },
        { "note repetition is looked for before measure repeats",
            { { { q(0), kMeasureRepeat, BarLine } }, { { q(1), kNoteRepeat, LineChange } } }, -1, false, false,
            load(3277) + "Measure No.=2 Part No.=1\n", 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The number of parts is taken from the first measure, so all measures of a case must list
        // equally many parts.
        const std::size_t parts = c.measures.front().size();
        ScoreBuilder builder(std::vector<int>(parts, kStaffPart));
        for (const auto& measure : c.measures)
            builder.measure(measure);
        // Must come before the untranslated measure is marked below, because it clears that flag
        // as well.
        markTranslated(builder.score());
        builder.score().setPickupFlag(c.pickup ? 1 : 0);
        if (c.untranslatedMeasure >= 0)
            builder.score().getPart(c.untranslatedMeasure, 0)->setFlags(ScPart::kChangedFlag);
        // Boxes from the case before are dropped, so the count of one below means that this case
        // raised exactly one message.
        prompter->boxes.clear();
        KyConverter converter(1);
        converter.setAutoLayout(c.autoLayout);

        EXPECT_EQ(converter.preExportCheck(), c.message.empty() ? 1 : 0);
        // A refusal does not cancel the count: the untranslated middle measure still gives 3.
        EXPECT_EQ(converter.measureCount(), c.measureCount);
        if (c.message.empty()) {
            EXPECT_TRUE(prompter->boxes.empty());
        } else {
            ASSERT_EQ(prompter->boxes.size(), 1u);
            EXPECT_EQ(prompter->lastText(), c.message);
        }
    }
}

TEST_F(ExportFlowTest, TheCommandFileNamesTheFilesTheLanguageAndTheOnLineSetting)
{
    const fs::path command = scratch.file("com.xml");
    struct Case {
        int onLine;
        const char* locale;
        bool standalone;
        bool japanese;
    };
    // The setting and the locale are switched together: 0 with "C" must give a standalone,
    // non-Japanese file, and 1 with a Japanese locale the reverse.
    const Case cases[] { { 0, "C", true, false }, { 1, "ja_JP.UTF-8", false, true } };
    for (const Case& c : cases) {
        Profile::WriteProfileInt(KyToolRuns::kSettingsSection, KyConverter::kOnLineKey, c.onLine);
        environment.set("LC_ALL", c.locale);
        // The ampersand has to be escaped in XML, and the Japanese file name has to survive as
        // UTF-8. Reading the file back through CommandFile checks both.
        ASSERT_EQ(KyConverter::writeExportCommandFile(command, "/w/a&b.xml", "/home/楽譜.xml", "/w/log.txt"), 1);
        zuvo::CommandFile read;
        std::string error;
        ASSERT_TRUE(zuvo::CommandFile::read(command.string(), read, error)) << error;
        EXPECT_EQ(read.zuvo, "/w/a&b.xml");
        EXPECT_EQ(read.musicXml, "/home/楽譜.xml");
        EXPECT_EQ(read.log, "/w/log.txt");
        EXPECT_EQ(read.standalone, c.standalone) << c.locale;
        EXPECT_EQ(read.japanese, c.japanese) << c.locale;
        // Leaving out sign groups belongs to the import, so an export lists no tags.
        EXPECT_TRUE(read.deleteTags.empty());
    }
    // The folder does not exist, so the file cannot be created, and the function reports that with
    // 0.
    EXPECT_EQ(KyConverter::writeExportCommandFile(scratch.file("missing/com.xml"), "a", "b", "c"), 0);
}

TEST_F(ExportFlowTest, UnnamedOutputPartsGetDefaultNamesByKind)
{
    const SymbolDictionary& dictionary = SymbolDictionary::instance();
    const auto entry = [&](SymbolCode code) { return dictionary.entryForCode(code); };
    const auto brailleOf = [](const ScPartInfo::WordList& list) {
        std::string text;
        for (const DiWord* word : list)
            text += word->braille;
        return text;
    };
    struct Case {
        std::vector<int> kinds;
        const char* pianoName;
    };
    // Beside one other output part the piano stays unnamed; beside two it is called "Piano".
    for (const Case& c : { Case { { kPianoRightHand, kPianoLeftHand, kStaffPart }, "" },
             Case { { kPianoRightHand, kPianoLeftHand, kStaffPart, kStaffPart }, "Piano" } }) {
        ScoreBuilder builder(c.kinds);
        Score& score = builder.score();
        for (int p = 0; p < score.getPartCount(); ++p) {
            // Earlier names are wiped, so whatever is found later was filled in by
            // setDefaultPartNames(). The part number is then set again because the default names
            // are built from it.
            score.getPartType(p)->m_info = ScPartInfo {};
            score.getPartType(p)->m_info.m_number = p + 1;
        }
        KyConverter converter(1);
        KyOption options;
        options.resetForScore(score);
        // The options have to be held before the output parts are counted and named.
        converter.holdOptions(options);
        // Two piano hands make one output part, so the count is one less than the number of score
        // parts: 3 gives 2, and 4 gives 3.
        EXPECT_EQ(converter.countOutputParts(), score.getPartCount() - 1);

        converter.setDefaultPartNames();

        const ScPartInfo& right = score.getPartType(0)->m_info;
        const ScPartInfo& left = score.getPartType(1)->m_info;
        const ScPartInfo& voice = score.getPartType(2)->m_info;
        EXPECT_EQ(right.m_part_name, c.pianoName);
        // Each hand has its own sign, column 0 for the right and column 1 for the left, and gets
        // it even when the piano itself is left unnamed.
        EXPECT_EQ(right.m_part_abbreviation_braille, ScPartInfo::WordList { entry(makeSymbolCode(eDPartName, 0, 0)) });
        EXPECT_EQ(left.m_part_abbreviation_braille, ScPartInfo::WordList { entry(makeSymbolCode(eDPartName, 0, 1)) });
        EXPECT_TRUE(right.m_part_name_braille.empty());
        // The 3 is the stored part number of score index 2, not the output number, which would be
        // 2 because the hands count as one.
        EXPECT_EQ(voice.m_part_name, "Part3");
        EXPECT_EQ(voice.m_part_abbreviation, "p3.");
        const std::string number = entry(NumberSign)->braille + entry(digit(3))->braille;
        const std::string open = entry(makeSymbolCode(eDPartName, 0, 5))->braille;
        const std::string close = entry(makeSymbolCode(eDPartName, 0, 6))->braille;
        // Letters count from a = 0, so 15, 0, 17 and 19 spell "part". The full name has the
        // opening sign but no closing one, while the abbreviation has both.
        EXPECT_EQ(brailleOf(voice.m_part_name_braille),
            open + entry(letter(15))->braille + entry(letter(0))->braille + entry(letter(17))->braille
                + entry(letter(19))->braille + number);
        EXPECT_EQ(brailleOf(voice.m_part_abbreviation_braille), open + entry(letter(15))->braille + number + close);

        // A second export closes an abbreviation only once.
        converter.setDefaultPartNames();
        EXPECT_EQ(brailleOf(voice.m_part_abbreviation_braille), open + entry(letter(15))->braille + number + close);
    }
}

TEST_F(ExportFlowTest, ASingleOutputPartKeepsItsNames)
{
    // With a single output part there is nothing to tell apart, so every name stays empty.
    ScoreBuilder builder({ kStaffPart });
    builder.score().getPartType(0)->m_info = ScPartInfo {};
    KyConverter converter(1);
    KyOption options;
    options.resetForScore(builder.score());
    converter.holdOptions(options);
    converter.setDefaultPartNames();
    EXPECT_TRUE(builder.score().getPartType(0)->m_info.m_part_name.empty());
    EXPECT_TRUE(builder.score().getPartType(0)->m_info.m_part_abbreviation_braille.empty());
}

TEST_F(ExportFlowTest, TheStemNoticeStandsBeforeTheToolsLog)
{
    const fs::path log = scratch.file("log.txt");
    KyConverter converter(1);
    writeFileBytes(log, "converted\r\n");
    // Without any recorded warning the log must stay byte for byte the same.
    converter.writer().prependStemWarning(log);
    EXPECT_EQ(readFileBytes(log), "converted\r\n");

    SymbolID first;
    // Measure and part are stored from zero and printed from one: 3 and 1 become measure 4, part
    // 2.
    first.m_measure = 3;
    first.m_part = 1;
    SymbolID second;
    second.m_measure = 8;
    second.m_part = 0;
    converter.writer().addStemWarning(&first);
    converter.writer().addStemWarning(&second);
    converter.writer().prependStemWarning(log);
    // The warnings keep the order in which they were added, below one heading line, and all lines
    // end in CR LF like the tool's own.
    EXPECT_EQ(readFileBytes(log), "以下の小節・パートの、和音の一部に付いているステム記号は出力されません。\r\n"
                                  "4小節目、第2パート\r\n9小節目、第1パート\r\nconverted\r\n");

    // A log that does not exist is not created just to hold the notice.
    converter.writer().prependStemWarning(scratch.file("none.txt"));
    EXPECT_FALSE(fs::exists(scratch.file("none.txt")));
}

TEST_F(ExportFlowTest, AnExportWritesTheDocumentRunsTheToolAndShowsItsLog)
{
    class RecordingResults : public ToolResults {
    public:
        void showToolLog(const ToolLog& log) override { shown.push_back(log); }
        std::vector<ToolLog> shown;
    } results;
    // The handle keeps the recorder installed for the length of the test. It is declared after
    // results and so is destroyed before it.
    auto installed = musicxml_services::results().scopedInstall(results);
    ScoreBuilder builder;
    builder.measure({ { note(0, 2), LineChange } });
    markTranslated(builder.score());
    const fs::path program = KyToolRuns::toolProgram(ConversionTool::Export);
    fs::create_directories(program.parent_path());
    // The tool copies the intermediate document to the MusicXML path named in its command file.
    FakeTool tool(program,
        "zuvo=$(sed -n 's|.*<ZUVO>\\(.*\\)</ZUVO>.*|\\1|p' \"$1\")\n"
        "out=$(sed -n 's|.*<MusicXML>\\(.*\\)</MusicXML>.*|\\1|p' \"$1\")\n"
        "log=$(sed -n 's|.*<Log>\\(.*\\)</Log>.*|\\1|p' \"$1\")\n"
        "cp \"$zuvo\" \"$out\"\nprintf 'done\\r\\n' > \"$log\"\nexit ${EXIT:-0}");
    const fs::path target = scratch.file("out.xml");

    std::string reason;
    {
        // The inner block destroys the converter before the output is examined, so the checks
        // cover the state left after its end.
        auto converter = musicxml_services::converters().makeConverter(true, false);
        // The check has to come before the export, because it also works out how many measures are
        // to be written.
        ASSERT_TRUE(converter->preExportCheck());
        EXPECT_TRUE(converter->exportMusicXml(target.string(), reason));
    }
    // The script copies the intermediate document unchanged, so its root element turns up in the
    // target file.
    EXPECT_NE(readFileBytes(target).find("<dotwen"), std::string::npos);
    ASSERT_EQ(results.shown.size(), 1u);
    EXPECT_EQ(results.shown[0].outcome, 0);
    EXPECT_EQ(results.shown[0].lines, (std::vector<std::string> { "done" }));
    // The fallback passed here is 1, so a result of 0 means the value was really stored during the
    // export.
    EXPECT_EQ(Profile::GetProfileInt(KyToolRuns::kSettingsSection, KyConverter::kOnLineKey, 1), 0);

    // A tool that stops leaves the earlier file in place and is no success.
    writeFileBytes(target, "earlier");
    // The script reads EXIT for its ending. It has already copied its output by then, and still
    // the target must keep its earlier bytes.
    environment.set("EXIT", "2");
    {
        auto converter = musicxml_services::converters().makeConverter(true, false);
        ASSERT_TRUE(converter->preExportCheck());
        EXPECT_FALSE(converter->exportMusicXml(target.string(), reason));
    }
    EXPECT_EQ(readFileBytes(target), "earlier");
    // The log is shown after a failed run too, which brings the total to two.
    EXPECT_EQ(results.shown.size(), 2u);
}
