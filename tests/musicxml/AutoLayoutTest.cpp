// The automatic layout's converter side: the part-name list of its dialog,
// the layout command file, the flow without a braille print layout (the
// level change alone, every line to be translated again) and with one whose
// layout tool cannot run (the level change stays, the pickup comes back).

#include "musicxml/KyConverter.h"
#include "musicxml/zuvo/LayoutCommand.h"

#include "model/dictionary/SymbolDictionary.h"
#include "model/lines/ScBPrinterLayout.h"
#include "model/score/CurrentScore.h"
#include "model/score/ScPartType.h"
#include "model/symbols/Symbol.h"
#include "platform/profile/Profile.h"
#include "support/FixtureDictionary.h"
#include "support/RecordingPrompter.h"
#include "support/ScopedEnvironment.h"
#include "support/ScoreBuilder.h"
#include "support/TempSettingsFolder.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace codes;

namespace {

// The row and column do not matter to these tests. It only has to differ from the slur code, so
// that a lost slur can be told from a lost note.
const SymbolCode kNote = note(0, 2);
const SymbolCode kSlur = makeSymbolCode(31, 0, 0);

// Gives each test its own settings, user data folder, page size, dictionary and recorded message
// boxes. Members are destroyed in reverse order of declaration, so the environment goes before the
// scratch folder its XDG_DATA_HOME points into.
class AutoLayoutTest : public testing::Test {
protected:
    AutoLayoutTest()
    {
        environment.set("XDG_DATA_HOME", scratch.file("data").string());
        environment.set("LC_ALL", "C");
        // The last two values are the page width and length. The command file test expects 32 and
        // 22 back although it never passes them, so changing them here means changing them there.
        currentBPrinterSettings() = BPrinterSettings { 3, 1, 32, 22 };
    }
    // Runs before the members are destroyed, so the printer settings changed in the constructor
    // are reset while the test's settings folder still exists.
    ~AutoLayoutTest() override
    {
        resetBPrinterState();
        SymbolDictionary::reset(); // the tests after these expect no dictionary loaded
    }

    // A one-part score of a slurred pair, a pickup, its line change at the end.
    ScoreBuilder slurredPickup()
    {
        ScoreBuilder builder;
        builder.measure({ { kNote, kSlur, kNote, BarLine } });
        builder.measure({ { kNote, BarLine, LineChange } });
        // The score becomes the current one before the builder is returned, so the builder must go
        // on holding this same score object when it is handed to the caller.
        builder.score().makeCurrent();
        builder.score().setPickupFlag(1);
        return builder;
    }

    TempSettingsFolder settings;
    TempFolder scratch;
    ScopedEnvironment environment;
    ShippedDictionary dictionary;
    CurrentScore::Restorer restorer;
    std::shared_ptr<RecordingPrompter> prompter = RecordingPrompter::install();
};

// Flattens a part to its codes in order, so that one comparison catches a missing, an added and a
// moved symbol alike.
std::vector<SymbolCode> codesOf(const ScPart& part)
{
    std::vector<SymbolCode> codes;
    for (const auto& symbol : part.getSymbols())
        codes.push_back(symbol->code());
    return codes;
}

} // namespace

TEST_F(AutoLayoutTest, ThePartNameListHasEveryPartOfTheScore)
{
    ScoreBuilder builder({ kStaffPart, kPianoRightHand, kPianoLeftHand, kLyricPart });
    builder.score().makeCurrent();
    // Only part 1 gets a name, so finding "Piano" at index 1 shows that entries take the name of
    // the part with the same index.
    builder.score().getPartType(1)->m_info.m_part_name = "Piano";
    KyConverter converter(1);
    const auto& names = converter.buildPartNameList();
    // Has to be an ASSERT: the loop below indexes four entries and must not run on a shorter list.
    ASSERT_EQ(names.size(), 4U);
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(names[p]->part_index, p);
        EXPECT_EQ(names[p]->kind, builder.score().getPartType(p)->m_kind);
        EXPECT_EQ(names[p]->part_number, -1);
        EXPECT_EQ(names[p]->staff_number, -1);
        EXPECT_EQ(names[p]->output_flag, 1);
    }
    EXPECT_EQ(names[1]->name, "Piano");
}

