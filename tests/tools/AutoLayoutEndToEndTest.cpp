// A translated score laid out automatically as a user lays it out: the
// converter writes it for the layout tool, runs the shipped tool with the
// embosser's page and the measures per line, and reads the laid-out document
// back into the score. Every note keeps its measure, pitch and duration, and
// each braille line holds the measures asked for. The layout itself is
// checked on the tool's own: lines hold no more measures than asked and no
// more cells than the page is wide, and page-top signs open a line.

#include "translate/TranslationFixture.h"

#include "ZuvoLayout.h"
#include "model/lines/ScBPrinterLayout.h"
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

namespace {

using Notes = std::map<std::pair<int, int>, std::vector<std::string>>;

// "p<pitch> o<octave> @<start> +<duration>" of each note, by part and measure.
Notes notesOfScore(const Score& score)
{
    Notes notes;
    for (int p = 0; p < score.getPartCount(); ++p)
        for (int m = 0; m < score.getMeasureCount(); ++m)
            for (const auto& s : score.getPart(m, p)->getSymbols()) {
                if (s->kind() != eDNote && s->kind() != eDRest)
                    continue;
                std::string text = s->kind() == eDRest ? "rest" : "p" + std::to_string(s->getPitch()) + " o" + std::to_string(s->getOctave());
                text += " @" + std::to_string(std::lround(s->getStartStep())) + " +" + std::to_string(std::lround(s->getDuration()));
                notes[{ p, m }].push_back(text);
            }
    return notes;
}

// The measures of a part that open a braille line (begin with a line change).
std::vector<int> lineStarts(const Score& score, int part)
{
    std::vector<int> starts;
    for (int m = 0; m < score.getMeasureCount(); ++m) {
        const ScPart* partMeasure = score.getPart(m, part);
        if (partMeasure->getSymbolCount() > 0 && partMeasure->getSymbol(0)->kind() == eDChangeLine)
            starts.push_back(m);
    }
    return starts;
}

} // namespace

class AutoLayoutEndToEndTest : public TranslationTest {
protected:
    AutoLayoutEndToEndTest()
    {
        environment.set("XDG_DATA_HOME", scratch.file("data").string());
        currentBPrinterSettings() = BPrinterSettings { 3, 1, 32, 22 };
    }
    ~AutoLayoutEndToEndTest() override { resetBPrinterState(); }

    void typePiece(const std::vector<int>& parts, const std::vector<SymbolCode>& header,
        const std::vector<std::vector<std::string>>& measures)
    {
        begin(parts, header);
        for (const auto& cells : measures)
            typeMeasure(cells);
        score().appendNewMeasure(true);
        start();
        translate();
    }

    void layOut(const std::string& measuresPerLine)
    {
        KyOption options;
        options.resetForScore(score());
        options.setLayoutText(measuresPerLine);
        KyConverter converter(1);
        converter.setAutoLayout(true);
        ASSERT_EQ(converter.preExportCheck(), 1) << prompter->lastText();
        converter.autoLayout(&options);
        ASSERT_TRUE(converter.lastToolRun().finished()) << prompter->lastText();
        EXPECT_EQ(converter.lastToolRun().exitCode, 0) << prompter->lastText();
    }

    TempSettingsFolder settings;
    TempFolder scratch;
    ScopedEnvironment environment;
    std::shared_ptr<RecordingPrompter> prompter = RecordingPrompter::install();
};

TEST_F(AutoLayoutEndToEndTest, AMelodyLaidOutThreeMeasuresToALineKeepsEveryNote)
{
    CurrentScore::Restorer restorer;
    const std::vector<std::string> first { "46 156 5 125 24 245 145 |" };
    const std::vector<std::string> second { "156 5 1256 1256 |" };
    const std::vector<std::string> third { "46 1246 145 15 124 1245 |" };
    const std::vector<std::string> fourth { "1256 5 1256 1256 |" };
    typePiece({ kStaffPart }, { makeSymbolCode(40, 0, 0), makeSymbolCode(41, 0, 7) },
        { first, second, third, fourth, first, second, third, fourth });
    const Notes typed = notesOfScore(score());
    ASSERT_EQ(typed.size(), 8U);

    layOut("3");
    translate();

    EXPECT_EQ(notesOfScore(score()), typed);
    EXPECT_EQ(lineStarts(score(), 0), (std::vector<int> { 3, 6, 8 }));
}

