#pragma once

// The laid-out braille document of the score view, and its painter. It turns
// the current score's line layout into pages, lines and placed symbols, gives
// every line its y and height, has the staff notation build its marks, and
// paints the whole on the screen, a printer or a braille device. Opening,
// zoom and settings rebuild it whole (relayout); an edit rebuilds the blocks
// it changed and places every line again (relayoutChanges). The caret, the
// editing engine, the speech and the lower pane navigate the tree it builds.

#include "layout/draw/GlFontSet.h"
#include "layout/draw/LayoutMetrics.h"
#include "layout/draw/GlPenSet.h"
#include "layout/page/GlBlock.h"
#include "layout/page/GlPage.h"
#include "layout/page/GlSymbolPool.h"

#include "model/ModelServices.h"
#include "model/lines/ScLayoutBlock.h"
#include "model/lines/ScLayoutLine.h"
#include "platform/gdi/DrawContext.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

class BrailleDevice;
class FineLayout;
class GlView;
class PrintPagination;
class ScLayout;
class ScLayoutLine;
class ScPart;
class Score;
class StaffMarkGrid;
class Symbol;
struct SymbolID;

class GlLayout final : public ViewLayout {
public:
    // Output kinds: the three braille devices, and everything else.
    static constexpr int kScreenOutput = 3;

    explicit GlLayout(GlView* view);
    ~GlLayout() override;
    GlLayout(const GlLayout&) = delete;
    GlLayout& operator=(const GlLayout&) = delete;

    // ---- building ----
    // Builds and places everything from the current score; 1, or 0 when the
    // build failed (what was built stays and is placed).
    int relayout();
    // Lays out again only the blocks of the line layout that the edits since
    // the last layout changed (the part-measures the score noted, the blocks
    // whose lines changed) and those their marks tie them to, keeping the
    // lines, placed symbols and marks of the others; everything when the
    // change moves everything (another score, settings, pages, parts) or
    // reaches past what it rebuilt. Draws exactly what relayout draws.
    int relayoutChanges();
    // How many blocks the last relayout built: all of them after a full one.
    int lastBuiltBlockCount() const { return m_lastBuiltBlocks; }
    // A reach into another block while a block is built (see GlBlockReach.h).
    void noteReach(int block);
    int build();
    void clearLayout();
    GlView* getView() const { return m_view; }
    // The staff notation that makes the marks (the layout keeps it).
    void setMarkGrid(std::unique_ptr<StaffMarkGrid> grid);
    StaffMarkGrid& markGrid() { return *m_markGrid; }

    // ---- painting ----
    void draw(gdi::DrawContext& dc);
    // Every line of every page into the device. After each page, `afterPage`
    // (when given) hears how many pages went out; answering false stops there.
    // Answers the pages that went out.
    int draw(BrailleDevice& device, const std::function<bool(int pagesDone)>& afterPage = {});
    void setOutput(GlView* view, gdi::DrawContext& dc);
    void setOutput(GlView* view, BrailleDevice& device);
    int isBrailleOutput() const { return m_outputKind >= 0 && m_outputKind <= 2 ? 1 : 0; }
    int getOutputKind() const { return m_outputKind; }
    int isPrinting() const { return m_dc && m_dc->isPrinting() ? 1 : 0; }
    int isLowerPaneMode() const { return m_lowerPaneMode; }
    void setLowerPaneMode(int mode) { m_lowerPaneMode = mode; }
    void setDc(gdi::DrawContext* dc) { m_dc = dc; }
    gdi::DrawContext* getDc() const { return m_dc; }
    BrailleDevice* getDevice() const { return m_device; }
    void drawBars(int part, int firstMeasure, int lastMeasure);
    // The ink-print pagination, from print preparation to the end of printing.
    // createPrintPager makes the pager of this layout, sized by the default
    // printer and reset; 1, or 0 (message 2838) when it cannot be made.
    int createPrintPager();
    void setPrintPager(std::unique_ptr<PrintPagination> pager);
    void deletePrintPager();
    PrintPagination* getPrintPager() const { return m_pager.get(); }