TEST_F(AutoLayoutTest, TheCommandFileNamesTheFilesThePageAndTheMeasuresPerLine)
{
    const fs::path command = scratch.file("layout.xml");
    // An empty measures list marks a layout text the reader has to refuse. The expected result of
    // read() is derived from it.
    struct Case {
        std::string layout;
        std::vector<int> measures;
    };
    const Case cases[] = {
        { "4", { 4 } },
        { "4,4,6,4,4", { 4, 4, 6, 4, 4 } },
        // Whatever is typed stays text for the tool, which refuses it.
        { "4</num_measure_per_line><x>", {} },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(KyConverter::writeLayoutCommandFile(command, "/w/a&b.xml", "/w/a&b_LSIDM.xml", "/w/log.txt", c.layout));
        zuvo::LayoutCommand read;
        std::string error;
        EXPECT_EQ(zuvo::LayoutCommand::read(command.string(), read, error), !c.measures.empty()) << error;
        // These fields are checked for the refused layout too, so read() has to fill them in
        // before it gives up on the measures. The ampersand in the paths shows that they are
        // escaped on writing and restored on reading.
        EXPECT_EQ(read.zuvo, "/w/a&b.xml");
        EXPECT_EQ(read.laidOut, "/w/a&b_LSIDM.xml");
        EXPECT_EQ(read.log, "/w/log.txt");
        EXPECT_EQ(read.pageWidth, 32);
        EXPECT_EQ(read.pageLength, 22);
        // The raw text comes back unchanged even when it contains a closing tag, so typed markup
        // cannot end its element early or add another.
        EXPECT_EQ(read.measures, c.layout);
        if (!c.measures.empty()) {
            EXPECT_EQ(read.measuresPerLine, c.measures) << c.layout;
        }
    }
    // The parent folder does not exist. The write reports failure rather than creating it.
    EXPECT_FALSE(KyConverter::writeLayoutCommandFile(scratch.file("missing/layout.xml"), "a", "b", "c", "4"));
}

TEST_F(AutoLayoutTest, WithoutABraillePrintLayoutOnlyTheLevelChangesAndEverythingIsTranslatedAgain)
{
    ScoreBuilder builder = slurredPickup();
    Score& score = builder.score();
    KyOption options;
    // Flag 0 takes slurs out of the level, which is the change both flow tests look for in the
    // first measure. No layout text is set here, unlike in the next test, and that keeps the flow
    // from starting the tool.
    options.setFlag(KyOption::kSlur, 0);
    options.setPartFlags({ 1 });
    KyConverter converter(1);
    converter.setAutoLayout(true);

    converter.autoLayout(&options);

    // The measure was note, slur, note, bar line. Only the slur is gone and the rest keeps its
    // order.
    EXPECT_EQ(codesOf(*score.getPart(0, 0)), (std::vector<SymbolCode> { kNote, kNote, BarLine }));
    // The second measure never held a slur, yet it must be marked as well: the marking covers the
    // whole score, not just the measures the level change altered.
    for (int m = 0; m < score.getMeasureCount(); ++m)
        EXPECT_TRUE(score.getPart(m, 0)->isChanged()) << m;
    EXPECT_EQ(score.getPickupFlag(), 1);
    EXPECT_TRUE(prompter->boxes.empty());
    // No tool was started, so the last run cannot count as finished, and the user sees no message
    // about it either.
    EXPECT_FALSE(converter.lastToolRun().finished());
}

TEST_F(AutoLayoutTest, ALayoutToolThatCannotRunLeavesTheLevelChangeAndThePickup)
{
    ScoreBuilder builder = slurredPickup();
    Score& score = builder.score();
    // The folder is never created, so the tool cannot start. The path has to be absolute, because
    // a relative one would be ignored in favour of the folder beside the program.
    platform::Profile::WriteProfileString(KyToolRuns::kSettingsSection, KyToolRuns::kToolFolderKey,
        scratch.file("no-tools").string());
    KyOption options;
    options.setFlag(KyOption::kSlur, 0);
    options.setPartFlags({ 1 });
    options.setLayoutText("4");
    KyConverter converter(1);
    converter.setAutoLayout(true);
    for (int m = 0; m < score.getMeasureCount(); ++m)
        score.getPart(m, 0)->setFlags(0);

    converter.autoLayout(&options);

    EXPECT_EQ(codesOf(*score.getPart(0, 0)), (std::vector<SymbolCode> { kNote, kNote, BarLine }));
    // The failed layout must leave the flag at the 1 that slurredPickup() set, or the first
    // measure would no longer count as a pickup.
    EXPECT_EQ(score.getPickupFlag(), 1);
    ASSERT_EQ(prompter->boxes.size(), 1U);
    // The message has to name the place where the tool was looked for, so the user can correct the
    // setting.
    EXPECT_NE(prompter->lastText().find("no-tools"), std::string::npos) << prompter->lastText();
    // A call without options must add no message, so the count stays at the one box of the failed
    // run.
    converter.autoLayout(nullptr);
    EXPECT_EQ(prompter->boxes.size(), 1U);
}
