// The staff-notation print layout (row heights, measure widths and lines,
// brackets and braces, the rewritten line layout) and the ink-print pager
// (page classification of lines, pages to the right of wide lines, the page
// header).

#include "LayoutFixture.h"

#include "layout/print/FineLayout.h"
#include "layout/print/GlPrintPager.h"

#include "model/lines/ScLayout.h"
#include "model/score/CurrentScore.h"
#include "model/score/ScMeasure.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"
#include "platform/gdi/RecordingDrawContext.h"
#include "support/RecordingPrompter.h"
#include "support/FakePrinterPages.h"

namespace {

using codes::BarLine;
using codes::LineChange;
using gdi::DrawCall;

constexpr int s = 16;

class PrintLayoutTest : public LayoutTest {
protected:
    // Marks every part-measure translated, and each note or rest as lasting
    // `value` steps one after the other.
    void translate(double value)
    {
        Score& score = builder->score();
        for (int m = 0; m < score.getMeasureCount(); ++m)
            for (int p = 0; p < score.getPartCount(); ++p) {
                ScPart* part = score.getPart(m, p);
                if (!part)
                    continue;
                part->setFlags(part->getFlags() & ~1U);
                double step = 0.0;
                for (const auto& symbol : part->getSymbols())
                    if (symbol->isNote() || symbol->kind() == eDRest) {
                        symbol->setStartStep(step);
                        symbol->setDuration(value);
                        step += value;
                    }
            }
    }
    FineLayout& setUp(int proportional = 0, int measuresPerLine = 4, int fixed = 1)
    {
        EXPECT_EQ(fine.setUp(builder->score(), fixed, 4, proportional, measuresPerLine), 1);
        return fine;
    }

    FakePrinterPages printer;
    seams::ServiceSlot<PrinterPages>::Scoped printerGuard = layout_services::printer().scopedInstall(printer);
    FineLayout fine;
};

TEST_F(PrintLayoutTest, PrintedPartsWithoutNotesGetSixteenHalfSpacesAboveAndBelow)
{
    makeScore({0, 0}).measure({{BarLine, LineChange}, {BarLine, LineChange}}).measure({});
    setUp();
    EXPECT_EQ(fine.getLineWidth(), 2100 - 200);
    EXPECT_EQ(fine.getPageHeight(), 2970 - 200);
    EXPECT_EQ(fine.getUpperHeight(), 16 * s / 2);
    EXPECT_EQ(fine.getLowerHeight(), 16 * s / 2);
    EXPECT_EQ(fine.getRowHeight(), 32 * s / 2);
    EXPECT_EQ(fine.systemHeight(), 2 * 32 * s / 2);
    EXPECT_TRUE(fine.fitsPage());
    EXPECT_EQ(fine.paperSize(), (gdi::Size{2100, 2970}));

    // Spread: the spare page height is shared out over the rows above each staff.
    FineLayout spread;
    spread.setUp(builder->score(), 0, 4, 0, 4);
    const int spare = (2770 - 4 * 512) / (4 * 2);
    EXPECT_EQ(spread.getUpperHeight(), 128 + spare);
    EXPECT_EQ(spread.getRowHeight(), 256 + spare);
}

// The print dialog can still print elsewhere: the layout is made for the
// default page, and the view tells the user (it asks usesDefaultPage).
TEST_F(PrintLayoutTest, WithoutAPrinterTheLayoutIsMadeForTheDefaultPage)
{
    makeScore().measure({{BarLine, LineChange}}).measure({});
    printer.present = false;
    auto prompter = RecordingPrompter::install();
    EXPECT_EQ(layoutForPrint(builder->score(), fine, 1, 4, 0, 4), 1);
    EXPECT_EQ(printer.reloads, 1);
    EXPECT_EQ(printer.asked, 2);
    EXPECT_TRUE(fine.usesDefaultPage());
    EXPECT_EQ(fine.paperSize(), (gdi::Size{1990, 2860}));
    EXPECT_TRUE(prompter->boxes.empty());

    printer.present = true;
    FineLayout withPrinter;
    withPrinter.setUp(builder->score(), 1, 4, 0, 4);
    EXPECT_FALSE(withPrinter.usesDefaultPage());
}

TEST_F(PrintLayoutTest, BracketsJoinGroupsOfPartsAndBracesJoinPianoHands)
{
    struct Case {
        std::vector<int> kinds;
        std::vector<int> braceKinds;
    };
    const std::vector<Case> cases{
        {{0}, {}},
        {{0, 0}, {Brace::kBracket}},
        {{0, 0, 0}, {Brace::kBracket}},
        {{2, 3}, {Brace::kBrace}},
        {{0, 0, 2, 3}, {Brace::kBracket, Brace::kBrace}},
        {{0, 5}, {}},
        {{2, 3, 0}, {Brace::kBrace}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.kinds));
        makeScore(c.kinds);
        builder->measure({}).measure({});
        setUp().layoutMeasures();
        ASSERT_EQ(fine.braces().size(), c.braceKinds.size());
        for (std::size_t i = 0; i < c.braceKinds.size(); ++i)
            EXPECT_EQ(fine.braces()[i].kind, c.braceKinds[i]);
    }
    // Two ordinary parts: from the first staff's top to the second staff's bottom line.
    makeScore({0, 0});
    builder->measure({}).measure({});
    setUp().layoutMeasures();
    ASSERT_EQ(fine.braces().size(), 1u);
    EXPECT_EQ(fine.braces()[0].top, 0);
    EXPECT_EQ(fine.braces()[0].bottom, fine.getRowHeight() + 4 * s);
}

