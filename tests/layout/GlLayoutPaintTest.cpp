/*
 * Builds small scores, lays them out and paints them into recording devices, then compares the
 * recorded calls with positions worked out from the layout. Scores come from the fixture's
 * builder; a test edits flags or labels on the model, calls relayout() so the edits reach the
 * layout, and then draws. Screen and printer paints end in gdi calls carrying points, font and
 * pen, while braille devices receive a sequence of words. The last paints of a layout matter too,
 * since the same GlLayout can be drawn to several devices in turn.
 */
#include "LayoutFixture.h"

#include "layout/draw/ViewColors.h"
#include "layout/page/PrintPagination.h"

#include "model/ModelServices.h"
#include "model/lines/ScTempLineName.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"
#include "platform/gdi/RecordingDrawContext.h"

#include <algorithm>

namespace {

using codes::LineChange;
using gdi::DrawCall;

// Works in logical coordinates, which are document coordinates plus the margins. Document x 0 is
// the left edge of the first braille cell, so an x below logicalX(0) lies in the area of the line
// labels.
class GlLayoutPaintTest : public LayoutTest {
protected:
    // The braille cells drawn at a braille row, in order.
    static std::vector<DrawCall> cellsAt(const gdi::RecordingDrawContext& dc, int logicalY)
    {
        // The match on y is exact, so a row drawn one unit off yields an empty list, just like a
        // row that was not drawn.
        std::vector<DrawCall> cells;
        for (const DrawCall& call : dc.callsOf(DrawCall::Kind::BrailleCell))
            if (call.points[0].y == logicalY)
                cells.push_back(call);
        return cells;
    }
    static int logicalY(int documentY) { return documentY + metrics().topMargin; }
    static int logicalX(int documentX) { return documentX + metrics().leftMargin + leftAreaWidth(); }
};

TEST_F(GlLayoutPaintTest, BrailleIsDrawnCellByCellInTheColourOfItsFlags)
{
    // Header lines sit at measure -1, and the second index of getPart picks the line.
    makeScore().header({codes::letter(0), codes::letter(1), codes::letter(2), codes::letter(3), LineChange});
    Score& score = builder->score();
    ScPart& header = *score.getPart(-1, 0);
    // The first symbol stays as built; the others get the translate flag off, the output flag off,
    // and both off. The mask 0xfffe clears just the lowest bit, which is already enough to change
    // the colour.
    header.getSymbol(1)->m_translate = 0;
    header.getSymbol(2)->m_output_mask = 0xfffe;
    header.getSymbol(3)->m_translate = 0;
    header.getSymbol(3)->m_output_mask = 0;
    GlLayout& layout = relayout();

    gdi::RecordingDrawContext dc;
    layout.draw(dc);
    const GlLine* line = layout.findLine(1);
    const auto cells = cellsAt(dc, logicalY(line->brailleY()));
    ASSERT_EQ(cells.size(), 4u);  // the line change draws no dots
    // Indexes into the default palette, in the order of the four flag combinations set above.
    const int expectedColours[] = {1, 8, 9, 10};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cells[i].textColor, view_colors::kDefaults[static_cast<std::size_t>(expectedColours[i])]);
        // Cells are 48 units wide, so the fourth one (i = 3) is expected at 3 * 48 + 24 = 168 from
        // the start of the braille.
        EXPECT_EQ(cells[i].points[0].x, logicalX(static_cast<int>(i) * 48 + 24));  // the centre of the cell
        EXPECT_EQ(cells[i].font.face, gdi::FontFace::Braille);
    }
    // Bit 0 of the mask stands for dot 1 and bit 1 for dot 2.
    EXPECT_EQ(cells[0].dots, 0x01);  // "a": dot 1
    EXPECT_EQ(cells[1].dots, 0x03);  // "b": dots 1 2
}

