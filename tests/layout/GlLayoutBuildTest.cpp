/*
 * Builds page layouts from small made-up scores and checks the pages, lines, bars and placed
 * symbols that result. A score builder fills the current score, its line records are laid out, and
 * GlLayout then turns those records into pages of lines with pixel positions. Most tests go
 * through the fixture, which keeps the layout in root and the build's result in built; those that
 * alter the line records or the mark grid first call builder->layout() and make their own
 * GlLayout. Lookups by point, caret, symbol and bar are then asked of the finished layout.
 */
#include "LayoutFixture.h"

#include "layout/page/StaffMarkGrid.h"

#include "model/lines/ScLayout.h"
#include "model/score/CurrentScore.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"
#include "model/symbols/SyRest.h"

namespace {

using codes::LineChange;

// What one placed line must answer; y and brailleY are both measured from the top of the document,
// not of the line or page.
struct LineShape {
    int kind;
    int number;
    int y;
    int height;
    int brailleY;
};

class GlLayoutBuildTest : public LayoutTest {};

TEST_F(GlLayoutBuildTest, AScoreBecomesPagesOfNumberedPlacedLines)
{
    // The top line adds itself, so one header line and three measures make five lines, numbered
    // from 0.
    makeScore().header({codes::letter(0), codes::letter(1), LineChange}).lines(3);
    GlLayout& layout = relayout();
    EXPECT_EQ(built, 1);

    // Plain line: braille 48 + gap 10 + staff part (30 + 80) + abbreviation row (10 + 26) = 204.
    // Music line: braille 48 + gap 30 + (gap 30 + staff block 14 x 16) + abbreviation row 36 = 368.
    const std::vector<LineShape> expected{
        {1, 0, 0, 204, 110},      {2, 1, 204, 204, 314},     {4, 2, 408, 368, 662},
        {4, 3, 776, 368, 1030},   {4, 4, 1144, 368, 1398},
    };
    const auto all = lines();
    ASSERT_EQ(all.size(), expected.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(all[i]->getKind(), expected[i].kind);
        EXPECT_EQ(all[i]->getNumber(), expected[i].number);
        EXPECT_EQ(all[i]->lineY(), expected[i].y);
        EXPECT_EQ(all[i]->lineHeight(), expected[i].height);
        EXPECT_EQ(all[i]->brailleY(), expected[i].brailleY);
        EXPECT_EQ(all[i]->getIndexInPage(), static_cast<int>(i));
    }
    EXPECT_EQ(layout.getPageCount(), 1);
    EXPECT_EQ(layout.getLineCount(), 5);
    EXPECT_EQ(layout.getHeaderLineCount(), 1);
    EXPECT_EQ(layout.getMusicLineCount(), 3);
    EXPECT_EQ(layout.getCellsPerLine(), 32);
    EXPECT_EQ(layout.getLinesPerPage(), 22);
    // The header line: two letters and its line change, which takes no cell.
    EXPECT_EQ(all[1]->getCellLength(), 2);
    EXPECT_EQ(all[1]->getSymbolCount(), 3);
    EXPECT_EQ(all[2]->getPart(), 0);
    // Extents: margins, left area (21 staff spaces) and one line width; the
    // height ends a music row below the last line.
    EXPECT_EQ(layout.getDocumentWidth(), 100 + 336 + 48 * 32 + 100);
    // The sum is 2050: the last line starts at 1144 and is 368 high, and the bracket is one music
    // row, 338.
    EXPECT_EQ(layout.getDocumentHeight(), 100 + (26 + 224 + 10 + 48 + 30) + 100 + 1144 + 368);
}

TEST_F(GlLayoutBuildTest, HiddenSwitchesShrinkTheLinesToTheirBraille)
{
    view.staff = false;
    view.abbreviations = false;
    makeScore().lines(1);
    relayout();
    const auto all = lines();
    ASSERT_EQ(all.size(), 2u);
    // Of the 204 with everything shown, the staff part of 110 and the abbreviation row of 36 go,
    // which leaves 58.
    EXPECT_EQ(all[0]->lineHeight(), 48 + 10);
    EXPECT_EQ(all[0]->brailleY(), 0);
    // The gap above the staff goes with the staff, so of 368 only the braille and one gap of 30
    // remain, and the braille starts at the very top of the line.
    EXPECT_EQ(all[1]->lineHeight(), 48 + 30);
    EXPECT_EQ(all[1]->brailleY(), all[1]->lineY());
}

TEST_F(GlLayoutBuildTest, LyricRowsAreCountedOnceInTheHeightOfTheirStaff)
{
    // The second part holds lyrics of the first.
    makeScore({0, 5});
    // Names part 0 as the staff these lyrics belong to; that staff makes room for them.
    builder->score().getPartType(1)->m_attached_part = 0;
    builder->lines(1);
    relayout();
    const auto all = lines();
    ASSERT_EQ(all.size(), 3u);
    const auto& staff = static_cast<const GlL_Music&>(*all[1]);
    // The lyric row of 26 is already inside the staff block, so the line height below comes to
    // 394; adding the row again would give 420.
    EXPECT_EQ(staff.staffBlock(), 14 * 16 + 26);
    // gap 30 + staff block (with its one lyric row) above the braille, braille, gap, abbreviations.
    EXPECT_EQ(staff.lineHeight(), 30 + 14 * 16 + 26 + 48 + 30 + 36);
    // The lyric line itself has no staff.
    EXPECT_EQ(all[2]->lineHeight(), 48 + 30 + 30 + 36);
}

TEST_F(GlLayoutBuildTest, MissingTopLineFailsTheBuildAndLeavesNothingPlaced)
{
    makeScore().lines(2);
    builder->layout();
    // The build reads the current score's line records, so they are emptied after
    // builder->layout() has filled them and before the GlLayout is built.
    CurrentScore::layout()->clearPageTopLines();
    GlLayout layout(&view);
    EXPECT_EQ(layout.relayout(), 0);
    EXPECT_EQ(layout.getPageCount(), 0);
    EXPECT_EQ(layout.getDocumentHeight(), 0);
}

TEST_F(GlLayoutBuildTest, AMissingTopLineOfALaterPageIsReportedAsAFailedBuild)
{
    // Thirty one-line measures do not fit on a page of 22 lines, so a second page with its own top
    // line is needed.
    makeScore().lines(30);
    builder->layout();
    std::vector<ScLayoutLine> tops = CurrentScore::layout()->getPageTopLines();
    ASSERT_EQ(tops.size(), 2u);
    tops.pop_back();
    CurrentScore::layout()->setPageTopLines(tops);
    GlLayout layout(&view);
    // A result of 0 does not mean an empty layout: pages finished before the missing record stay,
    // unlike in the test above, where the first page already fails.
    EXPECT_EQ(layout.relayout(), 0);
    // The first page is kept and placed.
    EXPECT_EQ(layout.getPageCount(), 1);
    EXPECT_GT(layout.getDocumentHeight(), 0);
}

TEST_F(GlLayoutBuildTest, APageOfOnlyItsTopLineAnswersItForEveryPointAbove)
{
    makeScore();
    GlLayout& layout = relayout();
    ASSERT_EQ(layout.getLineCount(), 1);
    GlLine* top = layout.findLine(0);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->getKind(), GlLine::kTopLine);
    // Points above the first line and below the last one still get the nearest line; only a null
    // point gets none.
    for (const int y : {-500, 0, top->bottom() - 1, top->bottom() + 1000}) {
        const gdi::Point point{10, y};
        EXPECT_EQ(layout.lineAtPoint(&point), top) << y;
    }
    EXPECT_EQ(layout.lineAtPoint(nullptr), nullptr);
    EXPECT_EQ(layout.lastLineBeforeMusic(), -1);
}