TEST_F(PrintLayoutTest, MeasuresAreWidenedByTheirShortestNoteAndPutOnLines)
{
    // Four quarters, four sixteenths (filled to a whole measure's end step), one bar line only.
    makeScore()
        .measure({{codes::note(0, 2), codes::note(1, 2), codes::note(2, 2), codes::note(3, 2), BarLine, LineChange}})
        .measure({{codes::note(0, 2), codes::note(1, 2), codes::note(2, 2), codes::note(3, 2), BarLine, LineChange}})
        .measure({{BarLine, LineChange}})
        .measure({{codes::note(0, 2), codes::note(1, 2), codes::note(2, 2), codes::note(3, 2), BarLine, LineChange}})
        .measure({});
    translate(480);
    Score& score = builder->score();
    for (const auto& symbol : score.getPart(1, 0)->getSymbols())
        if (symbol->isNote())
            symbol->setDuration(120);
    score.getPart(1, 0)->getSymbol(3)->setDuration(1920 - 3 * 480);  // the measure still ends at 1920
    score.getPart(2, 0)->setFlags(2);                                // a repeat placeholder holding a bar line
    setUp(1).layoutMeasures();
    const int e = fine.getLineWidth() - fine.leftAreaWidth();
    EXPECT_EQ(fine.leftAreaWidth(), 9 * s);
    // The first three fill one line and are stretched to it; the fourth
    // would not fit and starts a new one.
    const int quarter = e / 4;
    const int sixteenth = e / 2;
    EXPECT_EQ(fine.lineOfMeasure(0), 0);
    EXPECT_EQ(fine.lineOfMeasure(1), 0);
    EXPECT_EQ(fine.lineOfMeasure(2), 0);
    EXPECT_EQ(fine.lineOfMeasure(3), 1);
    const int sum = quarter + sixteenth + 5;
    const int w0 = static_cast<int>(static_cast<float>(e) / static_cast<float>(sum) * static_cast<float>(quarter));
    const int w1 = static_cast<int>(static_cast<float>(e) / static_cast<float>(sum) * static_cast<float>(sixteenth));
    EXPECT_EQ(score.getMeasure(0).getFixedCellWidth(), w0);
    EXPECT_EQ(score.getMeasure(1).getFixedCellWidth(), w1);
    EXPECT_EQ(score.getMeasure(2).getFixedCellWidth(), e - w0 - w1);
    // The last printed line keeps its natural width; the end marker has none.
    EXPECT_EQ(score.getMeasure(3).getFixedCellWidth(), quarter);
    EXPECT_EQ(score.getMeasure(4).getFixedCellWidth(), 0);
}