TEST_F(GlLayoutPaintTest, AChangedPartMeasureIsUnderlinedTenUnitsBelowTheCellsAtAnyZoom)
{
    // The expected y below contains no zoom factor: the distance is fixed in logical units, so
    // doubling the zoom must not change it.
    setZoomPercent(200);
    // No call here marks the part as changed; the test relies on the builder leaving new measures
    // in that state.
    makeScore().measure({{codes::note(0, 3), codes::note(1, 3), LineChange}});
    GlLayout& layout = relayout();
    gdi::RecordingDrawContext dc;
    layout.draw(dc);
    const GlLine* line = layout.findLine(1);
    const int underlineY = logicalY(line->brailleY() + metrics().brailleFontHeight + 10);
    int underlines = 0;
    // Both ends must lie on the underline row and the pen must be 5 wide, which keeps rules and
    // other lines out of the count.
    for (const DrawCall& call : dc.callsOf(DrawCall::Kind::Line))
        if (call.points[0].y == underlineY && call.points[1].y == underlineY && call.pen.width == 5)
            ++underlines;
    EXPECT_EQ(underlines, 3);  // the two notes and the line change
}

TEST_F(GlLayoutPaintTest, AnEmbosserReceivesOutputLinesOnlyAndEveryTopLineInPageOrder)
{
    makeScore().header({codes::letter(0), LineChange}).header({codes::letter(1), LineChange}).lines(2);
    Score& score = builder->score();
    // The first header line is not output; a single cell of the second is not either.
    score.getPart(-1, 0)->getSymbol(1)->m_output_mask = 0;
    // Index 1 above is the line change, whose mask decides for the whole line, so the letter of
    // that line goes too. Index 0 here is a letter, so this line still sends its line change.
    score.getPart(-1, 1)->getSymbol(0)->m_output_mask = 0;
    GlLayout& layout = relayout();

    // Keeps the total and the number of resets, and ignores the steps between them.
    struct Progress : FileProgress {
        void setTotal(int units) override { total = units; }
        void reset() override { ++resets; }
        void rescale(int) override {}
        void step() override {}
        int total = 0;
        int resets = 0;
    } progress;
    // Kept in a named variable because a discarded result would be destroyed at the end of this
    // statement, before the draw.
    auto installed = layout_services::progress().scopedInstall(progress);
    RecordingBrailleDevice device(BrailleDevice::kParallelPrinter);
    layout.draw(device);

    EXPECT_EQ(layout.isBrailleOutput(), 1);
    EXPECT_EQ(progress.total, layout.getLineCount());
    EXPECT_EQ(progress.resets, 1);
    // Top line (its own symbols), the second header line's line change only,
    // then the two music lines; nothing of the non-output line.
    std::vector<std::string> expected;
    // The words of the top line are read from the layout, as the test itself supplies no text for
    // that line.
    for (const auto& placed : layout.findLine(0)->symbols().symbols())
        expected.push_back(placed->getEntry()->braille);
    const std::string note = score.getPart(0, 0)->getSymbol(0)->braille();
    // The first "r" is the line change of the second header line; after it each music line gives
    // its note and its own "r".
    expected.insert(expected.end(), {"r", note, "r", note, "r"});
    EXPECT_EQ(device.words, expected);
    EXPECT_EQ(device.byteOrderMarks, 0);
}

// The three paints share one layout, whose remembered font kind outlives a single draw. If it
// still named a font of an earlier device, a later paint could take that font as already selected
// in its new context.
TEST_F(GlLayoutPaintTest, ABraillePaintLeavesNoFontOrPenSelectedForTheNextPaint)
{
    makeScore().lines(1);
    GlLayout& layout = relayout();
    gdi::RecordingDrawContext screen;
    layout.draw(screen);
    // The second argument is what makes this device expect a byte order mark; the device of the
    // previous test is built without it and gets none.
    RecordingBrailleDevice device(BrailleDevice::kSerialPrinter, true);
    layout.draw(device);
    EXPECT_EQ(device.byteOrderMarks, 1);
    EXPECT_EQ(layout.getFontKind(), GlFontSet::kNoKind);
    // The next screen paint selects the braille font again.
    gdi::RecordingDrawContext next;
    layout.draw(next);
    EXPECT_FALSE(next.callsOf(DrawCall::Kind::BrailleCell).empty());
    EXPECT_EQ(next.callsOf(DrawCall::Kind::BrailleCell).front().font.face, gdi::FontFace::Braille);
    EXPECT_EQ(next.currentFont(), gdi::Font{});  // restored at the end of the paint
}