    // ---- lookups ----
    int getLineCount() const override;
    GlPage* getPage(int index) const;
    int getPageCount() const override { return static_cast<int>(m_pages.size()); }
    GlLine* findLine(int number) const override;
    GlLine* lineAtPoint(const gdi::Point* point) const;
    GlLine* findLineOfSymbol(const SymbolID& id) const;
    GlLine* nextLine(const GlLine& line) const;
    GlLine* nextLineOfKind(const GlLine& line) const;
    GlLine* prevLineOfKind(const GlLine& line) const;
    int caretSymbolIndex() const;
    GlSymbol* symbolAtCaret() const;
    GlSymbol* symbolBeforeCaret() const;
    GlSymbol* findNoteBeforeCaret() const;
    int lastLineBeforeMusic() const;
    GlBlock* findBlockOfMeasure(int measure, int part) const;
    GlBar* findBar(int part, int measure) const;

    // The page layout as the caret sees it.
    const ViewLine* lineAtPoint(ViewPoint point) const override;
    int getPageLineCount(int page) const override;
    const ViewLine* getPageLine(int page, int index) const override;
    std::span<const PageLineKind> getPageLineKinds(int page) const override;
    const ViewLine* prevLineOfKind(const ViewLine& line) const override;

    // ---- what lines and pages use while they are built and placed ----
    GlPage* appendPage();
    static std::unique_ptr<GlLine> createLine(int kind);
    void countLineKind(int kind, int delta);
    void buildBlocks();
    void indexBlocks();
    // Enters the block's measures within [firstMeasure, lastMeasure] that no
    // earlier block holds.
    void indexBlock(GlBlock& block, int firstMeasure, int lastMeasure);
    void emptyBlockIndex();
    bool isStaffPrintMode() const;
    bool showStaff() const;
    bool showAbbreviations() const;
    bool showRules() const;
    // The staff spacing of the staff-print layout (space above and below a
    // staff), which places the lines in staff-print mode.
    void setStaffPrintSpacing(int above, int below);
    int staffPrintSpaceAbove() const { return m_staffPrintAbove; }
    int staffPrintSpaceBelow() const { return m_staffPrintBelow; }
    // The staff-print layout that the staff print is laid out by (not owned;
    // the view keeps it from print preparation until the next one); its row
    // heights become the staff spacing.
    void setFineLayout(const FineLayout* fine);
    const FineLayout* getFineLayout() const { return m_fineLayout; }
    // The width kept left of the first cell: 21 staff spaces in the braille
    // view; in staff-print mode 9 staff spaces and the widest key signature.
    int getLeftAreaWidth() const;
    // The printable line width of the staff print (0 without a print layout).
    int getPrintLineWidth() const;

    // ---- drawing resources ----
    int createFonts() { return m_fonts.create(); }
    int selectFont(int kind) { return m_fonts.select(m_dc, kind); }
    int getFontKind() const { return m_fonts.getKind(); }
    void setMusicFontHeight(int height) { m_fonts.setMusicFontHeight(height); }
    int selectPen(int kind) { return m_pens.select(m_dc, kind); }
    void setPenColor(int colorIndex, gdi::Color color) { m_pens.setPenColor(colorIndex, color); }
    int refreshPens() { return m_pens.refreshPens(); }
    void setTextColor(int colorIndex);
    void setTransparent();
    void restoreDc();
    const GlFontSet& fonts() const { return m_fonts; }
    const GlPenSet& pens() const { return m_pens; }

    // ---- drawing primitives (document coordinates) ----
    void drawHLine(int y, int x1, int x2);
    void drawVLine(int x, int y1, int y2);
    void drawLine(int x1, int y1, int x2, int y2);
    void drawLineClamped(int x1, int y1, int x2, int y2);
    void drawBand(int x1, int y1, int x2, int y2);
    void drawBox(int x1, int y1, int x2, int y2, bool wide);
    void drawCurvePair(gdi::Point p0, gdi::Point p1, gdi::Point p2, gdi::Point p3);
    void drawChar(int x, int y, char character);
    void drawText(int x, int y, std::string_view text, bool scroll = true, gdi::DrawContext* newDc = nullptr);
    void drawTextBox(int x, int y, std::string_view text, bool boxed);
    void drawTextInBox(int x, int y, std::string_view text, gdi::Size size);
    // Width and height of a text in the current font of the device.
    gdi::Size measureText(std::string_view text) const;
    // The empty-page pattern and the empty line frames drawn below the document.
    void drawPageFill(int lineIndex, int y);
    void drawEmptyLine(int kind, int& y);

