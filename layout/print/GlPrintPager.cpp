/*
 * Splits a laid-out document into printer pages and keeps the place reached. The place is the
 * first line, the column range, the x and y offsets and the mode: classifyLine judges a line
 * against it, nextPage moves it on by one page, and stepPages runs the two in turn. Lines wider
 * than the page send the paging to the right before it goes down. countPages and gotoPage begin
 * with reset, so either call gives up the place held before.
 */
#include "layout/print/GlPrintPager.h"

#include "layout/LayoutRoomServices.h"
#include "layout/draw/LayoutMetrics.h"
#include "layout/page/GlLayout.h"
#include "layout/page/GlLine.h"
#include "layout/print/FineLayout.h"

#include "model/dictionary/DiWord.h"

#include <cstdio>

namespace {

constexpr int kSystemFontKind = 2;
constexpr int kPageChangeColumn = 1;

std::tm localNow()
{
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    // A failed conversion gives a zeroed tm, which the page header prints as 1900/1/0 0:0.
    return local ? *local : std::tm{};
}

bool endsWithPageChange(const GlLine& line)
{
    const GlSymbol* last = line.symbols().last();
    const DiWord* entry = last ? last->getEntry() : nullptr;
    return entry && (entry->kind() == eDChangeLine || entry->kind() == eDChangeBlock)
        && entry->column() == kPageChangeColumn;
}

} // namespace

// Without an answer from a printer the earlier size stays, and the result is 1 either way. Unlike
// the page height in FineLayout, this one still includes the margins.
int GlPrintPager::readPrinterPageSize()
{
    gdi::Size size;
    if (PrinterPages* printer = layout_services::printer().get(); printer && printer->defaultPageSizeMm(size)) {
        m_pageWidth = size.cx * 10;
        m_pageHeight = size.cy * 10;
    }
    return 1;
}

bool GlPrintPager::isStaffPrint() const
{
    return m_layout && m_layout->isStaffPrintMode();
}

int GlPrintPager::lineCount() const
{
    return m_layout ? m_layout->getLineCount() : 0;
}

GlLine* GlPrintPager::line(int number) const
{
    return m_layout ? m_layout->findLine(number) : nullptr;
}

int GlPrintPager::columnsOfPage() const
{
    const int left = m_layout ? m_layout->getLeftAreaWidth() : leftAreaWidth();
    return (m_pageWidth - metrics().leftMargin - left) / metrics().cellPitch;
}

void GlPrintPager::reset()
{
    m_xOffset = 0;
    m_yOffset = 0;
    m_mode = kDown;
    m_firstColumn = 0;
    m_firstLine = 0;
    m_lastColumn = columnsOfPage();
    if (isStaffPrint()) {
        // -1 turns column paging off: stepPages then never goes right, and nextPage leaves the
        // value alone.
        m_lastColumn = -1;
        return;
    }
    const int bottom = m_pageHeight - metrics().topMargin + m_yOffset;
    // Looks only at the lines that fit the first page; a wide one among them makes the next page a
    // continuation to the right.
    for (int n = 0; n < lineCount(); ++n) {
        const GlLine* current = line(n);
        if (!current || current->bottom() > bottom)
            break;
        if (current->getCellLength() > m_lastColumn)
            m_mode = kRight;
    }
}

int GlPrintPager::classifyLine(const GlLine& current)
{
    const LayoutMetrics& m = metrics();
    const int number = current.getNumber();
    if (number < m_firstLine)
        return kSkip;
    // A line or system taller than the page is printed alone on its page.
    const bool firstOnPage = number == m_firstLine;
    if (!firstOnPage && current.bottom() > m_pageHeight + m_yOffset - m.bottomMargin - m.topMargin)
        return kBreakBefore;
    // A staff system is kept whole: at the line of its first shown part the entire system must
    // fit, or the break comes before it. Braille breaks instead after a line that ends with a page
    // change.
    if (isStaffPrint()) {
        const FineLayout* fine = m_layout->getFineLayout();
        if (!firstOnPage && fine && current.getKind() == GlLine::kMusicLine
            && current.getPart() == fine->firstShownPart()
            && current.lineY() + fine->systemHeight() > m_pageHeight + m_yOffset - m.topMargin)
            return kBreakBefore;
    } else if (current.getKind() != GlLine::kBlankLine && endsWithPageChange(current)) {
        return kBreakAfter;
    }
    if (number == lineCount() - 1)
        return kLastLine;
    return kDraw;
}

