#pragma once

// The braille view of a score document as the score model sees it: its page
// layout (lines and placed symbols, built by the layout room), the metrics and
// device conversions the caret needs, and the things that follow the caret
// (the system caret, the lower pane, the braille display). Implemented by the
// view of the application; tests use a fake.

#include <string>

class Symbol;

struct ViewPoint {
    int x = 0;
    int y = 0;
};

struct ViewRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// A placed braille symbol of a view line.
class ViewSymbol {
public:
    virtual ~ViewSymbol() = default;
    // Measure, part word and serial of the score symbol behind it.
    virtual int getMeasureNo() const = 0;
    virtual int getPartWord() const = 0;
    virtual int getSerial() const = 0;
    virtual int getStartColumn() const = 0;
    virtual int getCellLength() const = 0;
    virtual int getKind() const = 0;
    // The score symbol whose layout link is this placed symbol, or null.
    virtual const Symbol* getScoreSymbol() const = 0;
};

// A placed braille line: kind 1 page top line, 2 header line, 3 blank line
// between blocks, 4 music line.
class ViewLine {
public:
    static constexpr int PageTopKind = 1;
    static constexpr int HeaderKind = 2;
    static constexpr int BlankKind = 3;
    static constexpr int MusicKind = 4;

    virtual ~ViewLine() = default;
    virtual int getLineNumber() const = 0;
    virtual int getPageIndex() const = 0;
    virtual int getIndexInPage() const = 0;
    // The line's length in cells, not counting the line or block change that
    // ends it: at the end of the line the caret stands on that change.
    virtual int getCellCount() const = 0;
    virtual int getY() const = 0;
    virtual int getPartNumber() const = 0;
    virtual int getKind() const = 0;
    virtual int getSymbolCount() const = 0;
    virtual const ViewSymbol* getSymbol(int index) const = 0;
    virtual const ViewSymbol* symbolAtColumn(int column) const = 0;
    virtual int symbolIndexAtColumn(int column) const = 0;
};

// The page layout of the braille view.
class ViewLayout {
public:
    virtual ~ViewLayout() = default;
    virtual int getLineCount() const = 0;
    virtual const ViewLine* findLine(int number) const = 0;
    virtual const ViewLine* lineAtPoint(ViewPoint point) const = 0;
    virtual int getPageCount() const = 0;
    virtual int getPageLineCount(int page) const = 0;
    virtual const ViewLine* getPageLine(int page, int index) const = 0;
    virtual const ViewLine* prevLineOfKind(const ViewLine& line) const = 0;
};

class ScoreView {
public:
    virtual ~ScoreView() = default;

    // The view's page layout; null before one is made.
    virtual const ViewLayout* getPageLayout() const = 0;
    // True while the braille is laid out for the staff-notation view.
    virtual bool isStaffLayoutMode() const = 0;

    // Layout metrics in logical units at the current zoom.
    virtual int getCellPitch() const = 0;
    virtual int getLineHeight() const = 0;
    virtual int getLyricRow2() const = 0;
    // x of the staff-notation mark drawn for the symbol; false when it has none.
    virtual bool getMarkX(const Symbol& symbol, int& x) const = 0;

    // The system caret and the device conversions of the view.
    virtual int logicalToDeviceHeight(int height) const = 0;
    virtual void createSystemCaret(int width, int height) = 0;
    virtual void destroySystemCaret() = 0;
    virtual void setSystemCaretPosition(ViewPoint devicePoint) = 0;
    virtual bool docToDevicePoint(ViewPoint& point) const = 0;
    virtual bool caretToDevicePoint(ViewPoint& point) const = 0;
    virtual void deviceToDocRect(ViewRect& rect) const = 0;
    virtual void deviceToDocPoint(ViewPoint& point) const = 0;
    virtual ViewRect getClientRect() const = 0;
    virtual void scrollToPosition(ViewPoint logical) = 0;
    // The document's lower pane follows the caret line.
    virtual void followCaret() = 0;
};

// The owning document of a score, as far as the score model needs it.
class ScoreDocument {
public:
    virtual ~ScoreDocument() = default;
    // The first braille view of the document, or null.
    virtual ScoreView* getView() const = 0;
};

// The braille display object the view gives the caret.
class BrailleDisplayLink {
public:
    virtual ~BrailleDisplayLink() = default;
    virtual void displayCaretLine() = 0;
};
