/*
 * Paints the laid-out pages, either into a drawing context for screen and print or into a braille
 * device. Both paths first compute how many line widths to cover, then choose the output through
 * setOutput, which the lines rely on while they draw themselves through this layout. Context
 * painting skips lines far from the view, or lets the pager decide where a printed page ends;
 * device painting sends lines page by page. On the screen, empty line frames continue the braille
 * view below the last line.
 */
#include "layout/LayoutRoomServices.h"
#include "layout/draw/LayoutMetrics.h"
#include "layout/page/BrailleDevice.h"
#include "layout/page/GlLayout.h"
#include "layout/page/PrintPagination.h"

#include "model/ModelServices.h"

#include <algorithm>
#include <climits>

// Counts the line widths that a line's drawing spans, from the longest extended line. With 40
// cells per line and a longest line of 85, it gives 85 / 40 + 2 = 4. The lower bound of 1 covers
// the initial -999 as well as zero.
int GlLayout::widthsSpanned() const
{
    return m_longestLineExtended / std::max(m_cellsPerLine, 1) + 2;
}

// Exactly one of m_dc and m_device is set after either overload, and m_outputKind changes with
// them.
void GlLayout::setOutput(GlView* view, gdi::DrawContext& dc)
{
    m_view = view;
    m_dc = &dc;
    m_device = nullptr;
    m_outputKind = kScreenOutput;
}

void GlLayout::setOutput(GlView* view, BrailleDevice& device)
{
    m_view = view;
    m_dc = nullptr;
    m_device = &device;
    m_outputKind = device.outputKind();
}

int GlLayout::draw(BrailleDevice& device, const std::function<bool(int pagesDone)>& afterPage)
{
    const int widths = widthsSpanned();
    setOutput(m_view, device);
    if (device.isTextMode())
        device.putByteOrderMark();
    int total = 0;
    for (const auto& page : m_pages)
        total += page->getLineCount();
    if (FileProgress* progress = layout_services::progress().get()) {
        progress->setTotal(total);
        progress->reset();
    }
    int pagesDone = 0;
    for (const auto& page : m_pages) {
        for (int j = 0; j < page->getLineCount(); ++j)
            if (GlLine* line = page->getLine(j))
                line->draw(*this, widths);
        ++pagesDone;
        // The page just sent is already counted when the callback stops the run, so it is part of
        // the returned number.
        if (afterPage && !afterPage(pagesDone))
            break;
    }
    // A braille paint ends like any other: nothing it chose stays selected
    // for the next paint.
    restoreDc();
    m_device = nullptr;
    return pagesDone;
}

void GlLayout::draw(gdi::DrawContext& dc)
{
    // A braille printer is painted like any context, but gets braille.
    if (auto* device = dynamic_cast<BrailleDevice*>(&dc)) {
        draw(*device);
        return;
    }
    const int widths = widthsSpanned();
    setOutput(m_view, dc);
    const bool printing = dc.isPrinting();
    if (printing && m_pager)
        m_pager->drawPageHeader(*this);
    m_dc = &dc;
    setTransparent();

    // Without a view every line must pass the visibility test. Quarter limits leave room for the
    // sums in drawPageLines: the band is about 2^30, and bottom plus band stays below INT_MAX.
    int top = INT_MIN / 4;
    int bottom = INT_MAX / 4;
    if (m_view) {
        const gdi::Rect client = m_view->clientDocRect();
        top = client.top;
        bottom = client.bottom;
    }
    for (const auto& page : m_pages)
        if (!drawPageLines(*page, dc, top, bottom, widths))
            break;

    // The empty braille rows after the last line belong to the braille view;
    // the staff print shown on the screen ends with its last system.
    if (!printing && !m_pages.empty() && !isStaffPrintMode()) {
        const GlLine* last = m_pages.back()->getLastLine();
        if (last)
            drawPageFill(last->getIndexInPage(), last->bottom());
    }
    restoreDc();
    m_dc = nullptr;
}

