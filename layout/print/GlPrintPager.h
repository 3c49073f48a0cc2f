#pragma once

// The ink-print pagination of the layout: it knows the printable page size,
// tells the layout root for each line whether it belongs on the page being
// printed, moves on to the next page (to the right when a braille line is
// wider than the page, else downward), counts the pages for the print dialog,
// positions itself on a given page and prints the page header.

#include "layout/LayoutRoomServices.h"
#include "layout/page/PrintPagination.h"

#include <ctime>
#include <functional>
#include <string>

class GlLayout;
class GlLine;

class GlPrintPager final : public PrintPagination {
public:
    // Where the next page goes.
    static constexpr int kRight = 0;
    static constexpr int kDown = 1;
    static constexpr int kNotStarted = 2;

    GlPrintPager() = default;

    void setLayout(GlLayout* layout) { m_layout = layout; }
    void detach() { m_layout = nullptr; }
    // The default printer's page size; the sizes stay as they are without a
    // printer. Answers 1.
    int readPrinterPageSize();
    void reset();
    int classifyLine(const GlLine& line) override;
    // Starts the page after the line with the number; 0 when there is none.
    int nextPage(int lineNumber) override;
    int countPages();
    // Positions the pager on page n (from 1).
    void gotoPage(int page);
    void drawPageHeader(GlLayout& layout) override;
    int sliceLastColumn() const override { return m_lastColumn; }
    void continueLine() override { m_mode = kRight; }

    // The document title in the header, and the page being printed.
    void setTitle(std::string title) { m_title = std::move(title); }
    void setPageNumber(int page) { m_pageNumber = page; }
    // The local time of the header (the system clock unless a test sets one).
    void setClock(std::function<std::tm()> clock) { m_clock = std::move(clock); }

    int getXOffset() const { return m_xOffset; }
    int getYOffset() const { return m_yOffset; }
    int getPageWidth() const { return m_pageWidth; }
    int getPageHeight() const { return m_pageHeight; }
    void setPageSize(int width, int height)
    {
        m_pageWidth = width;
        m_pageHeight = height;
    }
    int getFirstColumn() const { return m_firstColumn; }
    int getLastColumn() const { return m_lastColumn; }
    int getFirstLine() const { return m_firstLine; }
    int getMode() const { return m_mode; }
    int getPageNumber() const { return m_pageNumber; }

private:
    int lineCount() const;
    GlLine* line(int number) const;
    int columnsOfPage() const;
    bool isStaffPrint() const;
    // Steps through the page breaks as the print does, until `breaks` of them
    // are passed (-1: all); answers the pages stepped onto.
    int stepPages(int breaks);

    int m_xOffset = 0;
    int m_yOffset = 0;
    int m_pageWidth = PrinterPages::kNoPrinterPageMm.cx * 10;
    int m_pageHeight = PrinterPages::kNoPrinterPageMm.cy * 10;
    int m_firstColumn = -1;
    int m_lastColumn = -1;
    int m_firstLine = -1;
    int m_mode = kNotStarted;
    int m_pageNumber = -1;
    GlLayout* m_layout = nullptr;
    std::string m_title;
    std::function<std::tm()> m_clock;
};