TEST_F(GlLayoutBuildTest, LineLookupsFollowTheDocumentOrder)
{
    makeScore({0, 0}).header({codes::letter(0), LineChange}).lines(2);
    GlLayout& layout = relayout();
    // top 0, header 1, then block lines: part 0 and part 1 of each measure.
    const auto all = lines();
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(layout.lastLineBeforeMusic(), 1);
    const gdi::Point atBottom{0, all[2]->bottom()};
    EXPECT_EQ(layout.lineAtPoint(&atBottom), all[3]);  // a y at a line's bottom is the next line
    EXPECT_EQ(layout.nextLine(*all[2]), all[3]);
    // The next line of the same part, not simply the next line: with the two parts alternating,
    // that is all[4].
    EXPECT_EQ(layout.nextLineOfKind(*all[2]), all[2 + (all[3]->getPart() == all[2]->getPart() ? 1 : 2)]);
    GlLine* lastOfPart = all[5]->getPart() == 1 ? all[5] : all[4];
    EXPECT_NE(layout.prevLineOfKind(*lastOfPart), nullptr);
    EXPECT_EQ(layout.prevLineOfKind(*lastOfPart)->getPart(), lastOfPart->getPart());
    // The top line above the header line is of another kind, so the search finds nothing.
    EXPECT_EQ(layout.prevLineOfKind(*all[1]), nullptr);

    const Symbol* note = builder->score().getPart(1, 0)->getSymbol(0);
    // The symbol's own link to its placement and the search by id must lead to the same line.
    EXPECT_EQ(placedSymbol(*note)->getLine(), layout.findLineOfSymbol(note->m_id));
}