int GlPrintPager::nextPage(int lineNumber)
{
    switch (m_mode) {
    case kRight:
        // The same lines are printed again, further right. With columns up to 30, a page 2100 wide
        // and a pitch of 60, the next range is 31 to 66.
        m_xOffset += m_pageWidth;
        m_firstColumn = m_lastColumn + 1;
        m_lastColumn = m_firstColumn + m_pageWidth / metrics().cellPitch;
        m_mode = kDown;
        return 1;
    case kDown: {
        const int last = lineCount() - 1;
        if (lineNumber == last)
            return 0;
        m_firstLine = lineNumber + 1;
        if (m_firstLine > last)
            return 1;
        const GlLine* first = line(m_firstLine);
        // One blank line is dropped at the top of a page, unless it is the last line of the
        // document.
        if (first && first->getKind() == GlLine::kBlankLine && m_firstLine < last) {
            ++m_firstLine;
            first = line(m_firstLine);
        }
        m_xOffset = 0;
        m_yOffset = first ? first->lineY() : m_yOffset;
        m_firstColumn = 0;
        if (m_lastColumn != -1)
            m_lastColumn = columnsOfPage();
        return 1;
    }
    default:
        m_mode = kDown;
        return 1;
    }
}

// Passes `breaks` page ends and answers the page reached, counting the current one as 1; the
// number is negative if the document ended first. A negative `breaks` is not counted down and so
// runs to the end.
int GlPrintPager::stepPages(int breaks)
{
    int pages = 1;
    const int count = lineCount();
    // Each break moves the first line on or the page to the right, so the
    // steps are bounded; the bound guards a layout that would not move on.
    for (int guard = 0; breaks != 0 && guard < 4 * (count + 1) * (count + 1); ++guard) {
        bool stepped = false;
        for (int n = 0; n < count && !stepped; ++n) {
            const GlLine* current = line(n);
            if (!current)
                continue;
            const int cls = classifyLine(*current);
            if (cls == kBreakBefore) {
                nextPage(n - 1);
                stepped = true;
            } else if (cls == kBreakAfter || cls == kLastLine) {
                if (nextPage(n) == 0)
                    return -pages;
                stepped = true;
            } else if (cls == kDraw && m_lastColumn > 0 && current->getCellLength() - 1 > m_lastColumn) {
                m_mode = kRight;
            }
        }
        if (!stepped)
            return -pages;
        ++pages;
        if (breaks > 0)
            --breaks;
    }
    return pages;
}

// The sign from stepPages is dropped, and a document without lines counts as 1 page.
int GlPrintPager::countPages()
{
    reset();
    const int pages = stepPages(-1);
    reset();
    return pages < 0 ? -pages : pages;
}

void GlPrintPager::gotoPage(int page)
{
    reset();
    if (m_layout && !m_layout->pages().empty())
        if (const GlLine* first = m_layout->pages().front()->getLine(0))
            m_yOffset = first->lineY();
    // Page 3 takes two steps from page 1. For a number past the end, nextPage refuses to move and
    // the last page stays.
    if (page > 1)
        stepPages(page - 1);
}

void GlPrintPager::drawPageHeader(GlLayout& layout)
{
    gdi::DrawContext* dc = layout.getDc();
    if (!dc)
        return;
    layout.selectFont(kSystemFontKind);
    char text[512];
    if (isStaffPrint()) {
        std::snprintf(text, sizeof text, "%d", m_pageNumber);
        dc->textOut({m_pageWidth / 2 + m_xOffset, m_yOffset + m_pageHeight - 100}, text);
        return;
    }
    const std::tm now = m_clock ? m_clock() : localNow();
    std::snprintf(text, sizeof text, "%d/%d/%d %d:%d  %s  p%d  ", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday,
                  now.tm_hour, now.tm_min, m_title.c_str(), m_pageNumber);
    // The width is measured so that the text ends at the right page edge, which is why the font is
    // selected first. The offsets place the text on the current page within the whole document.
    const gdi::Size size = dc->textExtent(text);
    dc->textOut({m_pageWidth + m_xOffset - size.cx, m_yOffset + metrics().topMargin / 2}, text);
}