TEST_F(PrintLayoutTest, ANonProportionalLayoutHasAFixedNumberOfMeasuresPerLine)
{
    makeScore({0, 0});
    for (int m = 0; m < 5; ++m)
        builder->measure({{codes::note(0, 2), BarLine, LineChange}, {codes::note(4, 2), BarLine, LineChange}});
    builder->measure({{}, {}});
    builder->score().getPart(4, 0)->setFlags(2);  // a placeholder measure with content before its bar line
    builder->score().getPart(4, 0)->removeAllSymbols();
    builder->score().getPart(4, 0)->addSymbol(std::make_unique<Symbol>(eDNote, 0, 2));
    layoutForPrint(builder->score(), fine, 1, 4, 0, 2);
    const int e = fine.getLineWidth() - fine.leftAreaWidth();
    EXPECT_EQ(builder->score().getMeasure(0).getFixedCellWidth(), e / 2);
    EXPECT_EQ(builder->score().getMeasure(4).getFixedCellWidth(), e / 2 - 5);
    // Lines of two measures, each printed line counting one line per part.
    EXPECT_EQ(fine.lineOfMeasure(1), 0);
    EXPECT_EQ(fine.lineOfMeasure(2), 2);
    EXPECT_EQ(fine.lineOfMeasure(4), 4);

    // The line layout now holds one block per printed line, one line per part.
    const ScLayout& layout = *CurrentScore::layout();
    ASSERT_EQ(layout.getBlocks().size(), 3u);
    const ScLayoutBlock& first = layout.getBlocks()[0];
    ASSERT_EQ(first.lines().size(), 2u);
    EXPECT_EQ(first.lines()[0].getFirstId().getMeasureNo(), 0);
    EXPECT_EQ(first.lines()[0].getLastId().getMeasureNo(), 1);
    EXPECT_EQ(first.lines()[1].getPartNumber(), 1);
    EXPECT_EQ(first.lines()[1].getLineNumber(), 1);
    EXPECT_EQ(layout.getBlocks()[2].lines()[0].getLineInPage(), 4);
    EXPECT_TRUE(layout.getPageTopLines().empty());
}

// ---- the layout root in staff-print mode ----

class StaffPrintLayoutTest : public PrintLayoutTest {
protected:
    // Lays the translated score out for a staff print of two measures per
    // line and builds the layout root over it.
    GlLayout& layOutForPrint()
    {
        translate(480);
        Score& score = builder->score();
        for (int h = 0; h < score.getHeaderCount(); ++h)
            score.getPart(Score::HeaderMeasure, h)->setFlags(0);
        builder->layout();
        EXPECT_EQ(layoutForPrint(score, fine, 1, 4, 0, 2), 1);
        view.staffPrint = true;
        root = std::make_unique<GlLayout>(&view);
        root->setFineLayout(&fine);
        document.layout = root.get();
        built = root->relayout();
        return *root;
    }
    ~StaffPrintLayoutTest() override { view.staffPrint = false; }
};

TEST_F(StaffPrintLayoutTest, HeaderLinesShowTheTitleTextsThenTheHeaderParts)
{
    makeScore({0, 0});
    builder->header({codes::letter(0), codes::letter(1), LineChange});
    builder->header({codes::letter(2), LineChange});
    for (int m = 0; m < 3; ++m)
        builder->measure({{codes::note(0, 2), BarLine, LineChange}, {codes::note(4, 2), BarLine, LineChange}});
    builder->measure({{}, {}});
    builder->score().getTextList(0).push_back("Etude");
    GlLayout& layout = layOutForPrint();
    EXPECT_EQ(built, 1);

    // On the first page, before the music: a line for each text of the lists
    // (the title), then a line for each header part, none of them left out.
    ASSERT_EQ(fine.getHeaderLineCount(), 2);
    EXPECT_EQ(layout.getHeaderLineCount(), 3);
    const GlPage& page = *layout.getPage(0);
    GlLine& title = *page.getLine(0);
    GlLine& header = *page.getLine(1);
    GlLine& lastHeader = *page.getLine(2);
    EXPECT_EQ(title.getKind(), GlLine::kHeaderLine);
    EXPECT_EQ(title.getSymbolCount(), 0);
    EXPECT_EQ(header.getKind(), GlLine::kHeaderLine);
    EXPECT_EQ(header.getPart(), 1);
    ASSERT_EQ(header.getSymbolCount(), 3);
    EXPECT_EQ(lastHeader.getKind(), GlLine::kHeaderLine);
    EXPECT_EQ(lastHeader.getSymbolCount(), 2);
    // Printed header symbols take no braille cells.
    EXPECT_EQ(header.getSymbol(0)->getStart(), GlSymbol::kNoStart);
    EXPECT_EQ(header.getCellLength(), 0);
    EXPECT_EQ(page.getLine(3)->getKind(), GlLine::kMusicLine);
    EXPECT_EQ(layout.getLineCount(), 3 + layout.getMusicLineCount());

    // The title is drawn as text; each header part as the texts of its marks,
    // one after the other on the line's y.
    gdi::RecordingDrawContext dc;
    layout.setOutput(&view, dc);
    title.draw(layout, 1);
    header.draw(layout, 1);
    lastHeader.draw(layout, 1);
    const auto texts = dc.callsOf(DrawCall::Kind::Text);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].text, "Etude");
    EXPECT_EQ(texts[1].text, "a");
    EXPECT_EQ(texts[2].text, "b");
    EXPECT_EQ(texts[3].text, "c");
    EXPECT_EQ(texts[1].points[0].y, texts[2].points[0].y);
    EXPECT_EQ(texts[2].points[0].x - texts[1].points[0].x, dc.textExtent("a").cx);
    EXPECT_GT(texts[3].points[0].y, texts[1].points[0].y);
}