TEST_F(GlLayoutPaintTest, TheScreenPaintDrawsTheVisibleBandAndOneWindowAboveAndBelow)
{
    makeScore().lines(40);
    GlLayout& layout = relayout();
    view.rules = false;
    // The window is 1000 units high, from 5000 to 6000, so one window more on either side gives
    // the band from 4000 to 7000 used below.
    view.client = {0, 5000, 2000, 6000};
    gdi::RecordingDrawContext dc;
    layout.draw(dc);
    std::vector<int> drawnLines;
    for (const GlLine* line : lines())
        if (!cellsAt(dc, logicalY(line->brailleY())).empty())
            drawnLines.push_back(line->getNumber());
    ASSERT_FALSE(drawnLines.empty());
    for (const GlLine* line : lines()) {
        // Touching the band is enough: a line from 3950 to 4010 has to be drawn whole, although it
        // starts above the band.
        const bool inBand = line->lineY() <= 7000 && line->bottom() >= 4000;
        const bool drawn = std::find(drawnLines.begin(), drawnLines.end(), line->getNumber()) != drawnLines.end();
        EXPECT_EQ(drawn, inBand) << "line " << line->getNumber();
    }
}

// Pages the print into printed pages of three braille lines.
class ThreeLinePages : public PrintPagination {
public:
    void drawPageHeader(GlLayout&) override { ++headers; }
    int classifyLine(const GlLine& line) override
    {
        if (line.getNumber() < first)
            return kSkip;
        return line.getNumber() == first + 2 ? kBreakAfter : kDraw;
    }
    int nextPage(int lineNumber) override
    {
        next = lineNumber + 1;
        return 1;
    }
    int sliceLastColumn() const override { return 1000; }
    void continueLine() override {}

    int first = 0;
    // Stays -1 unless a page break is reported.
    int next = -1;
    int headers = 0;
};

TEST_F(GlLayoutPaintTest, PrintingDrawsOnlyTheLinesOfThePrintedPage)
{
    makeScore().lines(8);
    GlLayout& layout = relayout();
    auto pager = std::make_unique<ThreeLinePages>();
    // Taken before the move: the layout becomes the owner of the pager, and the counters are read
    // through this reference afterwards.
    ThreeLinePages& pages = *pager;
    pages.first = 3;
    layout.setPrintPager(std::move(pager));
    gdi::RecordingDrawContext printer(true);
    layout.draw(printer);
    EXPECT_EQ(pages.headers, 1);
    EXPECT_EQ(pages.next, 6);
    for (const GlLine* line : lines()) {
        const bool drawn = !cellsAt(printer, logicalY(line->brailleY())).empty();
        EXPECT_EQ(drawn, line->getNumber() >= 3 && line->getNumber() <= 5) << "line " << line->getNumber();
    }
}

TEST_F(GlLayoutPaintTest, TheLabelNamesTheLineAndCountsOnlyOutputLines)
{
    makeScore().header({codes::letter(0), LineChange}).header({codes::letter(1), LineChange}).lines(1);
    builder->score().getPart(-1, 0)->getSymbol(1)->m_output_mask = 0;
    // A short part label, on one row (a long one: the next test).
    builder->score().getPartType(0)->m_label = "P1";
    GlLayout& layout = relayout();
    ASSERT_FALSE(builder->score().getTempLineNames().m_lines.empty());
    gdi::RecordingDrawContext dc;
    layout.draw(dc);
    std::vector<std::string> labels;
    DrawCall last{};
    for (const DrawCall& call : dc.callsOf(DrawCall::Kind::Text))
        if (call.font.face == gdi::FontFace::Gothic && call.points[0].x < logicalX(0)) {  // not the header texts
            // Labels arrive in line order, and the last one is kept whole because its font and
            // position are measured below.
            labels.push_back(call.text);
            last = call;
        }
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_NE(labels[0].find("Page:1 "), std::string::npos);
    EXPECT_NE(labels[1].find(" 非出力行 "), std::string::npos);
    EXPECT_NE(labels[2].find(" Line:2 "), std::string::npos);  // the non-output line is not counted
    EXPECT_NE(labels[3].find("Part:1 "), std::string::npos);
    // Each label ends two staff spaces left of the braille.
    gdi::RecordingDrawContext measure;
    // The text extent depends on the selected font, so the font of the label must be selected
    // first.
    measure.selectFont(last.font);
    EXPECT_EQ(last.points[0].x + measure.textExtent(last.text).cx, logicalX(-2 * 16));
}