    // ---- extents and counters ----
    int getCellsPerLine() const { return m_cellsPerLine; }
    int getLinesPerPage() const { return m_linesPerPage; }
    int getHeaderLineCount() const { return m_headerLines; }
    int getMusicLineCount() const { return m_musicLines; }
    int getBlankLineCount() const { return m_blankLines; }
    int getDocumentWidth() const { return m_documentWidth; }
    int getDocumentHeight() const { return m_documentHeight; }
    int getLongestLine() const { return m_longestLine; }
    int getLongestLineExtended() const { return m_longestLineExtended; }
    const std::vector<std::unique_ptr<GlPage>>& pages() const { return m_pages; }
    const std::vector<std::unique_ptr<GlBlock>>& blocks() const { return m_blocks; }
    // Where the placed symbols of the lines live, from one relayout to the next.
    GlSymbolPool& symbolPool() { return m_symbolPool; }
    // The list a line fills with its score symbols while it places them,
    // kept from line to line for its storage.
    std::vector<Symbol*>& lineSymbolBuffer() { return m_lineSymbols; }

private:
    // What a layout of some blocks takes over from the last one unchanged.
    struct Frame {
        const Score* score = nullptr;
        int measures = -1;
        int parts = -1;
        int cells = -1;
        int lines = -1;
        bool staff = false;
        bool abbreviations = false;
        const FineLayout* fine = nullptr;
        std::array<int, sizeof(LayoutMetrics) / sizeof(int)> metrics{};
        // Per part: kind, clef, lyric parts, chord row, shown as music.
        std::vector<int> partTypes;
        std::vector<ScLayoutLine> headerLines;
        std::vector<ScLayoutLine> topLines;
        bool operator==(const Frame& other) const = default;
    };
    // Per block: its longest lines and the span of blocks it is tied to.
    struct BlockInfo {
        int longestPlain = 0;
        int longestExtended = 0;
        int reachFirst = 0;
        int reachLast = 0;
        // The page of its first line.
        int firstPage = -1;
    };
    Frame currentFrame(const Score& score, const ScLayout& layout) const;
    void keepFrame(Score& score, const ScLayout& layout);
    // The blocks [first, last] to rebuild after the noted changes; false
    // when everything must be laid out.
    bool changedBlocks(Score& score, const ScLayout& layout, int& first, int& last);
    int rebuildBlocks(Score& score, const ScLayout& layout, int first, int last);
    // The bars of blocks [first, last], whose lines hold measures
    // [firstMeasure, lastMeasure].
    void buildBlockRange(int first, int last, int firstMeasure, int lastMeasure);
    // What a bar takes from its part-measure.
    struct BarFacts {
        double endStep = 0.0;
        int cellWidth = 0;
        // Known when the relayout walked the part-measure's notes.
        std::optional<double> minStartStep;
    };
    // Brings the notes of measures [firstMeasure, lastMeasure] up to date
    // for the build, taking each part-measure's bar facts in the same walk
    // (the caller says for which measures they hold).
    void refreshMeasures(Score& score, int firstMeasure, int lastMeasure);
    BarFacts barFactsOf(const ScPart& partMeasure, int measure, int part) const;
    // Blocks and bars made from those of earlier layouts where there are
    // any; a retired block's bars let go of their marks at once.
    std::unique_ptr<GlBlock> makeBlock(int parts);
    std::unique_ptr<GlBar> makeBar(int measure, int endStep, int cellWidth);
    void retireBlock(std::unique_ptr<GlBlock>& block);
    void indexBlockRange(int first, int last, int firstMeasure, int lastMeasure);
    // The lines of a block, searched back from a page.
    std::vector<GlLine*> linesOfBlock(int block, int lastPage) const;
    int buildBlockLine(Score& score, const ScLayoutBlock& block, int index, std::size_t i, GlPage& page,
        std::vector<std::pair<GlL_Music*, const ScLayoutLine*>>& deferred);
    void measureBlock(const ScLayoutBlock& block, BlockInfo& info) const;
    // Takes the lines of the pages first to last again for getPageLineKinds
    // (and of every page not taken yet), then has the score fill its
    // template of a part assignment again.
    void syncTemplateLines(Score& score, int firstPage, int lastPage);
    void finishPlacing(int firstBlock, int lastBlock);
    bool convert(gdi::Point& point, bool withOrigin = true) const;
    void strokeLine(gdi::Point from, gdi::Point to);
    // Runs paint with a solid brush of the current pen's colour selected.
    void fillWithPenColor(const std::function<void()>& paint);
    int widthsSpanned() const;
    void placeLines();
    // Places the lines from page firstPage on; past page lastPage, up to the
    // first page that starts where it started.
    void placeLines(int firstPage, int lastPage);
    void computeExtents();
    int buildHeaderLines(Score& score, const ScLayout& layout, int& previousPage);
    int buildStaffPrintHeaderLines(Score& score);
    int buildBlockLines(Score& score, const ScLayout& layout, int& previousPage);

