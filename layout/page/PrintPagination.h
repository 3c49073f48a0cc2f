#pragma once

// The ink-print pagination of the braille document, attached to the layout
// root between print preparation and the end of printing: it draws each
// printed page's header, says which braille lines belong to the printed page,
// and learns where the next printed page starts.

class GlLayout;
class GlLine;

class PrintPagination {
public:
    // Classes of a line for the printed page being drawn.
    static constexpr int kDraw = 0;
    static constexpr int kSkip = 1;
    static constexpr int kBreakBefore = 2;
    static constexpr int kBreakAfter = 3;
    static constexpr int kLastLine = 4;

    virtual ~PrintPagination() = default;

    virtual void drawPageHeader(GlLayout& layout) = 0;
    virtual int classifyLine(const GlLine& line) = 0;
    // The next printed page starts after the line with this number; 0 when
    // there is no further page.
    virtual int nextPage(int lineNumber) = 0;
    // The last cell column of the printed slice of the line being drawn.
    virtual int sliceLastColumn() const = 0;
    // The braille line runs on past the slice: the rest goes on the next slice.
    virtual void continueLine() = 0;
};
