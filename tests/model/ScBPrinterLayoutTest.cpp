/*
 * The tests cover the page layout of braille embossers: fitting a model, paper, cell count and
 * line count to the table of known sizes, finding a model by size, computing plotter measures, and
 * building the paper labels. New layouts start from settings shared by the whole program, and the
 * labels depend on the language set when the table is built, so the order of these calls matters.
 */
#include "model/lines/ScBPrinterLayout.h"

#include "platform/strings/StringTable.h"

#include <gtest/gtest.h>

namespace {

// There is no wanted model, because in each of these cases the model must come back unchanged.
struct NormalizeCase {
    int model, paper, cells, lines;
    int wantPaper, wantCells, wantLines;
};

}  // namespace

TEST(ScBPrinterLayout, NormalizeTable)
{
    const NormalizeCase cases[] = {
        {5, 3, 0, 50, 0, 32, 22},    // model 5: cells and lines out of range
        {5, 1, 60, 40, 0, 60, 40},   // model 5: typed values kept
        {3, 1, 32, 18, 1, 32, 18},   // an exact row: unchanged
        {3, 2, 32, 22, 2, 40, 24},   // same paper, other size: the paper's first row
        {0, 2, 10, 10, 1, 28, 24},   // no row of that paper: the model's first row
    };
    for (const NormalizeCase& c : cases) {
        // normalize changes its arguments in place, so each case works on copies.
        int model = c.model, paper = c.paper, cells = c.cells, lines = c.lines;
        ScBPrinterLayout::normalize(model, paper, cells, lines);
        EXPECT_EQ(model, c.model);
        EXPECT_EQ(paper, c.wantPaper);
        EXPECT_EQ(cells, c.wantCells);
        EXPECT_EQ(lines, c.wantLines);
    }
    // a model number from a damaged file reads as no embosser chosen
    int model = 42, paper = 1, cells = 32, lines = 22;
    ScBPrinterLayout::normalize(model, paper, cells, lines);
    EXPECT_EQ(model, 5);
    EXPECT_EQ(paper, 0);
}

TEST(ScBPrinterLayout, FindModelByCellsAndLines)
{
    int model = -1, paper = -1;
    ScBPrinterLayout::findModel(32, 22, model, paper);
    EXPECT_EQ(model, 1);
    EXPECT_EQ(paper, 1);
    ScBPrinterLayout::findModel(32, 34, model, paper);
    EXPECT_EQ(model, 0);
    EXPECT_EQ(paper, 3);
    // No row has 33 cells and 21 lines, so the search falls back to model 5 with paper 0.
    ScBPrinterLayout::findModel(33, 21, model, paper);
    EXPECT_EQ(model, 5);
    EXPECT_EQ(paper, 0);
}

TEST(ScBPrinterLayout, PlotterLayoutComputesMetricsAndPageSize)
{
    ScBPrinterLayout layout;
    layout.setLayout(1, 1, 32, 22);
    EXPECT_EQ(layout.m_chord_angle, 60);
    EXPECT_FLOAT_EQ(layout.m_dot_pitch_across, 2.0448F);
    EXPECT_EQ(layout.m_page_width, 164);
    EXPECT_EQ(layout.m_page_height, 221);

    // The copy must carry the computed page size along with the chosen model.
    const ScBPrinterLayout copy(layout);
    EXPECT_EQ(copy.m_page_width, 164);
    EXPECT_EQ(copy.m_model, 1);
}

TEST(ScBPrinterLayout, NewLayoutStartsFromTheCurrentSettings)
{
    // The settings must be in place before the layout is constructed, since it reads them at that
    // point.
    currentBPrinterSettings() = BPrinterSettings{4, 1, 32, 35};
    const ScBPrinterLayout layout;
    EXPECT_EQ(layout.m_model, 4);
    EXPECT_EQ(layout.m_lines, 35);
    EXPECT_EQ(layout.m_page_width, 0);  // not a plotter

    auto copy = layout.clone();
    // clone returns a base pointer; the cast checks that the full type was copied. Changing the
    // clone must leave the original at model 4.
    auto* clone = dynamic_cast<ScBPrinterLayout*>(copy.get());
    ASSERT_NE(clone, nullptr);
    clone->setLayout(5, 0, 40, 30);
    EXPECT_EQ(layout.m_model, 4);
}

TEST(ScBPrinterLayout, PaperLabelsInBothLanguages)
{
    platform::StringTable::setLanguage(platform::UiLanguage::Japanese);
    // The labels are put together when the table is built, so it has to be built again after each
    // change of language, as below.
    initBPrinterPaperTable();
    const auto table = bPrinterPaperTable();
    ASSERT_EQ(table.size(), 6u);
    EXPECT_EQ(table[0].papers[0].label, "B5 : 28 マス 24 行");
    EXPECT_EQ(table[5].papers[0].label, "指定なし40 マス 22 行");
    EXPECT_EQ(table[3].papers.size(), 3u);
    EXPECT_EQ(table[3].listTextJa, "ESA-721Ver95");

    platform::StringTable::setLanguage(platform::UiLanguage::English);
    initBPrinterPaperTable();
    EXPECT_EQ(bPrinterPaperTable()[5].papers[0].label, "Unspecified40 cols 22 lines");
}
