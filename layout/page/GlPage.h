#pragma once

// One braille page of the laid-out document: its top line and its other
// lines in order. In the braille view the top line has index 0 and the other
// lines follow from 1; in staff-print mode pages have no top line and lines
// are indexed from 0.

#include "layout/page/GlLine.h"

#include <memory>
#include <utility>
#include <vector>

class GlLayout;

class GlPage {
public:
    static constexpr int kNotOnPage = -999;

    GlPage(int number, int linesPerPage);
    ~GlPage();
    GlPage(const GlPage&) = delete;
    GlPage& operator=(const GlPage&) = delete;

    void setLayout(GlLayout* layout) { m_layout = layout; }
    GlLayout* getLayout() const { return m_layout; }
    int getNumber() const { return m_number; }

    void setTopLine(std::unique_ptr<GlLine> line);
    GlLine* getTopLine() const { return m_topLine.get(); }
    // Takes the line, counts its kind with the layout and sets its page.
    GlLine* appendLine(std::unique_ptr<GlLine> line);

    int getLineCount() const;
    // By index in page; null past the end.
    GlLine* getLine(int index) const;
    GlLine* getLastLine() const;
    // The line's index in the page (with outputOnly the index among output
    // lines, -999 for a non-output line), or -999 when it is not on the page.
    int getIndexOf(const GlLine& line, int outputOnly) const;
    GlPage* nextPage() const;
    GlPage* prevPage() const;
    GlLine* findLine(int number) const;
    // The line under y: null below the page's last line.
    GlLine* lineAtY(int y) const;
    // Places the page's lines from y, numbering them from number; both run on.
    void placeAll(int& number, int& y, bool showStaff, bool showAbbreviations);

    // Hands the other lines over, uncounted, leaving the page with its top line.
    std::vector<std::unique_ptr<GlLine>> takeLines() { return std::exchange(m_lines, {}); }
    // The other lines (not the top line), in order.
    const std::vector<std::unique_ptr<GlLine>>& lines() const { return m_lines; }

private:
    bool isStaffPrint() const;

    std::unique_ptr<GlLine> m_topLine;
    std::vector<std::unique_ptr<GlLine>> m_lines;
    int m_number;
    GlLayout* m_layout = nullptr;
};