TEST_F(GlLayoutBuildTest, CaretQueriesReadTheCaretLineAndColumn)
{
    makeScore().header({codes::letter(0), codes::letter(1), LineChange}).measure({{codes::note(0, 3), codes::BarLine,
                                                                                   codes::QuarterRest, LineChange}});
    GlLayout& layout = relayout();
    placeCaret(1, 0);
    EXPECT_EQ(layout.symbolBeforeCaret(), nullptr);  // column 0, though the line has symbols
    EXPECT_EQ(layout.symbolAtCaret(), layout.findLine(1)->getSymbol(0));
    placeCaret(1, 1);
    EXPECT_EQ(layout.symbolBeforeCaret(), layout.findLine(1)->getSymbol(0));
    EXPECT_EQ(layout.caretSymbolIndex(), 1);

    // On the music line, the note or rest before the caret: the rest at 2.
    placeCaret(2, 3);
    ASSERT_NE(layout.findNoteBeforeCaret(), nullptr);
    EXPECT_EQ(layout.findNoteBeforeCaret()->getKind(), eDRest);
    // The caret now stands on the rest, which does not count as before it; the search passes the
    // bar line in column 1 and reaches the note in column 0.
    placeCaret(2, 2);
    EXPECT_EQ(layout.findNoteBeforeCaret()->getKind(), eDNote);
}

// A grid that records which part each registered music symbol belongs to.
class OrderRecordingGrid : public NoStaffMarks {
public:
    // Keeps a reference to the caller's list, which must outlive the layout that owns this grid.
    explicit OrderRecordingGrid(std::vector<int>& parts) : m_parts(parts) {}
    int addSymbol(GlLayout&, GlLine& line, GlSymbol&, Symbol&) override
    {
        // Leaves out symbols on the top line, so that the list holds only the order in which the
        // parts' lines are built.
        if (line.getKind() == GlLine::kMusicLine)
            m_parts.push_back(line.getPart());
        return 1;
    }

private:
    std::vector<int>& m_parts;
};

TEST_F(GlLayoutBuildTest, ALyricLineIsBuiltAfterTheOtherLinesOfItsBlock)
{
    // The lyric part comes first in the block.
    makeScore({5, 0});
    builder->score().getPartType(0)->m_attached_part = 1;
    builder->measure({{codes::letter(0), LineChange}, {codes::note(0, 3), LineChange}});
    builder->layout();
    std::vector<int> parts;
    GlLayout layout(&view);
    // The grid has to be in place before relayout, because symbols are registered with it while
    // the lines are being built.
    layout.setMarkGrid(std::make_unique<OrderRecordingGrid>(parts));
    layout.relayout();
    ASSERT_EQ(parts.size(), 4u);
    // Each part has two symbols, its note or letter and the line change. The staff part 1 is built
    // first, so part 0 can rely on it although it stands above it in the block.
    EXPECT_EQ(parts, (std::vector<int>{1, 1, 0, 0}));
    // The lines keep their document order.
    const GlLine* first = layout.getPage(0)->getLine(1);
    EXPECT_EQ(first->getPart(), 0);
}