TEST_F(AutoLayoutEndToEndTest, TwoHandsFollowAListOfMeasuresPerLine)
{
    CurrentScore::Restorer restorer;
    const std::vector<std::string> first { "46 1456 1456 1256 1256 |", "456 13456 35 |" };
    const std::vector<std::string> second { "246 246 1235 |", "12345 346 1345 35 |" };
    typePiece({ kPianoRightHand, kPianoLeftHand }, { makeSymbolCode(41, 0, 8) },
        { first, second, first, second, first });
    const Notes typed = notesOfScore(score());
    ASSERT_EQ(typed.size(), 10U);

    layOut("2,1");
    translate();

    EXPECT_EQ(notesOfScore(score()), typed);
    for (int part : { 0, 1 })
        EXPECT_EQ(lineStarts(score(), part), (std::vector<int> { 2, 3, 4, 5 })) << "part " << part;
}

TEST(ZuvoLayoutTest, LinesHoldTheMeasuresAskedAndFitThePage)
{
    zuvo::LayoutCommand command;
    ASSERT_TRUE(zuvo::LayoutCommand::parseMeasureList(" 2, 3 ,1", command.measuresPerLine));
    using Systems = std::vector<std::pair<std::size_t, std::size_t>>;
    const auto split = [&](const std::vector<int>& widths, const std::vector<bool>& opens, int width) {
        Systems systems;
        for (const auto& system : zuvoconv::ZuvoLayout::splitIntoSystems(widths, opens, command, width))
            systems.emplace_back(system.first, system.count);
        return systems;
    };
    const std::vector<bool> none(8, false);
    // 2, then 3, then 1 for every line after the list.
    EXPECT_EQ(split({ 5, 5, 5, 5, 5, 5, 5, 5 }, none, 32), (Systems { { 0, 2 }, { 2, 3 }, { 5, 1 }, { 6, 1 }, { 7, 1 } }));
    // A line of 3 measures of 12 cells with their blanks takes 38 cells: the third goes on.
    EXPECT_EQ(split({ 12, 12, 12, 12, 12 }, std::vector<bool>(5, false), 32).at(1), (std::pair<std::size_t, std::size_t> { 2, 2 }));
    // A measure wider than the line stands alone; page-top signs open a line.
    EXPECT_EQ(split({ 40, 3, 3 }, std::vector<bool>(3, false), 32), (Systems { { 0, 1 }, { 1, 2 } }));
    EXPECT_EQ(split({ 3, 3, 3, 3 }, { false, true, false, false }, 32), (Systems { { 0, 1 }, { 1, 3 } }));

    // A line's first note gets its octave mark before its step's cell (here
    // E, dots 1-2-4: "31", after a sharp "14"), unless it has one already.
    using zuvoconv::ZuvoLayout;
    EXPECT_EQ(ZuvoLayout::withOctaveMark("31", 'E', "02"), "0231");
    EXPECT_EQ(ZuvoLayout::withOctaveMark("1431", 'E', "02"), "140231");
    EXPECT_EQ(ZuvoLayout::withOctaveMark("0231", 'E', "02"), "0231");
    EXPECT_EQ(ZuvoLayout::withOctaveMark("3140", 'E', "05"), "053140");
    EXPECT_EQ(ZuvoLayout::withOctaveMark("31", 'C', "02"), "31");

    for (const char* bad : { "", "0", "4,,4", "x", "4;4", "101", "-1" })
        EXPECT_FALSE(zuvo::LayoutCommand::parseMeasureList(bad, command.measuresPerLine)) << bad;
}
