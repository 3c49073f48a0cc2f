#pragma once

// The staff-notation print layout: the score's printed parts laid out as an
// ordinary ink score on the default printer's page. It computes the room a
// staff row needs above and below its top line, the height of a system, the
// printed width of each measure and the measures that share a line, and where
// the brackets and braces of a system stand; then it rewrites the current
// braille line layout so that each printed system is one block whose lines
// are the parts of that system, and the ordinary painting and pagination of
// the layout print it.

#include "platform/gdi/DrawContext.h"

#include <vector>

class ScLayout;
class Score;

// One bracket (kind 0, over a group of parts) or brace (kind 1, over a piano
// pair) of a system, in document units from the system's top.
struct Brace {
    static constexpr int kBracket = 0;
    static constexpr int kBrace = 1;

    int top = 0;
    int bottom = 0;
    int kind = kBracket;
};

class FineLayout {
public:
    FineLayout() = default;
    FineLayout(const FineLayout&) = delete;
    FineLayout& operator=(const FineLayout&) = delete;

    // Stores the settings and the score, reads the page of the default
    // printer (the page of PrinterPages::kNoPrinterPageMm when none answers)
    // and computes the row heights; answers 1.
    int setUp(Score& score, int fixed, int systemsPerPage, int proportional, int measuresPerLine);
    // No default printer answered: the layout is made for the page of
    // PrinterPages::kNoPrinterPageMm, and the print tells the user so.
    bool usesDefaultPage() const { return m_defaultPage; }
    // Measure widths (written into the score's measures), the measures of
    // each printed line, and the braces.
    void layoutMeasures();
    // The layout's header lines, one per header line of the score.
    void makeHeaderLines(ScLayout& layout);
    // The layout's blocks: one per printed line, put on pages.
    void makePrintLines(ScLayout& layout);

    int systemHeight() const;
    bool fitsPage() const { return m_pageHeight >= systemHeight(); }
    // The y of the last staff's bottom line in a system.
    int lastStaffBottom() const;
    // The whole page: the printable size and the margins.
    gdi::Size paperSize() const;
    int printedPartCount() const { return m_printedParts; }
    int firstShownPart() const { return m_firstPrintedPart; }
    // The first printed part that is neither a lyric nor a chord part; -1 when none.
    int firstStaffPart() const;
    bool isFirstStaffPart(int part) const { return part == firstStaffPart(); }

    // 9 staff spaces and the widest key signature.
    int leftAreaWidth() const;
    // Where the view's print origin lies: the left margin and the left area,
    // the top margin.
    gdi::Point printOrigin() const;

    int getLineWidth() const { return m_lineWidth; }
    int getPageHeight() const { return m_pageHeight; }
    int getUpperHeight() const { return m_upperHeight; }
    int getLowerHeight() const { return m_lowerHeight; }
    int getRowHeight() const { return m_rowHeight; }
    int getKeyWidth() const { return m_keyWidth; }
    int getHeaderLineCount() const { return m_headerLines; }
    // The printed line of a measure, counted in lines of parts; -1 outside.
    int lineOfMeasure(int measure) const;
    const std::vector<Brace>& braces() const { return m_braces; }

private:
    void computeRowHeights();
    int measureKind(int measure) const;
    int proportionalWidth(int measure, int usable) const;
    void placeMeasuresOnLines(std::vector<int>& widths, int usable);
    void computeBraces();
    int lyricRowsOf(int part) const;
    bool isPrinted(int part) const;
    int partKindOf(int part) const;

    Score* m_score = nullptr;
    int m_lineWidth = 0;
    int m_pageHeight = 0;
    int m_upperHeight = 0;
    int m_lowerHeight = 0;
    int m_rowHeight = 0;
    int m_fixed = 0;
    int m_systemsPerPage = 0;
    int m_proportional = 0;
    int m_measuresPerLine = 0;
    int m_headerLines = 0;
    int m_topMargin = 0;
    int m_bottomMargin = 0;
    int m_leftMargin = 0;
    int m_rightMargin = 0;
    int m_headerLineHeight = 0;
    std::vector<int> m_lineOfMeasure;
    std::vector<Brace> m_braces;
    int m_printedParts = 0;
    int m_firstPrintedPart = -1;
    int m_keyWidth = 0;
    bool m_defaultPage = false;
    // Where makeHeaderLines leaves off and makePrintLines goes on.
    int m_page = 0;
    int m_lineInPage = 0;
    int m_lineNumber = 0;
    int m_y = 0;
};

// The score view's print preparation of a staff print: the print layout set
// up on the default printer's page (see FineLayout::usesDefaultPage), the
// measures laid out, and the current braille line layout rewritten into
// printed systems; 1 on success.
int layoutForPrint(Score& score, FineLayout& fine, int fixed, int systemsPerPage, int proportional,
                   int measuresPerLine);