TEST_F(StaffPrintLayoutTest, ExtentsAndStavesFollowThePrintedPage)
{
    makeScore({0, 0});
    for (int m = 0; m < 3; ++m)
        builder->measure({{codes::note(0, 2), BarLine, LineChange}, {codes::note(4, 2), BarLine, LineChange}});
    builder->measure({{}, {}});
    GlLayout& layout = layOutForPrint();
    ASSERT_EQ(layout.getPageCount(), 1);
    EXPECT_EQ(layout.getDocumentWidth(), 2100);
    EXPECT_EQ(layout.getDocumentHeight(), 2970);
    EXPECT_EQ(layout.getLeftAreaWidth(), fine.leftAreaWidth());

    // The staff lines run from the left area across the printed line.
    auto& line = static_cast<GlL_Music&>(*layout.getPage(0)->getLine(0));
    ASSERT_EQ(line.getKind(), GlLine::kMusicLine);
    ASSERT_GE(line.marks().getCount(), 1);
    GlM_Elem* staffLine = line.marks().getAt(0)->firstElem();
    ASSERT_NE(staffLine, nullptr);
    EXPECT_EQ(staffLine->point(0).x, -fine.leftAreaWidth());
    EXPECT_EQ(staffLine->point(1).x, fine.getLineWidth() - fine.leftAreaWidth());

    // Back in the braille view the extents are the braille page's again.
    view.staffPrint = false;
    builder->layout();
    layout.relayout();
    const LayoutMetrics& m = metrics();
    EXPECT_EQ(layout.getDocumentWidth(),
              m.rightMargin + leftAreaWidth() + m.cellPitch * 32 * (layout.getLongestLineExtended() / 32 + 1)
                  + m.leftMargin);
}

// ---- the pager ----

class GlPrintPagerTest : public LayoutTest {
protected:
    GlPrintPager& attach(int pageWidth = 1990, int pageHeight = 2860)
    {
        pager.setLayout(root.get());
        pager.setPageSize(pageWidth, pageHeight);
        pager.reset();
        return pager;
    }
    GlPrintPager pager;
};

TEST_F(GlPrintPagerTest, ALayoutThatFitsOnePageCountsOnePage)
{
    makeScore().lines(3);
    relayout();
    attach();
    EXPECT_EQ(pager.getMode(), GlPrintPager::kDown);
    EXPECT_EQ(pager.getLastColumn(), (1990 - 100 - 21 * s) / 48);
    EXPECT_EQ(pager.countPages(), 1);
    EXPECT_EQ(pager.classifyLine(*root->findLine(1)), GlPrintPager::kDraw);
    ASSERT_EQ(root->getLineCount(), 4);
    EXPECT_EQ(pager.classifyLine(*root->findLine(3)), GlPrintPager::kLastLine);
    EXPECT_EQ(pager.getFirstLine(), 0);
}