    void drawScreen(gdi::DrawContext& dc);
    // Draws one page's lines; false when the printed page ended.
    bool drawPageLines(const GlPage& page, gdi::DrawContext& dc, int top, int bottom, int widths);

    GlView* m_view;
    std::unique_ptr<PrintPagination> m_pager;
    GlFontSet m_fonts;
    GlPenSet m_pens;
    gdi::DrawContext* m_dc = nullptr;
    BrailleDevice* m_device = nullptr;
    int m_outputKind = kScreenOutput;
    int m_lowerPaneMode = 0;
    std::unique_ptr<StaffMarkGrid> m_markGrid;
    // Before the pages: it outlives the symbols their lines take from it.
    GlSymbolPool m_symbolPool;
    std::vector<std::unique_ptr<GlPage>> m_pages;
    std::vector<Symbol*> m_lineSymbols;
    std::vector<std::unique_ptr<GlBlock>> m_blocks;
    // Blocks and bars of the layout before, kept for their storage until the
    // new blocks are built.
    std::vector<std::unique_ptr<GlBlock>> m_spareBlocks;
    std::vector<std::unique_ptr<GlBar>> m_spareBars;
    // By part, then measure: the first block whose bars of the part span the
    // measure, as findBlockOfMeasure finds it (made when the blocks are built;
    // the mark builders ask for bars thousands of times per relayout).
    std::vector<std::vector<GlBlock*>> m_blockOfMeasure;
    // While the blocks are built, last first: which measures of each part the
    // blocks built so far hold. Kept between relayouts for its storage.
    std::vector<std::vector<char>> m_heldByLaterBlock;
    // By part, then measure: the bar facts refreshMeasures took, for the
    // measures it last refreshed. Kept between relayouts for its storage.
    std::vector<std::vector<BarFacts>> m_barFacts;
    std::pair<int, int> m_barFactMeasures{0, -1};
    int m_cellsPerLine = -999;
    int m_linesPerPage = -999;
    int m_headerLines = 0;
    int m_musicLines = 0;
    int m_blankLines = 0;
    int m_documentWidth = 0;
    int m_documentHeight = 0;
    int m_longestLine = 0;
    int m_longestLineExtended = 0;
    int m_staffPrintAbove = 0;
    int m_staffPrintBelow = 0;
    const FineLayout* m_fineLayout = nullptr;
    // What the last layout was built from, for the next layout of changes.
    bool m_hasFrame = false;
    Frame m_frame;
    std::vector<ScLayoutBlock> m_builtBlocks;
    // The version of the line layout's lines that m_builtBlocks holds.
    std::uint64_t m_builtLinesVersion = 0;
    std::vector<BlockInfo> m_blockInfo;
    int m_headerLongest = 0;
    int m_lastBuiltBlocks = 0;
    // While some blocks are rebuilt: whether the build reached a block
    // outside them.
    bool m_reachedOutside = false;
    // The pages a layout of some blocks filled again.
    std::pair<int, int> m_refilledPages{0, 0};
    // Each page's lines as getPageLineKinds gives them, taken again for the
    // pages a relayout filled, and the page's line count when taken.
    struct PageLineKinds {
        std::vector<PageLineKind> lines;
        int lineCount = -1;
    };
    std::vector<PageLineKinds> m_pageLineKinds;
};
