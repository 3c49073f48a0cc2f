#pragma once

// A score document with one braille view for tests: its page layout is made
// from the current score's line layout records (pages, top lines, header
// lines, music and blank lines, symbols placed cell by cell), the metrics are
// those of zoom 1.0, device units equal document units less the scroll
// position, and everything the caret does to the view is recorded. It is the
// installed view services while it lives: a score whose document it is
// reaches it through Score::getView.

#include "model/ModelServices.h"

#include <map>
#include <memory>
#include <vector>

class Score;

class FakeScoreView : public ScoreDocument, public ViewServices, public ScoreView, public ViewLayout {
public:
    FakeScoreView() = default;
    FakeScoreView(const FakeScoreView&) = delete;
    FakeScoreView& operator=(const FakeScoreView&) = delete;

    struct PlacedSymbol : ViewSymbol {
        int measure = 0;
        int partWord = 0;
        int serial = 0;
        int start = 0;
        int length = 0;
        int kind = 0;
        const Symbol* symbol = nullptr;
        bool changed = false;
        int getMeasureNo() const override { return measure; }
        int getPartWord() const override { return partWord; }
        int getSerial() const override { return serial; }
        int getStartColumn() const override { return start; }
        int getCellLength() const override { return length; }
        int getKind() const override { return kind; }
        const Symbol* getScoreSymbol() const override { return symbol; }
        bool isPartChanged() const override { return changed; }
    };

    struct Line : ViewLine {
        int number = 0;
        int page = 0;
        int indexInPage = 0;
        int kind = 0;
        int part = 0;
        int y = 0;
        int cellCountOverride = -1; // a line longer than its symbols when set
        std::vector<PlacedSymbol> symbols;
        int getLineNumber() const override { return number; }
        int getPageIndex() const override { return page; }
        int getIndexInPage() const override { return indexInPage; }
        int getCellCount() const override;
        int getY() const override { return y; }
        int getPartNumber() const override { return part; }
        int getKind() const override { return kind; }
        int getSymbolCount() const override { return static_cast<int>(symbols.size()); }
        const ViewSymbol* getSymbol(int index) const override;
        const ViewSymbol* symbolAtColumn(int column) const override;
        int symbolIndexAtColumn(int column) const override;
    };

    // Lays the view out from the current layout of `score`.
    void relayout(const Score& score);

    // ViewServices: this view for this document.
    ScoreView* viewOf(const ScoreDocument& document) const override;

    // ScoreView
    const ViewLayout* getPageLayout() const override { return pageLayout ? pageLayout : hasLayout ? this : nullptr; }
    bool isStaffLayoutMode() const override { return staffLayoutMode; }
    int getCellPitch() const override { return 48; }
    int getLineHeight() const override { return 48; }
    int getLyricRow2() const override { return 26; }
    bool getMarkX(const Symbol& symbol, int& x) const override;
    int logicalToDeviceHeight(int height) const override { return height; }
    void createSystemCaret(int width, int height) override;
    void destroySystemCaret() override { ++caretsDestroyed; }
    void setSystemCaretPosition(ViewPoint devicePoint) override { caretPositions.push_back(devicePoint); }
    bool docToDevicePoint(ViewPoint& point) const override;
    bool caretToDevicePoint(ViewPoint& point) const override;
    void deviceToDocRect(ViewRect& rect) const override;
    void deviceToDocPoint(ViewPoint& point) const override;
    ViewRect getClientRect() const override { return clientRect; }
    void scrollToPosition(ViewPoint logical) override;
    void followCaret() override { ++followCount; }

    // ViewLayout
    int getLineCount() const override;
    const ViewLine* findLine(int number) const override;
    const ViewLine* lineAtPoint(ViewPoint point) const override;
    int getPageCount() const override { return static_cast<int>(pages.size()); }
    int getPageLineCount(int page) const override;
    const ViewLine* getPageLine(int page, int index) const override;
    const ViewLine* prevLineOfKind(const ViewLine& line) const override;

    std::vector<std::vector<std::unique_ptr<Line>>> pages;
    bool hasLayout = true;
    // Another page layout the caret reads instead of this view's own (a real one).
    const ViewLayout* pageLayout = nullptr;
    bool staffLayoutMode = false;
    ViewRect clientRect{0, 0, 800, 400};
    ViewPoint scroll{0, 0};
    std::map<const Symbol*, int> markX;
    std::vector<ViewPoint> caretPositions;
    std::vector<ViewPoint> scrolls;
    int caretWidth = 0;
    int caretHeight = 0;
    int caretsDestroyed = 0;
    int followCount = 0;

private:
    std::vector<const Line*> linesInOrder() const;

    seams::ServiceSlot<ViewServices>::Scoped m_installed{ModelServices::views, this};
};

// A braille display that counts its refreshes.
class CountingBrailleDisplay : public BrailleDisplayLink {
public:
    void displayCaretLine() override { ++refreshes; }
    int refreshes = 0;
};