// Screen lines are dropped only when they lie more than one view height outside the view. For a
// view from 1000 to 1600 the band is 600, so lines starting after 2200 or ending before 400 are
// skipped. When printing without a pager, every line is drawn.
bool GlLayout::drawPageLines(const GlPage& page, gdi::DrawContext& dc, int top, int bottom, int widths)
{
    const bool printing = dc.isPrinting();
    const int band = bottom - top;
    for (int j = 0; j < page.getLineCount(); ++j) {
        GlLine* line = page.getLine(j);
        if (!line)
            continue;
        int lineClass = PrintPagination::kDraw;
        if (!printing) {
            if (line->lineY() > bottom + band || line->bottom() < top - band)
                continue;
        } else if (m_pager) {
            lineClass = m_pager->classifyLine(*line);
            if (lineClass == PrintPagination::kSkip)
                continue;
            if (lineClass == PrintPagination::kBreakBefore) {
                // This line is not painted yet, so the finished page ends with the line before it.
                m_pager->nextPage(line->getNumber() - 1);
                return false;
            }
        }
        // Set around each line's drawing, so that the line and the bars after it go to dc whatever
        // m_dc was left as.
        m_dc = &dc;
        line->draw(*this, widths);
        m_dc = &dc;
        if (line->getKind() == GlLine::kMusicLine && showStaff()) {
            const auto& music = static_cast<const GlL_Music&>(*line);
            selectPen(5);
            drawBars(music.getPart(), music.firstMeasure(), music.lastMeasure());
        }
        // The printed page ends here: the following braille lines belong to
        // the next printed page, which is painted afresh.
        if (printing && m_pager
            && (lineClass == PrintPagination::kBreakAfter || lineClass == PrintPagination::kLastLine)) {
            m_pager->nextPage(line->getNumber());
            return false;
        }
    }
    return true;
}

void GlLayout::drawBars(int part, int firstMeasure, int lastMeasure)
{
    if (part == GlLine::kUnset)
        return;
    for (int measure = firstMeasure; measure <= lastMeasure; ++measure)
        if (GlBar* bar = findBar(part, measure))
            bar->draw(*this);
}

// Continues the line count of the last page: with 25 lines per page and a last index of 23, it
// draws a music frame for 24, then a header frame for 0. It stops once a full view height is
// covered.
void GlLayout::drawPageFill(int lineIndex, int y)
{
    if (!showRules() || m_linesPerPage <= 0 || !m_view)
        return;
    const gdi::Rect client = m_view->clientDocRect();
    const int clientHeight = client.bottom - client.top;
    int drawn = 0;
    int index = lineIndex;
    while (drawn < clientHeight) {
        index = (index + 1) % m_linesPerPage;
        const int before = y;
        if (index != 0) {
            selectPen(3);
            drawEmptyLine(GlLine::kMusicLine, y);
        } else {
            selectPen(1);
            drawEmptyLine(GlLine::kHeaderLine, y);
            selectPen(3);
        }
        // A frame without height would keep the loop from ever ending.
        if (y <= before)
            break;
        drawn += y - before;
    }
}

// Draws one empty frame at y and moves y to its bottom edge, where the next frame starts.
void GlLayout::drawEmptyLine(int kind, int& y)
{
    const LayoutMetrics& m = metrics();
    const int cells = std::max(m_cellsPerLine, 1);
    const int width = cells * m.cellPitch;
    const int widths = m_longestLine / cells + 2;
    const bool staff = showStaff();
    const bool abbreviations = showAbbreviations();
    auto ruleAcross = [&](int at) {
        for (int k = 0; k < widths; ++k)
            drawHLine(at, k * width, (k + 1) * width);
    };

    int brailleTop = 0;
    int frameBottom = 0;
    if (kind == GlLine::kHeaderLine) {
        brailleTop = y + (staff ? m.staffArea : 0) + m.gapAboveStaffArea;
        frameBottom = brailleTop + m.brailleFontHeight + (abbreviations ? m.smallFontHeight : 0)
                    + m.gapAbovePlainAbbreviation;
    } else {
        brailleTop = y + (staff ? 14 * m.staffSpace : 0) + m.musicLineGap;
        frameBottom = brailleTop + m.brailleFontHeight + (abbreviations ? m.smallFontHeight : 0)
                    + m.gapAboveMusicAbbreviation;
    }
    ruleAcross(y);
    ruleAcross(brailleTop);
    ruleAcross(brailleTop + m.brailleFontHeight);
    for (int i = 0; i < widths * cells; ++i)
        drawVLine(i * m.cellPitch, brailleTop, brailleTop + m.brailleFontHeight);
    ruleAcross(frameBottom);
    for (int k = 0; k <= widths; ++k)
        drawVLine(k * width, y, frameBottom);

    if (kind == GlLine::kMusicLine && staff) {
        for (int i = 0; i < 5; ++i) {
            // With a staff space of 10, the five lines lie 40 to 80 below y, inside the 140 kept
            // above the braille row.
            const int at = y + 4 * m.staffSpace + i * m.staffSpace;
            selectPen(5);
            // The first stretch starts left of x = 0 to run the staff through the left area too.
            drawHLine(at, -leftAreaWidth(), width);
            for (int k = 1; k < widths; ++k)
                drawHLine(at, k * width, (k + 1) * width);
            selectPen(3);
        }
    }
    y = frameBottom;
}