TEST_F(GlLayoutBuildTest, AMeasureOverTwoLinesGivesTwoBarPieces)
{
    makeScore().measure({{codes::note(0, 3), codes::note(1, 3), LineChange, codes::note(2, 3), codes::BarLine,
                          LineChange}});
    builder->score().setPartChanged(0, 0, false);  // translated: its symbols count
    GlLayout& layout = relayout();
    GlBar* bar = layout.findBar(0, 0);
    ASSERT_NE(bar, nullptr);
    // The staff notation counted the measure's symbols into its bar in line order.
    ASSERT_EQ(bar->getPieceCount(), 3);  // the closing line change opens an empty third
    const GlBarPiece* first = bar->getPiece(0);
    const GlBarPiece* second = bar->getPiece(1);
    // The two notes; the line change that ends the piece takes no cell. The second piece likewise
    // counts its note and bar line.
    EXPECT_EQ(first->cells, 2);
    EXPECT_EQ(first->line, layout.findLine(1));
    EXPECT_EQ(second->cells, 2);
    EXPECT_EQ(second->line, layout.findLine(2));
    // A continued measure starts again at the left edge of its line.
    EXPECT_EQ(second->x, 0);
}

TEST_F(GlLayoutBuildTest, AMeasureRunningIntoTheNextBlockHasItsBarThereOnly)
{
    makeScore().measure({{codes::note(0, 3), codes::BarLine, codes::note(1, 3), codes::BlockChange, codes::note(2, 3),
                          codes::BarLine, LineChange}});
    GlLayout& layout = relayout();
    ASSERT_EQ(layout.blocks().size(), 2u);
    // The measure begins in the first block but is completed in the second, so the first holds no
    // bar, and a lookup through the layout must go on to the second block.
    EXPECT_EQ(layout.blocks()[0]->part(0).getCount(), 0);
    EXPECT_EQ(layout.blocks()[1]->part(0).getCount(), 1);
    EXPECT_EQ(layout.findBar(0, 0), layout.blocks()[1]->findBar(0, 0));
}

TEST_F(GlLayoutBuildTest, AnAutomaticClefIsResolvedWithoutChangingTheScore)
{
    makeScore().lines(1);
    builder->score().getPartType(0)->m_clef = 1;
    GlLayout& layout = relayout();
    const auto& music = static_cast<const GlL_Music&>(*layout.findLine(1));
    // The placed line answers the 1 set in the part type, while the start mode in the score still
    // reads 17 after the build: the resolved clef is kept in the line alone.
    EXPECT_EQ(music.getClef(), 1);
    EXPECT_EQ(builder->score().getPart(0, 0)->getStartMode().m_clef, 17);
}

TEST_F(GlLayoutBuildTest, TheBuildFirstRefreshesTheTranslatedNotes)
{
    makeScore().lines(1);
    ScPart& part = *builder->score().getPart(0, 0);
    part.setFlags(0);  // translated and unchanged since
    auto& note = static_cast<SyRest&>(*part.getSymbol(0));
    note.setDuration(240.0);
    // Setting the duration does not set the play length, so the 240 found afterwards can only come
    // from the build.
    ASSERT_EQ(note.getPlayLength(), -1);
    relayout();
    EXPECT_EQ(note.getPlayLength(), 240);
}

TEST_F(GlLayoutBuildTest, PlacedSymbolsLinkTheirSymbolsUntilTheLayoutGoes)
{
    makeScore().lines(1);
    relayout();
    Symbol* note = builder->score().getPart(0, 0)->getSymbol(0);
    ASSERT_NE(note->m_layout, nullptr);
    EXPECT_EQ(placedSymbol(*note)->findSymbol(), note);
    root.reset();
    // Destroying the layout writes to the symbols it placed in order to clear their links, so the
    // score must still be alive when its layout goes.
    EXPECT_EQ(note->m_layout, nullptr);
}

} // namespace