// A label wider than the room left of the braille (an English part label)
// goes on in rows below its first, each within the room, none lost.
TEST_F(GlLayoutPaintTest, ALongLabelIsBrokenIntoRowsThatStayLeftOfTheBraille)
{
    makeScore().lines(1);
    builder->score().getPartType(0)->m_label = "Part-1 G-clef Chord from Lower Finger string symbol";
    GlLayout& layout = relayout();
    gdi::RecordingDrawContext dc;
    layout.draw(dc);
    std::vector<DrawCall> rows;
    for (const DrawCall& call : dc.callsOf(DrawCall::Kind::Text))
        if (call.font.face == gdi::FontFace::Gothic && call.points[0].x < logicalX(0)
            && call.points[0].y >= logicalY(layout.findLine(1)->brailleY()))
            rows.push_back(call);
    ASSERT_GE(rows.size(), 2u);
    std::string words;
    gdi::RecordingDrawContext measure;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        // Joining with single spaces restores the label only if the breaks fall at spaces; a split
        // or lost word would show in the final comparison.
        words += (k ? " " : "") + rows[k].text;
        // The margin and the left area cancel out here, so the bound is logical x 0, the edge of
        // the page.
        EXPECT_GE(rows[k].points[0].x, logicalX(-layout.getLeftAreaWidth() - metrics().leftMargin)) << rows[k].text;
        measure.selectFont(rows[k].font);
        EXPECT_EQ(rows[k].points[0].x + measure.textExtent(rows[k].text).cx, logicalX(-2 * 16)) << rows[k].text;
        if (k > 0) {
            EXPECT_GT(rows[k].points[0].y, rows[k - 1].points[0].y);
        }
    }
    EXPECT_EQ(words, "Line:2 Part:1 Part-1 G-clef Chord from Lower Finger string symbol");
}

TEST_F(GlLayoutPaintTest, RulesFrameEachLineAndTheEmptyPageContinuesBelowTheDocument)
{
    makeScore().lines(1);
    GlLayout& layout = relayout();
    view.client = {0, 0, 2000, 1500};
    gdi::RecordingDrawContext dc;
    layout.draw(dc);
    const GlLine* music = layout.findLine(1);
    // A line width is 32 cells of 48 units, 1536 in all.
    const int width = 32 * 48;
    // The division drops the remainder: a longest line of 32 gives 1 + 2 = 3 widths, one of 31
    // gives 2.
    const int widths = layout.getLongestLineExtended() / 32 + 2;
    // The music line's top rule across each line width, with the music rule pen.
    int topRules = 0;
    for (const DrawCall& call : dc.callsOf(DrawCall::Kind::Line))
        if (call.points[0].y == logicalY(music->lineY()) && call.points[1].y == call.points[0].y
            && call.pen.color == view_colors::kDefaults[view_colors::kMusicLineRule])
            ++topRules;
    EXPECT_GE(topRules, widths);
    // Frames of empty lines follow below the last line.
    bool belowDocument = false;
    // Looks for a line that starts below the last document line and ends at the right edge of the
    // first line width.
    for (const DrawCall& call : dc.callsOf(DrawCall::Kind::Line))
        belowDocument = belowDocument || (call.points[0].y > logicalY(music->bottom()) && call.points[1].x == logicalX(width));
    EXPECT_TRUE(belowDocument);
}

} // namespace