TEST_F(GlPrintPagerTest, AWideLinePrintsItsRestOnAPageToTheRight)
{
    ScoreBuilder::Codes wide(40, codes::note(0, 3));
    wide.push_back(LineChange);
    makeScore().measure({wide}).lines(1);
    relayout();
    ASSERT_EQ(root->findLine(1)->getCellLength(), 40);
    // A page of 32 cells.
    attach(100 + 21 * s + 32 * 48);
    EXPECT_EQ(pager.getLastColumn(), 32);
    EXPECT_EQ(pager.getMode(), GlPrintPager::kRight);
    EXPECT_EQ(pager.countPages(), 2);
    pager.gotoPage(2);
    EXPECT_EQ(pager.getFirstColumn(), 33);
    EXPECT_EQ(pager.getXOffset(), 100 + 21 * s + 32 * 48);
    EXPECT_EQ(pager.getFirstLine(), 0);
}

TEST_F(GlPrintPagerTest, ALineThatDoesNotFitStartsTheNextPageAndABlankLineThereIsSkipped)
{
    makeScore()
        .blankLines(1)
        .measure({{codes::note(0, 3), codes::BlockChange}})
        .measure({{codes::note(1, 3), codes::BlockChange}})
        .measure({{codes::note(2, 3), LineChange}});
    relayout();
    int blank = -1;
    for (const GlLine* line : lines())
        if (line->getKind() == GlLine::kBlankLine && blank < 0)
            blank = line->getNumber();
    ASSERT_GT(blank, 0);
    const GlLine& blankLine = *root->findLine(blank);
    // The page ends just before the blank line's bottom.
    attach(1990, blankLine.bottom() + 200 - 1);
    EXPECT_EQ(pager.classifyLine(blankLine), GlPrintPager::kBreakBefore);
    // Top line and first music line; second music line and blank line; the
    // last music line.
    EXPECT_EQ(pager.countPages(), 3);
    pager.gotoPage(2);
    EXPECT_EQ(pager.getFirstLine(), blank + 1);
    EXPECT_EQ(pager.getYOffset(), root->findLine(blank + 1)->lineY());
    EXPECT_EQ(pager.classifyLine(blankLine), GlPrintPager::kSkip);
}

TEST_F(GlPrintPagerTest, APageChangeSignEndsThePrintedPage)
{
    makeScore()
        .measure({{codes::note(0, 3), codes::PageChange}})
        .measure({{codes::note(1, 3), LineChange}})
        .measure({{codes::note(2, 3), LineChange}});
    relayout();
    attach();
    const GlLine* withChange = nullptr;
    for (const GlLine* line : lines())
        if (line->getKind() == GlLine::kMusicLine && !withChange)
            withChange = line;
    ASSERT_NE(withChange, nullptr);
    EXPECT_EQ(pager.classifyLine(*withChange), GlPrintPager::kBreakAfter);
    const int pages = pager.countPages();
    EXPECT_GE(pages, 2);
    pager.gotoPage(2);
    EXPECT_EQ(pager.getFirstLine(), withChange->getNumber() + 1);
}

TEST_F(GlPrintPagerTest, ThePageHeaderShowsTheTimeTitleAndPageWithoutPadding)
{
    makeScore().lines(1);
    relayout();
    attach();
    pager.setTitle("Etude");
    pager.setPageNumber(2);
    pager.setClock([] {
        std::tm time{};
        time.tm_year = 2024 - 1900;
        time.tm_mon = 2;
        time.tm_mday = 7;
        time.tm_hour = 9;
        time.tm_min = 5;
        return time;
    });
    gdi::RecordingDrawContext dc;
    root->setOutput(&view, dc);
    pager.drawPageHeader(*root);
    const auto texts = dc.callsOf(DrawCall::Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "2024/3/7 9:5  Etude  p2  ");
    const gdi::Size size = dc.textExtent(texts[0].text);
    EXPECT_EQ(texts[0].points[0], (gdi::Point{1990 - size.cx, 50}));

    // Staff print: the page number alone, 10 mm above the bottom edge.
    view.staffPrint = true;
    dc.clear();
    pager.drawPageHeader(*root);
    const auto number = dc.callsOf(DrawCall::Kind::Text);
    ASSERT_EQ(number.size(), 1u);
    EXPECT_EQ(number[0].text, "2");
    EXPECT_EQ(number[0].points[0], (gdi::Point{995, 2860 - 100}));
    view.staffPrint = false;
}

} // namespace
