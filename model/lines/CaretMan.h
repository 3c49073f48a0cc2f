#pragma once

// The caret of the braille music score view: a laid-out line and a cell
// column, and what that position is in the score (page, line in page, part,
// measure, symbol within the part-measure). It works on the view's page
// layout through ScoreView, shows the system caret there, keeps it visible and
// lets the lower pane and the braille display follow it.

#include "model/ModelServices.h"
#include "model/undo/UndoObj.h"

#include <memory>
#include <string>

class Symbol;

class CaretMan : public UndoObj {
public:
    static constexpr int kNoSavedPosition = -999;

    CaretMan() = default;
    ~CaretMan() override = default;
    // Same position words, saved position and braille display; line in page 0
    // and no current line until the next move.
    std::unique_ptr<UndoObj> clone() const override;
    std::unique_ptr<CaretMan> copy() const;
    // Takes every field of another caret (undo restores the caret so).
    void copyFrom(const CaretMan& other);

    void setBrailleDisplay(BrailleDisplayLink* display) { m_display = display; }
    BrailleDisplayLink* getBrailleDisplay() const { return m_display; }

    // Moves; each answers true when the caret moved and shows it there.
    bool moveTo(int line, int column);
    bool moveByCells(int n);
    bool moveByLines(int n);
    bool moveToPoint(ViewPoint point);
    bool moveToSymbol(const Symbol& symbol);
    bool moveToPart(int measure, int part, bool skipLineChange, bool atEnd);
    void savePosition(int line = -1, int column = -1);
    void restorePosition();
    bool hasSavedPosition() const { return m_savedColumn != kNoSavedPosition; }

    // Showing.
    void createCaret();
    void recreateCaret();
    void placeCaret(bool scroll);
    void scrollIntoView();
    ViewPoint getCaretPoint() const { return {m_x, m_y}; }
    void setCaretPoint(const ViewPoint* point);

    // Reading the position.
    int getCellInPart() const;
    int getCellInLine() const;
    int getLineInPart() const;
    static int displayMeasureNumber(int index);
    static std::string getPartLabel(int part);

    int getLine() const { return m_line; }
    int getColumn() const { return m_column; }
    int getPage() const { return m_page; }
    int getLineInPage() const { return m_lineInPage; }
    int getPart() const { return m_part; }
    int getMeasure() const { return m_measure; }
    int getSymbolIndex() const { return m_symbolIndex; }
    int getSavedLine() const { return m_savedLine; }
    int getSavedColumn() const { return m_savedColumn; }
    // The line of the last move; only valid until the view lays out again.
    const ViewLine* getCurrentLine() const { return m_currentLine; }

    bool operator==(const CaretMan& other) const;

private:
    void setPosition(int line, int column, const ViewLine& viewLine);
    int countSymbolsBeforeInMeasure(const ViewLine& line, int index, int measure) const;
    void refreshDisplay();

    int m_line = 0;
    int m_column = 0;
    int m_page = 0;
    int m_lineInPage = 0;
    int m_part = 0;
    int m_measure = 0;
    int m_symbolIndex = 0;
    int m_x = 0;
    int m_y = 0;
    const ViewLine* m_currentLine = nullptr;
    int m_savedColumn = kNoSavedPosition;
    int m_savedLine = kNoSavedPosition;
    BrailleDisplayLink* m_display = nullptr;
};
